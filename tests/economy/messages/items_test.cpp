// Reward claims whose amounts together leave the 32-bit range are refused
// whole, before their notice is claimed.

#include "core/app.h"
#include "economy/messages/items.h"
#include "tests/support/economy_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The greatest 32-bit value, 2147483647, so one such amount fits and any positive addition to it
// does not.
constexpr int Max = std::numeric_limits<std::int32_t>::max();
constexpr int Gold = 89, Crystals = 91;

class ClaimSumsTest : public EconomyFixture {};

TEST_F(ClaimSumsTest, AmountsThatOverflowTogetherAreRefusedAndKeepTheirNotice) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> items;
        std::string text;
        int gold = 0;
    };
    const std::string max = std::to_string(Max);
    // Each text lists the same type and amount pairs as the claim, so the notice matches and the
    // amounts are what remains to refuse. Two Max amounts make 4294967294, past the range. In the
    // last case Max - 5 and 5 make exactly Max, and only the 1 gold already held pushes the total
    // over.
    const Case cases[] = {
        {"TwoMaxGold", {{Gold, Max, 0}, {Gold, Max, 0}}, "#reward,89," + max + ",89," + max},
        {"TwoMaxCrystals", {{Crystals, Max, 0}, {Crystals, Max, 0}}, "#reward,91," + max + ",91," + max},
        {"TwoMaxStacks", {{Potion, Max, 0}, {Potion, Max, 0}}, "#reward,43," + max + ",43," + max},
        // A sum that fits the field alone but not beside the balance.
        {"OnTopOfTheBalance", {{Gold, Max - 5, 0}, {Gold, 5, 0}}, "#reward,89," + std::to_string(Max - 5) + ",89,5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = Select(c.name, {}, c.gold, 0);
        ASSERT_NE(who, nullptr);
        // The notice starts with taken = 0, so the count of taken rows at the end shows whether
        // the claim touched it.
        Exec("INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, senderAvatar, "
             "datetime, money, taken) VALUES (0, 0, ?, ?, 'System', 0, NOW(), 0, 0)",
             {c.text, who->Name});
        AddItemsCommand claim;
        claim.items = c.items;
        claim.Execute(connection);
        SettleAll();
        // The refusal has to hold both in storage and in the live character, so each is compared
        // with the starting gold.
        EXPECT_EQ(StoredBalances(who->ID), std::to_string(c.gold) + " 0");
        EXPECT_TRUE(StoredItems(who->ID).empty());
        EXPECT_EQ(who->Gold.Value(), c.gold);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = ? AND taken = 1", {who->Name}), 0);
    }
}

}  // namespace

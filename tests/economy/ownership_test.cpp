// A character's balances and items have one live owner while any of its
// operations is being stored: a new sign-in or a new selection of the same
// character takes that state over instead of reading storage again.

#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "battle/entities/usables.h"
#include "economy/messages/items.h"
#include "persistence/database.h"
#include "tests/support/economy_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class OwnershipTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        if (HasFatalFailure()) return;
        root->Config.SettlementSeconds = 600;
    }

    void Buy(int prototype) {
        BuyStuffCommand buy;
        buy.Prototype = prototype;
        buy.Execute(connection);
    }
    void Sell(int prototype) {
        auto item = ItemOf(prototype);
        ASSERT_TRUE(item);
        BreakCommand sell;
        sell.PropertyIndex = item->Index;
        sell.Execute(connection);
    }
    void HoldNextStore() {
        webapi->Control("reset");
        webapi->Control("hold?count=1&path=item/update/");
    }
    void WaitHeld() { ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; })); }

    // The account signs in again: its record and characters as storage has
    // them, then the character selected again.
    void SignInAgain(const std::string& name) {
        auto* db = App::Manager<Managers::Database>();
        Models::LoginResponce answer;
        answer.Data = std::make_shared<Models::Account>(*account->GetModel());
        answer.Data->Characters = db->GetAccountCharacters(account->ID);
        ASSERT_FALSE(answer.Data->Characters.empty());
        App::Manager<Managers::Players>()->ResponceAccountHandler(connection, answer);
        account = App::Manager<Managers::Players>()->GetAccount(account->ID);
        Reselect(name);
    }
    void Reselect(const std::string& name) {
        peer->events.clear();
        SelectCharCommand select;
        select.charName = name;
        select.Execute(connection);
        // Stepped by hand: a store stays held meanwhile.
        const auto loaded = [&] {
            for (const auto& e : peer->events)
                if (std::dynamic_pointer_cast<SetProperiesEvent>(e)) return true;
            return false;
        };
        ASSERT_TRUE(RunUntil(loaded)) << "the selection loads";
        Frames(3);
        character = account->CurrentCharacter();
    }
};

TEST_F(OwnershipTest, ASignInDuringAHeldPurchaseSeesItsHold) {
    auto who = Select("Signer", {}, 0, 40);
    HoldNextStore();
    Buy(Card);
    WaitHeld();
    SignInAgain("Signer");
    ASSERT_TRUE(character);
    EXPECT_EQ(character->Crystal.Value() - character->HeldCrystal, 10) << "the new session sees the hold";
    Buy(Card);
    webapi->Control("release");
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "0 10");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
}

TEST_F(OwnershipTest, AReselectionDuringAHeldSaleSellsEachPieceOnce) {
    auto who = Select("Reseller", {{Card, 3}});
    const int gold = Managers::Properties::SellingGold(*ItemOf(Card));
    HoldNextStore();
    Sell(Card);
    WaitHeld();
    Reselect("Reseller");
    ASSERT_TRUE(ItemOf(Card));
    EXPECT_EQ(ItemOf(Card)->Amount, 2) << "the selection keeps the held sale's stack";
    webapi->Control("release");
    SettleAll();
    Sell(Card);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), fmt::format("{} 0", 2 * gold));
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
}

TEST_F(OwnershipTest, APurchaseWhileTheInventoryLoadsWaitsForIt) {
    auto who = Select("Loader", {{Card, 3}}, 0, 40);
    // Selected again from storage, its inventory held at the back end: a
    // purchase meanwhile would grow no stored stack and could take in a row
    // it stored as a second item.
    inventories->RemoveAccountHolders(account->ID);
    webapi->Control("reset");
    webapi->Control("hold?count=1&path=characters/get_equip/");
    int loaded = 0;
    inventories->RequestProperties(connection, account, [&](const Managers::Properties::Holder&) { ++loaded; });
    WaitHeld();
    Buy(Card);
    Frames(5);
    webapi->Control("release");
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "0 40") << "nothing is bought before the inventory is in";
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 3 0 0 0"});
    Buy(Card);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "0 10");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 4 0 0 0"}) << "the stored stack grows";
}

TEST_F(OwnershipTest, PotionsDrunkInABattleAreStoredAfterIt) {
    // Partly used without a bag stack to refill from, and used up.
    const struct {
        int amount, used;
        std::vector<std::string> stored;
    } cases[] = {{5, 2, {"43 3 10 0 0"}}, {2, 2, {}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        auto who = Select(fmt::format("Drinker{}", n++), {{Potion, c.amount, BattleSlot}});
        Entites::BattleItem drunk(ItemOf(Potion), Definitions::Skill{});
        for (int i = 0; i < c.used; ++i) drunk.StartCooldown(1);
        Holder()->CheckBattleConsumables();
        SettleAll();
        EXPECT_EQ(StoredItems(who->ID), c.stored);
    }
}


// A battle's award and a sale meet on one stack, each stored while the
// other is held at the back end: both count, and an undone sale gives back
// only its own piece.
TEST_F(OwnershipTest, ABattleAwardAndASaleOfOneStackBothCount) {
    const struct {
        const char* name;
        bool awardFirst;
        const char* saleFails;  // the switch that fails the sale's store, or none
        int stack;
        bool paid;
    } cases[] = {
        {"the sale held", false, nullptr, 14, true},
        {"the award held", true, nullptr, 14, true},
        {"the sale held and refused after its work", false, "error?count=1&kind=string&path=item/update/", 15, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = Select(fmt::format("Meeting{}", n++), {{BloodCrystals, 10}});
        const int gold = Managers::Properties::SellingGold(*ItemOf(BloodCrystals));
        // The award step's grant of its blood crystals.
        const auto award = [&] { Holder()->AddPropertys(BloodCrystals, {}, 5); };
        HoldNextStore();
        if (c.saleFails) webapi->Control(c.saleFails);
        if (c.awardFirst) award();
        else Sell(BloodCrystals);
        WaitHeld();
        if (c.awardFirst) Sell(BloodCrystals);
        else award();
        Wait(1);
        webapi->Control("release");
        SettleAll();
        EXPECT_EQ(ItemOf(BloodCrystals)->Amount, c.stack);
        EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{fmt::format("38 {} 0 0 0", c.stack)});
        EXPECT_EQ(StoredBalances(who->ID), fmt::format("{} 0", c.paid ? gold : 0));
    }
}

}  // namespace

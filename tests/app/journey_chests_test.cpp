// A player's way from the town to a chest's rewards through the real client
// against the real server over TCP: only taps and frames.

#include "tests/app/town_journey.h"

#include "platform/ui/widgets.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using namespace TownSteps;

constexpr const char* Reward = "AppController/Canvas/Widgets/ChestsReward";
// The chest that opens gold and crystals in the sample data.
constexpr int GoldChest = 452;

std::int64_t StoredChests(const std::string& who) {
    return StoredNumber("SELECT COALESCE(SUM(i.amount), 0) FROM item_item i JOIN character_character c ON "
                        "c.id = i.character_id WHERE c.name = ? AND i.prototype_id = " +
                            std::to_string(GoldChest),
                        who);
}

class ChestsJourney : public TownJourney {
protected:
    // A new character past the tutorial's first chapter, holding one chest,
    // back in its town.
    void ReachTheTownWithAChest() {
        CreateCharacter("Chests");
        if (HasFatalFailure()) return;
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        // The starting bag's chests go, so the one card is this chest's.
        ASSERT_TRUE(sql->Execute("DELETE i FROM item_item i JOIN character_character c ON c.id = i.character_id "
                                 "WHERE c.name = ? AND i.prototype_id IN (243, 446, 447, 448, 449, 450, 451, 452, 453)",
                                 {Db::Value{name}})
                        .Ok);
        ASSERT_TRUE(sql->Execute("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                                 "SELECT id, player_id, ?, 1, 0, 0 FROM character_character WHERE name = ?",
                                 {Db::Value{std::int64_t{GoldChest}}, Db::Value{name}})
                        .Ok);
        ASSERT_EQ(StoredChests(name), 1);
        EnterTheTown();
    }
    // The lobby's chests widget and the chests window share their root's
    // name in one container: the one holding the part is meant.
    static Scene::Node* ChestsPart(std::string_view part) { return WidgetPart("Chests", part); }
    bool TapChestsPart(std::string_view part) {
        Scene::Node* node = nullptr;
        return WaitUntil([&] { return (node = ChestsPart(part)) != nullptr; }, std::string(part)) &&
               UI::Driver::Tap(node);
    }
    // The counts of the reward cards on show, as their cells read (one
    // shows no count).
    static std::vector<std::string> Revealed() {
        std::vector<std::string> shown;
        for (int i = 0; i < 20; ++i) {
            const std::string card = At(Reward, fmt::format("Content/Rewards/Reward{}/Image/", i));
            if (!Active(card + "Property")) continue;
            shown.push_back(Active(card + "Property/Amount") ? Text(card + "Property/Amount/CountText") : "1");
        }
        return shown;
    }
};

}  // namespace

TEST_F(ChestsJourney, TheChestsButtonOpensAChestByTapsAndItsRewardsAreStored) {
    ReachTheTownWithAChest();
    if (HasFatalFailure()) return;
    const std::int64_t gold = StoredGold(name);
    const std::int64_t crystals = StoredCrystals(name);

    ASSERT_TRUE(TapChestsPart("ArenaButton"));
    // The chests window lists the one chest; its card's button opens it.
    ASSERT_TRUE(WaitUntil([] { return ChestsPart("CurrentChestsView/Content/Chest0/Image/Image") != nullptr; },
                          "the chest's card"));
    EXPECT_EQ(ChestsPart("BuyChestsView"), nullptr);
    auto* counter = ChestsPart("CurrentChestsView/Content/Chest0/Image/Bottom/Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetComponent<UI::Text>()->text, "1");
    UI::Driver::Commands sent;
    ASSERT_TRUE(TapChestsPart("CurrentChestsView/Content/Chest0/Image/Image"));
    EXPECT_TRUE(sent.Contains("OpenChestCommand"));

    // The reward window reveals the cards one by one; its footer comes last.
    ASSERT_TRUE(WaitFor(Reward));
    ASSERT_TRUE(WaitFor(At(Reward, "Footer/ButtonOk")));
    const auto shown = Revealed();
    ASSERT_FALSE(shown.empty()) << State();
    // Gold and crystals: the cards' counts together are what was stored.
    std::int64_t total = 0;
    for (const auto& count : shown) total += std::stoll(count);
    EXPECT_GT(total, 0);
    const auto gained = [&] { return StoredGold(name) - gold + StoredCrystals(name) - crystals; };
    EXPECT_TRUE(WaitUntil([&] { return gained() == total && StoredChests(name) == 0; },
                          fmt::format("{} gold and crystals stored and the chest used up", total), 20))
        << gained() << " gained, " << StoredChests(name) << " chests left";

    // OK goes back to the chests window, where nothing offers an opening:
    // the emptied card, or, when the server's count came first, the chests
    // to buy in its place.
    ASSERT_TRUE(Tap(At(Reward, "Footer/ButtonOk")));
    ASSERT_TRUE(WaitGone(Reward));
    EXPECT_TRUE(WaitUntil([] { return ChestsPart("Header82") != nullptr; }, "the chests window again", 10));
    EXPECT_TRUE(WaitUntil(
        [] { return ChestsPart("CurrentChestsView/Content/Chest0") != nullptr || ChestsPart("BuyChestsView") != nullptr; },
        "the emptied card or the chests to buy", 10));
    EXPECT_EQ(ChestsPart("CurrentChestsView/Content/Chest0/Image/Image"), nullptr);
    EXPECT_EQ(ChestsPart("CurrentChestsView/Content/Chest0/Image/Bottom"), nullptr);
}

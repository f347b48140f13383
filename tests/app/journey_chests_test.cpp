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
constexpr const char* Card = "AppController/Canvas/Overlay/Property";
// The chest sold for crystals, and its price.
constexpr int CrystalChest = 243;
constexpr int CrystalChestPrice = 20;
constexpr const char* CrystalChestName = "Сундук покровителя";
// The chest that opens gold and crystals in the sample data.
constexpr int GoldChest = 452;

std::int64_t StoredChests(const std::string& who, int chest = GoldChest) {
    return StoredNumber("SELECT COALESCE(SUM(i.amount), 0) FROM item_item i JOIN character_character c ON "
                        "c.id = i.character_id WHERE c.name = ? AND i.prototype_id = " +
                            std::to_string(chest),
                        who);
}

class ChestsJourney : public TownJourney {
protected:
    // A new character past the tutorial's first chapter, holding one chest
    // (or none, and 500 crystals), back in its town.
    // The first level's chest may be stored after the bag is emptied.
    void ReachTheTownWithAChest(bool chest = true) {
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
        if (chest) {
            ASSERT_TRUE(sql->Execute("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                                     "SELECT id, player_id, ?, 1, 0, 0 FROM character_character WHERE name = ?",
                                     {Db::Value{std::int64_t{GoldChest}}, Db::Value{name}})
                            .Ok);
        }
        ASSERT_EQ(StoredChests(name), chest ? 1 : 0);
        if (!chest) {
            // Crystals to buy chests with; the server keeps signed-in
            // accounts in memory, so they reach it through a restart.
            ASSERT_TRUE(sql->Execute("UPDATE character_character SET crystal = 500 WHERE name = ?", {Db::Value{name}}).Ok);
            EXPECT_EQ(server.Stop(), 0);
            ASSERT_TRUE(server.Start(why)) << why;
        }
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
    // The held chests' card of that caption ("" without one).
    static std::string CardOf(std::string_view caption) {
        for (int i = 0; i < 10; ++i) {
            const std::string card = fmt::format("CurrentChestsView/Content/Chest{}", i);
            auto* text = ChestsPart(card + "/Image/Caption");
            if (text && text->GetComponent<UI::Text>()->text == caption) return card;
        }
        return "";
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

TEST_F(ChestsJourney, ABoughtChestAddsItsCardAndARewardSoldFromItsCardTurnsIntoTheGoldReceived) {
    ReachTheTownWithAChest(false);
    if (HasFatalFailure()) return;
    // A player short of crystals is sent to the VIP shop: the player waits
    // for the town's counter to show the balance the server holds.
    const std::int64_t crystals = StoredCrystals(name);
    ASSERT_TRUE(WaitText("AppController/Canvas/Widgets/Resources/CrystalText", std::to_string(crystals), 30));
    ASSERT_TRUE(TapChestsPart("ArenaButton"));
    ASSERT_TRUE(WaitUntil([] { return ChestsPart("Header82") != nullptr; }, "the chests window"));
    // Without chests the window offers them in three amounts, beside held
    // chests as one more card; one costs its crystals.
    UI::Driver::Commands sent;
    ASSERT_TRUE(TapChestsPart(ChestsPart("BuyChestsView") ? "Prices/Chest1/Card/Image/Image"
                                                           : "CurrentChestsView/Shop/Card/Image/Image"));
    EXPECT_TRUE(sent.Contains("BuyChestsCommand"));
    EXPECT_TRUE(WaitUntil([&] { return StoredChests(name, CrystalChest) == 1; }, "the chest stored", 20));
    EXPECT_TRUE(WaitUntil([&] { return StoredCrystals(name) == crystals - CrystalChestPrice; }, "its price stored", 20))
        << crystals - StoredCrystals(name) << " paid";
    std::string bought;
    ASSERT_TRUE(WaitUntil([&] { return !(bought = CardOf(CrystalChestName)).empty(); }, "the bought chest's card"));
    auto* counter = ChestsPart(bought + "/Image/Bottom/Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetComponent<UI::Text>()->text, "1");

    // It opens; a player opens one more until a reward can be sold (some
    // hold only gold, crystals or potions, which have no sale).
    ASSERT_TRUE(TapChestsPart(bought + "/Image/Image"));
    std::string sold;
    for (int opened = 1; sold.empty() && opened <= 12; ++opened) {
        ASSERT_TRUE(WaitFor(At(Reward, "Footer/ButtonOk"), 30)) << "chest " << opened;
        for (int i = 0; i < 20 && sold.empty(); ++i) {
            const std::string card = At(Reward, fmt::format("Content/Rewards/Reward{}/Image/", i));
            if (!Active(card + "Property")) continue;
            ASSERT_TRUE(Tap(card + "Property"));
            // Only an item that sells opens a card with a sale.
            bool sells = false;
            for (int frame = 0; frame < 30 && !(sells = Active(At(Card, "RightButton"))); ++frame) Run(0.04);
            if (sells) sold = card;
        }
        if (sold.empty()) {
            // The window keeps the last chest's rewards until the next
            // chest's arrive, and hides its buttons while they are revealed.
            ASSERT_TRUE(Tap(At(Reward, "Footer/OneMore")));
            ASSERT_TRUE(WaitGone(At(Reward, "Footer/ButtonOk"), 30)) << "the next chest's rewards";
        }
    }
    ASSERT_FALSE(sold.empty()) << "no reward to sell in twelve chests";
    const std::string price = Text(At(Card, "RightButton/Currency/Frame/Amount"));
    ASSERT_FALSE(price.empty());
    const std::int64_t gold = StoredGold(name);
    ASSERT_TRUE(Tap(At(Card, "RightButton")));
    EXPECT_TRUE(sent.Contains("BreakCommand"));
    EXPECT_TRUE(WaitText(sold + "Property/Amount/CountText", price, 20)) << "the card shows the gold received";
    EXPECT_TRUE(WaitUntil([&] { return StoredGold(name) == gold + std::stoll(price); }, "the price stored", 20))
        << StoredGold(name) - gold << " gained against " << price;
}

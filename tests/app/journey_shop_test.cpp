// A player's way through the character shop with the real client against
// the real server over TCP: only taps and frames.

#include "tests/app/town_journey.h"

#include "platform/ui/widgets.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace TownSteps;

constexpr const char* Building = "Lobby/LayerFrontFront/Shop/Button";
constexpr const char* Reward = "AppController/Canvas/Widgets/ShopReward (Shop)";
constexpr const char* Stage = "AppController/3D/CanvasSize/Canvas/Container";
constexpr const char* ItemCard = "AppController/Canvas/Overlay/Property";
// The cards in their window order: Rare1, Relic, Rare2, Common1 to Common4.
constexpr int Cards = 7;

std::int64_t StoredBought(const std::string& who) {
    return StoredNumber("SELECT COUNT(*) FROM webapi_shopproduct p JOIN character_character c ON c.id = p.character_id "
                        "WHERE c.name = ? AND p.bought = 1",
                        who);
}
std::int64_t StoredProducts(const std::string& who) {
    return StoredNumber("SELECT COUNT(*) FROM webapi_shopproduct p JOIN character_character c ON c.id = p.character_id "
                        "WHERE c.name = ?",
                        who);
}

class ShopJourney : public TownJourney {
protected:
    // A character with 200 crystals whose stored shop holds seven products,
    // the four commons already bought, the rares and the relic at 40.
    void ReachTheTownWithAShop() {
        CreateCharacter("Shop");
        if (HasFatalFailure()) return;
        // The server keeps the characters it has loaded: it reads the crystals again after a restart.
        EXPECT_EQ(server.Stop(), 0);
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        const std::int64_t id = StoredNumber("SELECT id FROM character_character WHERE name = ?", name);
        ASSERT_GT(id, 0);
        const Db::Value key{id};
        ASSERT_TRUE(sql->Execute("UPDATE character_character SET crystal = 200 WHERE id = ?", {key}).Ok);
        ASSERT_TRUE(sql->Execute("INSERT INTO webapi_shop (character_id, reset_time) VALUES (?, UNIX_TIMESTAMP() + 7200) "
                                 "ON DUPLICATE KEY UPDATE reset_time = VALUES(reset_time)",
                                 {key})
                        .Ok);
        ASSERT_TRUE(sql->Execute("DELETE FROM webapi_shopproduct WHERE character_id = ?", {key}).Ok);
        ASSERT_TRUE(sql->Execute("INSERT INTO webapi_shopproduct (character_id, product, rarity, amount, cost, bought) "
                                 "VALUES (?, 89, 'common', 100, 10, 1), (?, 89, 'common', 200, 10, 1), "
                                 "(?, 89, 'common', 300, 10, 1), (?, 89, 'common', 400, 10, 1), "
                                 "(?, 43, 'rare', 5, 40, 0), (?, 385, 'rare', 2, 40, 0), (?, 1104, 'relic', 1, 40, 0)",
                                 {key, key, key, key, key, key, key})
                        .Ok);
        // Past the tutorial's chest step, which would take the town's taps.
        GrantStatistic(name, "totalChestsOpened", 1);
        ASSERT_TRUE(server.Start(why)) << why;
        EnterTheTown();
    }
    // The lobby's shop widget and the shop window share their root's name
    // in one container: the one holding the active part is meant.
    static Scene::Node* ShopPart(std::string_view part) { return WidgetPart("Shop", part); }
    bool TapShopPart(std::string_view part) {
        Scene::Node* node = nullptr;
        return WaitUntil([&] { return (node = ShopPart(part)) != nullptr; }, std::string(part)) && UI::Driver::Tap(node);
    }
    static std::string CardPath(int position, std::string_view rest = "") {
        return fmt::format("Content/Product{:02}/Image{}{}", position + 1, rest.empty() ? "" : "/", rest);
    }
    static bool Sold(int position) { return ShopPart(CardPath(position, "Sold")) != nullptr; }
    static int SoldCount() {
        int n = 0;
        for (int i = 0; i < Cards; ++i) n += Sold(i) ? 1 : 0;
        return n;
    }
    static std::string CardText(int position, std::string_view rest) {
        auto* node = ShopPart(CardPath(position, rest));
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "";
    }
};

}  // namespace

TEST_F(ShopJourney, TheShopSellsAProductALuckyPickAndAPaidRefreshRevealsNewGoodsInTurn) {
    ReachTheTownWithAShop();
    if (HasFatalFailure()) return;

    // The town's shop: the town may still be settling, so a player taps again.
    for (int attempt = 0; attempt < 5 && !ShopPart("Content"); ++attempt) {
        ASSERT_TRUE(Tap(Building));
        Run(1);
    }
    // The stored shop on its cards: the commons sold, the rest for 40.
    ASSERT_TRUE(WaitUntil([] { return ShopPart(CardPath(1)) != nullptr && CardText(1, "Bottom/Cost/Value") == "40"; },
                          "the relic's card", 30));
    EXPECT_TRUE(WaitUntil([] { return SoldCount() == 4; }, "the four commons sold", 10)) << State();
    EXPECT_EQ(CardText(3, "Bottom/Amount"), "100");
    EXPECT_EQ(CardText(6, "Bottom/Amount"), "400");
    EXPECT_EQ(CardText(0, "Bottom/Amount"), "5");

    // The first rare from its item card: 40 crystals, marked sold.
    // The stored shop may reach the client after the window opened: its cards
    // then turn over first, with the buttons locked.
    ASSERT_TRUE(WaitUntil([] { return ShopPart("Footer/ButtonLucky/Image/BlueBg") != nullptr; }, "the buttons unlocked", 30));
    for (int attempt = 0; attempt < 10 && !Active(At(ItemCard, "RightButton")); ++attempt) {
        ASSERT_TRUE(TapShopPart(CardPath(0)));
        Run(1);
    }
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(ItemCard, "RightButton")));
    EXPECT_NE(sent.Fields("BuyShopProductCommand"), "");
    EXPECT_NE(sent.Fields("BuyShopProductCommand"), R"({"product":0})") << "the product itself, not a lucky pick";
    EXPECT_TRUE(WaitUntil([&] { return StoredCrystals(name) == 160; }, "40 crystals charged", 20));
    EXPECT_TRUE(WaitUntil([] { return Sold(0); }, "the rare card sold", 20));
    EXPECT_EQ(StoredBought(name), 5);

    // A lucky pick for crystals: three quarters of the two left, 30.
    ASSERT_TRUE(TapShopPart("Footer/ButtonLucky"));
    EXPECT_EQ(sent.Fields("BuyShopProductCommand"), R"({"product":0})");
    ASSERT_TRUE(WaitFor(Reward, 30));
    EXPECT_EQ(SoldCount(), 0) << "the shop hides while its reward shows";
    EXPECT_TRUE(WaitUntil([&] { return StoredBought(name) == 6; }, "the pick recorded by the back end", 20));
    EXPECT_TRUE(WaitUntil([&] { return StoredCrystals(name) == 130; }, "30 crystals charged", 20));
    const std::string amount = Text(At(Reward, "Amount"));
    EXPECT_TRUE(amount == "2" || amount == "1") << amount;
    // OK: the shop again, the pick on its card.
    ASSERT_TRUE(Tap(At(Reward, "Footer/ButtonOk")));
    ASSERT_TRUE(WaitGone(Reward));
    ASSERT_TRUE(WaitUntil([] { return SoldCount() == 6; }, "six cards sold", 10));
    EXPECT_TRUE(Sold(amount == "2" ? 2 : 1)) << "the card the server chose";

    // One product left: the crystal button offers the paid refresh for 50.
    ASSERT_TRUE(WaitUntil([] { return ShopPart("Footer/ButtonLucky/Image/Amount") &&
                                      ShopPart("Footer/ButtonLucky/Image/Amount")->GetComponent<UI::Text>()->text == "50"; },
                          "the refresh price on the crystal button", 20));
    ASSERT_TRUE(TapShopPart("Footer/ButtonLucky"));
    EXPECT_EQ(sent.Fields("UpdateShopCommand"), R"({"price":50})");
    // The new goods turn over one card at a time: the commons, the rares, the relic.
    std::vector<int> order;
    bool lockedAtRelic = false;
    // A card on the stage is missing from its place.
    const auto onStage = [](int position) {
        auto* place = ShopPart(fmt::format("Content/Product{:02}", position + 1));
        return place && !place->Find("Image") && UI::Driver::Find(Stage)->ChildCount() > 0;
    };
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (int i = 0; i < Cards; ++i)
                if (std::find(order.begin(), order.end(), i) == order.end() && onStage(i)) {
                    order.push_back(i);
                    if (i == 1) lockedAtRelic = ShopPart("Footer/ButtonLucky/Image/GrayBg") != nullptr;
                }
            return order.size() == Cards && ShopPart("Footer/ButtonLucky/Image/GrayBg") == nullptr;
        },
        "the seven cards revealed and the buttons unlocked", 40))
        << fmt::format("{}", fmt::join(order, ","));
    EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 6, 0, 2, 1}));
    EXPECT_TRUE(lockedAtRelic) << "locked until the relic's card is back";
    EXPECT_TRUE(WaitUntil([&] { return StoredCrystals(name) == 80; }, "50 crystals for the refresh", 20));
    EXPECT_EQ(StoredBought(name), 0);
    EXPECT_EQ(StoredProducts(name), Cards);
    EXPECT_EQ(SoldCount(), 0);
    for (int i = 0; i < Cards; ++i) EXPECT_NE(CardText(i, "Bottom/Cost/Value"), "null") << i;
}

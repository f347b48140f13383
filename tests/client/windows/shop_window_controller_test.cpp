/*
 * Drives the shop window on a small set of goods and checks its timed behaviour: the reveal of the
 * cards after a refresh, the running frame of a lucky purchase, the countdowns, and the lock that
 * holds the buttons meanwhile. The tests fill the cards as a server message would, advance the
 * engine clock in frames or seconds, then read nodes of the view and the recorded commands.
 * Products are sent in one order but shown by rarity, so card positions differ from product order.
 * The lock, the reset time and the lobby balances carry over between cases, so loops close or
 * reset the shop themselves.
 */
#include "client/windows/shop_window_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/shop_reward_window_controller.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Goods 601 to 607; 607 is the relic with a two-word name.
void AddData(Models::DefinitionsHolder& d) {
    for (int id = 601; id <= 607; ++id) {
        Definitions::ItemType t;
        t.ID = id;
        t.Icon = "icon_" + std::to_string(id);
        // Gives 601 to 604 common, 605 and 606 rare and 607 relic, the same rarities that Seven
        // sends for these items.
        t.Rarity = id == 607 ? "relic" : id >= 605 ? "rare" : "common";
        d.ItemTypes.push_back(t);
        const std::string name = id == 607 ? "Old Blade" : fmt::format("Good {}", id);
        // Both languages get the same name, so the expected card texts don't depend on the current
        // language.
        SampleDocument::Text(d, fmt::format("item_prototype_name_{}", id).c_str(), name.c_str(), name.c_str());
    }
    // Each key serves as its own text.
    for (const char* key : {"hard_shop_button_75", "hard_shop_button_81", "hard_shop_button_76", "hard_shop_button_105",
                            "hard_shop_button_276"})
        SampleDocument::Text(d, key, key, key);
}

// One product as the tests send it: the product ID that purchases refer to, the item type behind
// it, and the rarity that picks its card.
struct Good {
    int id, item;
    const char* rarity;
};
// Product IDs 11 to 17, in the order the server sends them.
constexpr Good Seven[] = {{11, 601, "common"}, {12, 602, "common"}, {13, 603, "common"}, {14, 604, "common"},
                          {15, 605, "rare"},   {16, 606, "rare"},   {17, 607, "relic"}};

// Fixture that holds the shop with seven empty cards, 1000 crystals and one coin, plus a recorder
// of the commands sent during the test.
class ShopWindowTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        LoadWithKnight(AddData);
        // The node is named AppController because Container looks the stage up by a path that
        // starts there.
        Windows::StageAnimation::Build(Scene::Node::Create("AppController"));
        shop = gui->ShopWindow.get();
        ASSERT_TRUE(shop && shop->View && shop->rewardWindow);
        // The loops and fixed arrays below assume exactly seven cards, and Card doesn't check its
        // index.
        ASSERT_EQ(shop->products.size(), 7u);
        lobby->Crystal = 1000;
        lobby->Jetoni = 1;
        // The third argument is the crystal price of a lucky purchase, 150 here. The first is the
        // wait in seconds before the coin offer opens, and the last switches the lucky button to
        // the paid refresh at 50.
        shop->SetSettings(0, 0, 150, 1, false);
    }
    static double Now() { return Engine::Instance().Time(); }
    // A refresh time this many seconds ahead, as the server sends it.
    static double Ahead(double seconds) { return Tools::GetCurrentTimestamp() + seconds; }
    // The rarity decides the card, not the order of sending: product 17 comes last in Seven yet
    // lands at position 1, and product 11 comes first and lands at position 3.
    void Fill(const std::vector<Good>& goods) {
        for (const auto& g : goods) shop->SetProduct(g.id, g.item, 2, 30, false, g.rarity);
    }
    // The shop on screen receives a refresh: the cards are revealed.
    void Refresh(const std::vector<Good>& goods) {
        // Show has to come first, since a shop off screen starts no reveal. Reset then empties the
        // cards before the new time and products arrive.
        shop->Show();
        shop->Reset();
        // An hour ahead keeps the tests clear of the last ten seconds before a refresh, when
        // purchases are refused.
        shop->SetResetTime(Ahead(3600));
        Fill(goods);
    }
    // The stage node; a card counts as being revealed while its button is parented here.
    static Scene::Node* Container() { return UI::Driver::Find("AppController/3D/CanvasSize/Canvas/Container"); }
    Windows::ShopWindowController::Product& Card(std::size_t position) { return *shop->products[position]; }
    Scene::Node* Text(std::string_view path) const { return shop->ViewNode()->Find(path); }
    // Returns "<missing>" both for a wrong path and for a node without a text, so a comparison
    // fails readably instead of dereferencing null.
    std::string TextOf(std::string_view path) const {
        auto* node = Text(path);
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    int Sent(std::string_view name) const {
        return static_cast<int>(std::count(sent.Sent().begin(), sent.Sent().end(), name));
    }

    Windows::ShopWindowController* shop = nullptr;
    UI::Driver::Commands sent;
};

TEST_F(ShopWindowTest, ARefreshRevealsTheCardsInTurnAndUnlocksAfterTheLast) {
    const double start = Now();
    Refresh({std::begin(Seven), std::end(Seven)});
    EXPECT_TRUE(shop->blockButtons);
    // Card position -> the moment it reached the stage.
    std::array<double, 7> reached{};
    // -1 marks a card that hasn't reached the stage; zero would look like a valid time.
    reached.fill(-1);
    bool played = false;
    // The bound lies after the expected unlock (7.54 + 1.2 + 0.25 + 0.2 = 9.19 s) and before the
    // 10 s limit, so an unlock seen here comes from the reveal ending and not from the limit.
    while (Now() - start < 9.5) {
        ClientFrames(1);
        for (std::size_t i = 0; i < 7; ++i)
            if (reached[i] < 0 && Card(i).button->GetNode()->Parent() == Container()) reached[i] = Now() - start;
        // Latched, because the animation is sampled once a frame and may have stopped by the time
        // the loop ends.
        played = played || Container()->Parent()->GetComponent<Windows::StageAnimation>()->IsPlaying();
        if (std::all_of(reached.begin(), reached.end(), [](double t) { return t >= 0; }) && !shop->blockButtons) break;
    }
    // Positions: Rare1, Relic, Rare2, Common1..4.
    const double expected[] = {5.10, 7.54, 6.32, 0.22, 1.44, 2.66, 3.88};
    // The loop notices a card only after a whole frame has run, so the measured time can be late
    // by about a frame.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(reached[i], expected[i], 1.5 * Frame) << "card " << i;
    EXPECT_TRUE(played);
    EXPECT_FALSE(shop->blockButtons) << "unlocked once the relic card's reveal ended";
    // After its reveal each card must leave the stage and return to normal size.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_NE(Card(i).button->GetNode()->Parent(), Container());
        EXPECT_FLOAT_EQ(Card(i).button->GetNode()->LocalScale().x, 1.0f);
    }
    // The relic's name breaks at its space, while the common "Good 601" also has a space and stays
    // on one line.
    EXPECT_EQ(Card(1).name->text, "Old\nBlade");
    EXPECT_EQ(Card(1).ID, 17);
    EXPECT_EQ(Card(3).name->text, "Good 601");
}

TEST_F(ShopWindowTest, AShortShopOrNoneStillUnlocks) {
    // Missing cards don't shorten the schedule: with two commons and two rares the second rare
    // still appears at 6.32 s, so the unlock is due by 7.97 s. With no products at all the 10 s
    // limit has to unlock the shop.
    const struct {
        const char* name;
        std::vector<Good> goods;
        double unlockedBy;  // seconds
    } cases[] = {
        {"no relic: after the second rare", {Seven[0], Seven[1], Seven[4], Seven[5]}, 6.32 + 1.2 + 0.25 + 0.2},
        {"no products: after the limit", {}, 10.0 + 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = Now();
        Refresh(c.goods);
        ASSERT_TRUE(shop->blockButtons);
        // Stops half a second early to bracket the unlock: still locked at 7.47 s, free by 7.97 s
        // in the first case, and between 9.7 and 10.2 s in the second.
        Seconds(c.unlockedBy - 0.5);
        EXPECT_TRUE(shop->blockButtons) << "still locked just before";
        Seconds(0.5);
        EXPECT_FALSE(shop->blockButtons) << "at " << Now() - start;
        // Closed so that the next case's Refresh shows the shop anew.
        shop->Close();
    }
}

TEST_F(ShopWindowTest, ALuckyPurchaseRunsSeventeenStepsToPositionTwoThenShowsTheReward) {
    Fill({std::begin(Seven), std::end(Seven)});
    shop->Show();
    // Rising edges of each card's frame, in order.
    std::vector<std::size_t> steps;
    std::array<bool, 7> was{};
    // Takes the product ID and the item. Product 16 is the second rare, so the frame must stop at
    // position 2.
    shop->ShowReward(16, 606);  // position 2: Rare2
    EXPECT_TRUE(shop->blockButtons);
    // Eight seconds at 30 frames a second; the cap turns a reward that never opens into a failure
    // instead of an endless loop.
    for (int frame = 0; frame < 30 * 8 && !shop->rewardWindow->Opened(); ++frame) {
        for (std::size_t i = 0; i < 7; ++i) {
            const bool on = Card(i).activeBorder->ActiveSelf();
            // Counts a frame when it turns on, so one that stays lit for several client frames is
            // one step.
            if (on && !was[i]) steps.push_back(i);
            was[i] = on;
        }
        ClientFrames(1);
    }
    // Two full rounds of seven plus three more: the last step, k = 16, gives 16 % 7 = 2, the
    // bought card.
    ASSERT_EQ(steps.size(), 17u);
    for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_EQ(steps[k], k % 7) << "step " << k;
    ASSERT_TRUE(shop->rewardWindow->Opened());
    EXPECT_FALSE(shop->IsShown());
    EXPECT_FALSE(shop->blockButtons);
    EXPECT_TRUE(Card(2).sold->ActiveSelf());
    EXPECT_FALSE(Card(2).button->interactable);
    auto* reward = shop->rewardWindow->View.Get();
    // The lucky price from SetSettings in SetUp, not a price of the product.
    EXPECT_EQ(reward->Cost->text, "150");
    EXPECT_TRUE(reward->FrameRare->ActiveSelf());
    EXPECT_FALSE(reward->FrameCommon->ActiveSelf());
    EXPECT_TRUE(reward->Again->GetNode()->ActiveSelf());
    ASSERT_TRUE(shop->rewardWindow->property);
    EXPECT_EQ(shop->rewardWindow->property->ID, 606);
    // Its OK brings the shop back.
    shop->rewardWindow->Close();
    EXPECT_TRUE(shop->IsShown());
    // An unknown product shows nothing.
    shop->ShowReward(99, 601);
    EXPECT_FALSE(shop->blockButtons);
}

TEST_F(ShopWindowTest, TheRefreshCountdownShowsHoursBelowADay) {
    // The countdown drops whole days: 25 hours is one day and one hour and shows as 01:00:00.
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {{5 * 3600 + 3 * 60, "05:03:00"}, {25 * 3600, "01:00:00"}, {59, "00:00:59"}};
    for (const auto& c : cases) {
        // The countdown runs while the shop is on screen; set off screen, no reveal starts.
        shop->Close();
        shop->SetResetTime(Ahead(c.seconds));
        shop->Show();
        ClientFrames(1);
        // The path repeats the template's own spelling, "TImer"; a corrected one would find no
        // node.
        EXPECT_EQ(TextOf("Footer/TImer/Value"), c.shown) << c.seconds;
    }
}

TEST_F(ShopWindowTest, TheVipHintShowsOnlyWhenTheCrystalsFallShort) {
    // Each price is tried at the exact balance and one below it: 150 for the lucky purchase, 50
    // once the button offers the refresh.
    const struct {
        int crystals;
        bool needUpdate;
        bool hint;
    } cases[] = {{150, false, false}, {149, false, true}, {50, true, false}, {49, true, true}};
    for (const auto& c : cases) {
        lobby->Crystal = c.crystals;
        // Runs after the balance is set because the hint is read straight after it, with no frame
        // in between.
        shop->SetSettings(0, 0, 150, 1, c.needUpdate);
        EXPECT_EQ(shop->View->ToShop->ActiveSelf(), c.hint) << c.crystals;
        EXPECT_EQ(Text("Footer/ButtonLucky/Image/Text")->ActiveSelf(), !c.hint) << c.crystals;
        EXPECT_EQ(TextOf("Footer/ButtonLucky/Image/Amount"), c.needUpdate ? "50" : "150");
        EXPECT_EQ(shop->View->ButtonCoins->GetNode()->ActiveSelf(), !c.needUpdate);
    }
}

TEST_F(ShopWindowTest, LuckyPressesWaitTwoSecondsAndForTheServersLuckyTime) {
    Fill({std::begin(Seven), std::end(Seven)});
    shop->SetResetTime(Ahead(3600));
    shop->Show();
    // The second argument chooses coins over crystals. A crystal purchase is sent as product 0 and
    // a coin purchase as -1.
    shop->OnLuckyHandler(false, false);
    EXPECT_EQ(sent.Fields("BuyShopProductCommand"), R"({"product":0})");
    Seconds(1.5);
    shop->OnLuckyHandler(false, false);
    EXPECT_EQ(Sent("BuyShopProductCommand"), 1) << "a second press 1.5 s later does nothing";
    // Brings the gap since the first press to 2.1 s, so the two-second wait can't be what stops
    // the next one.
    Seconds(0.6);

    // The coin offer opens in a minute: a press before shows the notice and
    // keeps the coin.
    lobby->Properties.clear();
    // The coin exists both as this owned item and as the lobby's Jetoni count; a successful
    // purchase must lower both to 0.
    Models::Property coin;
    coin.Index = 5;
    coin.Prototype = 431;
    coin.Amount = 1;
    lobby->Properties.push_back(coin);
    shop->SetSettings(60, 0, 150, 1, false);
    shop->OnLuckyHandler(false, true);
    EXPECT_EQ(Sent("BuyShopProductCommand"), 1);
    EXPECT_TRUE(shop->View->WaitingWindow->ActiveSelf());
    EXPECT_TRUE(Text("WaitingWindow/Content/CaptionLucky")->ActiveSelf());
    EXPECT_FALSE(Text("WaitingWindow/Content/CaptionUpdate")->ActiveSelf());
    EXPECT_EQ(lobby->Jetoni, 1);
    ClientFrames(1);
    EXPECT_EQ(TextOf("Footer/ButtonSoft/Image/Timer"), "1:00");
    // Half a second past the minute, so the offer is open and its timer gone.
    Seconds(60.5);
    EXPECT_FALSE(Text("Footer/ButtonSoft/Image/Timer")->ActiveSelf()) << "the countdown over";
    shop->OnLuckyHandler(false, true);
    EXPECT_EQ(sent.Fields("BuyShopProductCommand"), R"({"product":-1})");
    EXPECT_EQ(lobby->Jetoni, 0);
    EXPECT_EQ(lobby->Properties[0].Amount, 0);

    // Within 10 s of the automatic refresh: the update notice, nothing bought.
    Seconds(2.1);
    shop->Close();
    shop->SetResetTime(Ahead(5));
    shop->OnLuckyHandler(false, false);
    // Still two: one crystal and one coin purchase, nothing for this press.
    EXPECT_EQ(Sent("BuyShopProductCommand"), 2);
    EXPECT_TRUE(Text("WaitingWindow/Content/CaptionUpdate")->ActiveSelf());
}

TEST_F(ShopWindowTest, ThePaidRefreshNeedsFiftyCrystalsAndAtMostOneUnsoldProduct) {
    const struct {
        const char* name;
        int crystals;
        int unsold;
        bool staff;
        bool blocked;
        bool sends;
    } cases[] = {
        {"49 crystals", 49, 1, false, false, false},   {"two unsold", 50, 2, false, false, false},
        {"one unsold", 50, 1, false, false, true},     {"staff with seven unsold", 50, 7, true, false, true},
        {"while locked", 500, 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a command sent in an earlier case isn't counted. Fields is
        // compared with an empty string where nothing may be sent.
        UI::Driver::Commands capture;
        // Starts each case unlocked, whatever lock the previous one left, so that only the blocked
        // flag below decides.
        shop->BlockButtons(false);
        shop->Reset();
        Fill({std::begin(Seven), std::end(Seven)});
        // Marks the cards from position c.unsold onwards as bought: 1 leaves only position 0
        // unsold, 7 leaves all of them unsold.
        for (int i = c.unsold; i < 7; ++i) Card(static_cast<std::size_t>(i)).Bought = true;
        lobby->Crystal = c.crystals;
        lobby->Staff = c.staff;
        if (c.blocked) shop->BlockButtons(true);
        shop->ResetShop();
        EXPECT_EQ(capture.Fields("UpdateShopCommand"), c.sends ? R"({"price":50})" : "");
        if (!c.sends) continue;
        EXPECT_TRUE(shop->blockButtons);
        EXPECT_TRUE(shop->resetMode);
        EXPECT_EQ(TextOf("Footer/ButtonLucky/Image/Text"), "ПОДОЖДИТЕ...");
        // The cards are emptied as soon as the request goes out, before any answer.
        EXPECT_EQ(Card(3).ID, 0);
        EXPECT_EQ(Card(3).cost->text, "null");
        // No answer: the limit unlocks.
        Seconds(Windows::ShopWindowController::unlockLimit + 0.2);
        EXPECT_FALSE(shop->blockButtons);
    }
}

}  // namespace

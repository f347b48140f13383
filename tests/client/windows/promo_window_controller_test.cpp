// The promotion window on its template with the sample promotions: the
// offer's texts, price and item places, the countdown in total hours, the
// close once the offer ended, and buying with or without the crystals.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fixed time the clock is set to. Adding a few days of seconds still fits the 32-bit LeftTime
// that Offer fills.
constexpr double Now = 1'700'000'000;
constexpr int Missing = 90;  // a promotion whose second item the game data lacks

// Loads three promotions and four items, freezes the wall clock and gives helpers to open an offer
// and read the window's parts.
class PromoWindowTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        LoadWithKnight([](Models::DefinitionsHolder& d) {
            auto promo = [&](int id, const char* name, int cost, std::vector<int> items) {
                Definitions::Promo p;
                p.ID = id;
                p.Name = name;
                p.Cost = cost;
                p.Background = "promo_back_" + std::to_string(id);
                p.Items = std::move(items);
                d.Promo.push_back(p);
            };
            promo(1, "Набор новичка", 99, {1, 4, 5});
            promo(3, "Кровавый набор", 149, {6});
            // No item 999 is added below, so this promotion has a gap between two items that
            // exist.
            promo(Missing, "Без предмета", 10, {1, 999, 4});
            auto item = [&](int id, int prototype, int amount) {
                Definitions::PromoItem i;
                i.ID = id;
                i.Prototype = prototype;
                i.Amount = amount;
                d.PromoItems.push_back(i);
            };
            item(1, WidgetData::Chest, 5000);
            item(4, WidgetData::Sword, 10);
            item(5, WidgetData::Ring, 3);
            item(6, WidgetData::Potion, 100);
        });
        // With the clock frozen, the frames run by Open do not move the countdown and its text can
        // be compared exactly.
        WallClock::SetFake(Now);
        window = gui->PromoWindow.get();
        ASSERT_NE(window->View.Get(), nullptr);
    }
    void TearDown() override {
        WallClock::UseSystem();
        // The shop's click stage is static and the buying test changes it.
        VipShopController::ResetStatics();
        ShellFixture::TearDown();
    }
    static Models::CharacterPromo Offer(int id, int promo, double left) {
        Models::CharacterPromo p;
        p.ID = id;
        p.Promo = promo;
        // LeftTime holds the moment the offer ends, not the seconds left: an offer with left = 2
        // ends at Now + 2.
        p.LeftTime = static_cast<std::int32_t>(Now + left);
        return p;
    }
    void Open(const Models::CharacterPromo& offer) {
        window->SetContent(offer);
        window->Show();
        ClientFrames(2);
    }
    Scene::Node* Part(const char* path) const { return window->ViewNode()->Find(path); }
    std::string Text(const char* path) const { return Part(path)->GetComponent<UI::Text>()->text; }
    // The item places that show, and the cells inside each.
    std::vector<std::size_t> Cells() const {
        // One entry per place, in order. A hidden place counts as 0 even if it has children, so
        // {1, 0, 1, 0, 0} means the first and third places show one cell each.
        std::vector<std::size_t> out;
        Scene::Node* places = Part("Container");
        for (std::size_t i = 0; i < places->ChildCount(); ++i)
            out.push_back(places->Child(i)->ActiveSelf() ? places->Child(i)->ChildCount() : 0);
        return out;
    }

    Windows::PromoWindowController* window = nullptr;
};

// Days are folded into the hours: 26 * 3600 + 3 * 60 + 4 seconds read 26:03:04. Hours are padded
// to two digits but may grow to three, as 100 hours do.
TEST_F(PromoWindowTest, TheCountdownCountsTotalHours) {
    struct Case {
        long long seconds;
        const char* text;
    };
    for (const Case c : {Case{26 * 3600 + 3 * 60 + 4, "26:03:04"}, Case{5 * 3600 + 3 * 60, "05:03:00"},
                         Case{0, "00:00:00"}, Case{100 * 3600, "100:00:00"}})
        EXPECT_EQ(Windows::PromoWindowView::Countdown(c.seconds), c.text) << c.seconds;
}

TEST_F(PromoWindowTest, AnOfferFillsItsPlacesAndAnotherOfferEmptiesThemAgain) {
    UI::Driver::Logs logs;
    Open(Offer(11, 1, 86400 + 2 * 3600 + 3 * 60 + 4));
    EXPECT_TRUE(logs.Contains("PROMO: 1-promo_back_1"));
    EXPECT_EQ(Text("Header"), "Набор новичка");
    EXPECT_EQ(Text("Timer"), "26:03:04");
    EXPECT_EQ(Text("Buy/BuyImage/Text"), "99");
    EXPECT_FALSE(Part("Buy/ToShop")->ActiveSelf());
    EXPECT_TRUE(Part("Buy/BuyImage")->ActiveSelf());
    // Promotion 1 has three items, so the first three of the five places show one cell each and
    // the rest are hidden.
    EXPECT_EQ(Cells(), (std::vector<std::size_t>{1, 1, 1, 0, 0}));
    auto* cell = Part("Container/Place0")->GetComponentInChildren<Widgets::PropertyWidgetView>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CountText->text, "5000");

    // Each place opens the item card for its item.
    ASSERT_TRUE(Tap(Part("Container/Place2")));
    EXPECT_TRUE(gui->PropertyWindow->IsShown());
    gui->PropertyWindow->Close();

    Open(Offer(12, 3, 3600));
    // The window is filled again without being rebuilt by the test, so the two places the
    // three-item offer used in addition must be hidden, not left with old cells.
    EXPECT_EQ(Cells(), (std::vector<std::size_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(Text("Buy/BuyImage/Text"), "149");
}

TEST_F(PromoWindowTest, AnItemTheGameDataLacksLeavesItsPlaceHidden) {
    Open(Offer(13, Missing, 3600));
    // The missing item keeps its place empty; the third item does not move up into the gap.
    EXPECT_EQ(Cells(), (std::vector<std::size_t>{1, 0, 1, 0, 0}));
    // An offer of a promotion the data lacks fills nothing and buys nothing.
    window->SetContent(Offer(14, 4242, 3600));
    // More than any price in the data, so a lack of crystals cannot be the reason why no command
    // is sent.
    lobby->Crystal = 1000;
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Part("Buy")));
    EXPECT_FALSE(sent.Contains("BuyPromoCommand"));
}

// The price is 99: exactly 99 crystals buy, 98 lead to the shop instead.
TEST_F(PromoWindowTest, BuyingNeedsThePriceInCrystalsElseTheVipShopOpens) {
    struct Case {
        int crystals;
        bool sent;
    };
    for (const Case c : {Case{99, true}, Case{98, false}, Case{500, true}}) {
        SCOPED_TRACE(c.crystals);
        // The 98 case leaves for the shop, so both fields are put back before each case; otherwise
        // the 500 case would still see the shop as its screen.
        CanvasController::Screen = CanvasController::ScreenTo = "Lobby";
        VipShopController::stageClick = -1;
        Open(Offer(21, 1, 3600));
        // Set after opening, because the price is compared at the tap: in the last case the window
        // opens with 98 crystals and still buys with 500.
        lobby->Crystal = c.crystals;
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(Part("Buy")));
        EXPECT_EQ(sent.Fields("BuyPromoCommand"), c.sent ? R"({"characterPromoID":21})" : "");
        // The -1 set above survives a purchase; opening the shop sets it to 0.
        EXPECT_EQ(VipShopController::stageClick, c.sent ? -1 : 0);
        // The switch may be still under way or already done, so either field naming the shop
        // counts.
        EXPECT_EQ(CanvasController::ScreenTo == "Vipshop" || CanvasController::Screen == "Vipshop", !c.sent);
        if (c.sent) {
            EXPECT_TRUE(window->IsShown()) << "the window stays open after the request";
        }
    }
}

TEST_F(PromoWindowTest, AnEndedOfferClosesTheWindow) {
    Open(Offer(31, 1, 2));
    ASSERT_TRUE(window->IsShown());
    EXPECT_EQ(Text("Timer"), "00:00:02");
    // One second past the end of the offer; the next frame has to notice it without any tap.
    WallClock::Advance(3);
    ClientFrames(1);
    EXPECT_FALSE(window->IsShown());
}

}  // namespace

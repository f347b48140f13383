/*
 * Checks the lobby's button and counter widgets by driving them as a player would and reading back
 * what their views show. A test changes state through the shared lobby object or the static
 * CanvasController::Screen, steps frames where a widget picks the change up only on a frame, and
 * then compares texts, sprites and active flags. Button tests finish with a tap and look at the
 * screen or window it leads to. Because the screen and the shop's click stage are static, tests
 * set the values they depend on.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/currency_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <tuple>

#include <string>

namespace {

class LobbyIndicatorsTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
    }
};

// Builds a bag record. Index is the handle by which the record is later removed, while Prototype
// says what kind of item it is.
Models::Property Item(int index, int prototype, int amount = 1) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = amount;
    return p;
}

TEST_F(LobbyIndicatorsTest, TheShopForgeAbilitiesAndArenaButtonsOpenTheirPlaces) {
    auto* parent = CanvasController::Instance->SystemContainer.Get();
    auto shop = Managers::GUI::Create<Widgets::ShopWidgetController>("Widgets/Shop", parent, false);
    auto forge = Managers::GUI::Create<Widgets::BlacksmithWidgetController>("Widgets/Blacksmith", parent, false);
    auto abilities = Managers::GUI::Create<Widgets::AbilitiesWidgetController>("Widgets/Abilities", parent, false);
    auto arena = Managers::GUI::Create<Widgets::ArenaWidgetController>("Widgets/Arena", parent, false);
    ASSERT_TRUE(shop->View && forge->View && abilities->View && arena->View);
    // One on screen at a time, so each tap reaches its own button.
    const auto only = [&](UIControllerBase& shown) {
        // The element type is spelled out because the four get() calls return pointers to
        // different controller classes, from which a braced list could not deduce a common type.
        for (UIControllerBase* c : std::initializer_list<UIControllerBase*>{shop.get(), forge.get(), abilities.get(), arena.get()})
            c->ForceClose();
        // Comes after the loop, since the loop closes the chosen widget along with the other
        // three.
        shown.Show();
        ClientFrames(1);
    };
    for (auto [controller, button, screen] :
         {std::tuple<UIControllerBase*, Scene::Node*, const char*>{shop.get(), shop->View->ArenaButton->GetNode(), "Shop"},
          {forge.get(), forge->View->ArenaButton->GetNode(), "Blacksmith"}}) {
        SCOPED_TRACE(screen);
        only(*controller);
        ASSERT_TRUE(Tap(button));
        // The screen change may be pending or already finished when the tap returns, so the name
        // is accepted in either field.
        EXPECT_TRUE(CanvasController::ScreenTo == screen || CanvasController::Screen == screen);
    }
    only(*arena);
    // The window has to start closed, or finding it open after the tap would prove nothing.
    ASSERT_FALSE(gui->ArenaWindow->IsShown());
    ASSERT_TRUE(Tap(arena->View->ArenaButton->GetNode()));
    EXPECT_TRUE(gui->ArenaWindow->IsShown());
    // The helper above closes just the four widgets, so the window opened by this tap is closed by
    // hand before the next button is tapped.
    gui->ArenaWindow->ForceClose();
    only(*abilities);
    ASSERT_FALSE(gui->AbilitiesWindow->IsShown());
    ASSERT_TRUE(Tap(abilities->View->AbilitiesButton->GetNode()));
    EXPECT_TRUE(gui->AbilitiesWindow->IsShown());
}

}  // namespace

TEST_F(LobbyIndicatorsTest, TheCountersFollowTheCurrenciesAndTheCrystalButtonOpensTheVipShop) {
    auto& resources = *gui->ResourcesWidget;
    ASSERT_TRUE(resources.View);
    resources.Show();
    // Gives the window a text node of its own to write to, so the same crystal amount can be
    // checked in two places.
    gui->SintezWindow->View->crysText = Scene::Node::Create("crys", gui->SintezWindow->ViewNode())->AddComponent<UI::Text>();
    // Gold comes first and crystals second. No frame is stepped before the checks, so the counters
    // have to be written during this call.
    lobby->SetCurrencies(120, 35, 0);
    EXPECT_EQ(resources.View->GoldText->text, "120");
    EXPECT_EQ(resources.View->CrystalText->text, "35");
    EXPECT_EQ(gui->SintezWindow->View->crysText->text, "35");

    // A scene's own counters, once it started.
    Scene::Node* scene = Scene::Node::Create("SceneCounters");
    Scene::Node::Create("Gold", scene)->AddComponent<UI::Text>();
    Scene::Node::Create("Crystals", scene)->AddComponent<UI::Text>();
    // The component is added after its two named children exist, and the frame that follows lets
    // it start before the amounts change.
    scene->AddComponent<Widgets::ResourcesWidgetScene>();
    ClientFrames(1);
    lobby->SetCurrencies(7, 8, 0);
    EXPECT_EQ(scene->Find("Gold")->GetComponent<UI::Text>()->text, "7");
    EXPECT_EQ(scene->Find("Crystals")->GetComponent<UI::Text>()->text, "8");

    // Starts from a value other than 0, so the check after the tap shows that the tap itself reset
    // it.
    VipShopController::stageClick = 4;
    ASSERT_TRUE(Tap(resources.View->crystalButton->GetNode()));
    EXPECT_EQ(VipShopController::stageClick, 0);
    EXPECT_TRUE(CanvasController::ScreenTo == "Vipshop" || CanvasController::Screen == "Vipshop");
}

TEST_F(LobbyIndicatorsTest, TheCurrencyCounterBordersFollowTheScreenAndForceSetAlwaysWrites) {
    Scene::Node* parent = Scene::Node::Create("Prices");
    auto counter = Managers::GUI::Create<Widgets::CurrencyWidgetController>("Subwidget/Currency", parent, false);
    ASSERT_TRUE(counter->View);
    int added = 0;
    // The callback is kept by the counter and not run here; Call() further down runs it, which
    // brings added to 1.
    counter->SetContent("icon_gold", 40, Scene::Color::Red(), [&] { ++added; });
    EXPECT_EQ(counter->View->CountText->text, "40");
    EXPECT_EQ(counter->View->CountText->color, Scene::Color::Red());
    EXPECT_EQ(counter->View->ResourceImage->sprite->name, "icon_gold");
    struct Case {
        const char* screen;
        const char* sprite;
        float alpha;
    };
    for (const auto& c : {Case{"Chests", "Icons/Borders/currency_chests", 0.8f}, Case{"Shop", "Icons/Borders/currency_shop", 0.5f},
                          Case{"Vipshop", "Icons/Borders/currency_vipshop", 1}, Case{"Lobby", "Icons/Borders/currency_lobby", 1}}) {
        SCOPED_TRACE(c.screen);
        // The screen name is written directly, without a real screen change; the counter notices
        // it on the next frame and swaps its border, for example to currency_shop at alpha 0.5 for
        // "Shop".
        CanvasController::Screen = c.screen;
        ClientFrames(1);
        EXPECT_EQ(counter->View->border->sprite->name, c.sprite);
        EXPECT_FLOAT_EQ(counter->View->border->color.a, c.alpha);
    }
    counter->View->CountText->text = "stale";
    counter->ForceSet(250);
    EXPECT_EQ(counter->View->CountText->text, "250");
    // The second round passes the same 250 again. A setter that skipped unchanged values would
    // leave "stale" on screen.
    counter->View->CountText->text = "stale";
    counter->ForceSet(250);
    EXPECT_EQ(counter->View->CountText->text, "250");
    counter->Call();
    EXPECT_EQ(added, 1);
    counter->Destroy();
}

TEST_F(LobbyIndicatorsTest, TheChestsMarkShowsWhileAChestIsInTheBag) {
    auto& chests = *gui->ChestsWidget;
    ASSERT_TRUE(chests.View && chests.View->hasUnopened);
    chests.Show();
    ClientFrames(1);
    EXPECT_FALSE(chests.View->hasUnopened->ActiveSelf());
    lobby->SetProperty(Item(1, WidgetData::Chest));
    // A second item that is not a chest stays in the bag to the end, so the mark can go out only
    // if it looks for chests and not for items in general.
    lobby->SetProperty(Item(2, WidgetData::Sword));
    ClientFrames(1);
    EXPECT_TRUE(chests.View->hasUnopened->ActiveSelf());
    // Opened: its amount 0 takes it out, and the mark goes on the next frame.
    lobby->RemoveProperty(1);
    ClientFrames(1);
    EXPECT_FALSE(chests.View->hasUnopened->ActiveSelf());
    ASSERT_TRUE(Tap(chests.View->ArenaButton->GetNode()));
    EXPECT_TRUE(CanvasController::ScreenTo == "Chests" || CanvasController::Screen == "Chests");
}

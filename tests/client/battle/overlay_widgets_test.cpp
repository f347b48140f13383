// The low-health overlay, the death fader, the auto-battle switch and the
// scene reports on the battle scene, at 30 frames per second.

#include "client/battle/overlay_widgets.h"
#include "client/battle/unit_visualizer.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/battle_scene.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

namespace {

// The auto switch lives in two places that outlast a test: the stored "auto" key and the static
// HoldAttack::autoOn. Both are reset before and after each test, so no test starts from the choice
// another one left.
class OverlaysTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so its failure has
        // to be asked for here before going on.
        if (HasFatalFailure()) return;
        Device::Preferences::Shared().DeleteKey("auto");
        HoldAttack::autoOn = false;
    }
    void TearDown() override {
        Device::Preferences::Shared().DeleteKey("auto");
        HoldAttack::autoOn = false;
        BattleSceneFixture::TearDown();
    }
};

}  // namespace

// The fill of the hero's bar picks one of two canvas groups. From 0.1 to 0.25, both ends included,
// cg1 stands at 0.7; at 0.05 cg2 stands at 1; at 0.3 both are 0.
TEST_F(OverlaysTest, TheLowHealthOverlayFollowsTheOwnHerosBar) {
    auto* gui = App::GUI();
    gui->BloodWidget->Show();
    auto hero = Character(1, 10, 0, -2, false, false, 0);
    Step();
    auto* view = gui->BloodWidget->View.Get();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->uv, hero.get());
    ASSERT_TRUE(view->cg1 && view->cg2 && view->bc && view->bc->CurrentHP);
    // With the pulse off the alphas hold still, so the table can compare exact values.
    view->twick = false;
    auto* bar = view->bc->CurrentHP.Get();
    struct Case {
        float fill;
        float a1, a2;
    };
    // The order makes the view switch groups between steps: going from 0.2 to 0.05 must raise cg2
    // and also clear the 0.7 left on cg1.
    for (const Case& c : std::vector<Case>{{0.2f, 0.7f, 0}, {0.05f, 0, 1}, {0.3f, 0, 0}, {0.25f, 0.7f, 0}, {0.1f, 0.7f, 0}}) {
        SCOPED_TRACE(c.fill);
        bar->fillAmount = c.fill;
        Step();
        EXPECT_FLOAT_EQ(view->cg1->alpha, c.a1);
        EXPECT_FLOAT_EQ(view->cg2->alpha, c.a2);
    }
    EXPECT_EQ(view->GetNode()->GetComponent<UI::CanvasGroup>()->alpha, 1.0f);
    // Pulsing, the overlay in use swings within 0..1.
    bar->fillAmount = 0.05f;
    // The last case left cg1 in use, so one step at 0.05 brings cg2 back to 1 before the pulse
    // starts from there.
    Step();
    view->twick = true;
    // The pulse moves by about 0.5 a second: from 1 it is at 0.5 after one second, and two seconds
    // later it has gone down to 0 and climbed back to 0.5.
    Run(1);
    EXPECT_NEAR(view->cg2->alpha, 0.5f, 0.05f);
    Run(2);
    EXPECT_NEAR(view->cg2->alpha, 0.5f, 0.05f) << "turned back at 0";
    // An immortal hero shows none and stops the pulse.
    hero->Immortal = true;
    Step();
    EXPECT_EQ(view->cg2->alpha, 0.0f);
    EXPECT_FALSE(view->twick);
    // Without its hero it stays transparent.
    hero->Immortal = false;
    view->uv = nullptr;
    Step();
    EXPECT_EQ(view->curCg, nullptr);
}

// The material's _Size follows the curve by the time since Show. On a line from 0 to 2 over one
// second, half a second gives 1; the tolerance of 0.1 leaves room for one frame, worth about 0.07.
// After Close and Show the first frame must read 0 again, where a clock that ran on would read
// about 1.
TEST_F(OverlaysTest, TheDeathFaderRestartsItsCurveOnEveryShow) {
    auto* fader = App::GUI()->DeathFaderWidget.get();
    fader->Show();
    Step();
    auto* view = fader->View.Get();
    ASSERT_TRUE(view && view->image);
    view->FaderForce = Media::AnimationCurve::Linear(0, 0, 1, 2);
    Run(0.5f);
    EXPECT_NEAR(view->image->material->GetFloat("_Size"), 1.0f, 0.1f);
    fader->Close();
    fader->Show();
    Step();
    EXPECT_NEAR(view->image->material->GetFloat("_Size"), 0.0f, 1e-4);
}

// The switch waits until the lobby knows the class, then loads once. A stored value wins; without
// one, class 11 starts on and class 10 off.
TEST_F(OverlaysTest, TheAutoSwitchLoadsOnceStoresAndShowsItsMarksInBattleOnly) {
    auto* lobby = App::Manager<Managers::Lobby>();
    auto make = [] {
        Scene::Node* node = Scene::Node::Create("auto");
        node->AddComponent<UI::Button>();
        Scene::Node::Create("On", node);
        Scene::Node::Create("Off", node);
        return node->AddComponent<AutoBat>();
    };
    struct Case {
        int characterClass;
        int stored;  // -1: none
        bool on;
    };
    // The last two rows set the stored value against the class: 0 turns class 11 off, 1 turns
    // class 10 on.
    for (const Case& c : std::vector<Case>{{10, -1, false}, {11, -1, true}, {11, 0, false}, {10, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.characterClass << " stored " << c.stored);
        auto& prefs = Device::Preferences::Shared();
        prefs.DeleteKey("auto");
        if (c.stored >= 0) prefs.SetInt("auto", c.stored);
        // Class 0 stands for not known yet, so the first step must leave the switch unloaded.
        lobby->Class = 0;
        auto* button = make();
        Step();
        EXPECT_FALSE(button->done) << "waits for the class";
        lobby->Class = c.characterClass;
        Log::Capture log;
        Step();
        EXPECT_TRUE(log.Contains("CLZ " + std::to_string(c.characterClass)));
        EXPECT_EQ(HoldAttack::autoOn, c.on);
        // The fallback of -1 tells a missing key from a stored 0. The rows without a stored value
        // therefore also prove that loading writes the class's default back.
        EXPECT_EQ(prefs.GetInt("auto", -1), c.on ? 1 : 0);
        // Child 0 is the On mark and child 1 the Off mark, in the order make() creates them.
        EXPECT_EQ(button->GetNode()->Child(0)->ActiveSelf(), c.on);
        EXPECT_EQ(button->GetNode()->Child(1)->ActiveSelf(), !c.on);
        // A click flips it and stores it.
        button->GetNode()->GetComponent<UI::Button>()->onClick.Invoke();
        Step();
        EXPECT_EQ(HoldAttack::autoOn, !c.on);
        EXPECT_EQ(prefs.GetInt("auto", -1), c.on ? 0 : 1);
        // Loaded once: the class changing again changes nothing.
        lobby->Class = 12;
        Step();
        EXPECT_EQ(HoldAttack::autoOn, !c.on);
        // While the death fader is shown both marks hide.
        App::GUI()->DeathFaderWidget->Show();
        Step();
        EXPECT_FALSE(button->GetNode()->Child(0)->ActiveSelf() || button->GetNode()->Child(1)->ActiveSelf());
        App::GUI()->DeathFaderWidget->Close();
        // The old switch is gone after the following step, before the next row sets up its own.
        Scene::Destroy(button->GetNode());
        Step();
    }
}

TEST_F(OverlaysTest, EveryBattleLoadIsReportedAndTheEmptyLobbyAsksForPromosEvery3s) {
    // Kept across loads, as on the client's process root.
    Scene::Node* node = Scene::Node::Create("SceneLoado");
    Scene::DontDestroyOnLoad(node);
    node->AddComponent<SceneLoado>();
    Step();
    // The client manager registered over the in-memory transport; the far
    // end decodes what arrives as the server does.
    ASSERT_TRUE(ConnectRegistered());
    // Reads the far end's commands in order of arrival, so the test can compare both what was sent
    // and what came through.
    const auto names = [this] {
        std::vector<std::string> out;
        // The chat's unread poller asks in the lobby on its own clock.
        for (const auto& object : commands)
            if (object->GetClass().ShortName() != "MessagesTimeCommand") out.push_back(std::string(object->GetClass().ShortName()));
        return out;
    };
    // The counter runs on across tests, so only the difference from here counts.
    const int loads = AnalyticsCalls::Count("Battle Loaded");
    UI::Driver::Commands sent;
    // Loading the same scene twice must give two reports, not one for each scene name.
    for (int i = 0; i < 2; ++i) {
        Scene::Scenes::Instance().Load("Battle");
        Step(2);
    }
    EXPECT_EQ(AnalyticsCalls::Count("Battle Loaded") - loads, 2);
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "SceneLoadedCommand"), 2);
    EXPECT_FALSE(sent.Contains("AddPromoCommand")) << "not outside the lobby";
    if (!Scene::Scenes::Instance().Has("Lobby"))
        Scene::Scenes::Instance().Register("Lobby", [](Scene::Level&) { Scene::Node::Create("Town"); });
    Scene::Scenes::Instance().Load("Lobby");
    // In 3.5 s the first request and the one 3 s later fall due, while a third would need 6 s.
    Run(3.5f);
    Step(3);
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "AddPromoCommand"), 2);
    const std::vector<std::string> expected{"SceneLoadedCommand", "SceneLoadedCommand", "AddPromoCommand",
                                            "AddPromoCommand"};
    // Entering the lobby adds no SceneLoadedCommand: the two in the list come from the battle
    // loads.
    EXPECT_EQ(names(), expected);
    // Its own promo offers present, it asks no more.
    Scene::Node::Create("Offer", App::GUI()->PromoContainerWidget->View->PromoContainer.Get());
    // This run ends about 7 s after the lobby load, past the moment of a third request, so the
    // silence is due to the offer.
    Run(3.5f);
    EXPECT_EQ(names().size(), expected.size());
}

// The connection and status widgets on the sample templates, stepped at the
// client's 30 frames per second.

#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "platform/loop/engine.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the connection and status widgets by calling them directly, stepping simulated time and
// reading their views and timers. Most of the widgets come from the fixture's gui, while the error
// line and the refresh controller are built on nodes made in the test. Some tests also load the
// Creation scene, whose preloader is reached through a static instance and so needs a few frames
// first. Timing checks count from the call that started the widget's clock.
class StatusWidgetsTest : public ShellFixture {};

}  // namespace

// Show leads to a retry about a second later, and another Show within that wait adds none. Close
// is refused until the retry for the current show has run. A show after a completed close earns
// its own retry, which brings the total to 2.
TEST_F(StatusWidgetsTest, TheReconnectWindowRetriesOncePerShowAndClosesOnlyAfterItsOwnRetry) {
    auto& window = *gui->ReconnectWindow;
    ASSERT_TRUE(window.View);
    window.SetContent("acc", std::string("hero"));
    EXPECT_EQ(window.View->QuestionText->text,
              "try to reconnect with: accountName: acc and characterName: hero?");
    EXPECT_TRUE(window.View->loadingCont->ActiveSelf());
    EXPECT_FALSE(window.View->windObj->ActiveSelf());

    // Two shows within a second: one retry.
    window.Show();
    Seconds(0.5);
    window.Show();
    // A close before any retry is ignored, and so is the GUI's reset.
    window.Close();
    gui->Reset();
    EXPECT_TRUE(window.IsShown());
    // This is 1.1 s after the first show, so its retry has run. The further 1.5 s would reveal a
    // second one caused by the show at 0.5 s.
    Seconds(0.6);
    EXPECT_EQ(window.retries, 1);
    Seconds(1.5);
    EXPECT_EQ(window.retries, 1);
    window.Close();
    EXPECT_FALSE(window.IsShown());

    // In the character scene the scene's canvas makes way while it is up.
    Scene::Scenes::Instance().Load("Creation");
    ClientFrames(2);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    auto* canvas = CreationPreloader::instance->GetNode()->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    window.Show();
    EXPECT_FALSE(canvas->ActiveSelf());
    Seconds(1.1);
    EXPECT_EQ(window.retries, 2);
    window.Close();
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(canvas->ActiveSelf());
}

// A shown badge stores its time in lastTime, and an ignored call leaves that field alone. Calls at
// 0, 3 and 7 s are therefore shown, ignored and shown: 7 is measured from 0, whereas measured from
// 3 it would still fall within the six seconds.
TEST_F(StatusWidgetsTest, TheHighPingBadgeShowsAtMostEverySixSecondsAndPulsesForTwo) {
    auto& ping = *gui->HighPingWidget;
    ASSERT_TRUE(ping.View);
    auto* view = ping.View.Get();
    const double start = Engine::Instance().Time();
    struct Step {
        double at;
        bool shown;
    };
    for (const auto& step : {Step{0, true}, Step{3, false}, Step{7, true}}) {
        // Waits up to an absolute time, because the five frames of a shown step have already used
        // part of the interval.
        Seconds(start + step.at - Engine::Instance().Time());
        const float before = ping.lastTime;
        ping.ShowPing(true);
        EXPECT_EQ(ping.lastTime != before, step.shown) << step.at;
        if (step.shown) {
            EXPECT_TRUE(view->isLow) << step.at;
            ClientFrames(5);
            EXPECT_GT(view->GetNode()->LocalScale().x, 1.0f);
            EXPECT_LE(view->GetNode()->LocalScale().x, view->max);
            EXPECT_EQ(view->sys->alpha, 1.0f);
        }
    }
    Seconds(2.1);
    EXPECT_FALSE(view->isLow);
    EXPECT_EQ(view->GetNode()->LocalScale().x, 1.0f);
    EXPECT_EQ(view->sys->alpha, 0.0f);

    // The pulse turns back at its largest scale, and false ends it at once.
    ping.lastTime = -10;
    ping.ShowPing(true);
    float largest = 0;
    // 45 frames are 1.5 s at 30 frames per second, which stays inside the two-second pulse.
    for (int i = 0; i < 45; ++i) {
        ClientFrames(1);
        largest = std::max(largest, view->GetNode()->LocalScale().x);
    }
    EXPECT_LE(largest, view->max + 1e-4f);
    EXPECT_GT(largest, 1.2f);
    ping.ShowPing(false);
    ClientFrames(1);
    EXPECT_EQ(view->GetNode()->LocalScale().x, 1.0f);
}

// The same Russian text goes in both times. An English client shows English wording with the level
// number 7 carried over, and a Russian one shows the text as given.
TEST_F(StatusWidgetsTest, AHintRestartsItsCountdownAndReadsEnglishOnAnEnglishClient) {
    auto& hint = *gui->HintWidget;
    ASSERT_TRUE(hint.View);
    auto* lobby = App::Manager<Managers::Lobby>();
    struct Case {
        const char* language;
        const char* shown;
    };
    for (const auto& c : {Case{"en", "Unlocks at 7 level!"}, Case{"ru", "Откроется на 7 уровне!"}}) {
        lobby->SetLanguage(c.language);
        hint.SetContent("Откроется на 7 уровне!", 5);
        EXPECT_TRUE(hint.IsShown());
        EXPECT_EQ(hint.View->HintText->text, c.shown);
        hint.Close();
    }

    lobby->SetLanguage("en");
    hint.SetContent("first", 5);
    // The first hint would end at 5 s. The second starts at 4 s and runs to 9 s, so it is still up
    // at 7 s and gone at 9.2 s.
    Seconds(4);
    hint.SetContent("second", 5);
    Seconds(3);
    EXPECT_TRUE(hint.IsShown()) << "the second hint restarted the countdown";
    EXPECT_EQ(hint.View->HintText->text, "second");
    Seconds(2.2);
    EXPECT_FALSE(hint.IsShown());
    // A hidden hint's timer is gone: a new hint shows for its own time.
    hint.SetContent("third", 2);
    Seconds(1.5);
    EXPECT_TRUE(hint.IsShown());
    Seconds(0.7);
    EXPECT_FALSE(hint.IsShown());
}

// Timer counts up from 0 and picks the text's opacity on OpacityCurve; past AnimationTime the
// container hides. Push replaces the text and sets the timer back to 0, so a second message gets a
// full run, and Clear returns it to Idle at once.
TEST_F(StatusWidgetsTest, TheNotifierRestartsOnEachPushAndGoesIdleOnClear) {
    auto& notifier = *gui->NotifierWidget;
    ASSERT_TRUE(notifier.View);
    notifier.Show();
    auto* view = notifier.View.Get();
    EXPECT_EQ(view->Timer, Widgets::NotifierWidgetView::Idle);
    notifier.Push(Widgets::NotificationType::Error, "one");
    Seconds(1);
    EXPECT_GT(view->Timer, 0.9f);
    EXPECT_TRUE(view->Container->ActiveSelf());
    notifier.Push(Widgets::NotificationType::Info, "two");
    EXPECT_EQ(view->Timer, 0.0f);
    EXPECT_EQ(view->Text->text, "two");
    ClientFrames(1);
    EXPECT_NEAR(view->Text->color.a, view->OpacityCurve.Evaluate(view->Timer), 1e-5f);
    Seconds(view->AnimationTime + 0.1);
    EXPECT_FALSE(view->Container->ActiveSelf());
    notifier.Push(Widgets::NotificationType::Warning, "three");
    notifier.Clear();
    EXPECT_FALSE(view->Container->ActiveSelf());
    EXPECT_EQ(view->Text->text, "");
    EXPECT_EQ(view->Timer, Widgets::NotifierWidgetView::Idle);
}

TEST_F(StatusWidgetsTest, TheFixedButtonsAndTheBackdrop) {
    // Two actions before a clear: one click runs both.
    auto& back = *gui->BackWidget;
    back.Show();
    int ran = 0;
    back.SetContent([&] { ran += 1; });
    // The amounts 1 and 10 differ, so a sum of 11 shows that both actions ran exactly once.
    back.SetContent([&] { ran += 10; });
    ASSERT_TRUE(Tap(back.View->BackButton->GetNode()));
    EXPECT_EQ(ran, 11);
    back.Clear();
    back.View->BackButton->onClick.Invoke();
    EXPECT_EQ(ran, 11);
    back.Close();

    auto& logout = *gui->LogoutWidget;
    logout.Show();
    ASSERT_TRUE(Tap(logout.View->logout->GetNode()));
    EXPECT_TRUE(gui->OptionsWindow->IsShown());
    gui->OptionsWindow->Close();
    logout.Close();

    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    // The recorder has to exist before the tap, or the command would be sent unseen.
    UI::Driver::Commands sent;
    auto& kill = *gui->KillServerWidget;
    kill.Show();
    ASSERT_TRUE(Tap(kill.View->Button->GetNode()));
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"KillServerCommand"});

    // The backdrop outlives the reset; only its Clear hides it.
    auto& backo = *gui->BackoWidget;
    backo.Show();
    gui->Reset();
    EXPECT_TRUE(backo.IsShown());
    backo.Clear();
    EXPECT_FALSE(backo.IsShown());

    auto& helper = *gui->HelperWidget;
    helper.Show();
    for (const auto& pointer : helper.View->oneHelp) EXPECT_TRUE(pointer);
}

// The popup starts at the height of the Start node, y 2, and sinks while its alpha drops. Show
// puts it back there and plays the fall again; after about a second the popup hides and doAnimate
// is cleared.
TEST_F(StatusWidgetsTest, TheErrorLineFallsFadesAndHides) {
    auto* root = Scene::Node::Create("Errorer");
    Scene::Node::Create("Start", root)->SetPosition({0, 2, 0});
    auto* popup = Scene::Node::Create("Popup", root);
    Scene::Node::Create("Text", popup)->AddComponent<UI::Text>();
    auto* errorer = root->AddComponent<NotifyErrorer>();
    // A fresh one plays its fall once and hides.
    Seconds(1.1);
    EXPECT_FALSE(errorer->doAnimate);
    EXPECT_FALSE(popup->ActiveSelf());

    errorer->Show("Name taken");
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(popup->Child(0)->GetComponent<UI::Text>()->text, "Name taken");
    EXPECT_EQ(popup->Position().y, 2.0f);
    Seconds(0.5);
    EXPECT_LT(popup->Position().y, 2.0f);
    EXPECT_LT(errorer->popup->alpha, 1.0f);
    Seconds(0.6);
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_FALSE(errorer->doAnimate);

    // The character scene's preloader shows its errors on its own line.
    Scene::Scenes::Instance().Load("Creation");
    ClientFrames(2);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    ASSERT_TRUE(CreationPreloader::instance->errorer);
    // CharacterError is static and reaches the error line through the preloader's instance, so the
    // scene has to be loaded first.
    CreationPreloader::CharacterError("Name taken");
    ASSERT_TRUE(CreationPreloader::instance->errorer->popup);
    EXPECT_TRUE(CreationPreloader::instance->errorer->popup->GetNode()->ActiveSelf());
}

// Refresh sets the group's alpha to 0 at once and holds it there for the first frames: it is still
// 0 after three, above 0 after five and at 1 half a second later.
TEST_F(StatusWidgetsTest, ARefreshRebuildsTheElementInvisiblyThenFadesItIn) {
    auto* root = Scene::Node::Create("Root");
    auto* element = Scene::Node::Create("Element", root);
    auto* refresh = root->AddComponent<RefreshController>();
    refresh->IssueElement = element;
    refresh->Awake();
    refresh->Refresh();
    ASSERT_TRUE(refresh->group);
    EXPECT_EQ(refresh->group->alpha, 0.0f);
    ClientFrames(3);
    EXPECT_EQ(refresh->group->alpha, 0.0f) << "invisible while the layout is rebuilt";
    ClientFrames(2);
    EXPECT_GT(refresh->group->alpha, 0.0f);
    Seconds(0.5);
    EXPECT_EQ(refresh->group->alpha, 1.0f);
    EXPECT_TRUE(element->ActiveSelf());
}

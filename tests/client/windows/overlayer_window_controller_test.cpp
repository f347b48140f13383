/*
 * Steps the screen overlay through client frames on the engine clock and checks when its fades and
 * blinks cover the screen, run their callback and clear. A test passes Fade a callback that stands
 * for the screen switch, waits until it ran, plays the scene load or dialogue start itself, then
 * watches cycle until the fade is over. Times can be read only between frames, so they are
 * compared with a tolerance. The current screen and the list of blinks are static, so a test must
 * set or clear what it depends on before it fades.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/fader.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Windows::OverlayerWindowController;

class OverlayerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (const char* name : {"Main", "Lobby", "Battle", "Map"}) Scene::Scenes::Instance().Register(name, [](Scene::Level&) {});
        overlay = gui->OverlayerWindow.get();
        view = overlay->View.Get();
        ASSERT_TRUE(view);
        // The list is static and would carry entries over from an earlier test; the blink test
        // expects exactly one entry after its own call.
        OverlayerWindowController::Blinks.clear();
    }
    void TearDown() override {
        OverlayerWindowController::Blinks.clear();
        ShellFixture::TearDown();
    }
    static float Now() { return Engine::Instance().TimeF(); }
    // Client frames until done holds (at most `limit` seconds); the time it took.
    static float RunUntil(const std::function<bool()>& done, float limit = 40.0f) {
        // The condition is tested before the first frame, so one that already holds returns 0
        // without stepping. Reaching the limit is no failure by itself; the caller has to check
        // the state or the time afterwards.
        const float start = Now();
        while (!done() && Now() - start < limit) ClientFrames(1);
        return Now() - start;
    }
    float Cover() const { return view->fadero->alpha; }
    static bool Active(const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); }

    OverlayerWindowController* overlay = nullptr;
    Windows::OverlayerWindowView* view = nullptr;
};

// Each case plays one whole switch: the cover must be opaque when the callback runs and may lift
// only after the load and any further wait. For Map the load starts at the commit, but a server
// time 1 s later keeps the cover until 1.0 to 1.2 s; a Battle without a server time still holds it
// for at least 2.8 s.
TEST_F(OverlayerTest, AFadeCommitsWhenOpaqueAndClearsAfterTheSceneLoaded) {
    struct Case {
        std::string screen;
        float loadAfter;      // seconds after the commit the scene load starts
        float serverDelay;    // serverConstLoad past the commit; negative: none
        bool loadingShown;    // the indicator showed up during the wait
        float clearsNoSooner; // seconds after the commit
        float clearsBefore;
    };
    const std::vector<Case> cases{
        {"Lobby", 0.0f, -1.0f, false, 0.0f, 0.2f},
        {"Lobby", 0.5f, -1.0f, true, 0.5f, 0.7f},
        {"Battle", 0.0f, -1.0f, true, 2.8f, 3.0f},
        {"Battle", 0.0f, 5.0f, true, 5.0f, 5.2f},
        {"Map", 0.0f, 1.0f, true, 1.0f, 1.2f},
    };
    // The starting screen must not be empty, or the cover would stay after the load, as the next
    // test shows. Later cases start from the screen the previous callback set.
    CanvasController::Screen = "Creation0";
    for (const auto& c : cases) {
        // A fresh capture per case: both Lobby cases log the same lines, so a shared one could
        // satisfy the order checks with the earlier case's output.
        Log::Capture log;
        // Negative means the callback has not run yet; the wait for the cover ends once it turns
        // zero or more.
        float committedAt = -1.0f;
        bool coverAtCommit = false;
        overlay->Fade([&] {
            committedAt = Now();
            coverAtCommit = Cover() >= 1.0f;
            CanvasController::Screen = c.screen;
        }, 0, c.screen, false);
        EXPECT_TRUE(overlay->cycle) << c.screen;
        // The backdrop took a hold for the fade.
        EXPECT_TRUE(gui->FaderWidget->IsShown()) << c.screen;
        const float tookToCover = RunUntil([&] { return committedAt >= 0; });
        EXPECT_NEAR(tookToCover, 0.2f, 0.05f) << c.screen;
        EXPECT_TRUE(coverAtCommit) << c.screen;
        // The server time is a point on the engine clock, not a duration, so it can be set only
        // once the commit time is known.
        if (c.serverDelay >= 0) overlay->serverConstLoad = committedAt + c.serverDelay;
        const bool battle = c.screen == "Battle";
        EXPECT_EQ(view->hack->GetNode()->ActiveSelf(), battle) << c.screen;
        if (battle) {
            EXPECT_EQ(view->hack->sprite, view->loaders.front());
            EXPECT_EQ(view->hack->color, Scene::Color::White());
            ClientFrames(1);
            EXPECT_TRUE(Active(view->loading)) << "at once for a battle";
        }
        bool loadingSeen = false;
        bool loadStarted = false;
        RunUntil([&] {
            // Latched over the whole wait, because the indicator is hidden again by the time the
            // cover has cleared.
            loadingSeen = loadingSeen || Active(view->loading);
            // The slack absorbs float rounding in the subtraction, and the flag keeps later frames
            // from loading the scene a second time.
            if (!loadStarted && Now() - committedAt >= c.loadAfter - 1e-4f) {
                Scene::Scenes::Instance().Load(c.screen);
                loadStarted = true;
            }
            return !overlay->cycle;
        });
        const float cleared = Now() - committedAt;
        EXPECT_GE(cleared + 1e-3f, c.clearsNoSooner) << c.screen;
        EXPECT_LT(cleared, c.clearsBefore) << c.screen;
        EXPECT_EQ(loadingSeen, c.loadingShown) << c.screen << " " << c.loadAfter;
        EXPECT_FALSE(Active(view->loading)) << c.screen;
        EXPECT_EQ(Cover(), 0.0f) << c.screen;
        const auto lines = log.Lines();
        // Gives a line's index, or the line count when it is absent. A missing start or loaded
        // line therefore fails its comparison, and the last check against the count catches a
        // missing end line.
        const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
        EXPECT_LT(at("LSTRT " + c.screen), at("~~~~~~~~~~~~~~LOADED~~~~~~~~~~~~~~~~")) << c.screen;
        EXPECT_LT(at("~~~~~~~~~~~~~~LOADED~~~~~~~~~~~~~~~~"), at("LEND " + c.screen)) << c.screen;
        EXPECT_LT(at("LEND " + c.screen), static_cast<long>(lines.size())) << c.screen;
        // Back to no server time, otherwise the next case would inherit this one's wait.
        overlay->serverConstLoad = -1.0f;
        gui->Reset();
    }
}

// With no current screen the cover stays opaque after the load, although cycle ends. The second
// Fade arrives while the first is still covering: its callback runs inside the call, before any
// frame, and the first one still runs later.
TEST_F(OverlayerTest, TheFirstScreenKeepsTheCoverAndASecondFadeCommitsAtOnce) {
    CanvasController::Screen.clear();
    bool first = false;
    overlay->Fade([&] { first = true; }, 0, "Main", false);
    bool second = false;
    overlay->Fade([&] { second = true; }, 0, "Lobby", false);
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    RunUntil([&] { return first; });
    Scene::Scenes::Instance().Load("Main");
    RunUntil([&] { return !overlay->cycle; });
    EXPECT_FALSE(overlay->cycle);
    EXPECT_EQ(Cover(), 1.0f) << "the run's first screen stays covered until the next fade";
}

// No test code loads a scene here, so only the configured limit can end the fade. Cycle still
// finishes normally: the end line is logged and the cover goes to 0.
TEST_F(OverlayerTest, ASwitchWhoseSceneNeverLoadsEndsAtTheLimitWithAWarning) {
    AppController root;
    root.Config.ScreenWaitSeconds = 3.0;
    CanvasController::Screen = "Lobby";
    Log::Capture log;
    float committedAt = -1.0f;
    overlay->Fade([&] { committedAt = Now(); }, 0, "Shop", false);
    RunUntil([&] { return !overlay->cycle; });
    EXPECT_NEAR(Now() - committedAt, 3.0f, 0.1f);
    EXPECT_TRUE(log.Contains("Overlay: no scene loaded 3 s after the cover of \"Shop\"; the cover clears"));
    EXPECT_TRUE(log.Contains("LEND Shop"));
    EXPECT_EQ(Cover(), 0.0f);
}

// With a scene fader present, that fader covers first, the callback runs, and the overlay's own
// second cover stays up until the tree starts or the 4 s limit passes. Without one, Fade runs the
// callback at once and starts no cycle.
TEST_F(OverlayerTest, LeavingCreationWithADialogueHoldsTheSecondCoverUntilTheTreeStarts) {
    struct Case {
        bool hasFader;
        bool treeStarts;  // the dialogue starts 1 s after the commit; else the limit ends the wait
    };
    AppController root;
    root.Config.ScreenWaitSeconds = 4.0;
    for (const auto& c : std::vector<Case>{{true, true}, {true, false}, {false, false}}) {
        CanvasController::Screen = "Creation";
        // The first case sets this to true; left so, the second case would not have to wait for
        // its limit.
        gui->DialogueWindow->treeStarted = false;
        Scene::Node* sceneCover = nullptr;
        if (c.hasFader) {
            sceneCover = Scene::Node::Create("SceneFader");
            auto* fader = sceneCover->AddComponent<Fader>();
            fader->fadero = sceneCover->AddComponent<UI::CanvasGroup>();
            fader->fadero->alpha = 0.0f;
            fader->loading = Scene::Node::Create("Loading", sceneCover);
            fader->loading->SetActive(false);
        }
        Log::Capture log;
        bool committed = false;
        overlay->Fade([&] { committed = true; }, 0.5f, "Lobby", true);
        if (!c.hasFader) {
            EXPECT_TRUE(committed);
            EXPECT_FALSE(overlay->cycle);
            continue;
        }
        const float tookToCover = RunUntil([&] { return committed; });
        EXPECT_NEAR(tookToCover, 0.2f, 0.05f);
        EXPECT_EQ(sceneCover->GetComponent<UI::CanvasGroup>()->alpha, 1.0f);
        RunUntil([&] { return view->fadero1->GetNode()->ActiveSelf(); }, 1.0f);
        EXPECT_EQ(view->fadero1->alpha, 1.0f);
        const float dialogueAt = Now() + 1.0f;
        RunUntil([&] {
            // Setting the flag a second after the second cover showed proves that the cover waits
            // for it. When treeStarts is false it is never set and the wait runs into the limit.
            if (c.treeStarts && Now() >= dialogueAt) gui->DialogueWindow->treeStarted = true;
            return !view->fadero1->GetNode()->ActiveSelf();
        });
        EXPECT_EQ(view->fadero1->alpha, 0.0f);
        EXPECT_EQ(log.ContainsPart("the dialogue did not start"), !c.treeStarts);
        // Lifting the second cover is not the end of the fade; the remainder is timed separately
        // below.
        EXPECT_TRUE(overlay->cycle);
        const float rest = RunUntil([&] { return !overlay->cycle; });
        EXPECT_NEAR(rest, 0.7f + 1.0f / 30.0f, 0.1f);
        EXPECT_TRUE(sceneCover->Find("Loading")->ActiveSelf());
        // Destroyed at once, not at the end of a frame, so that the last case really finds no
        // scene fader.
        Scene::DestroyImmediate(sceneCover);
    }
}

TEST_F(OverlayerTest, BlinkCoversTheScreenInWhiteAndLeavesItBlackAndClear) {
    OverlayerWindowController::Blink("white", 1.25f);
    ASSERT_EQ(OverlayerWindowController::Blinks.size(), 1u);
    // The tint sits on the same node whose alpha Cover() reads, so a blink that left it white
    // would colour the following fades too.
    auto* tint = view->fadero->GetNode()->GetComponent<UI::Image>();
    EXPECT_EQ(tint->color, Scene::Color::White());
    const float in = RunUntil([&] { return Cover() >= 1.0f; }, 1.0f);
    EXPECT_NEAR(in, 0.25f, 0.05f);
    const float held = RunUntil([&] { return Cover() < 1.0f; }, 3.0f);
    // The hold is the requested 1.25 s plus about one frame at 30 per second, between two ramps of
    // 0.25 s: roughly 1.8 s in all.
    EXPECT_NEAR(held, 1.25f + 1.0f / 30.0f, 0.07f);
    const float out = RunUntil([&] { return Cover() <= 0.0f; }, 1.0f);
    EXPECT_NEAR(out, 0.25f, 0.05f);
    EXPECT_EQ(Cover(), 0.0f);
    EXPECT_EQ(tint->color, Scene::Color::Black());
    // A blink neither starts a fade cycle nor leaves a hold on the backdrop.
    EXPECT_FALSE(overlay->cycle);
    EXPECT_EQ(gui->FaderWidget->openCount, 0);
}

}  // namespace

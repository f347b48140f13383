/*
 * Drives screen switches through the canvas controller and checks which screen is committed, when
 * the callback runs and what is logged. A request sets the wanted screen at once, and the current
 * screen follows either immediately or once the overlay's fade covers the view, so many checks
 * compare the two. The fixture plays the part of the client graph by loading a committed screen's
 * scene while frames run. The screen names are static and outlast a single request, so tests first
 * reach a known screen through a finished switch.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/scenes.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CanvasControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto document = SampleDocument::Make();
        // The first dialogue after a switch looks up map quest 27, so the sample document must
        // carry it before it is registered.
        Definitions::Quest quest;
        quest.ID = 27;
        document->MapQuests.push_back(quest);
        SampleDocument::Register(document);
        // The scenes have empty builders: loading one changes the active scene's name and nothing
        // else. Shop is left out on purpose of this list, and the loader below skips a screen that
        // has no scene.
        for (const char* name : {"Main", "Lobby", "Map", "Battle", "Character", "Creation"})
            Scene::Scenes::Instance().Register(name, [](Scene::Level&) {});
        lobby = App::Manager<Managers::Lobby>();
    }
    // Client frames until the overlay's fade is over, loading the committed
    // screen's scene as the client graph does.
    void FinishFade() {
        std::string loadedFor;
        // Runs until the overlay is idle and at least one committed screen has been handled, so it
        // also works for a switch without a fade. The cap of 300 frames ends the loop if a fade
        // never does.
        for (int i = 0; i < 300 && (gui->OverlayerWindow->cycle || loadedFor.empty()); ++i) {
            if (loadedFor != CanvasController::Screen && CanvasController::Screen == CanvasController::ScreenTo) {
                // The name is noted even when no scene is registered under it; otherwise a switch
                // to Shop would keep the loop going to its cap.
                loadedFor = CanvasController::Screen;
                if (Scene::Scenes::Instance().Has(loadedFor)) Scene::Scenes::Instance().Load(loadedFor);
            }
            ClientFrames(1);
        }
    }
    // Commits a screen through a whole fade.
    void Reach(const std::string& screen) {
        CanvasController::SetScreen(screen);
        FinishFade();
        ASSERT_EQ(CanvasController::Screen, screen);
    }

    // The time is taken by reference because the switch's callback writes it while the frames run;
    // a negative value means not committed yet.
    static void RunUntilCommitted(const float& committedAt) {
        for (int i = 0; i < 30 && committedAt < 0; ++i) ClientFrames(1);
    }

    Managers::Lobby* lobby = nullptr;
};

TEST_F(CanvasControllerTest, TheContentLockShowsTheMapAndTheFirstDialogueAfterIt) {
    struct Case {
        std::int16_t lock;
        std::string ends;
        bool dialogue;
    };
    // The same request for Lobby ends differently by lock: 0 lets it through, 1 turns it into Map,
    // and 2 also opens the dialogue.
    for (const auto& c : std::vector<Case>{{0, "Lobby", false}, {1, "Map", false}, {2, "Map", true}}) {
        Reach("Battle");
        gui->Reset();
        // Set after the reset, so that the row's lock is the value in force when the request is
        // made.
        gui->contentLocked = c.lock;
        float committedAt = -1.0f;
        CanvasController::SetScreen("Lobby", [&] { committedAt = Engine::Instance().TimeF(); });
        RunUntilCommitted(committedAt);
        EXPECT_EQ(CanvasController::Screen, c.ends) << c.lock;
        // The dialogue opens 1.5 s after the commit, not sooner.
        Seconds(1.4);
        EXPECT_FALSE(gui->DialogueWindow->IsShown()) << c.lock;
        if (c.dialogue) gui->DialogueWindow->treeStarted = true;
        // 1.4 s and 0.2 s make 1.6 s, just past the 1.5 s delay.
        Seconds(0.2);
        EXPECT_EQ(gui->DialogueWindow->IsShown(), c.dialogue) << c.lock;
        if (c.dialogue) {
            EXPECT_EQ(gui->DialogueWindow->location, 10);
            ASSERT_TRUE(gui->DialogueWindow->Model->Quest.Value());
            EXPECT_EQ(gui->DialogueWindow->Model->Quest.Value()->ID, 27);
        }
        FinishFade();
        // The window is shared by all rows, so it is closed and its flag cleared before the next
        // one.
        gui->DialogueWindow->treeStarted = false;
        gui->DialogueWindow->ForceClose();
    }
}

TEST_F(CanvasControllerTest, SwitchesAsATable) {
    struct Case {
        std::string name;
        std::string from;      // reached first through a whole fade
        std::string request;
        bool secondDuringFade; // a second request for "Battle" while the fade runs
        std::string second;
        bool atOnce;           // committed before any frame
        std::string ends;
        int consUseAfter;      // consUse was 5 before the request
    };
    const std::vector<Case> cases{
        {"character without a fade", "Lobby", "Character", false, "", true, "Character", 5},
        {"leaving character without a fade", "Character", "Lobby", false, "", true, "Lobby", 5},
        {"a new battle resets consUse", "Lobby", "Battle", false, "", false, "Battle", 0},
        {"a repeated battle is dropped", "Lobby", "Battle", true, "Battle", false, "Battle", 0},
        {"another screen during a fade commits at once", "Lobby", "Battle", true, "Map", false, "Map", 0},
        {"shop fades", "Lobby", "Shop", false, "", false, "Shop", 5},
    };
    for (const auto& c : cases) {
        Reach(c.from);
        // Set only once the starting screen is reached, so a change seen later comes from the
        // request under test.
        lobby->consUse = 5;
        // Capturing starts after the first switch, which makes the request's own lines the first
        // two in the log.
        Log::Capture log;
        int nexto = 0;
        CanvasController::SetScreen(c.request, [&] { ++nexto; });
        EXPECT_EQ(CanvasController::ScreenTo, c.request) << c.name;
        EXPECT_EQ(CanvasController::Screen == c.request, c.atOnce) << c.name;
        EXPECT_EQ(nexto, c.atOnce ? 1 : 0) << c.name;
        if (c.secondDuringFade) {
            ClientFrames(10);  // the cover is opaque, the first request committed
            ASSERT_EQ(CanvasController::Screen, c.request) << c.name;
            CanvasController::SetScreen(c.second, [&] { ++nexto; });
            EXPECT_EQ(CanvasController::Screen, c.ends) << c.name;
        }
        FinishFade();
        EXPECT_EQ(CanvasController::Screen, c.ends) << c.name;
        // Only a second request for another screen adds a callback: Battle then Map gives 2, while
        // Battle then Battle gives 1 because the repeat is dropped together with its callback.
        EXPECT_EQ(nexto, c.secondDuringFade && c.second != c.request ? 2 : 1) << c.name;
        EXPECT_EQ(lobby->consUse, c.consUseAfter) << c.name;
        EXPECT_EQ(log.Count("<color=red>SetScreen: " + c.request + "</color>"), 1) << c.name;
        const auto lines = log.Lines();
        ASSERT_GE(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[0], "LSTRT_CANV " + c.request) << c.name;
        EXPECT_EQ(lines[1], "LSTRT_MIDDLE " + c.from + " " + c.from + " " + c.request) << c.name;
    }
}

TEST_F(CanvasControllerTest, ASwitchMadeBeforeAnEarlierFadeIsOpaqueIsNotUndoneByIt) {
    // A new character's map can be asked for while the creation screen's
    // fade still rises; that fade must not put the creation screen back.
    Reach("Main");
    // With this lock the later request for Lobby is turned into Map.
    gui->contentLocked = 1;
    Log::Capture log;
    int creation = 0;
    int map = 0;
    CanvasController::SetScreen("Creation", [&] { ++creation; });
    // Two frames are too few for the cover to become opaque, so Creation is still pending; the
    // next check makes sure of that.
    ClientFrames(2);
    ASSERT_NE(CanvasController::Screen, "Creation");
    CanvasController::SetScreen("Lobby", [&] { ++map; });
    EXPECT_EQ(CanvasController::Screen, "Map");
    // Lets the time pass at which the first fade would have committed its screen, since that is
    // when it could undo the switch.
    FinishFade();
    EXPECT_EQ(CanvasController::Screen, "Map");
    EXPECT_EQ(CanvasController::ScreenTo, "Map");
    EXPECT_EQ(map, 1);
    EXPECT_EQ(creation, 0);
    EXPECT_EQ(log.Count("<color=red>SetScreen: Creation</color>"), 0);
    EXPECT_TRUE(log.Contains("Screen switch to Creation superseded by Map"));
}

TEST_F(CanvasControllerTest, TheMapOverTheLobbySceneRunsAFullSwitchAgain) {
    Reach("Lobby");
    Reach("Map");
    // Loading the scene directly bypasses the controller: its screen is still Map while the active
    // scene is Lobby.
    Scene::Scenes::Instance().Load("Lobby");
    ClientFrames(1);
    ASSERT_EQ(Scene::Scenes::Instance().ActiveSceneName(), "Lobby");
    Log::Capture log;
    CanvasController::SetScreen("Map");
    // The line names Lobby as the starting point although Map was the last screen committed, so
    // the mismatch with the scene is noticed and the request is not dropped as a repeat.
    EXPECT_TRUE(log.Contains("LSTRT_MIDDLE Lobby Lobby Map"));
    EXPECT_TRUE(gui->OverlayerWindow->cycle);
    FinishFade();
    EXPECT_EQ(CanvasController::Screen, "Map");
    EXPECT_TRUE(log.Contains("LSTRT Map"));
}

}  // namespace

namespace {

TEST_F(CanvasControllerTest, WithoutMapQuest27TheFirstDialogueWarnsAndOpensNothing) {
    // Removes the quest that the set-up added, from the document already registered.
    App::Definitions()->MapQuests.clear();
    Log::Capture log;
    CanvasController::Instance->First0();
    // Waits past the dialogue's 1.5 s delay, so that a late opening would be caught too.
    Seconds(1.6);
    EXPECT_TRUE(log.Contains("First: no map quest 27; no dialogue opens"));
    EXPECT_FALSE(gui->DialogueWindow->IsShown());
}

}  // namespace

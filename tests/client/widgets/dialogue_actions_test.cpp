// The game's dialogue steps, each run by a one-step tree of the graph
// runtime, as a dialogue file names it.

#include "client/widgets/dialogue_actions.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_dialogue_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "platform/graph/dialogue_runner.h"
#include "platform/log/log.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DialogueActionsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        SampleDocument::Register();
    }
    // A tree of that one step, started.
    void Step(const std::string& action) {
        // The action is pasted in unquoted, so it must be a complete JSON object. Node 1 runs it
        // and node 2 merely says a line, so CurrentNode tells the outcome: 2 means the step has
        // ended, 1 that it still holds the tree. A failed load leaves this function, not the
        // calling test.
        std::string error;
        ASSERT_TRUE(tree->Load(R"({"start": 1, "nodes": [{"id": 1, "type": "action", "action": )" + action +
                                   R"(, "next": [2]}, {"id": 2, "type": "say", "text": "after"}]})",
                               error))
            << error;
        tree->Start();
    }
    std::shared_ptr<Graph::DialogueRunner> tree = std::make_shared<Graph::DialogueRunner>();
};

}  // namespace

TEST_F(DialogueActionsTest, EveryStepButThePauseEndsAtOnce) {
    // Several values are unusable on purpose, such as the location "nowhere" or the next dialogue
    // "x". A step that can't do its work must still let the tree go on, or the dialogue would hang
    // there.
    for (const char* step :
         {R"({"type": "Client.ChangeLocation", "value": "nowhere"})", R"({"type": "Client.CloseDialogue"})",
          R"({"type": "Client.CompleteQuest"})", R"({"type": "Client.DialogueEvent", "value": "x"})",
          R"({"type": "Client.FinishBattle"})", R"({"type": "Client.QuestDeadSimetra"})",
          R"({"type": "Client.QuestDeadVilke"})", R"({"type": "Client.QuestFading", "monster": 3})",
          R"({"type": "Client.QuestMaraPutsFlowers"})", R"({"type": "Client.SetBattleActor", "MonsterID": 0})",
          R"({"type": "Client.SetDialogueBackground", "Background": "wood"})",
          R"({"type": "Client.SetDialogueFade", "fade": true, "slot": 1})",
          R"({"type": "Client.SetDialogueNpc", "Image": "elder", "slot": 0})",
          R"({"type": "Client.SetEmotion", "slot": 0, "emotion": 2})", R"({"type": "Client.StartQuest", "level": ""})",
          R"({"type": "Client.SwitchDialogue", "next": "x"})", R"({"type": "Client.ChangeStat", "stat": "G3", "value": 1})"}) {
        SCOPED_TRACE(step);
        Step(step);
        EXPECT_EQ(tree->CurrentNode(), 2) << "on to the next node";
        // Clears the busy flag, so that no step begins with the fade of an earlier one still
        // marked as running.
        if (auto* window = gui->DialogueWindow.get()) window->operationInProgress = false;
    }
    Step(R"({"type": "Client.PauseDialogue"})");
    // A full second of updates goes by, so the pause doesn't merely last a frame or two.
    for (int i = 0; i < 10; ++i) tree->Update(0.1f);
    EXPECT_EQ(tree->CurrentNode(), 1) << "the pause holds its tree";
}

TEST_F(DialogueActionsTest, CommandsOfTheQuestAndBattleSteps) {
    // This recorder stays open for the whole test, while quests and none live in inner scopes, so
    // their checks see just the commands of the step beside them.
    UI::Driver::Commands sent;
    auto* lobby = App::Manager<Managers::Lobby>();
    // The open quest's window starts it at the step's level, or -1 for the quest's first.
    Definitions::Quest quest;
    quest.ID = 77;
    quest.Levels = {3};
    auto* window = gui->DialogueWindow.get();
    window->location = 6;
    // The model keeps a plain pointer to the local quest, which therefore has to outlive each step
    // that uses it.
    window->Model->Quest = &quest;
    struct Case {
        const char* level;
        int sent;
        const char* logged;
    };
    // The whole text must be an integer. "12" is sent as 12; "1.5" and "x" are logged and fall
    // back to -1; an empty level gives -1 without a log line. The quest's own level 3 is never
    // sent in its place.
    for (const auto& c : {Case{"", -1, nullptr}, Case{"12", 12, nullptr}, Case{"1.5", -1, "quest level is not a number: 1.5"},
                          Case{"x", -1, "quest level is not a number: x"}}) {
        SCOPED_TRACE(c.level);
        Log::Capture log;
        UI::Driver::Commands quests;
        // Set to a nonzero value first, so that the 0 below shows the step reset it.
        lobby->consUse = 3;
        Step(std::string(R"({"type": "Client.StartQuest", "level": ")") + c.level + "\"}");
        EXPECT_EQ(lobby->consUse, 0);
        EXPECT_TRUE(quests.Contains("LeaveFromPartyCommand"));
        EXPECT_EQ(quests.Fields("StartQuestCommand"),
                  R"({"location":6,"quest":77,"level":)" + std::to_string(c.sent) + R"(,"over":null})");
        // Compared in both directions: a bad level must be logged, and a good or empty one must
        // not be.
        EXPECT_EQ(log.ContainsPart("quest level is not a number"), c.logged != nullptr);
        if (c.logged) {
            EXPECT_TRUE(log.ContainsPart(c.logged));
        }
    }
    // Clears the pointer before the local quest goes out of scope; the steps that follow run
    // without an open quest.
    window->Model->Quest = nullptr;
    {
        Log::Capture log;
        UI::Driver::Commands none;
        // Leading digits aren't enough: "2x" isn't read as 2, and no command goes out.
        Step(R"({"type": "Client.SwitchDialogue", "next": "2x"})");
        EXPECT_TRUE(log.ContainsPart("next dialogue is not a number: 2x"));
        EXPECT_FALSE(none.Contains("UseBattleDialogCommand"));
    }
    Step(R"({"type": "Client.SwitchDialogue", "next": "22"})");
    // A valid number goes out in two commands with the same id, one for the ordinary dialogue and
    // one for the battle dialogue.
    EXPECT_EQ(sent.Fields("UseDialogCommand"), R"({"dialog":22})");
    EXPECT_EQ(sent.Fields("UseBattleDialogCommand"), R"({"dialog":22})");
    Step(R"({"type": "Client.ChangeStat", "stat": "G3", "value": 1})");
    EXPECT_EQ(sent.Fields("SetStatisticCommand").find(R"("stat":"G3")") != std::string::npos, true)
        << sent.Fields("SetStatisticCommand");
    Step(R"({"type": "Client.FinishBattle"})");
    EXPECT_TRUE(sent.Contains("DialogueFinishBattle"));
    // Shown first, so that finding it closed after StartBattle means something.
    gui->BattleDialogueWidget->Show();
    Step(R"({"type": "Client.StartBattle"})");
    EXPECT_TRUE(sent.Contains("ContinueBattleCommand"));
    EXPECT_FALSE(gui->BattleDialogueWidget->IsShown());
}

TEST_F(DialogueActionsTest, ChangeLocationGoesWhereItsValueSays) {
    struct Case {
        const char* value;
        const char* screen;
    };
    // Four values name a screen. "somewhere" is unknown: ScreenTo stays empty, but the window
    // closes all the same.
    for (const auto& c : {Case{"shop", "Shop"}, Case{"chests", "Chests"}, Case{"inventory", "Character"},
                          Case{"blacksmith", "Blacksmith"}, Case{"somewhere", ""}}) {
        SCOPED_TRACE(c.value);
        // The window closes only over the map.
        Scene::Scenes::Instance().Load("Map");
        ClientFrames(1);
        // ScreenTo is static and would otherwise still hold the screen of the previous round,
        // which would hide a step that sets nothing.
        CanvasController::ScreenTo.clear();
        gui->DialogueWindow->Show();
        Step(std::string(R"({"type": "Client.ChangeLocation", "value": ")") + c.value + "\"}");
        EXPECT_FALSE(gui->DialogueWindow->IsShown()) << "the dialogue window closes for every value";
        EXPECT_EQ(CanvasController::ScreenTo, c.screen);
    }
    // "arena" and "skilltree" lead to windows, not screens. Each window is closed beforehand, so
    // that finding it shown is the work of the step.
    gui->ArenaWindow->Close();
    Step(R"({"type": "Client.ChangeLocation", "value": "arena"})");
    EXPECT_TRUE(gui->ArenaWindow->IsShown());
    gui->AbilitiesWindow->Close();
    Step(R"({"type": "Client.ChangeLocation", "value": "skilltree"})");
    EXPECT_TRUE(gui->AbilitiesWindow->IsShown());
}

TEST_F(DialogueActionsTest, SetDialogueFadeWaitsInTenthsWhileAFadeRuns) {
    auto* window = gui->DialogueWindow.get();
    window->Show();
    // At the window's own speed, not the first change's.
    window->first = false;
    // The flag is set by hand and stands for a fade in progress. The step must not start its own
    // fade on top of it, so it leaves a wait behind and lets the tree go on.
    window->operationInProgress = true;
    Step(R"({"type": "Client.SetDialogueFade", "fade": false, "slot": 1})");
    EXPECT_EQ(tree->CurrentNode(), 2) << "the step itself ends at once";
    window->operationInProgress = false;
    // The flag is already free, but the wait looks again only after a tenth of a second, so one
    // frame isn't enough to start the fade.
    ClientFrames(1);
    EXPECT_FALSE(window->operationInProgress) << "still waiting for its tenth of a second";
    Seconds(0.1);
    EXPECT_TRUE(window->operationInProgress) << "the fade started";
    Seconds(3);
    EXPECT_FALSE(window->operationInProgress) << "the fade ended";
    // A tree stopped meanwhile ends the wait.
    window->operationInProgress = true;
    Step(R"({"type": "Client.SetDialogueFade", "fade": false, "slot": 1})");
    // The tree stops while the flag is still set, so the wait is pending at that moment and can't
    // have started its fade yet.
    tree->Stop();
    window->operationInProgress = false;
    Seconds(0.5);
    // A wait that had survived the stop would have set the flag again within a tenth of a second,
    // as in the first half of this test.
    EXPECT_FALSE(window->operationInProgress);
}

TEST_F(DialogueActionsTest, TheLobbyValueClearsTheLockAndFadesThroughTheOverlay) {
    auto* overlay = gui->OverlayerWindow ? gui->OverlayerWindow->View.Get() : nullptr;
    ASSERT_TRUE(overlay && overlay->fadero);
    auto* fader = overlay->fadero.Get();
    // The lock is 2 and not 1, to show that the step clears it completely and doesn't just take
    // one off.
    gui->contentLocked = 2;
    CanvasController::ScreenTo.clear();
    Step(R"({"type": "Client.ChangeLocation", "value": "lobby"})");
    EXPECT_EQ(gui->contentLocked, 0);
    EXPECT_TRUE(fader->GetNode()->ActiveSelf());
    // The overlay is opaque from the start, so it already covers the view when the screen changes
    // half a second later.
    EXPECT_EQ(fader->alpha, 1.0f);
    Seconds(0.4);
    EXPECT_EQ(CanvasController::ScreenTo, "") << "not before half a second";
    // 0.4 + 0.2 puts the clock at about 0.6 s, past the half second. Another 0.5 s then suffices
    // for the overlay to fade to zero and switch its node off.
    Seconds(0.2);
    EXPECT_EQ(CanvasController::ScreenTo, "Lobby");
    Seconds(0.5);
    EXPECT_FALSE(fader->GetNode()->ActiveSelf());
    EXPECT_EQ(fader->alpha, 0.0f);
}

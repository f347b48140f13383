// The battle dialogue runner on its template: lines typed into the bubble,
// answers as buttons, taps and the speaker's bubble, stepped at the
// client's 30 frames per second.

#include "client/widgets/battle_dialogue_widget_controller.h"

#include "client/battle/entity_visualizer.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "economy/messages/statistics.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first line has blanks and a tab around it and a name to fill in. Node 2 forks into two
// answers, one with a picture, each leading to a different last line. The "--" entry is a
// separator among the variables, not a value.
const char* Tree = R"({"start": 1, "variables": [{"name": "G3", "type": "System.Int32"}, {"name": "--", "type": "VariableSeperator"}],
  "nodes": [
    {"id": 1, "type": "say", "text": "  Hello, {name}\t", "next": [2]},
    {"id": 2, "type": "say", "text": "Go on?", "next": [3, 4]},
    {"id": 3, "type": "choice", "text": "Yes", "meta": "yes_pic", "next": [5]},
    {"id": 4, "type": "choice", "text": "No", "next": [6]},
    {"id": 5, "type": "say", "text": "Good"},
    {"id": 6, "type": "say", "text": "Pity"}]})";

class BattleDialogueTest : public ShellFixture {
protected:
    // The lobby's name fills {name} in the tree. The screen must be "Battle", because placing the
    // bubble does nothing more on the lobby screen.
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        SampleDocument::Register();
        App::Manager<Managers::Lobby>()->Name = "Anna";
        widget = gui->BattleDialogueWidget.get();
        ASSERT_TRUE(widget && widget->View);
        CanvasController::Screen = "Battle";
        widget->Show();
        ClientFrames(1);
    }
    // The file as it arrives, then the statistics as the server answers.
    void Run(const char* text, bool bubble = true) {
        // Whether the bubble is visible decides if lines are typed or completed at once, so it is
        // set before the event that starts the dialogue.
        if (auto* b = Bubble()) b->SetActive(bubble);
        std::string error;
        // Loading alone shows no line. The dialogue begins when the statistics have filled the
        // tree's variables.
        ASSERT_TRUE(widget->View->Tree->Load(text, error)) << error;
        GetStatForDialEvent event;
        event.stat.push_back({"G3", 4});
        // A value for the separator, which the tree has to ignore.
        event.stat.push_back({"--", 9});
        event.Execute();
    }
    Scene::Node* Bubble() const { return widget->View->BubbleTransform.Get(); }
    std::string Line() const { return widget->View->Subtitle->text; }
    Scene::Node* Options() const { return widget->View->Options.Get(); }
    // Buttons that are hidden or waiting for destruction may still be children, so both kinds are
    // left out of the count.
    int ShownOptions() const {
        int n = 0;
        for (std::size_t i = 0; i < Options()->ChildCount(); ++i)
            if (Options()->Child(i)->ActiveSelf() && !Options()->Child(i)->IsDestroyQueued()) ++n;
        return n;
    }
    Widgets::BattleDialogueWidgetController* widget = nullptr;
};

}  // namespace

TEST_F(BattleDialogueTest, ALineIsTypedByLettersThenTheTreeGoesOnToItsAnswers) {
    Run(Tree);
    EXPECT_EQ(widget->View->Tree->Variables().Get<int>("G3"), 4);
    EXPECT_EQ(widget->View->Tree->Variables().Get<int>("--"), 0) << "a separator entry keeps its value";
    EXPECT_TRUE(widget->isShowingSubtitle);
    Seconds(0.2);
    const std::string part = Line();
    EXPECT_FALSE(part.empty());
    // A reverse search limited to position 0 succeeds only if the typed part is a prefix of the
    // line. It also proves that the leading blanks were trimmed and the name was filled in before
    // typing began.
    EXPECT_EQ(std::string("Hello, Anna").rfind(part, 0), 0u) << part;
    EXPECT_LT(part.size(), std::string("Hello, Anna").size());
    // A press while typing does nothing.
    Seconds(1);
    EXPECT_FALSE(widget->isShowingSubtitle);
    ASSERT_EQ(ShownOptions(), 2) << "the line went on by itself";
    EXPECT_EQ(Line(), "Go on?");
    auto* yes = Options()->Child(0);
    EXPECT_EQ(yes->Find("Text")->GetComponent<UI::Text>()->text, "Yes");
    EXPECT_TRUE(yes->Find("Image")->ActiveSelf());
    EXPECT_FALSE(Options()->Child(1)->Find("Image")->ActiveSelf()) << "no meta, no picture";
    // While the answers show, a tap elsewhere does nothing.
    UI::EventSystem::current()->SetSelectedGameObject(yes);
    widget->OnMouseDown();
    EXPECT_EQ(ShownOptions(), 2);
    // The second button is node 4, which leads to node 6 and so to "Pity".
    ASSERT_TRUE(Tap(Options()->Child(1)));
    EXPECT_EQ(ShownOptions(), 0);
    Seconds(1);
    EXPECT_EQ(Line(), "Pity");
}

TEST_F(BattleDialogueTest, WordsStartWithABlankAndAHiddenBubbleCompletesEveryLineAtOnce) {
    widget->View->writingType = Widgets::DialogueWritingType::words;
    Run(Tree);
    Seconds(0.05);
    // In this mode each word is written with a blank before it, the first one too. The line is cut
    // at its blanks, so the comma stays with "Hello".
    EXPECT_EQ(Line(), " Hello,");
    // The last word ends the line, and the next one starts at once.
    Seconds(0.05);
    EXPECT_EQ(widget->View->Tree->CurrentNode(), 2);
    Seconds(0.05);
    EXPECT_EQ(Line(), " Go");
    // Closing and showing again gives the second run a fresh start in the same widget.
    widget->Close();
    widget->Show();
    Run(Tree, false);
    EXPECT_FALSE(widget->isShowingSubtitle);
    // No time passes after Run, yet the answers are there. A line completed at once is set as a
    // whole, so the blank in front of the first word is missing.
    EXPECT_EQ(Line(), "Go on?") << "both lines at once, up to the answers";
    EXPECT_EQ(ShownOptions(), 2);
}

// The action in node 2 holds the dialogue, so that it goes on through the button alone and not by
// itself as after a plain line.
TEST_F(BattleDialogueTest, TheNextButtonContinuesAndPressesOffAButtonDoNot) {
    Run(R"({"start": 1, "nodes": [{"id": 1, "type": "say", "text": "One", "next": [2]},
        {"id": 2, "type": "action", "action": {"type": "Client.PauseDialogue"}, "next": [3]},
        {"id": 3, "type": "say", "text": "Two"}]})");
    Seconds(0.5);
    // Half a second finishes "One" and reaches the pause, where the tree stays.
    EXPECT_EQ(widget->View->Tree->CurrentNode(), 2);
    widget->ShowNextButton();
    auto* next = widget->View->NextSubTitle->GetNode();
    ASSERT_TRUE(next->ActiveInHierarchy());
    UI::EventSystem::current()->SetSelectedGameObject(nullptr);
    widget->OnMouseDown();
    EXPECT_EQ(widget->View->Tree->CurrentNode(), 2) << "nothing selected";
    // The widget's own node is selected but is no button, so the press is not taken as a wish to
    // go on.
    UI::EventSystem::current()->SetSelectedGameObject(widget->View->GetNode());
    widget->OnMouseDown();
    EXPECT_EQ(widget->View->Tree->CurrentNode(), 2) << "not a button";
    ASSERT_TRUE(Tap(next));
    Seconds(0.5);
    EXPECT_EQ(Line(), "Two");
}

TEST_F(BattleDialogueTest, AStaleFileIsDroppedAndARefusedOneClosesTheWidget) {
    Log::Capture log;
    UI::Driver::Commands sent;
    widget->SetContent(21);
    // The second request replaces the first before any file has come. The number given to Callback
    // tells which request a file belongs to: 1 for dialogue 21 and 2 for dialogue 22.
    widget->SetContent(22);
    EXPECT_EQ(sent.Fields("UseDialogCommand"), R"({"dialog":22})");
    EXPECT_TRUE(log.Contains("SET DIALOGUE"));
    widget->Callback(1, Tree);
    EXPECT_TRUE(log.Contains("dialogue file of an earlier dialogue dropped"));
    // A dropped file must not ask for statistics either, or their answer would start the wrong
    // dialogue.
    EXPECT_FALSE(sent.Contains("GetStatisticCommand"));
    widget->Callback(2, Tree);
    // The variables are asked for by name in the tree's order, the separator included.
    EXPECT_EQ(sent.Fields("GetStatisticCommand"), R"({"stat":["G3","--"],"forUp":false,"forTutor":false})");
    // The number is current this time, so it is the unreadable text that closes the widget.
    widget->Callback(2, "not a tree");
    EXPECT_FALSE(widget->IsShown());
    EXPECT_FALSE(widget->Opened);
}

TEST_F(BattleDialogueTest, TheBubbleSitsBesideItsSpeakerOrFallsBackToTheRoomObject) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    auto* visualizers = App::Manager<Managers::Visualizers>();
    auto own = std::make_shared<Entites::EntityVisualizer>(1, 0);
    own->Root = Scene::Node::Create("own");
    visualizers->Units.push_back(own);
    struct Case {
        float x;
        bool small;
        Scene::Vec3 at;
        bool right, left;
    };
    // To the right of the centre the bubble is moved 5 to the left: 2 becomes -3. Elsewhere it is
    // moved 0.7 to the right: -2 becomes -1.3. At exactly 0 neither background shows. A scale of
    // 0.8 raises it from 2.3 to 2.8.
    for (const auto& c : {Case{2, false, {-3, 2.3f, 0}, true, false}, Case{-2, false, {-1.3f, 2.3f, 0}, false, true},
                          Case{0, false, {0.7f, 2.3f, 0}, false, false}, Case{2, true, {-3, 2.8f, 0}, true, false}}) {
        SCOPED_TRACE(c.x);
        own->Root->SetPosition({c.x, 0, 0});
        own->Root->SetLocalScale(c.small ? Scene::Vec3{0.8f, 0.8f, 1} : Scene::Vec3{1, 1, 1});
        widget->SetBattleActor(0);
        ASSERT_TRUE(Bubble()->ActiveSelf());
        EXPECT_NEAR(Bubble()->Position().x, c.at.x, 1e-4);
        EXPECT_NEAR(Bubble()->Position().y, c.at.y, 1e-4);
        EXPECT_EQ(Bubble()->Find("RightBackground")->ActiveSelf(), c.right);
        EXPECT_EQ(Bubble()->Find("LeftBackground")->ActiveSelf(), c.left);
    }
    // A monster speaks by its ID; only a visible one, and a small monster sits lower.
    Definitions::Monster row;
    row.ID = 42;
    row.Skin = "no such skin";
    // Shares the monster's ID but is hidden and stands at 9, so choosing it by mistake would put
    // the bubble far from the expected places.
    auto gone = std::make_shared<Entites::MonsterVisualizer>(8, row, Scene::Vec3{}, Scene::Vec3{}, false, false);
    gone->Root = Scene::Node::Create("gone");
    gone->Root->SetPosition({9, 0, 0});
    gone->Root->SetActive(false);
    auto monster = std::make_shared<Entites::MonsterVisualizer>(9, row, Scene::Vec3{}, Scene::Vec3{}, false, false);
    monster->Root = Scene::Node::Create("monster");
    auto* effects = monster->Root->AddComponent<SfxController>();
    monster->SfxController = effects;
    visualizers->Units.push_back(monster);
    visualizers->Units.push_back(gone);
    struct MonsterCase {
        float x;
        bool smallScale, smallMonster;
        Scene::Vec3 at;
        bool right, left;
    };
    // A monster's offsets are -4.5 and 0.8, so 2 becomes -2.5 and -2 becomes -1.2. A small scale
    // lowers the height from 3.1 to 3.0. For a small monster the height is 2.0 whatever the scale,
    // and the left shift grows to 5.5.
    for (const auto& c : {MonsterCase{2, false, false, {-2.5f, 3.1f, 0}, true, false},
                          MonsterCase{-2, true, false, {-1.2f, 3.0f, 0}, false, true},
                          MonsterCase{0, false, false, {0.8f, 3.1f, 0}, false, false},
                          MonsterCase{2, false, true, {-3.5f, 2.0f, 0}, true, false},
                          MonsterCase{-2, true, true, {-1.2f, 2.0f, 0}, false, true}}) {
        SCOPED_TRACE(testing::Message() << "monster at " << c.x << (c.smallMonster ? ", small" : ""));
        monster->Root->SetPosition({c.x, 0, 0});
        monster->Root->SetLocalScale(c.smallScale ? Scene::Vec3{0.8f, 0.8f, 1} : Scene::Vec3{1, 1, 1});
        effects->smallMonster = c.smallMonster;
        // Hidden before each case, so the check below proves that choosing a speaker shows the
        // bubble again.
        Bubble()->SetActive(false);
        widget->SetBattleActor(42);
        ASSERT_TRUE(Bubble()->ActiveSelf());
        EXPECT_NEAR(Bubble()->Position().x, c.at.x, 1e-4);
        EXPECT_NEAR(Bubble()->Position().y, c.at.y, 1e-4);
        EXPECT_EQ(Bubble()->Find("RightBackground")->ActiveSelf(), c.right);
        EXPECT_EQ(Bubble()->Find("LeftBackground")->ActiveSelf(), c.left);
    }
    // No such monster: the room object speaks, at x = 0 with the left side.
    Log::Capture log;
    visualizers->RoomObjectVisualizer = std::make_shared<Entites::RoomObjectVisualizer>();
    visualizers->RoomObjectVisualizer->Prefab = Scene::Node::Create("object");
    widget->SetBattleActor(77);
    EXPECT_TRUE(log.ContainsPart("NO SPEAKER 77"));
    EXPECT_TRUE(Bubble()->Find("LeftBackground")->ActiveSelf());
    // The same place as for a monster at 0, but with the left background, which the monster did
    // not show there.
    EXPECT_NEAR(Bubble()->Position().x, 0.8f, 1e-4);
    EXPECT_NEAR(Bubble()->Position().y, 3.1f, 1e-4);
    // On the lobby screen nothing more happens.
    Bubble()->SetPosition({9, 9, 0});
    CanvasController::Screen = "Lobby";
    widget->SetBattleActor(77);
    EXPECT_NEAR(Bubble()->Position().x, 9, 1e-4);
}

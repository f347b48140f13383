// The story dialogue window on its template: the file fetched from a
// scripted back end, the statistics that start the tree, lines fading in,
// presses, answers, portraits and their transitions, and the quest the
// dialogue starts or completes, stepped at the client's 30 frames per second.

#include "client/windows/dialogue_window_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "economy/messages/statistics.h"
#include "persistence/definitions/world.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "pve/models/t_battle.h"
#include "tests/support/sample_document.h"
#include "tests/support/scripted_web_api.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A small tree that crosses the node kinds the tests need. Node 1 speaks and runs on into the
// pause at node 2; after a press node 3 asks and offers 4 and 5; answer 4 leads to the quest start
// at node 6, while answer 5 has no next node. The entry named "--" is a separator among the
// variables, and the empty level at node 6 ends up as -1 in the command sent.
const char* Story = R"({"start": 1,
  "variables": [{"name": "G1", "type": "System.Int32"}, {"name": "--", "type": "NodeCanvas.VariableSeperator"}],
  "nodes": [
    {"id": 1, "type": "say", "actor": "Elder", "text": "Hello, {name}", "next": [2]},
    {"id": 2, "type": "action", "action": {"type": "Client.PauseDialogue"}, "next": [3]},
    {"id": 3, "type": "say", "text": "Go on?", "next": [4, 5]},
    {"id": 4, "type": "choice", "text": "Yes, {name}", "meta": "yes_pic", "next": [6]},
    {"id": 5, "type": "choice", "text": "No"},
    {"id": 6, "type": "action", "action": {"type": "Client.StartQuest", "level": ""}}]})";

constexpr int QuestId = 77;
// It must not be 0: with location 0 the window neither starts nor completes a quest.
constexpr int Location = 6;

// The fixture registers two quests with a dialogue each, gives the player a name and loads the map
// scene, so a test only has to open the window. Open plays the server's part: the file arrives
// first, then the statistics that let the tree start. Both come through test doubles, so each test
// decides when an answer arrives, and time moves only as it steps frames.
class DialogueWindowTest : public ShellFixture {
protected:
    void SetUp() override {
        auto document = SampleDocument::Make();
        for (int id : {9, 10}) {
            Definitions::Dialogue d;
            d.ID = id;
            // Dialogue 9 gets "dialogues/story_9.DT". With a language set, the window asks for
            // "dialogues/story_9_en.DT" instead, so the suffix goes before the extension.
            d.DtFile = "dialogues/story_" + std::to_string(id) + ".DT";
            document->Dialogs.push_back(d);
        }
        for (int id : {QuestId, QuestId + 1}) {
            Definitions::Quest q;
            q.ID = id;
            // Quest 77 plays dialogue 9 and quest 78 plays dialogue 10, so two openings in a row
            // ask for files that can be told apart.
            q.Dialogue = id == QuestId ? 9 : 10;
            q.Levels = {3};
            q.IsPlot = true;
            document->MapQuests.push_back(q);
        }
        // The document has to be complete and registered before the quests are looked up through
        // App::Definitions() further down.
        SampleDocument::Register(document);
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        web.Attach();
        lobby = App::Manager<Managers::Lobby>();
        lobby->Name = "Anna";
        window = gui->DialogueWindow.get();
        ASSERT_TRUE(window && window->View);
        view = window->View.Get();
        quest = App::Definitions()->MapQuests.Get(QuestId);
        other = App::Definitions()->MapQuests.Get(QuestId + 1);
        ASSERT_TRUE(quest && other);
        // Closing takes effect only in the map scene, so without this load the window would stay
        // open after a completed quest.
        Scene::Scenes::Instance().Load("Map");
        ClientFrames(1);
    }
    void TearDown() override {
        // Routines and the HTTP client are shared by the whole process, and a test may end in the
        // middle of a fade or with a request open. Both are stopped before the base class takes
        // the shell down, so that nothing left over runs on into the next test.
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        ShellFixture::TearDown();
    }
    // The player opens the quest; its file and statistics arrive.
    // The server answers one pair per name asked.
    void Open(const std::string& tree, bool variables = true) {
        // The quest is set before the window is shown. A failed ASSERT in this helper leaves only
        // the helper, and the calling test runs on.
        window->SetContent(quest, Location);
        window->Show();
        ASSERT_TRUE(web.AnswerText("dialogues/story_9.DT", tree));
        GetStatForDialEvent answer;
        // A tree that declares no variables passes false, and the statistics event is then
        // executed with an empty list.
        if (variables) {
            answer.stat.push_back({"G1", 4});
            answer.stat.push_back({"--", 9});
        }
        answer.Execute();
    }
    std::string Line() const { return view->Subtitle->text; }
    int ShownOptions() const {
        int n = 0;
        // A node queued for destruction is still a child until the queue is worked off, so it is
        // skipped here. That lets a test see zero answers right after a tap, without stepping a
        // frame.
        for (std::size_t i = 0; i < view->Options->ChildCount(); ++i)
            if (view->Options->Child(i)->ActiveSelf() && !view->Options->Child(i)->IsDestroyQueued()) ++n;
        return n;
    }

    ScriptedWebApi web;
    Managers::Lobby* lobby = nullptr;
    Windows::DialogueWindowController* window = nullptr;
    Windows::DialogueWindowView* view = nullptr;
    const Definitions::Quest* quest = nullptr;
    const Definitions::Quest* other = nullptr;
};

}  // namespace

TEST_F(DialogueWindowTest, LineParametersTakeTheCharactersNameGenderAndClass) {
    struct Case {
        const char* text;
        // Gender 0 takes the first variant and 1 the second; class 10 takes the first and 11 the
        // second. Class 12 would need a third, so "{class:knight;mage}" gives an empty text and a
        // "no variant" warning. An unknown word such as {mood} also becomes empty, but without the
        // warning, and the spaces around it both stay.
        int gender, cls;
        const char* shown;
        bool warns;
    } cases[] = {
        {"Hi, {name}!", 0, 10, "Hi, Anna!", false},
        {"a {gender:brave;fair} one", 0, 10, "a brave one", false},
        {"a {gender:brave;fair} one", 1, 10, "a fair one", false},
        {"{class:knight;mage}", 0, 11, "mage", false},
        {"{class:knight;mage}", 0, 10, "knight", false},
        {"so {mood} be it", 0, 10, "so  be it", false},
        {"no braces", 1, 11, "no braces", false},
        {"[{gender:only}]", 1, 10, "[]", true},
        {"[{class:knight;mage}]", 0, 12, "[]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lobby->Gender = c.gender;
        lobby->Class = c.cls;
        // A new capture for each row keeps a warning from an earlier row out of this one's check.
        Log::Capture log;
        EXPECT_EQ(Windows::DialogueWindowController::ParseParams(c.text), c.shown);
        EXPECT_EQ(log.ContainsPart("no variant"), c.warns);
    }
    lobby->Gender = 1;
    // ParseSingle takes what stands between the braces, without the braces themselves.
    EXPECT_EQ(Windows::DialogueWindowController::ParseSingle("gender:he;she"), "she");
}

TEST_F(DialogueWindowTest, BackgroundsAreTintedByTheirLastMatchingKeyAndPortraitsPlacedByName) {
    const struct {
        const char* sprite;
        // The tint is a grey level used for red, green and blue alike, with alpha kept at 1, so
        // 0.25 darkens the picture without making it see-through.
        float tint;
    } backgrounds[] = {{"Dialogue/Background/boat_03", 0.25f}, {"Dialogue/Background/jungle_01", 0.5f},
                       {"Dialogue/Background/wood", 1.0f}};
    for (const auto& c : backgrounds) {
        SCOPED_TRACE(c.sprite);
        window->SetBackground(c.sprite);
        EXPECT_EQ(view->Background->color, (Scene::Color{c.tint, c.tint, c.tint, 1}));
        EXPECT_EQ(view->Background->sprite->name, c.sprite);
    }
    const struct {
        const char* sprite;
        int slot;
        // The place depends on picture and slot together: nps04 stands at 400 in slot 1 but at
        // -100 in slot 0. The 1500 of elder in slot 2 is the fallback, which is why only that row
        // expects the log line about a missing offset.
        float left;
    } portraits[] = {{"Dialogue/NPC/nps04", 1, 400}, {"Dialogue/NPC/nps04", 0, -100}, {"Dialogue/NPC/elder", 2, 1500}};
    window->Show();
    for (const auto& c : portraits) {
        SCOPED_TRACE(c.sprite);
        Log::Capture log;
        window->SetNpcImage(c.sprite, c.slot, 0);
        UI::Image* slot = c.slot == 0 ? view->NpcImage.Get() : c.slot == 1 ? view->NpcImage2.Get() : view->NpcImage3.Get();
        EXPECT_EQ(UI::RectTransform::Of(slot->GetNode())->OffsetMin().x, c.left);
        EXPECT_EQ(log.ContainsPart("without an offset"), c.left == 1500);
        // The position is already right when the call returns, but the colour needs time. The
        // transition must also be over before the next row, because a request made during one has
        // to wait.
        Seconds(3);
        EXPECT_FALSE(window->operationInProgress);
        EXPECT_EQ(slot->color, (Scene::Color{1, 1, 1, 1})) << "faded in to full";
        EXPECT_TRUE(slot->Enabled());
        // Later siblings are drawn over earlier ones. Each slot in turn has to reach index 3, so
        // the portrait set last covers the others.
        EXPECT_EQ(slot->GetNode()->SiblingIndex(), 3) << "drawn in front";
    }
}

TEST_F(DialogueWindowTest, TheFileIsFetchedInTheLanguageAndOnlyTheLatestOpeningsAnswersCount) {
    lobby->SetLanguage("en");
    UI::Driver::Commands sent;
    window->SetContent(other, Location);
    window->Show();
    EXPECT_EQ(sent.Fields("UseDialogCommand"), R"({"dialog":10})");
    // The player opens another quest before the first file arrives.
    window->SetContent(quest, Location);
    ASSERT_TRUE(web.WaitFor("dialogues/story_9_en.DT"));
    ASSERT_EQ(web.Count("dialogues/story_10_en.DT"), 1);
    // The late file declares a variable on purpose: had the window accepted it, a statistics
    // request for OLD would have followed, and the next check looks for just that.
    ASSERT_TRUE(web.AnswerText("dialogues/story_10_en.DT", R"({"start": 1, "variables": [{"name": "OLD"}],
        "nodes": [{"id": 1, "type": "say", "text": "stale"}]})"));
    EXPECT_FALSE(sent.Contains("GetStatisticCommand")) << "the earlier file is dropped";
    ASSERT_TRUE(web.AnswerText("dialogues/story_9_en.DT", Story));
    // The names go out in the order of the file, the separator included, so the server answers for
    // it as well.
    EXPECT_EQ(sent.Fields("GetStatisticCommand"), R"({"stat":["G1","--"],"forUp":false,"forTutor":false})");
    // A statistics answer of the earlier tree neither fills nor starts this one.
    GetStatForDialEvent stale;
    stale.stat.push_back({"OLD", 1});
    stale.Execute();
    EXPECT_FALSE(window->treeStarted);
    GetStatForDialEvent answer;
    answer.stat.push_back({"G1", 4});
    answer.stat.push_back({"--", 9});
    answer.Execute();
    EXPECT_TRUE(window->treeStarted);
    EXPECT_EQ(view->Tree->Variables().Get<int>("G1"), 4);
    // The answer carried 9 for the separator, yet it still reads 0, while G1 took its 4.
    EXPECT_EQ(view->Tree->Variables().Get<int>("--"), 0) << "a separator keeps its value";
    EXPECT_EQ(view->Tree->CurrentNode(), 1);
    // A second answer does not start it again.
    ClientFrames(12);
    // Twelve frames are 0.4 s, past the 0.2 s after which a line lets the tree go on. The tree now
    // rests on the pause at node 2, so a restart by the second answer would show as a jump back to
    // node 1.
    ASSERT_EQ(view->Tree->CurrentNode(), 2);
    answer.Execute();
    EXPECT_EQ(view->Tree->CurrentNode(), 2);
}

TEST_F(DialogueWindowTest, ALineFadesInGoesOnPastAFifthOfASecondAndOnlyAButtonPressAdvances) {
    Log::Capture log;
    Open(Story);
    EXPECT_EQ(Line(), "Hello, Anna");
    EXPECT_EQ(view->NpcName->text, "Elder");
    EXPECT_EQ(view->Subtitle->color.a, 0);
    EXPECT_TRUE(window->isShowingSubtitle);
    EXPECT_TRUE(log.Contains("showing sub NOW: True"));
    ClientFrames(3);
    // Three frames are 0.1 s, and an alpha of 0.2 by then means the whole fade takes half a
    // second.
    EXPECT_NEAR(view->Subtitle->color.a, 0.2f, 0.01f);
    EXPECT_EQ(view->Tree->CurrentNode(), 1) << "not before 0.2 s";
    ClientFrames(4);
    // Seven frames in all are about 0.23 s: just past the 0.2 s at which the tree moves on, but
    // well short of the end of the fade.
    EXPECT_EQ(view->Tree->CurrentNode(), 2) << "the tree went on while the line fades in";
    Seconds(0.5);
    EXPECT_EQ(view->Subtitle->color, (Scene::Color{1, 1, 1, 1}));
    EXPECT_FALSE(window->isShowingSubtitle);
    EXPECT_TRUE(log.Contains("showing sub NOW: False"));
    ASSERT_TRUE(view->NextSubTitle->GetNode()->ActiveInHierarchy()) << "the pause shows the next button";
    // A press on no button, or on what is no button, leaves the line.
    for (Scene::Node* selected : {static_cast<Scene::Node*>(nullptr), view->Subtitle->GetNode()}) {
        // OnMouseDown goes by the object selected in the event system, so the test sets that
        // directly: first nothing, then a text that is no button.
        UI::EventSystem::current()->SetSelectedGameObject(selected);
        window->OnMouseDown();
        EXPECT_EQ(view->Tree->CurrentNode(), 2);
    }
    ASSERT_TRUE(Tap(view->NextSubTitle->GetNode()));
    // Half a second covers the 0.2 s after which node 3 moves on to its answers.
    Seconds(0.5);
    EXPECT_EQ(Line(), "Go on?");
    ASSERT_EQ(ShownOptions(), 2);
    auto* yes = view->Options->Child(0);
    EXPECT_EQ(yes->Find("Text")->GetComponent<UI::Text>()->text, "Yes, Anna");
    EXPECT_TRUE(yes->Find("Image")->ActiveSelf());
    EXPECT_EQ(yes->Find("Image")->GetComponent<UI::Image>()->sprite->name, "Dialogue/yes_pic");
    EXPECT_FALSE(view->Options->Child(1)->Find("Image")->ActiveSelf()) << "no meta, no picture";
    // While the answers show, a button press elsewhere does nothing.
    UI::EventSystem::current()->SetSelectedGameObject(view->NextSubTitle->GetNode());
    window->OnMouseDown();
    EXPECT_EQ(ShownOptions(), 2);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(yes));
    // No frame is stepped after the tap, so the answers must be gone, or queued for destruction,
    // as soon as one is chosen.
    EXPECT_EQ(ShownOptions(), 0);
    EXPECT_EQ(sent.Fields("StartQuestCommand"), R"({"location":6,"quest":77,"level":-1,"over":null})");
}

TEST_F(DialogueWindowTest, RequestsDuringAPortraitTransitionAreHandledAfterItAndNoneIsDropped) {
    // Fixed speeds make the transition long enough to be caught under way at 0.3 s and short
    // enough to be over 6 s later.
    view->maxSpeed = view->blackToFullSpeed = view->invisToBlackSpeed = 1;
    // No line stands between the first two actions, so the emotion and then the question both
    // arrive while the portrait is still coming in. The window has to keep them and handle them
    // afterwards in order.
    Open(R"({"start": 1, "nodes": [
        {"id": 1, "type": "action", "action": {"type": "Client.SetDialogueNpc", "Image": "nps04", "slot": 0}, "next": [2]},
        {"id": 2, "type": "action", "action": {"type": "Client.SetEmotion", "slot": 0, "emotion": 2}, "next": [3]},
        {"id": 3, "type": "say", "text": "Which?", "next": [4, 5]},
        {"id": 4, "type": "choice", "text": "A"}, {"id": 5, "type": "choice", "text": "B"}]})",
         false);
    ASSERT_TRUE(window->operationInProgress);
    // The first child of the portrait holds the emotion pictures, one child each, and the emotion
    // number is the child's index: emotion 2 switches on Child(2).
    Scene::Node* icons = view->NpcImage->GetNode()->Child(0);
    Seconds(0.3);
    EXPECT_TRUE(window->operationInProgress);
    EXPECT_EQ(Line(), "") << "the line waits for the portrait";
    EXPECT_FALSE(icons->Child(2)->ActiveSelf()) << "so does the emotion";
    EXPECT_EQ(view->NpcImage->sprite->name, "Dialogue/NPC/nps04");
    Seconds(6);
    EXPECT_FALSE(window->operationInProgress);
    EXPECT_EQ(view->NpcImage->color, (Scene::Color{1, 1, 1, 1}));
    EXPECT_EQ(Line(), "Which?");
    EXPECT_EQ(ShownOptions(), 2) << "the choice came too";
    EXPECT_TRUE(icons->Child(2)->ActiveSelf());
    EXPECT_FALSE(icons->Child(1)->ActiveSelf());
    // Child(3) is not the emotion being shown, yet it already has its picture, named after the
    // portrait nps04. The pictures are therefore set for more than the active emotion.
    EXPECT_EQ(icons->Child(3)->GetComponent<UI::Image>()->sprite->name, "Dialogue/Emotion/nps04_surprise");
    // The portrait goes: it dims, then vanishes.
    window->SetNpcImage("", 0, 0);
    Seconds(6);
    EXPECT_FALSE(window->operationInProgress);
    EXPECT_EQ(view->NpcImage->color.a, 0);
}

TEST_F(DialogueWindowTest, TheQuestStartsAndCompletesOnlyForALocation) {
    window->Show();
    {
        SCOPED_TRACE("location 0");
        window->SetContent(quest, 0);
        UI::Driver::Commands sent;
        window->CompleteQuest();
        window->StartQuest(-1);
        EXPECT_TRUE(sent.Sent().empty());
        EXPECT_TRUE(window->IsShown());
    }
    window->SetContent(quest, Location);
    UI::Driver::Commands sent;
    window->StartQuest(-1);
    // No line-up has been prepared yet, so "over" is null.
    EXPECT_EQ(sent.Fields("StartQuestCommand"), R"({"location":6,"quest":77,"level":-1,"over":null})");
    // The line-up last prepared goes along as it was when sent.
    gui->FriendSelect->lastBattle = std::make_shared<TBattle>();
    gui->FriendSelect->lastBattle->allies = {5, 7};
    window->StartQuest(3);
    // This changes the line-up after the command went out. The fields must still read [5,7], so
    // the command may not share the list with lastBattle.
    gui->FriendSelect->lastBattle->allies.push_back(9);
    const auto fields = sent.Fields("StartQuestCommand");
    EXPECT_NE(fields.find(R"("level":3)"), std::string::npos) << fields;
    EXPECT_NE(fields.find(R"("allies":[5,7])"), std::string::npos) << fields;
    // lastBattle is a static member and outlives this test's windows. Left set, it would go along
    // with quest starts in later tests, where "over" is expected to be null.
    gui->FriendSelect->lastBattle.reset();
    window->CompleteQuest();
    EXPECT_EQ(sent.Fields("CompleteQuestCommand"), R"({"location":6})");
    EXPECT_FALSE(window->IsShown());
    // With the location back at 0, a second CompleteQuest would send nothing.
    EXPECT_EQ(window->location, 0);
    Seconds(0.2);
    EXPECT_TRUE(sent.Contains("UpdateMapCommand")) << "the map is asked for again";
}

TEST_F(DialogueWindowTest, AClosedWindowOutsideTheMapStaysOpen) {
    window->Show();
    Scene::Scenes::Instance().Load("Lobby");
    // The scene change gets one frame to take effect before Close is called, as in SetUp.
    ClientFrames(1);
    window->Close();
    EXPECT_TRUE(window->IsShown());
}

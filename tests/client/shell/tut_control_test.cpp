// The tutorial's hint timers against the real stand-in web back end and its
// database, over the double-slash paths the client builds; and on the sample
// templates and game data, the building hints, the tutorial steps and the
// shield hint.

#include "client/battle/ultimate_skill_widget_view.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "economy/models/property.h"
#include "persistence/definitions_manager.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"
#include "tests/support/sample_document.h"
#include "tests/support/tutorial_fixture.h"
#include "tests/support/webapi_stand_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs the tutorial's hint requests as engine routines against a real host and database, and
// checks which hint pointers the answers bring up. TutControl keeps its state in statics:
// helpTimes holds a timer for each named hint, and a hint is due when its timer is zero or less.
// An answer passes through ReadHelps into those timers, and DoReceive then picks a pointer from
// the timers, the lobby's holdings and the statistics. Because the statics outlive a test, they
// are cleared on the way in and out. The shell is built only by the tests that need pointers.
class TutControlTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal assertion in a called function returns only from that function, so SetUp has to
        // check for itself before it goes on without a database or a host.
        if (HasFatalFailure()) return;
        PrepareHost("tut-control");
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = std::make_shared<Managers::Lobby>();
        ManagersContainer::RegisterManager(lobby);
        lobby->Character = 41;
        // Needs its counterpart in TearDown, since the shared client outlives the test.
        Http::Client::Shared().AttachToEngine();
        // Emptied before the refill, so that each test starts with the standard set of timers and
        // none left from another test.
        TutControl::helpTimes.clear();
        TutControl::FillHelpTimes();
    }
    // Undoes SetUp from the newest part back: the shell if there is one, then the HTTP client,
    // then the host and last the database that SetUp opened first.
    void TearDown() override {
        if (shell) {
            ClientShell::Reset();
            Scene::World::Instance().Reset();
            Scene::Resources::Instance().Reset();
        }
        Http::Client::Shared().DetachFromEngine();
        TutControl::helpTimes.clear();
        StopHost();
        DatabaseFixture::TearDown();
    }
    // Steps the engine until the routine ends, for at most 1500 steps of a thirtieth of a second,
    // or 50 seconds of engine time. A routine that is still running then gives false, which the
    // callers assert on.
    static bool Finished(RoutineHandle handle) {
        return RunUntil([handle] { return !Routines::Shared().IsRunning(handle); }, 1500, 1.0f / 30.0f);
    }
    // The client's shell on the sample data, for the hint pointers.
    Managers::GUI* StartShell() {
        // Set before anything is built, so TearDown cleans up even if a later step fails.
        shell = true;
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        SampleDocument::Register(Managers::Definitions::Load(SampleDocument::Text()));
        ClientShell::Register(true);
        // The lobby is looked up again after registration, because it need not be the one SetUp
        // made; the character is therefore set on this one too.
        auto* shellLobby = App::Manager<Managers::Lobby>();
        shellLobby->Character = 41;
        auto* gui = App::GUI();
        gui->HelperWidget->Show();
        return gui;
    }
    std::shared_ptr<Managers::Lobby> lobby;
    // Tells TearDown whether the scene world and resources have to be reset.
    bool shell = false;
};

// Closing a hint sends the close to the back end and takes the new timers from the answer. Only
// the closed hint gets a positive time; "charo" stays at zero.
TEST_F(TutControlTest, AClosedHintComesBackWithAPositiveTimeAndTheStatisticsAreAsked) {
    ASSERT_EQ(TutControl::helpTimes.size(), 9u);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Finished(Routines::Shared().Start(TutControl::ClickClose("chests"))));
    EXPECT_GT(TutControl::helpTimes["chests"], 0);
    EXPECT_EQ(TutControl::helpTimes["charo"], 0);
    EXPECT_FALSE(sent.Contains("GetStatisticCommand")) << "closing reads the timers without asking";

    // Set back to zero by hand, so the positive value after the next request can only come from
    // the back end, which has remembered the close.
    TutControl::helpTimes["chests"] = 0;
    ASSERT_TRUE(Finished(Routines::Shared().Start(TutControl::RequestHelps(true))));
    EXPECT_GT(TutControl::helpTimes["chests"], 0);
    EXPECT_TRUE(sent.Contains("GetStatisticCommand"));
}

TEST_F(TutControlTest, AFailedRequestKeepsTheTimesAndAsksForNothing) {
    // An arbitrary value that a failed request must leave alone; zeroes would not show whether the
    // timers had been rewritten.
    TutControl::helpTimes["arena"] = 12.5f;
    // The address is replaced by a local port where no answer is expected, so the request itself
    // fails.
    root->Config.ApiAddress = "127.0.0.1:1";
    UI::Driver::Commands sent;
    ASSERT_TRUE(Finished(Routines::Shared().Start(TutControl::RequestHelps(true))));
    EXPECT_FLOAT_EQ(TutControl::helpTimes["arena"], 12.5f);
    EXPECT_FALSE(sent.Contains("GetStatisticCommand"));
    // An answer that is not JSON is handled alike.
    EXPECT_FALSE(TutControl::ReadHelps("<html>"));
    // True means that the answer was valid JSON, not that it held any timers: an error object is
    // accepted and changes nothing.
    EXPECT_TRUE(TutControl::ReadHelps(R"({"error":"x"})"));
    EXPECT_FLOAT_EQ(TutControl::helpTimes["arena"], 12.5f);
}

// The chests hint comes before the attribute points. Both are due here, so pointer 3 shows first;
// once its timer is positive, the same statistics bring up pointer 0.
TEST_F(TutControlTest, AfterTheChestsHintIsClosedTheNextAnswerShowsTheAttributePoints) {
    auto* gui = StartShell();
    auto* shellLobby = App::Manager<Managers::Lobby>();
    Models::Property chest;
    chest.Index = 1;
    chest.Prototype = 243;
    chest.Amount = 1;
    shellLobby->Properties.push_back(chest);
    shellLobby->SetAttribute(Definitions::AttributeCode::Points, 3);
    // Collects every active pointer, so comparing with a one-element list also proves that no
    // other pointer is up.
    auto shown = [gui] {
        std::vector<std::size_t> pointers;
        for (std::size_t i = 0; i < Widgets::HelperWidgetView::Pointers; ++i)
            if (gui->HelperWidget->View->oneHelp[i]->ActiveSelf()) pointers.push_back(i);
        return pointers;
    };
    TutControl::DoReceive({{"G0", 0}});
    ASSERT_EQ(shown(), std::vector<std::size_t>{3});
    // The routine runs up to its first wait inside Start, so the pointer is already hidden before
    // any frame is stepped and before the back end answers.
    auto closing = Routines::Shared().Start(TutControl::ClickClose("chests"));
    EXPECT_EQ(shown(), std::vector<std::size_t>{}) << "the pointer hides at once";
    ASSERT_TRUE(Finished(closing));
    EXPECT_GT(TutControl::helpTimes["chests"], 0);
    TutControl::DoReceive({{"G0", 0}});
    EXPECT_EQ(shown(), std::vector<std::size_t>{0});
}

// The same tutorial with the whole shell on the sample templates, stepped at
// the client's 30 frames per second.
using Stats = std::vector<std::pair<std::string, int>>;
using Step = Widgets::TutorialWidgetView;
using TutorialTest = TutorialFixture;

// The same loads against a back end of the test's own, which counts the calls.
class TutorialBackEndTest : public TutorialFixture {
protected:
    // The loads themselves make the calls to be counted, so the back end and the configured
    // address have to exist before them.
    void BeforeLoads() override {
        webapi = std::make_unique<WebApiStandIn>();
        ASSERT_TRUE(webapi->Running());
        root = std::make_unique<AppController>();
        root->Config.ApiAddress = webapi->Address();
    }
    // Routines and requests are stopped first, as they may still be waiting for the back end. The
    // back end goes last, after everything that could call it.
    void TearDown() override {
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        TutorialFixture::TearDown();
        root.reset();
        webapi.reset();
    }
    std::unique_ptr<WebApiStandIn> webapi;
    std::unique_ptr<AppController> root;
};

}  // namespace

TEST_F(TutorialBackEndTest, OnlyTheLobbyLoadAfterTwoOthersAsksForTheLabyrinthProgress) {
    // The client's address ends in a slash and the path begins with one.
    const auto asked = [this] { return webapi->Requests("/labprogess/get/"); };
    // The back end answers in real time, so each frame is followed by a short real sleep. The loop
    // gives up after 600 rounds, at least three seconds, and the count below then fails.
    for (int i = 0; i < 600 && asked() == 0; ++i) {
        ClientFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(asked(), 1);
    // Leaves time for a second call to turn up if one of the other loads had made it too.
    ClientFrames(30);
    EXPECT_EQ(asked(), 1) << "one call for the three loads";
}

TEST_F(TutorialTest, TheTownAnchorsThePointersAndTheLobbyLoadRefreshesTheTimers) {
    // The history lists the scenes in load order, and the last of them is the current scene.
    EXPECT_EQ(TutControl::history, (std::vector<std::string>{"Main", "Creation", "Lobby"}));
    EXPECT_EQ(TutControl::scene, "Lobby");
    EXPECT_EQ(TutControl::helpTimes.size(), 9u);

    // Ties a pointer's index to the node it stands over and its offset from that node.
    struct Anchor {
        std::size_t pointer;
        Scene::Node* target;
        Scene::Vec3 delta;
    };
    const std::vector<Anchor> anchors{
        {1, town->Abilities->view.Get(), {1.49f, 3.19f, 0}},
        {3, gui->ChestsWidget->View->GetNode(), {-1, 3.5f, 0}},
        {4, gui->MapWidget->View->GetNode(), {-1.73f, 3.5f, 0}},
        {5, town->Blacksmith->view.Get(), {1.49f, 3.19f, 0}},
        {6, town->Arena->view.Get(), {2, 4.13f, 0}},
        {7, town->Labyrint->view.Get(), {1.49f, 3.19f, 0}},
        {8, town->Sintez->view.Get(), {1.49f, 3.19f, 0}},
    };
    // A pointer follows its target while it is up.
    for (const auto& a : anchors) Pointer(a.pointer)->SetActive(true);
    // Positions are updated as frames run, so a frame has to pass after the pointers are switched
    // on.
    ClientFrames(1);
    for (const auto& a : anchors) {
        SCOPED_TRACE(a.pointer);
        const auto at = a.target->Position() + a.delta;
        EXPECT_NEAR(Pointer(a.pointer)->Position().x, at.x, 1e-4f);
        EXPECT_NEAR(Pointer(a.pointer)->Position().y, at.y, 1e-4f);
    }
    const char* keys[] = {"hints_up_characteristics", "hints_up_skills",  "hints_luck_token", "hints_get_equipment",
                          "hints_daily_tasks",        "hints_up_weapons", "hints_arena",      "hints_boss_labyrinth",
                          "hints_create_item",        "popup_tutor_shield"};
    for (std::size_t i = 0; i < 10; ++i) {
        const auto& text = Pointer(i)->Child(0)->GetComponent<UI::Text>()->text;
        EXPECT_EQ(text, DictCorrection::GetStr(keys[i]));
        // If a missing entry came back as its own key, the comparison above would still hold; this
        // check rules that out.
        EXPECT_NE(text, keys[i]);
    }
}

// One pointer shows at a time, and the limits are exclusive: 1000 gold shows nothing and 1001
// shows pointer 1, five of an item show nothing and six show pointer 5. Items are counted by kind,
// so five each of 78, 79 and 80 don't add up to a hint.
TEST_F(TutorialTest, TheFirstDueHintOfTheOrderShows) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::size_t> shown;
    };
    // mapQuest is 0 unless a case sets it, so the later rules can be reached.
    const std::vector<Case> cases{
        {"a chest, free points, all due", [this] {
             // Three hints are due together here, and only the chests pointer may show.
             Hold(243, 1);
             lobby->SetAttribute(Definitions::AttributeCode::Points, 3);
             TutControl::mapQuest = 1;
         }, {3}},
        {"the chests hint closed: the points", [this] {
             // The chest is still held, but the answer read below puts its hint off, so the points
             // are next in line.
             Hold(243, 1);
             lobby->SetAttribute(Definitions::AttributeCode::Points, 3);
             ASSERT_TRUE(TutControl::ReadHelps(R"({"data":[{"id":1,"tip":"chests","character":41,"left":3600,"nextTime":9}]})"));
         }, {0}},
        {"gold 1000, runes 500", [this] { lobby->Gold = 1000; lobby->runes = 500; }, {}},
        {"gold 1001", [this] { lobby->Gold = 1001; }, {1}},
        {"runes 501", [this] { lobby->runes = 501; }, {1}},
        {"gold 1001, not due", [this] { lobby->Gold = 1001; TutControl::helpTimes["ability"] = 0.5f; }, {}},
        {"a map quest", [] { TutControl::mapQuest = 1; }, {4}},
        {"five of 78", [this] { Hold(78, 5); Hold(79, 5); Hold(80, 5); }, {}},
        {"six of 79", [this] { Hold(79, 6); }, {5}},
        {"two tickets", [this] { gui->ArenaWindow->ArenaCards = 2; }, {}},
        {"three tickets", [this] { gui->ArenaWindow->ArenaCards = 3; }, {6}},
        {"two of 403", [this] { Hold(403, 2); }, {}},
        {"three of 403", [this] { Hold(403, 3); }, {7}},
        {"one of 404", [this] { Hold(404, 1); }, {8}},
        {"one of 404, timer below zero", [this] { Hold(404, 1); TutControl::helpTimes["syntez"] = -2; }, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything the rules read is put back to nothing before each case, or holdings from one
        // case would trigger hints in the next.
        lobby->Properties.clear();
        lobby->Gold = 0;
        lobby->runes = 0;
        lobby->SetAttribute(Definitions::AttributeCode::Points, 0);
        gui->ArenaWindow->ArenaCards = 0;
        TutControl::mapQuest = 0;
        // Zero makes every hint due. A case that wants one held back sets a positive time in its
        // setup, such as 0.5; -2 counts as due just like zero.
        for (auto& [name, left] : TutControl::helpTimes) left = 0;
        // A stale pointer from before is hidden.
        Pointer(2)->SetActive(true);
        // Runs after the reset, which would otherwise wipe out what the case sets.
        c.setup();
        TutControl::DoReceive({{"G0", 0}});
        EXPECT_EQ(Shown(), c.shown);
    }
}

// The step follows from the battle counts and totals. With G0 at 3 and no runes spent, the
// abilities step shows, and with 2 spent it is the character card. With G0 at 4 and no chests
// opened, the chests step shows; once some are opened, the step after it does. Empty statistics,
// or a scene other than the lobby, show none.
TEST_F(TutorialTest, TheStatisticsChooseTheTutorialStep) {
    struct Case {
        Stats stat;
        const char* scene;
        // The stored "lobby_time" preference; 2 means that the step after the chests has been
        // dealt with.
        int lobbyTime;  // -1: absent
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        {{{"G0", 3}, {"totalRunesSpent", 0}}, "Lobby", -1, {Step::AbilitiesStep}},
        {{{"G0", 3}, {"totalRunesSpent", 2}}, "Lobby", -1, {Step::CharacterCard}},
        {{{"G0", 1}}, "Lobby", -1, {Step::CharacterCard}},
        {{{"G0", 4}, {"totalChestsOpened", 0}}, "Lobby", -1, {Step::Chests}},
        {{{"G0", 0}, {"G1", 8}}, "Lobby", -1, {Step::Chests}},
        {{{"G0", 4}, {"totalChestsOpened", 2}}, "Lobby", -1, {Step::AfterChests}},
        {{{"G0", 2}, {"G1", 8}, {"totalChestsOpened", 2}}, "Lobby", 1, {Step::AfterChests}},
        {{{"G0", 4}, {"totalChestsOpened", 2}}, "Lobby", 2, {}},
        {{{"G0", 2}, {"G1", 5}, {"totalChestsOpened", 0}}, "Lobby", -1, {}},
        {{{"G0", 3}}, "Battle", -1, {}},
        {{}, "Lobby", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stat) + " " + c.scene + " " + std::to_string(c.lobbyTime));
        auto& preferences = Device::Preferences::Shared();
        // Wipes the value stored by the previous case, so that -1 really tests an absent
        // preference.
        preferences.DeleteAll();
        if (c.lobbyTime >= 0) preferences.SetInt("lobby_time", c.lobbyTime);
        TutControl::scene = c.scene;
        // A step of a previous answer does not stay up.
        gui->TutorialWidget->View->StepNode(Step::MapStep)->SetActive(true);
        Log::Capture log;
        TutControl::DoReceive(c.stat);
        EXPECT_TRUE(log.Contains("Recevero"));
        EXPECT_EQ(Steps(), c.steps);
        // The widget as a whole is up only while it has a step to show.
        EXPECT_EQ(gui->TutorialWidget->IsShown(), !c.steps.empty());
        gui->TutorialWidget->Close();
    }
    // The abilities step stands over the Abilities building.
    TutControl::scene = "Lobby";
    TutControl::DoReceive({{"G0", 3}});
    // The anchor is the building's second child node, not the building itself.
    const auto at = town->Abilities->view->Child(1)->Position();
    EXPECT_NEAR(gui->TutorialWidget->View->StepNode(Step::AbilitiesStep)->Position().x, at.x, 1e-4f);
    // Statistics without a G1 entry leave the first stage's count at zero.
    EXPECT_EQ(TutControl::st1.second, 0);
    // After the chests, a tap on the character card moves the stage on.
    TutControl::DoReceive({{"G0", 4}, {"G1", 8}, {"G2", 3}, {"totalChestsOpened", 1}});
    EXPECT_EQ(TutControl::st1, (std::pair<std::string, int>{"G1", 8}));
    EXPECT_EQ(TutControl::st2.second, 3);
    // The tap stores 2 in "lobby_time", the value that shows no step in the table above, so nearly
    // the same statistics now bring up nothing.
    gui->CharacterWidget->View->CharacterButton->onClick.Invoke();
    EXPECT_EQ(Device::Preferences::Shared().GetInt("lobby_time"), 2);
    TutControl::DoReceive({{"G0", 4}, {"totalChestsOpened", 1}});
    EXPECT_EQ(Steps(), std::vector<int>{});
}

TEST_F(TutorialTest, ClosingAHintHidesItsPointerFromItsOwnAndItsTargetsTaps) {
    TutControl::mapQuest = 1;
    TutControl::DoReceive({});
    ASSERT_EQ(Shown(), std::vector<std::size_t>{4});
    // The map button closes the daily hint while it is up.
    gui->MapWidget->View->MapButton->onClick.Invoke();
    EXPECT_EQ(Shown(), std::vector<std::size_t>{});
    lobby->Gold = 5000;
    // The map quest is still set, so the daily hint is held back by its timer. That leaves the
    // gold, well over 1000, to bring up pointer 1.
    TutControl::helpTimes["daily"] = 10;
    TutControl::DoReceive({});
    ASSERT_EQ(Shown(), std::vector<std::size_t>{1});
    // The pointer's own button.
    Pointer(1)->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_EQ(Shown(), std::vector<std::size_t>{});
}

// Three conditions must hold together: the battle scene, level 41 or 44, and a gauge filled above
// about a third. 0.34 is enough and 0.33 is not.
TEST_F(TutorialTest, TheShieldHintShowsAloneInTheTwoEarlyBattles) {
    gui->UltimateSkillWidget->Show();
    auto& gauge = *gui->UltimateSkillWidget->View;
    struct Case {
        const char* scene;
        int level;
        float full;
        bool shown;
    };
    const std::vector<Case> cases{
        {"Battle", 41, 0.34f, true}, {"Battle", 44, 0.9f, true}, {"Battle", 41, 0.33f, false},
        {"Battle", 42, 0.9f, false}, {"Lobby", 41, 0.9f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.level));
        TutControl::scene = c.scene;
        AnalyticsController::instance.llid = c.level;
        gauge.full = c.full;
        // Enough gold to raise pointer 1 first. The shield hint has to hide it when it shows and
        // leave it up when it doesn't.
        lobby->Gold = 5000;
        TutControl::DoReceive({});
        ASSERT_TRUE(Pointer(1)->ActiveSelf());
        TutControl::ShieldCheck();
        if (c.shown) {
            EXPECT_EQ(Shown(), std::vector<std::size_t>{TutControl::ShieldPointer});
        } else {
            EXPECT_EQ(Shown(), std::vector<std::size_t>{1});
        }
    }
    // The battle scene's load runs it, and every frame keeps it.
    AnalyticsController::instance.llid = 41;
    // Here the scene name comes from a real load instead of being assigned by the test, and is
    // checked below.
    Scene::Scenes::Instance().Load("Battle");
    ClientFrames(1);
    gauge.full = 0.34f;
    TutControl::ShieldCheck();
    EXPECT_EQ(TutControl::scene, "Battle");
    EXPECT_EQ(Shown(), std::vector<std::size_t>{TutControl::ShieldPointer});
    EXPECT_TRUE(gui->HelperWidget->IsShown());

    // A press too weak to take leaves the hint; an accepted press closes it.
    UI::PointerEventData pointer;
    // The gauge is too low for the press to be accepted, so the hint must survive both the press
    // and the release.
    gauge.full = 0.1f;
    gauge.OnPointerDown(pointer);
    gauge.OnPointerUp(pointer);
    EXPECT_EQ(Shown(), std::vector<std::size_t>{TutControl::ShieldPointer});
    gauge.full = 0.34f;
    gauge.OnPointerDown(pointer);
    EXPECT_TRUE(gauge.pressed);
    // The hint goes as soon as the press is accepted, before the release.
    EXPECT_EQ(Shown(), std::vector<std::size_t>{});
    gauge.OnPointerUp(pointer);
}

// The pointer is up only while the G1 count is 5, the arena window is open and its enlarger is
// off. The test changes these one at a time and steps a frame after each, because the state is
// worked out anew as frames run.
TEST_F(TutorialTest, TheArenaPointerFollowsStageFiveWhileTheArenaWaits) {
    auto* pointer = gui->TutorialWidget->View->StepNode(Step::ArenaPointer);
    TutControl::st1 = {"G1", 5};
    ClientFrames(1);
    EXPECT_FALSE(pointer->ActiveSelf()) << "the arena window is closed";
    gui->ArenaWindow->Show();
    ClientFrames(1);
    EXPECT_TRUE(pointer->ActiveSelf());
    // The pointer belongs to the tutorial widget, which therefore has to be shown as well.
    EXPECT_TRUE(gui->TutorialWidget->IsShown());
    gui->ArenaWindow->View->enlarger->enlarge = true;
    ClientFrames(1);
    EXPECT_FALSE(pointer->ActiveSelf());
    // The enlarger is switched off again first, so the pointer can now be hidden only by the count
    // moving on to 6.
    gui->ArenaWindow->View->enlarger->enlarge = false;
    TutControl::st1 = {"G1", 6};
    ClientFrames(1);
    EXPECT_FALSE(pointer->ActiveSelf());
}

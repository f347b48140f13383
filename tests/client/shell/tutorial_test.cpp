// The lobby tutorial on the sample templates and game data: the building
// hints, the tutorial steps, the shield hint and the battle pointers,
// stepped at the client's 30 frames per second.

#include "client/battle/pve_widget.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/shell/arena_building_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/shell/tut_parts.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "economy/models/property.h"
#include "persistence/definitions_manager.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Stats = std::vector<std::pair<std::string, int>>;
using Step = Widgets::TutorialWidgetView;

// Loads the sample data and walks the client into the lobby scene, so that each test starts with
// TutControl running, the buildings present and the hint widgets shown. Tests then change the
// player's data or TutControl's static state and read back which pointers and steps are active.
class TutorialTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Preferences are shared by the whole process. A leftover lobby_time or first_banka would
        // change which step or pointer appears.
        Device::Preferences::Shared().DeleteAll();
        auto document = Managers::Definitions::Load(SampleDocument::Text());
        // A fatal failure here leaves SetUp early, before anything is built on the missing
        // document.
        ASSERT_NE(document, nullptr);
        SampleDocument::Register(document);
        // The managers have to be registered before the lookup of Loby below. The casts to
        // IManager give the braced list a single element type, which it needs to compile.
        for (auto manager : {std::shared_ptr<IManager>(std::make_shared<Managers::Loby>()),
                             std::shared_ptr<IManager>(std::make_shared<Managers::Input>())})
            ManagersContainer::RegisterManager(manager);
        // The two names differ by one letter: Loby holds the town's buildings, while Lobby holds
        // the player's gold, runes, attributes and items. Both pointers are borrowed and must not
        // be deleted.
        town = App::Manager<Managers::Loby>();
        lobby = App::Manager<Managers::Lobby>();
        lobby->SetLanguage("en");
        lobby->SetAttribute(Definitions::AttributeCode::Level, 20);
        gui->ArenaWindow->TimeLeft = 100;
        gui->HelperWidget->Show();
        // The pointers for chests and map are anchored to these widgets' nodes, so the widgets are
        // shown before the scenes load. As above, the casts give the list one type.
        for (UIControllerBase* widget : {static_cast<UIControllerBase*>(gui->CharacterWidget.get()),
                                         static_cast<UIControllerBase*>(gui->ChestsWidget.get()),
                                         static_cast<UIControllerBase*>(gui->MapWidget.get())})
            widget->Show();
        // Two loads before the town: the third (the lobby) refreshes the timers.
        for (const char* name : {"Main", "Creation", "Lobby"}) {
            // The order matters: TutControl records each load in its history, and the refresh is
            // tied to the third one.
            Scene::Scenes::Instance().Load(name);
            ClientFrames(2);
        }
        ClientFrames(2);
        // The tests use the town's buildings without checking them again, so setup stops here if
        // the lobby load did not produce them.
        ASSERT_NE(TutControl::instance, nullptr);
        ASSERT_NE(town->Arena, nullptr);
    }
    // llid and lastGlobal are static and outlive the fixture. They are reset so that a level set
    // by one test does not decide a pointer in the next.
    void TearDown() override {
        Device::Preferences::Shared().DeleteAll();
        AnalyticsController::instance.llid = 0;
        AnalyticsController::lastGlobal = {};
        ShellFixture::TearDown();
    }
    // The index is not checked; callers must stay below HelperWidgetView::Pointers.
    Scene::Node* Pointer(std::size_t i) const { return gui->HelperWidget->View->oneHelp[i].Get(); }
    // The pointers shown, by index.
    std::vector<std::size_t> Shown() const {
        // Indices are added in ascending order, so a test can compare the whole list at once. That
        // also catches a pointer that is up when it should not be.
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < Widgets::HelperWidgetView::Pointers; ++i)
            if (Pointer(i)->ActiveSelf()) shown.push_back(i);
        return shown;
    }
    // Reads each step node's own active flag, not the widget's state, which is why the tests check
    // IsShown separately.
    std::vector<int> Steps() const {
        std::vector<int> shown;
        for (int i = 0; i < Step::Steps; ++i)
            if (gui->TutorialWidget->View->StepNode(i)->ActiveSelf()) shown.push_back(i);
        return shown;
    }
    void Hold(int prototype, int amount) {
        Models::Property item;
        // Index is one more than the current count, so three calls on an empty list give 1, 2 and
        // 3. It stays unique as long as items are only appended or the whole list is cleared.
        item.Index = static_cast<int>(lobby->Properties.size()) + 1;
        item.Prototype = prototype;
        item.Amount = amount;
        lobby->Properties.push_back(item);
    }
    // Borrowed from the managers container and set in SetUp; null until then.
    Managers::Lobby* lobby = nullptr;
    Managers::Loby* town = nullptr;
};

TEST_F(TutorialTest, TheTownAnchorsThePointersAndTheLobbyLoadRefreshesTheTimers) {
    // Setup made exactly these three loads, and the last of them is the current scene.
    EXPECT_EQ(TutControl::history, (std::vector<std::string>{"Main", "Creation", "Lobby"}));
    EXPECT_EQ(TutControl::scene, "Lobby");
    // The labyrinth's progress was asked for on the third load only.
    EXPECT_EQ(gui->ArenaWindow->progressRequests, 1);
    // There are nine timers for the ten pointer texts checked below.
    EXPECT_EQ(TutControl::helpTimes.size(), 9u);

    // delta is added to the target's position: a building at (0, 0) with delta (1.49, 3.19) puts
    // its pointer at (1.49, 3.19).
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
    // Pointers are moved during the frame update, so one frame must pass after they are switched
    // on.
    ClientFrames(1);
    for (const auto& a : anchors) {
        SCOPED_TRACE(a.pointer);
        // The expected place is computed from where the target is now, so the test does not depend
        // on the layout of the town. Only x and y are compared.
        const auto at = a.target->Position() + a.delta;
        EXPECT_NEAR(Pointer(a.pointer)->Position().x, at.x, 1e-4f);
        EXPECT_NEAR(Pointer(a.pointer)->Position().y, at.y, 1e-4f);
    }
    // The position in this list is the pointer's index, so reordering the keys would pair texts
    // with the wrong pointers.
    const char* keys[] = {"hints_up_characteristics", "hints_up_skills",  "hints_luck_token", "hints_get_equipment",
                          "hints_daily_tasks",        "hints_up_weapons", "hints_arena",      "hints_boss_labyrinth",
                          "hints_create_item",        "popup_tutor_shield"};
    for (std::size_t i = 0; i < 10; ++i) {
        const auto& text = Pointer(i)->Child(0)->GetComponent<UI::Text>()->text;
        EXPECT_EQ(text, DictCorrection::GetStr(keys[i]));
        // Without this check, a key with no translation could pass the comparison above if the
        // lookup handed the key back.
        EXPECT_NE(text, keys[i]);
    }
}

// Every row expects one pointer at most, even when several hints are due. In the first row a
// chest, free points and a map quest all qualify, and pointer 3 for the chest wins.
TEST_F(TutorialTest, TheFirstDueHintOfTheOrderShows) {
    // The rows sit on both sides of each limit. Gold must exceed 1000 or runes 500. Items 78, 79
    // and 80 are not summed: five of each, 15 in all, shows nothing, while six of 79 is enough. A
    // hint is due when its timer is zero or below, so 0.5 blocks it and -2 does not.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::size_t> shown;
    };
    // mapQuest is 0 unless a case sets it, so the later rules can be reached.
    const std::vector<Case> cases{
        {"a chest, free points, all due", [this] {
             // Item 243 is what makes the chests hint due.
             Hold(243, 1);
             lobby->SetAttribute(Definitions::AttributeCode::Points, 3);
             TutControl::mapQuest = 1;
         }, {3}},
        {"the chests hint closed: the points", [this] {
             Hold(243, 1);
             lobby->SetAttribute(Definitions::AttributeCode::Points, 3);
             // The answer gives the chests tip 3600 left, so that hint is no longer due and the
             // free points come next. A failed ASSERT only leaves this lambda; the row's remaining
             // checks still run.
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
        // All rows share one fixture, so everything a setup may change is put back first. The
        // reset must stay ahead of c.setup(), or it would wipe the row's own data.
        lobby->Properties.clear();
        lobby->Gold = 0;
        lobby->runes = 0;
        lobby->SetAttribute(Definitions::AttributeCode::Points, 0);
        gui->ArenaWindow->ArenaCards = 0;
        TutControl::mapQuest = 0;
        // Zero makes every hint due. Without it, the 3600 from the chests row would carry over
        // into the rows after it.
        for (auto& [name, left] : TutControl::helpTimes) left = 0;
        // A stale pointer from before is hidden.
        Pointer(2)->SetActive(true);
        c.setup();
        // This is the call that picks the hint: it hides the pointers left from before and shows
        // the first one due.
        TutControl::DoReceive({{"G0", 0}});
        EXPECT_EQ(Shown(), c.shown);
    }
}

// G0 3 gives the abilities step until runes are spent, then the character card. G0 4 or G1 8 gives
// the chests step until a chest is opened, then the step after it, unless lobby_time is 2. Outside
// the lobby, or with empty statistics, no step appears.
TEST_F(TutorialTest, TheStatisticsChooseTheTutorialStep) {
    struct Case {
        Stats stat;
        const char* scene;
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
        // Clearing first is what makes -1 mean absent; otherwise the lobby_time of an earlier row
        // would still be stored.
        preferences.DeleteAll();
        if (c.lobbyTime >= 0) preferences.SetInt("lobby_time", c.lobbyTime);
        TutControl::scene = c.scene;
        // A step of a previous answer does not stay up.
        gui->TutorialWidget->View->StepNode(Step::MapStep)->SetActive(true);
        // The capture has to exist before DoReceive runs, and it ends with the row, so each row
        // sees its own log.
        Log::Capture log;
        TutControl::DoReceive(c.stat);
        EXPECT_TRUE(log.Contains("Recevero"));
        EXPECT_EQ(Steps(), c.steps);
        // With no step to show, the widget itself must be closed too, not just empty.
        EXPECT_EQ(gui->TutorialWidget->IsShown(), !c.steps.empty());
        // Closes the widget so that the next row's IsShown check cannot pass on this row's state.
        gui->TutorialWidget->Close();
    }
    // The abilities step stands over the Abilities building.
    TutControl::scene = "Lobby";
    TutControl::DoReceive({{"G0", 3}});
    // The step is placed over the second child of the building's view, not over the view's own
    // origin.
    const auto at = town->Abilities->view->Child(1)->Position();
    EXPECT_NEAR(gui->TutorialWidget->View->StepNode(Step::AbilitiesStep)->Position().x, at.x, 1e-4f);
    // The answer carried no G1, and the stage then reads as 0.
    EXPECT_EQ(TutControl::st1.second, 0);
    // After the chests, a tap on the character card moves the stage on.
    TutControl::DoReceive({{"G0", 4}, {"G1", 8}, {"G2", 3}, {"totalChestsOpened", 1}});
    EXPECT_EQ(TutControl::st1, (std::pair<std::string, int>{"G1", 8}));
    EXPECT_EQ(TutControl::st2.second, 3);
    // This tap stores 2, and the same kind of answer then shows no step.
    gui->CharacterWidget->View->CharacterButton->onClick.Invoke();
    EXPECT_EQ(Device::Preferences::Shared().GetInt("lobby_time"), 2);
    TutControl::DoReceive({{"G0", 4}, {"totalChestsOpened", 1}});
    EXPECT_EQ(Steps(), std::vector<int>{});
}

// Elapsed time builds up over the three waits to 0.9, 1.1 and 1.4 s. The button holds its size for
// about a second, is between its start size and 1 at 1.1 s, and has settled on 1 by the last
// check.
TEST_F(TutorialTest, AStepButtonShrinksAfterASecondThenTakesItsAction) {
    TutControl::scene = "Lobby";
    int chestsPressed = 0;
    // Stands in for the chests button's real handler, to count the presses that the step passes
    // on.
    gui->ChestsWidget->View->ArenaButton->onClick.AddListener([&] { ++chestsPressed; });
    TutControl::DoReceive({{"G0", 4}});
    auto* button = gui->TutorialWidget->View->StepNode(Step::Chests)->Find("Button");
    const float start = button->LocalScale().x;
    // If the button began at 1, the checks for a shrink below could not tell anything.
    ASSERT_GT(start, 1);
    Seconds(0.9);
    EXPECT_FLOAT_EQ(button->LocalScale().x, start);
    Seconds(0.2);
    EXPECT_LT(button->LocalScale().x, start);
    EXPECT_GT(button->LocalScale().x, 1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(button->LocalScale().x, 1);
    // The step's button stores its progress, takes its own step down and forwards the press, all
    // within the one call, with no frame in between.
    button->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_EQ(Device::Preferences::Shared().GetInt("lobby_time"), 1);
    EXPECT_FALSE(gui->TutorialWidget->View->StepNode(Step::Chests)->ActiveSelf());
    EXPECT_EQ(chestsPressed, 1);

    // The abilities step presses the building, with its finger shown until then.
    TutControl::DoReceive({{"G0", 3}});
    auto* abilities = gui->TutorialWidget->View->StepNode(Step::AbilitiesStep)->Find("Button");
    // Longer than the whole shrink, so the finger is checked after the button has settled.
    Seconds(1.5);
    EXPECT_TRUE(abilities->Find("Finger")->ActiveSelf());
    abilities->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_FALSE(abilities->Find("Finger")->ActiveSelf());
    EXPECT_EQ(town->Abilities->clicks, 1);
    EXPECT_TRUE(gui->AbilitiesWindow->IsShown());
}

// A hint can be closed in two ways, by tapping the thing it points at or by tapping the pointer.
// Both are tested, on different hints.
TEST_F(TutorialTest, ClosingAHintHidesItsPointerFromItsOwnAndItsTargetsTaps) {
    TutControl::mapQuest = 1;
    // The statistics are empty, yet the hint shows, because it depends on mapQuest and the timers
    // and not on the answer's content.
    TutControl::DoReceive({});
    ASSERT_EQ(Shown(), std::vector<std::size_t>{4});
    // The map button closes the daily hint while it is up.
    gui->MapWidget->View->MapButton->onClick.Invoke();
    EXPECT_EQ(Shown(), std::vector<std::size_t>{});
    lobby->Gold = 5000;
    // mapQuest is still 1, so the daily hint would still qualify. A timer above zero takes it out
    // and leaves the gold hint, pointer 1, to show.
    TutControl::helpTimes["daily"] = 10;
    TutControl::DoReceive({});
    ASSERT_EQ(Shown(), std::vector<std::size_t>{1});
    // The pointer's own button.
    Pointer(1)->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_EQ(Shown(), std::vector<std::size_t>{});
}

// Three conditions must hold together: the Battle scene, level 41 or 44, and a gauge above 0.33.
// The rows break them one at a time: 0.33 is too low, 42 is the wrong level, and Lobby is the
// wrong scene.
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
        // Gold puts pointer 1 up first. ShieldCheck then has something to clear when it applies
        // and something to leave alone when it does not.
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
    // The last row left the scene as Lobby, so the Battle value checked below has to come from
    // this load.
    Scene::Scenes::Instance().Load("Battle");
    ClientFrames(1);
    gauge.full = 0.34f;
    TutControl::ShieldCheck();
    EXPECT_EQ(TutControl::scene, "Battle");
    EXPECT_EQ(Shown(), std::vector<std::size_t>{TutControl::ShieldPointer});
    EXPECT_TRUE(gui->HelperWidget->IsShown());

    // A press too weak to take leaves the hint; an accepted press closes it.
    UI::PointerEventData pointer;
    // At 0.1 the gauge refuses the press, so neither pressing nor releasing may close the hint.
    gauge.full = 0.1f;
    gauge.OnPointerDown(pointer);
    gauge.OnPointerUp(pointer);
    EXPECT_EQ(Shown(), std::vector<std::size_t>{TutControl::ShieldPointer});
    gauge.full = 0.34f;
    // The hint goes on the press itself; the check comes before the release.
    gauge.OnPointerDown(pointer);
    EXPECT_TRUE(gauge.pressed);
    EXPECT_EQ(Shown(), std::vector<std::size_t>{});
    gauge.OnPointerUp(pointer);
}

// The pointer needs stage 5, an open arena window and an enlarger that is not enlarging. Each is
// changed in turn, with a frame after every change because the pointer is updated per frame.
TEST_F(TutorialTest, TheArenaPointerFollowsStageFiveWhileTheArenaWaits) {
    auto* pointer = gui->TutorialWidget->View->StepNode(Step::ArenaPointer);
    TutControl::st1 = {"G1", 5};
    ClientFrames(1);
    EXPECT_FALSE(pointer->ActiveSelf()) << "the arena window is closed";
    gui->ArenaWindow->Show();
    ClientFrames(1);
    EXPECT_TRUE(pointer->ActiveSelf());
    EXPECT_TRUE(gui->TutorialWidget->IsShown());
    gui->ArenaWindow->View->enlarger.enlarge = true;
    ClientFrames(1);
    EXPECT_FALSE(pointer->ActiveSelf());
    // The enlarger is turned back off before the stage moves to 6, so that the stage alone
    // explains the hidden pointer.
    gui->ArenaWindow->View->enlarger.enlarge = false;
    TutControl::st1 = {"G1", 6};
    ClientFrames(1);
    EXPECT_FALSE(pointer->ActiveSelf());
}

// A battle panel cell: its button on the cell, a back, an icon, and the pointer last.
Scene::Node* Cell(Scene::Node* panel) {
    // Cell carries its own button, while the HUD bars' cells have theirs on the Image child. The
    // pointer is created inactive, so seeing it active proves that TutSkill turned it on.
    auto* cell = Scene::Node::Create("Cell", panel);
    cell->AddComponent<UI::RectTransform>();
    cell->AddComponent<UI::Image>();
    cell->AddComponent<UI::Button>();
    Scene::Node::Create("Back", cell);
    Scene::Node::Create("Icon", cell);
    Scene::Node::Create("Pointer", cell)->SetActive(false);
    return cell;
}

// Two rounds stand for two battles. Nothing is cleared between them, so the use stored in round 0
// is what keeps the pointer down in round 1.
TEST_F(TutorialTest, TheFirstPotionPointerShowsUntilUsedOnceAlsoInLaterBattles) {
    for (int battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        auto* panel = Scene::Node::Create("Items");
        // typo chooses the kind of pointer, 1 for the potion and 0 for the skill. The cell is
        // added a frame later on purpose, so TutAdd has to notice cells that appear after it
        // started.
        panel->AddComponent<TutAdd>()->typo = 1;
        ClientFrames(1);
        auto* cell = Cell(panel);
        ClientFrames(2);
        auto* skill = cell->GetComponent<TutSkill>();
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->prefCheck, "first_banka");
        EXPECT_EQ(cell->Find("Pointer")->ActiveSelf(), battle == 0);
        if (battle == 0) {
            cell->GetComponent<UI::Button>()->onClick.Invoke();
            EXPECT_EQ(Device::Preferences::Shared().GetInt("first_banka"), 1);
            EXPECT_TRUE(skill->done);
            EXPECT_FALSE(cell->Find("Pointer")->ActiveSelf());
        }
        // An update after the tap must leave the pointer hidden, so hiding it once at the tap is
        // not enough.
        ClientFrames(1);
        EXPECT_FALSE(cell->Find("Pointer")->ActiveSelf());
        // Removes the whole panel, so that the next round gets a new TutSkill with done unset.
        Scene::Destroy(panel);
        ClientFrames(1);
    }
}

// One cell goes through all rows, so the pointer has to switch off and on again as conditions
// change. The final row is the first one repeated, to catch a pointer that stays hidden for good.
TEST_F(TutorialTest, TheFirstSkillPointerFollowsTheFirstLevelAndItsIcon) {
    auto* panel = Scene::Node::Create("Skills");
    panel->AddComponent<TutAdd>()->typo = 0;
    auto* cell = Cell(panel);
    ClientFrames(2);
    auto* skill = cell->GetComponent<TutSkill>();
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->first && skill->selfy);
    // An empty nextRoom on level G0L1 matches this room; a nextRoom of G0L1R2 or level G1L1 does
    // not.
    EXPECT_EQ(skill->comp, "G0L1R1");
    struct Case {
        const char* level;
        const char* next;
        bool iconShown;
        bool shown;
    };
    const std::vector<Case> cases{
        {"G0L1", "", true, true}, {"G0L1", "G0L1R2", true, false}, {"G1L1", "", true, false},
        {"G0L1", "", false, false}, {"G0L1", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.next);
        AnalyticsController::lastGlobal.levelName = c.level;
        gui->PveWidget->nextRoom = c.next;
        cell->Find("Icon")->SetActive(c.iconShown);
        ClientFrames(1);
        EXPECT_EQ(cell->Find("Pointer")->ActiveSelf(), c.shown);
        // playing has to agree with the visible state in every row, so it must also drop when the
        // pointer is hidden.
        EXPECT_EQ(skill->playing, c.shown);
    }
    // A tap finishes it; no preference is kept, so a disabled and enabled
    // pointer starts again.
    cell->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_TRUE(skill->done);
    // done is read straight after the disable, with no frame between, so the reset cannot be left
    // to an update.
    skill->SetEnabled(false);
    EXPECT_FALSE(skill->done);
}

// lo and hi are both inside the range. The rows 2, 3, 6 and 7 test each edge from both sides.
TEST_F(TutorialTest, StatCheckerShowsItsElementWithinItsStageRange) {
    auto* parent = Scene::Node::Create("Card");
    auto* element = Scene::Node::Create("Badge", parent);
    Scene::Node::Create("Other", parent);
    auto* checker = element->AddComponent<StatChecker>();
    checker->lo = 3;
    checker->hi = 6;
    struct Case {
        bool ss;
        int st1, st2;
        float alpha;
    };
    for (const auto& c : std::vector<Case>{{false, 3, 0, 1}, {false, 6, 0, 1}, {false, 7, 4, 0}, {false, 2, 4, 0},
                                           {true, 9, 4, 1}, {true, 4, 9, 0}}) {
        // With ss false the checker uses st1, with ss true st2. For st1 4 and st2 9 with ss true
        // the element must be hidden, although st1 would allow it.
        checker->ss = c.ss;
        TutControl::st1 = {"G1", c.st1};
        TutControl::st2 = {"G2", c.st2};
        ClientFrames(1);
        // The element is hidden by setting its CanvasGroup's alpha to 0, and the test relies on
        // that component having been added for it.
        EXPECT_EQ(element->GetComponent<UI::CanvasGroup>()->alpha, c.alpha) << c.ss << " " << c.st1 << " " << c.st2;
        // Badge was created first, at index 0, so index 1 shows that it was moved to the end of
        // its parent.
        EXPECT_EQ(element->SiblingIndex(), 1);
    }
}

TEST_F(TutorialTest, TheHudBarsPointAtTheirFirstCellAndTheMapBadgeFollowsTheStage) {
    // The first potion: the pointer of the item bar's first cell, until a tap.
    gui->BattleItemsWidget->Show();
    gui->BattleSkillsWidget->Show();
    ClientFrames(2);
    auto* items = gui->BattleItemsWidget->View->Content.Get();
    ASSERT_NE(items, nullptr);
    // Guards the reads of cells 0 and 1 below.
    ASSERT_GE(items->ChildCount(), 2u);
    auto* potion = items->Child(0);
    auto* skill = potion->GetComponent<TutSkill>();
    ASSERT_NE(skill, nullptr) << "the bar's TutAdd dresses its first cell";
    EXPECT_EQ(skill->prefCheck, "first_banka");
    EXPECT_EQ(items->Child(1)->GetComponent<TutSkill>(), nullptr) << "only the first";
    potion->SetActive(true);
    ClientFrames(1);
    EXPECT_TRUE(potion->Find("Pointer")->ActiveSelf());
    // Here the button is on the Image child and not on the cell, so this covers the other place
    // where TutSkill must find it.
    potion->Find("Image")->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_EQ(Device::Preferences::Shared().GetInt("first_banka"), 1) << "the cell's own button ends it";
    EXPECT_FALSE(potion->Find("Pointer")->ActiveSelf());

    // The first skill: only in the first level's first room.
    auto* first = gui->BattleSkillsWidget->View->Content->Child(0);
    ASSERT_NE(first->GetComponent<TutSkill>(), nullptr);
    first->SetActive(true);
    struct Case {
        const char* level;
        const char* next;
        bool shown;
    };
    for (const auto& c : std::vector<Case>{{"G0L1", "", true}, {"G0L1", "G0L1R2", false}, {"G1L1", "", false}}) {
        // Level and room are both set in every row, since the static level name would otherwise
        // carry over.
        AnalyticsController::lastGlobal.levelName = c.level;
        gui->PveWidget->nextRoom = c.next;
        ClientFrames(1);
        EXPECT_EQ(first->Find("Pointer")->ActiveSelf(), c.shown) << c.level << " " << c.next;
    }

    // The map button's badge stays up through the tutorial's stages.
    auto* badge = gui->MapWidget->View->GetNode()->Find("Tutor");
    ASSERT_NE(badge, nullptr);
    // Stages 1 and 7 are the first and last that show the badge; 0 and 8 lie just outside and give
    // alpha 0.
    for (const auto& [stage, alpha] : std::vector<std::pair<int, float>>{{0, 0}, {1, 1}, {7, 1}, {8, 0}}) {
        TutControl::st1 = {"G1", stage};
        ClientFrames(1);
        EXPECT_EQ(badge->GetComponent<UI::CanvasGroup>()->alpha, alpha) << stage;
    }
}

}  // namespace

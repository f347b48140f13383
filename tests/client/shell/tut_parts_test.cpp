// The tutorial's components on the sample templates and game data: a step's
// shrinking button, the battle pointers and the stage-bound elements,
// stepped at the client's 30 frames per second.

#include "client/battle/pve_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/shell/arena_building_controller.h"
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
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/tutorial_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Step = Widgets::TutorialWidgetView;
using TutorialTest = TutorialFixture;

// The waits add up: the scale is untouched at 0.9 s, partway at 1.1 s and exactly 1 at 1.4 s, so
// the shrink starts about a second in and is over within roughly 0.4 s more.
TEST_F(TutorialTest, AStepButtonShrinksAfterASecondThenTakesItsAction) {
    TutControl::scene = "Lobby";
    int chestsPressed = 0;
    gui->ChestsWidget->View->ArenaButton->onClick.AddListener([&] { ++chestsPressed; });
    // Only G0 is sent. With totalChestsOpened absent, the Chests step comes up just as it would
    // for no chests opened.
    TutControl::DoReceive({{"G0", 4}});
    auto* button = gui->TutorialWidget->View->StepNode(Step::Chests)->Find("Button");
    const float start = button->LocalScale().x;
    // A start scale above 1 is needed, or the later checks would have no shrink to observe.
    ASSERT_GT(start, 1);
    Seconds(0.9);
    EXPECT_FLOAT_EQ(button->LocalScale().x, start);
    Seconds(0.2);
    EXPECT_LT(button->LocalScale().x, start);
    EXPECT_GT(button->LocalScale().x, 1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(button->LocalScale().x, 1);
    // One tap must do three things: store lobby_time 1, hide its own step, and pass the press on
    // to the chests widget's ArenaButton, where the listener counts it.
    button->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_EQ(Device::Preferences::Shared().GetInt("lobby_time"), 1);
    EXPECT_FALSE(gui->TutorialWidget->View->StepNode(Step::Chests)->ActiveSelf());
    EXPECT_EQ(chestsPressed, 1);

    // The abilities step presses the building, with its finger shown until then.
    TutControl::DoReceive({{"G0", 3}});
    // lobby_time is already 1 at this point and does not hold back the abilities step, which G0 3
    // selects.
    auto* abilities = gui->TutorialWidget->View->StepNode(Step::AbilitiesStep)->Find("Button");
    Seconds(1.5);
    EXPECT_TRUE(abilities->Find("Finger")->ActiveSelf());
    // The press has to reach the building itself, so its click counter rises by one and the
    // abilities window opens.
    abilities->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_FALSE(abilities->Find("Finger")->ActiveSelf());
    EXPECT_EQ(town->Abilities->clicks, 1);
    EXPECT_TRUE(gui->AbilitiesWindow->IsShown());
}

// A battle panel cell: its button on the cell, a back, an icon, and the pointer last.
Scene::Node* Cell(Scene::Node* panel) {
    // The button sits on the cell itself, unlike the HUD bars' cells, where it is on a child named
    // Image. The pointer starts inactive, so a visible one was switched on by the code under test.
    auto* cell = Scene::Node::Create("Cell", panel);
    cell->AddComponent<UI::RectTransform>();
    cell->AddComponent<UI::Image>();
    cell->AddComponent<UI::Button>();
    Scene::Node::Create("Back", cell);
    Scene::Node::Create("Icon", cell);
    Scene::Node::Create("Pointer", cell)->SetActive(false);
    return cell;
}

// Each round builds a new panel, cell and TutSkill, so what links the two is the stored
// first_banka preference. Clearing preferences between the rounds would make the second one show
// the pointer again.
TEST_F(TutorialTest, TheFirstPotionPointerShowsUntilUsedOnceAlsoInLaterBattles) {
    for (int battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        auto* panel = Scene::Node::Create("Items");
        // typo 1 gives the potion pointer and typo 0 the skill pointer. TutAdd runs a frame on an
        // empty panel first, so it must also dress a cell that arrives later.
        panel->AddComponent<TutAdd>()->typo = 1;
        ClientFrames(1);
        auto* cell = Cell(panel);
        ClientFrames(2);
        auto* skill = cell->GetComponent<TutSkill>();
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->prefCheck, "first_banka");
        // Round 0 has no stored use and shows the pointer; round 1 finds first_banka at 1 and
        // keeps it hidden.
        EXPECT_EQ(cell->Find("Pointer")->ActiveSelf(), battle == 0);
        if (battle == 0) {
            cell->GetComponent<UI::Button>()->onClick.Invoke();
            EXPECT_EQ(Device::Preferences::Shared().GetInt("first_banka"), 1);
            EXPECT_TRUE(skill->done);
            EXPECT_FALSE(cell->Find("Pointer")->ActiveSelf());
        }
        // One more frame proves that the per-frame update does not bring back a pointer the tap
        // has hidden.
        ClientFrames(1);
        EXPECT_FALSE(cell->Find("Pointer")->ActiveSelf());
        Scene::Destroy(panel);
        ClientFrames(1);
    }
}

// The rows share one cell and run in order. The last repeats the first, after three hidden states,
// to show that the pointer comes back once its conditions hold again.
TEST_F(TutorialTest, TheFirstSkillPointerFollowsTheFirstLevelAndItsIcon) {
    auto* panel = Scene::Node::Create("Skills");
    panel->AddComponent<TutAdd>()->typo = 0;
    auto* cell = Cell(panel);
    ClientFrames(2);
    auto* skill = cell->GetComponent<TutSkill>();
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(skill->first && skill->selfy);
    // The pointer belongs to one room. With level G0L1 an empty nextRoom counts as that room,
    // while G0L1R2 does not.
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
        // The icon is the third condition: with level and room both right, a hidden icon still
        // keeps the pointer down.
        cell->Find("Icon")->SetActive(c.iconShown);
        ClientFrames(1);
        EXPECT_EQ(cell->Find("Pointer")->ActiveSelf(), c.shown);
        EXPECT_EQ(skill->playing, c.shown);
    }
    // A tap finishes it; no preference is kept, so a disabled and enabled
    // pointer starts again.
    cell->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_TRUE(skill->done);
    // No frame runs between the disable and the check, so done has to be cleared by the disabling
    // itself.
    skill->SetEnabled(false);
    EXPECT_FALSE(skill->done);
}

// Both ends of the range count: with lo 3 and hi 6, stages 3 and 6 show the element while 2 and 7
// hide it.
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
        // ss picks the stage to compare: false reads st1, true reads st2. The stage not in use is
        // often set to the opposite result, as in st1 9 with st2 4, so reading the wrong one
        // fails.
        checker->ss = c.ss;
        TutControl::st1 = {"G1", c.st1};
        TutControl::st2 = {"G2", c.st2};
        ClientFrames(1);
        // Hiding works through the alpha of a CanvasGroup that the test never adds itself; the
        // node stays active.
        EXPECT_EQ(element->GetComponent<UI::CanvasGroup>()->alpha, c.alpha) << c.ss << " " << c.st1 << " " << c.st2;
        // Badge was created before Other and so began at index 0. Index 1 means that the checker
        // moved it behind its sibling.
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
    // Two cells are needed, because the second is read below to show that it gets no TutSkill.
    ASSERT_GE(items->ChildCount(), 2u);
    auto* potion = items->Child(0);
    auto* skill = potion->GetComponent<TutSkill>();
    ASSERT_NE(skill, nullptr) << "the bar's TutAdd dresses its first cell";
    EXPECT_EQ(skill->prefCheck, "first_banka");
    EXPECT_EQ(items->Child(1)->GetComponent<TutSkill>(), nullptr) << "only the first";
    potion->SetActive(true);
    ClientFrames(1);
    EXPECT_TRUE(potion->Find("Pointer")->ActiveSelf());
    // In the real bar the button is on the Image child, so the pointer has to listen there as well
    // as on a cell that carries its own button.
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
        // levelName is static state and nextRoom lives in the widget, so each row sets both and
        // takes nothing from the row before.
        AnalyticsController::lastGlobal.levelName = c.level;
        gui->PveWidget->nextRoom = c.next;
        ClientFrames(1);
        EXPECT_EQ(first->Find("Pointer")->ActiveSelf(), c.shown) << c.level << " " << c.next;
    }

    // The map button's badge stays up through the tutorial's stages.
    auto* badge = gui->MapWidget->View->GetNode()->Find("Tutor");
    ASSERT_NE(badge, nullptr);
    // The stages step over both edges of the range: 1 and 7 show the badge, 0 and 8 hide it.
    for (const auto& [stage, alpha] : std::vector<std::pair<int, float>>{{0, 0}, {1, 1}, {7, 1}, {8, 0}}) {
        TutControl::st1 = {"G1", stage};
        ClientFrames(1);
        EXPECT_EQ(badge->GetComponent<UI::CanvasGroup>()->alpha, alpha) << stage;
    }
}

}  // namespace

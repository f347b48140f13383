// The battle HUD on the sample templates and game data: what a bar's cell
// shows, what a tap sends over the client's connection (decoded at the far
// end as the server decodes it), the cooldown rules and their display, and
// the ultimate button's stance.

#include "client/battle/battle_timer_widget.h"
#include "client/battle/movable.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "platform/media/joystick.h"
#include "tests/support/battle_hud.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Widgets::UsableElementWidgetView;
using BattleHudTest = BattleHudFixture;

// The skills bar's joystick, as its template places it.
Movable* Stick() {
    // Looks the node up anew on each call and gives null if the template has no such node, so the
    // tests assert the result before using it.
    auto* node = App::GUI()->BattleSkillsWidget->ViewNode()->Find("Joystick");
    return node ? node->GetComponent<Movable>() : nullptr;
}

}  // namespace

// Fills an emptied bar with one usable and counts the visible cells: one when the usable can be
// used and is owned, none otherwise.
TEST_F(BattleHudTest, ACellShowsOnlyUsablesWithAnActiveDefinitionAndAnIcon) {
    Item(3, 43);  // a self potion
    Item(4, 60);  // its item-type skill is passive
    struct Case {
        const char* name;
        bool itemBar;
        int id, amount;
        bool shown;
        std::string label;  // "": no amount shown
    };
    const std::vector<Case> cases{
        {"an active skill", false, 5, 1, true, ""},
        {"a passive skill", false, 21, 1, false, ""},
        {"an unknown skill", false, 999, 1, false, ""},
        {"two potions", true, 3, 2, true, "2"},
        {"one potion", true, 3, 1, true, ""},
        {"none left", true, 3, 0, false, ""},
        {"a passive item skill", true, 4, 1, false, ""},
        {"an empty slot", true, 9, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bar = c.itemBar ? items : skills;
        // The bar is cleared and a frame passes, so a cell left from the case before is not
        // counted as this one's.
        bar->Clear();
        Step();
        bar->SetSkill(c.id, c.amount);
        const auto cells = Shown(bar);
        ASSERT_EQ(cells.size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        EXPECT_EQ(cells[0]->ID, c.id);
        auto* amount = cells[0]->View->AmountText.Get();
        // No amount may mean either that the cell has no text or that the text is hidden. An
        // amount of 1 counts as no label; 2 is written out.
        if (c.label.empty()) {
            EXPECT_TRUE(!amount || !amount->GetNode()->ActiveSelf());
        } else {
            ASSERT_NE(amount, nullptr);
            EXPECT_TRUE(amount->GetNode()->ActiveSelf());
            EXPECT_EQ(amount->text, c.label);
        }
    }
    // The potion's skill drives the held and automatic use.
    items->SetSkill(3, 1);
    // The cell's ID is the item's, 3, while over holds the number of the skill behind it, 6, which
    // is what the automatic use goes by.
    EXPECT_EQ(Shown(items)[0]->View->over, 6);
}

// Follows the order of the cells through filling, growing and clearing. An ID of 0 marks a free
// cell.
TEST_F(BattleHudTest, ThebarTakesTheFirstFreeOrSameCellAndGrowsByOne) {
    for (int id : {5, 23, 17, 19}) skills->SetSkill(id, 1);
    // Four ids fit into four cells; the fifth below finds none free and adds a single one.
    ASSERT_EQ(skills->elements.size(), 4u);
    skills->SetSkill(20, 1);
    ASSERT_EQ(skills->elements.size(), 5u);
    EXPECT_EQ(skills->elements[4]->ID, 20);
    // The added cell must also hang under the content node, or it would exist in the list without
    // being shown in the bar.
    EXPECT_EQ(skills->View->Content->ChildCount(), 5u);
    // Freeing the first cell: a later 17 is shown there as well and both
    // follow its setters; ClearSkill takes only the first.
    skills->ClearSkill(5);
    // The cells now hold free, 23, 17, 19, 20. The search stops at the first cell that is free or
    // already holds 17, which is index 0, before it reaches the 17 at index 2.
    skills->SetSkill(17, 1);
    EXPECT_EQ(skills->elements[0]->ID, 17);
    EXPECT_EQ(skills->elements[2]->ID, 17);
    // Unlike the search for a cell, a cooldown reaches each cell with the id, so both copies of 17
    // end at the same time.
    skills->SetCooldown(17, 0, 4, false);
    EXPECT_GT(skills->elements[0]->View->cooldownEndTime, 0);
    EXPECT_EQ(skills->elements[0]->View->cooldownEndTime, skills->elements[2]->View->cooldownEndTime);
    skills->ClearSkill(17);
    EXPECT_EQ(skills->elements[0]->ID, 0);
    EXPECT_EQ(skills->elements[2]->ID, 17);
}

// A tap either sends a command at once or, when a target is needed and none is there, leaves the
// selection open until a unit is reported. In the sent lines a target of 0 means no unit was
// named.
TEST_F(BattleHudTest, ATapSendsAtOnceOrSelectsByTheUsablesTargets) {
    Item(3, 43);  // self and instant
    Item(6, 46);  // an enemy-targeted item skill
    struct Case {
        const char* name;
        bool itemBar;
        int id;
        bool enemy;  // an enemy stands in the scene
        std::vector<std::string> sent;
        bool selecting;
    };
    // For a usable that takes a point or an enemy, the enemy wins when one is there, and without
    // one the point is sent. A usable that needs an enemy sends nothing and waits.
    const std::vector<Case> cases{
        {"self only", false, 44, true, {"Skill 44 -> 0"}, false},
        {"instantly", false, 15, true, {"Skill 15 -> 0"}, false},
        {"a point", false, 46, true, {"Point 46 at 0,0"}, false},
        {"an enemy picked at once", false, 5, true, {"Skill 5 -> 7"}, false},
        {"no enemy to pick", false, 5, false, {}, true},
        {"point or enemy: the enemy", false, 40, true, {"Skill 40 -> 7"}, false},
        {"point or enemy without one", false, 40, false, {"Point 40 at 0,0"}, false},
        {"a self potion", true, 3, true, {"Item 3 -> 0"}, false},
        {"an enemy potion", true, 6, true, {"Item 6 -> 7"}, false},
    };
    Unit(1, 0, -3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the hero, the first unit in the list, and drops the figures of the case before, so
        // that a case without an enemy really has none.
        visuals->Units.resize(1);
        std::shared_ptr<Entites::EntityVisualizer> enemy;
        if (c.enemy) enemy = Unit(7, 2, 3);
        auto ally = Unit(8, 1, 0);
        // Drops a target picked in an earlier case, so each case has to find its own.
        input->target.reset();
        auto* bar = c.itemBar ? items : skills;
        bar->Clear();
        bar->SetSkill(c.id, 1);
        Step();
        ASSERT_EQ(Shown(bar).size(), 1u);
        ASSERT_TRUE(Tap(Shown(bar)[0]));
        // Compares the whole list, so an extra command fails as well as a missing one.
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(bar->allowSelectTarget, c.selecting);
        // An open selection keeps the enemies tinted until one is tapped.
        EXPECT_FALSE(ally->VisualizerController->outlined);
        if (c.selecting) {
            // The bar has switched the input over to picking a unit. The test then plays the
            // input's part: a new enemy appears and is reported as tapped.
            EXPECT_EQ(input->TargetType, Managers::Input::Type::Target);
            enemy = Unit(9, 2, 4);
            input->OnUnitSelected.Invoke(9);
            // Sending a skill also fills the joystick's lock, which keeps the hero from walking
            // for a short time.
            EXPECT_FLOAT_EQ(Movable::canUse, Movable::canUseMax);
            EXPECT_EQ(Sent(), std::vector<std::string>{"Skill 5 -> 9"});
            EXPECT_FALSE(skills->allowSelectTarget);
        }
        if (enemy) {
            EXPECT_FALSE(enemy->VisualizerController->outlined);
        }
        // Whichever way the case went, the input must be back in its resting mode, or later taps
        // on the scene would still be taken for a choice of target.
        EXPECT_EQ(input->TargetType, Managers::Input::Type::None);
    }
    // Without a selection a reported unit or point sends nothing.
    input->OnUnitSelected.Invoke(7);
    input->OnPointSelected.Invoke({1, 1});
    EXPECT_TRUE(Sent().empty());
}

// Opens a selection in two ways, by a tap that finds no enemy and by a recharge, and checks that
// the usable is remembered while it is open.
TEST_F(BattleHudTest, ASelectionLeftOpenTintsTheEnemiesAndARechargeReopensIt) {
    Unit(1, 0, -3);
    skills->SetSkill(5, 1);
    Step();
    // The local pointer keeps the figure alive while it is off the list, so the same enemy can be
    // put back later.
    auto enemy = Unit(7, 2, 3);
    // The enemy is out of reach of the forced pick: not yet in the scene's list.
    visuals->Units.pop_back();
    ASSERT_TRUE(Tap(Shown(skills)[0]));
    EXPECT_TRUE(Sent().empty());
    visuals->Units.push_back(enemy);
    // Closes the selection left open by the first tap, so the second tap starts a new one and
    // finds the enemy that is now back in the list.
    skills->ClearSelect();
    ASSERT_TRUE(Tap(Shown(skills)[0]));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Skill 5 -> 7"});

    // The recharge reopens the selection for the same usable: a unit or a
    // point reported next gets it.
    skills->SkillRecharge(5);
    EXPECT_TRUE(skills->allowSelectTarget);
    input->OnUnitSelected.Invoke(7);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Skill 5 -> 7"});
    // The unit picked above closed the selection, so it takes another recharge to open it for a
    // point.
    skills->SkillRecharge(5);
    visuals->InvertScene = true;
    input->OnPointSelected.Invoke({1.234f, -0.505f});
    // Points are sent in hundredths, cut toward zero, with x negated in an inverted scene: 1.234
    // becomes -123.4 and then -123, and -0.505 becomes -50.5 and then -50.
    EXPECT_EQ(Sent(), std::vector<std::string>{"Point 5 at -123,-50"});
    visuals->InvertScene = false;
}

// Each step works on the cooldown left by the one before, so the order of the list matters and a
// new step changes what the later ones must expect.
TEST_F(BattleHudTest, TheCooldownRulesKeepTheLaterEndExceptOverAGlobalCooldown) {
    skills->SetSkill(5, 1);
    auto* view = skills->elements[0]->View.Get();
    // Taken once for all the steps. No frame runs in between, so the clock stands still and the
    // times can be compared closely.
    const float now = Engine::Instance().TimeF();
    struct Step_ {
        const char* name;
        std::function<void()> call;
        float start, end;  // relative to now
    };
    // The last argument picks the meaning of the number before it. With false it is the end of the
    // cooldown, counted from now; with true it is an amount taken off the end: 6 - 2 = 4, while 8
    // - 50 would fall before the start and stops there, at 1.
    const std::vector<Step_> steps{
        {"a global cooldown on a free cell", [&] { skills->SetGlobalCooldown(0, 1); }, 0, 1},
        {"a skill cooldown replaces a global one", [&] { skills->SetCooldown(5, 0, 0.5f, false); }, 0, 0.5f},
        {"a longer one replaces it", [&] { skills->SetCooldown(5, 0, 6, false); }, 0, 6},
        {"a shorter one does not", [&] { skills->SetCooldown(5, 0, 3, false); }, 0, 6},
        {"nor does a global one", [&] { skills->SetGlobalCooldown(0, 2); }, 0, 6},
        {"a reduction shortens the end", [&] { skills->SetCooldown(5, 0, 2, true); }, 0, 4},
        {"a started one in the future", [&] { skills->SetCooldown(5, 1, 8, false); }, 1, 8},
        {"a reduction past the start stops at it", [&] { skills->SetCooldown(5, 0, 50, true); }, 1, 1},
        {"another cell's id changes nothing", [&] { skills->SetCooldown(23, 0, 9, false); }, 1, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.call();
        EXPECT_NEAR(view->CooldownStartTime - now, s.start, 1e-4);
        EXPECT_NEAR(view->cooldownEndTime - now, s.end, 1e-4);
    }
    // A free cell followed the global cooldown only.
    EXPECT_NEAR(skills->elements[1]->View->cooldownEndTime - now, 2, 1e-4);
}

// Follows a cooldown of 1 s from full to empty, then checks the other way a cell can be covered:
// blocked input, which fills the sweep completely and shows no arrow.
TEST_F(BattleHudTest, TheSweepFillsFallsToZeroAndShowsReadyUnlessInputIsBlocked) {
    Item(3, 43);
    skills->SetSkill(5, 1);
    items->SetSkill(3, 1);
    auto* cell = skills->elements[0].get();
    auto* view = cell->View.Get();
    skills->SetCooldown(5, 0, 1, false);
    Step();
    // One frame has passed, so the fill is about 1 - 0.033 = 0.967.
    EXPECT_GT(view->CooldownImage->fillAmount, 0.9f);
    EXPECT_TRUE(view->arrowCD->ActiveSelf());
    EXPECT_NE(CellDump(cell).find("color=(0.65,0.65,0.65,1.00)"), std::string::npos);
    Run(0.5f);
    // With the frame stepped before, about 0.53 s have passed and the fill is near 0.47, inside
    // the tolerance.
    EXPECT_NEAR(view->CooldownImage->fillAmount, 0.5f, 0.05f);
    Run(0.6f);
    // Exactly 0 and not just close to it: the cell sets the fill and the end time to 0 once the
    // cooldown is over.
    EXPECT_EQ(view->CooldownImage->fillAmount, 0.0f);
    EXPECT_TRUE(view->CDready->ActiveSelf());
    EXPECT_FALSE(view->arrowCD->ActiveSelf());
    EXPECT_EQ(view->cooldownEndTime, 0.0f);

    struct Case {
        const char* name;
        bool waiting, outOfBattle;
        bool pressable;
    };
    const std::vector<Case> cases{
        {"free", false, false, true},
        {"waiting for the start", true, false, false},
        {"out of battle, usable there", false, true, true},
    };
    // The cooldown is already over, so the two static flags alone decide whether the button can be
    // pressed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsableElementWidgetView::WaitingForSrart = c.waiting;
        UsableElementWidgetView::OutOfBattle = c.outOfBattle;
        Step();
        EXPECT_EQ(view->Button->IsInteractable(), c.pressable);
        EXPECT_EQ(view->CooldownImage->fillAmount, c.pressable ? 0.0f : 1.0f);
        if (!c.pressable) {
            EXPECT_FALSE(view->arrowCD->ActiveSelf());
        }
    }
    UsableElementWidgetView::WaitingForSrart = false;
    UsableElementWidgetView::OutOfBattle = true;
    // The case above found the cell usable out of battle; with this permission taken away the same
    // state blocks it.
    view->CanUseInOutOfBattle = false;
    Step();
    EXPECT_FALSE(view->Button->IsInteractable());
}

// Selecting a cell in the skills bar enlarges it and pushes its neighbours' images aside; the
// items bar must keep its size in the same situation.
TEST_F(BattleHudTest, OnlyTheSkillsBarScalesTheSelectedCell) {
    Item(6, 46);
    for (int id : {5, 23, 17}) skills->SetSkill(id, 1);
    items->SetSkill(6, 1);
    Step();
    skills->View->SelectOne(23);
    const float dlt = skills->View->dlt;
    // If dlt were 0 the checks on the shifted images would pass without any shift.
    ASSERT_GT(dlt, 0);
    auto* content = skills->View->Content.Get();
    EXPECT_FLOAT_EQ(content->Child(1)->LocalScale().x, 1.1f);
    EXPECT_FLOAT_EQ(content->Child(0)->LocalScale().x, 1.0f);
    // The image inside the cell moves, not the cell itself: left of the selected one by -dlt,
    // right of it by dlt.
    EXPECT_FLOAT_EQ(content->Child(0)->Find("Image")->LocalPosition().x, -dlt);
    EXPECT_FLOAT_EQ(content->Child(2)->Find("Image")->LocalPosition().x, dlt);
    skills->ClearSelect();
    EXPECT_FLOAT_EQ(content->Child(1)->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(content->Child(0)->Find("Image")->LocalPosition().x, 0);

    Unit(1, 0, -3);
    // No enemy is in the scene, so this tap leaves the selection open, the state in which a cell
    // of the skills bar would be enlarged.
    ASSERT_TRUE(Tap(Shown(items)[0]));
    EXPECT_TRUE(items->allowSelectTarget);
    EXPECT_FLOAT_EQ(items->View->Content->Child(0)->LocalScale().x, 1.0f);
}

// MarkSkill takes the id and the seconds to show the mark; HighlightSkill takes a mode that lasts
// until another one is set.
TEST_F(BattleHudTest, AMarkShowsForItsTimeAndAHighlightPicksOneMark) {
    skills->SetSkill(5, 1);
    Step();
    auto* view = skills->elements[0]->View.Get();
    skills->MarkSkill(5, 1);
    EXPECT_TRUE(view->Marker->ActiveSelf());
    EXPECT_TRUE(view->MarkerBack->ActiveSelf());
    // A tenth of a second past the mark's time of 1 s.
    Run(1.1f);
    EXPECT_FALSE(view->Marker->ActiveSelf());
    struct Case {
        int mode;
        bool using_, next, range;
    };
    // The modes run one after another on the same cell, so each must also turn off the mark of the
    // one before, and 0 turns off all three.
    for (const Case& c : std::vector<Case>{{1, true, false, false}, {2, false, true, false}, {3, false, false, true},
                                           {0, false, false, false}}) {
        SCOPED_TRACE(c.mode);
        skills->HighlightSkill(5, c.mode);
        EXPECT_EQ(view->usingSkl->ActiveSelf(), c.using_);
        EXPECT_EQ(view->nextSkl->ActiveSelf(), c.next);
        EXPECT_EQ(view->rangeSkl->ActiveSelf(), c.range);
    }
}

// Holding the button drains the gauge and the stance ends by itself when the energy runs out. The
// server is told of changes only, so most of the checks are about what is sent and when.
TEST_F(BattleHudTest, TheUltimateButtonHoldsTheStanceWhileItsEnergyLasts) {
    gui->UltimateSkillWidget->Show();
    Step();
    auto* button = gui->UltimateSkillWidget->View.Get();
    ASSERT_NE(button, nullptr);
    // Shown again: the gauge starts empty, so a press is ignored, yet its
    // release still ends the stance.
    EXPECT_FLOAT_EQ(button->full, 0.02f / 30);
    // One frame has passed since it was shown: 0.02 a second gives 0.02 / 30, about 0.0007.
    UI::PointerEventData pointer;
    button->OnPointerDown(pointer);
    button->OnPointerUp(pointer);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Ultimate false"});

    // Filled by hand, since regaining a full gauge at 0.02 a second would take 50 s.
    button->full = 1;
    button->OnPointerDown(pointer);
    EXPECT_TRUE(button->glow->ActiveSelf());
    EXPECT_EQ(Sent(), std::vector<std::string>{"Ultimate true"});
    Run(1);
    EXPECT_FLOAT_EQ(button->GetNode()->LocalScale().x, 1.25f);
    // 0.98 of energy at 0.16 a second: about 6.1 s in all.
    Run(4.9f);
    EXPECT_TRUE(button->pressed);
    // While the stance is held nothing more is sent; the start was reported once.
    EXPECT_TRUE(Sent().empty());
    // The button has now been held for 1 + 4.9 + 0.4 = 6.3 s, past the 6.1 s that the energy
    // lasts. The finger is still down, so the button itself ends the stance and reports it.
    Run(0.4f);
    EXPECT_FALSE(button->pressed);
    EXPECT_FALSE(button->glow->ActiveSelf());
    EXPECT_EQ(Sent(), std::vector<std::string>{"Ultimate false"});
    // 7.5 s of regain before the next press; 7 s are not enough.
    Run(7);
    // About 0.2 s of the last run and these 7 s make 7.2 s of regain, short of 7.5, so the press
    // is ignored. The next 0.6 s bring it to 7.8.
    button->OnPointerDown(pointer);
    EXPECT_FALSE(button->pressed);
    Run(0.6f);
    button->OnPointerDown(pointer);
    EXPECT_TRUE(button->pressed);
    button->OnPointerUp(pointer);
    // The press that came too early sent nothing, or a third line would stand here.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Ultimate true", "Ultimate false"}));

    // The start countdown covers the button and ignores presses.
    button->full = 1;
    UsableElementWidgetView::WaitingForSrart = true;
    Step();
    EXPECT_TRUE(button->blocky->ActiveSelf());
    // The gauge is full, so the countdown is the one reason left to ignore this press.
    button->OnPointerDown(pointer);
    EXPECT_FALSE(button->pressed);
    UsableElementWidgetView::WaitingForSrart = false;
    Step();
    EXPECT_FALSE(button->blocky->ActiveSelf());
    EXPECT_FALSE(button->arrowCD->ActiveSelf());
}

// Checks that the template links the control that moves the knob with the component that walks the
// hero, since the second reads what the first writes.
TEST_F(BattleHudTest, TheSkillsBarCarriesTheJoystickWiredToItsControl) {
    Movable* movable = Stick();
    ASSERT_NE(movable, nullptr);
    for (const auto* part : {&movable->control, &movable->center, &movable->joy, &movable->iniPos, &movable->joystFake})
        EXPECT_TRUE(*part);
    // The time between two position reports, on which the next test's count of ten in 3 s rests.
    EXPECT_FLOAT_EQ(movable->tmMax, 0.3f);
    auto* control = movable->control->GetComponent<Media::Joystick>();
    ASSERT_NE(control, nullptr);
    // Both components must point at the same two nodes: the push is the offset of joy from center,
    // so a knob of another node would turn without moving the hero.
    EXPECT_EQ(control->base.Get(), movable->center.Get());
    EXPECT_EQ(control->knob.Get(), movable->joy.Get());
    // A full push puts the knob a radius away from the base.
    control->SetDirection({1, 0});
    EXPECT_NEAR((movable->joy->Position() - movable->center->Position()).x, control->radius, 1e-3);
    // The rest spot takes touches only once the start countdown is over.
    auto* rest = movable->iniPos->GetComponent<UI::Image>();
    ASSERT_NE(rest, nullptr);
    for (bool waiting : {true, false}) {
        UsableElementWidgetView::WaitingForSrart = waiting;
        Step();
        EXPECT_EQ(rest->raycastTarget, !waiting);
    }
    // No direction puts the knob back on its base, so the hero is not left walking.
    control->SetDirection({});
}

// Sets the knob's offset directly and measures the hero's way. The speed does not grow with the
// push: offsets of 10 and 30 both give 7.5 units in a second, and below 10 nothing moves.
TEST_F(BattleHudTest, TheJoystickWalksTheHeroInsideTheBandsAndReportsEveryThreeTenths) {
    auto hero = Unit(1, 0, 0);
    Movable* movable = Stick();
    ASSERT_NE(movable, nullptr);
    struct Case {
        const char* name;
        Scene::Vec2 offset;
        Scene::Vec2 start;
        float dx, dy;  // after 1 s
    };
    // An offset is the knob's distance from its base, start is where the hero stands, and the last
    // two numbers are the way covered, not the place reached.
    const std::vector<Case> cases{
        {"an offset of exactly 10 walks", {10, 0}, {0, 0}, 7.5f, 0},
        {"an offset below 10 stays", {9.9f, 0}, {0, 0}, 0, 0},
        {"right at 7.5 a second", {30, 0}, {0, 0}, 7.5f, 0},
        // A quarter unit a frame: the last step inside the band ends at 2.
        {"up stops at the band", {0, 30}, {0, 0}, 0, 2.0f},
        {"outside the band only back in", {30, 0}, {11, 0}, 0, 0},
        {"back in from outside", {-30, 0}, {11, 0}, -7.5f, 0},
        {"no way back in vertically", {0, -30}, {0, 2.5f}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movable->joy->SetPosition(movable->center->Position() + Scene::Vec3{c.offset.x, c.offset.y, 0});
        Sent();
        // The same hero serves all the cases, so its place is set anew and the distance below is
        // taken from there.
        hero->Root->SetPosition({c.start.x, c.start.y, 0});
        Run(1);
        const auto at = hero->Root->Position();
        EXPECT_NEAR(at.x - c.start.x, c.dx, 0.05f);
        EXPECT_NEAR(at.y - c.start.y, c.dy, 0.05f);
        EXPECT_TRUE(movable->control->ActiveSelf());
    }
    // Held for 3 s at 30 frames a second: ten reports and a joystick line
    // for every frame that moved the hero.
    hero->Root->SetPosition({-10, 0, 0});
    // Pushed to the right from x -10, which leaves a long way to walk before the band ends.
    movable->joy->SetPosition(movable->center->Position() + Scene::Vec3{30, 0, 0});
    Sent(true);
    Run(3);
    const auto sent = Sent(true);
    // 3 s at one report every 0.3 s make ten; one more or less depends on where the timer stood at
    // the start.
    const auto moves = std::count(sent.begin(), sent.end(), "SyncMoveCommand");
    EXPECT_GE(moves, 9);
    EXPECT_LE(moves, 11);
    // 3 s have 90 frames. At a quarter unit each, 80 frames cover 20 units, from -10 to 10, so
    // frames that no longer move the hero are allowed for.
    EXPECT_GE(std::count(sent.begin(), sent.end(), "SyncJoystCommand"), 80);
    // A used skill blocks the stick for its lock time.
    Movable::canUse = Movable::canUseMax;
    const float x = hero->Root->Position().x;
    Run(0.4f);
    EXPECT_EQ(hero->Root->Position().x, x);
}

TEST_F(BattleHudTest, AFrozenOrCagedHeroStandsAndAWindowOverTheBattleTakesTheStickAway) {
    using Floor = VisualCodes::FloorSpineEffects;
    using P = VisualCodes::ParticleEffects;
    Movable* movable = Stick();
    ASSERT_NE(movable, nullptr);
    auto& gui = *App::GUI();
    // The screen fade's overlay with its cover clear (this fixture's
    // overlay has no view: its screen switches commit at once).
    Scene::Node* overlay = Scene::Node::Create("Overlayer");
    auto* fade = Scene::Node::Create("Fadero", overlay)->AddComponent<UI::CanvasGroup>();
    fade->alpha = 0;
    // Gives the shared overlay window a view for this test alone. It is taken away again at the
    // end, before the nodes behind it are destroyed.
    gui.OverlayerWindow->View = overlay->AddComponent<Windows::OverlayerWindowView>();
    ASSERT_NE(fade, nullptr);
    struct Case {
        const char* name;
        std::function<void(Entites::EntityVisualizer&)> set;
        std::function<void()> undo;
        bool walks;
        const char* start;  // the body's animation before the push
        const char* look;   // and a second into it
        bool covered;
    };
    // The effects of the frozen and caged cases need no undo, because they go with the hero of
    // that case. Windows and the cover are shared and have to be put back. The last two cover
    // cases show that 0.2 takes the stick away and 0.1 does not.
    const std::vector<Case> cases{
        {"free", [](auto&) {}, [] {}, true, "Idle", "Run", false},
        {"frozen", [](auto& u) { u.ShowParticleEffect(P::Frozen, true, 0); }, [] {}, false, "Run", "Idle", false},
        // Held on the floor, the hero keeps its look.
        {"caged", [](auto& u) { u.ShowFloorSpineEffect(Floor::cage01, false, true, false, 0); }, [] {}, false, "Idle",
         "Idle", false},
        {"the round-finish window", [&](auto&) { gui.BattleFinishRoundWindow->Show(); },
         [&] { gui.BattleFinishRoundWindow->Close(); }, false, "Run", "Run", true},
        {"the tournament window", [&](auto&) { gui.Tournament->Show(); }, [&] { gui.Tournament->Close(); }, false,
         "Run", "Run", true},
        {"the screen fade's cover", [&](auto&) { fade->alpha = 0.2f; }, [&] { fade->alpha = 0; }, false, "Run", "Run",
         true},
        {"a cover at 0.1", [&](auto&) { fade->alpha = 0.1f; }, [&] { fade->alpha = 0; }, true, "Idle", "Run", false},
    };
    // A new id and a new hero for each case, so that no effect is carried over.
    std::int16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visuals->Units.clear();
        // Centred before the new hero gets its first frame, or the push of the last case would
        // already move it.
        movable->joy->SetPosition(movable->center->Position());
        auto hero = Unit(id++, 0, 0);
        Step();
        ASSERT_NE(hero->skeletonAnimation.Get(), nullptr);
        // Starting from Run shows whether the body is changed to Idle, as when frozen, or left as
        // it was, as under a window.
        hero->skeletonAnimation->state.SetAnimation(0, c.start, true);
        c.set(*hero);
        movable->joy->SetPosition(movable->center->Position() + Scene::Vec3{30, 0, 0});
        Run(1);
        EXPECT_EQ(hero->Root->Position().x != 0, c.walks);
        // Looks for the name at the very start of the body's description, where position 0 means
        // it begins with it.
        EXPECT_EQ(Body(*hero).find(c.look), 0u) << Body(*hero);
        EXPECT_EQ(movable->control->ActiveSelf(), !c.covered);
        EXPECT_EQ(movable->joystFake->ActiveSelf(), c.covered);
        if (c.covered) {
            EXPECT_EQ(movable->joy->Position(), movable->center->Position()) << "the knob back on its base";
        }
        c.undo();
    }
    // The view goes first, so the window does not keep pointing at a destroyed node.
    gui.OverlayerWindow->View = nullptr;
    Scene::DestroyImmediate(overlay);
}

// Two clocks run side by side: the text counts the 3 s given to SetContent, while the four start
// numbers take 4 s and keep the cells blocked a second longer. A staff battle has the text but
// neither the numbers nor the block.
TEST_F(BattleHudTest, TheStartCountdownKeepsTheCellsInertAndTheTextCountsDownInRealTime) {
    auto& timer = *gui->BattleTimerWidget;
    auto& tournament = *gui->Tournament;
    timer.Show();
    auto* view = timer.View.Get();
    ASSERT_NE(view, nullptr);
    // Six pictures of each colour, of which the countdown uses the four from index 2 to 5.
    ASSERT_EQ(view->WhiteNumbers.size(), 6u);
    ASSERT_EQ(view->RedNumbers.size(), 6u);
    struct Case {
        const char* name;
        bool staff;
        float frame;
        bool tournamentRound;  // the tournament window holds a bracket
    };
    // The step of 0.05 s repeats the round with longer frames: the same seconds must pass in fewer
    // of them, so a countdown that counted frames would fail.
    for (const Case& c : std::vector<Case>{{"a round at 30 frames", false, Frame, false},
                                           {"another step", false, 0.05f, false},
                                           {"a staff battle", true, Frame, false},
                                           {"a tournament round", false, Frame, true}}) {
        SCOPED_TRACE(c.name);
        // Opened, with one marker on and the other off, so that the changes checked after the
        // start can be seen to come from the timer.
        tournament.Show();
        auto* bracket = tournament.View.Get();
        ASSERT_TRUE(bracket && bracket->lodo && bracket->timerAtk);
        bracket->lodo->SetActive(true);
        bracket->timerAtk->SetActive(false);
        // The match is what makes this a tournament round; it is dropped at the end of the pass so
        // that the next case does not inherit it.
        if (c.tournamentRound) tournament.match = std::make_shared<Models::TournamentMatch>();
        timer.SetContent(3, "НАЧАЛО БОЯ", c.staff, false);
        timer.StartCoroutines();
        // The first number comes from index 2; a staff battle shows none.
        auto number = [&](std::size_t i) {
            if (c.staff) return;
            ASSERT_TRUE(view->StartTimerWhite->sprite && view->StartTimerRed->sprite);
            EXPECT_EQ(view->StartTimerWhite->sprite->name, view->WhiteNumbers[i]->name);
            EXPECT_EQ(view->StartTimerRed->sprite->name, view->RedNumbers[i]->name);
        };
        // No frame has run yet: the block, the closed window and the markers must be in place as
        // soon as the countdown starts.
        EXPECT_EQ(UsableElementWidgetView::WaitingForSrart, !c.staff);
        EXPECT_FALSE(tournament.IsShown());
        EXPECT_FALSE(bracket->lodo->ActiveSelf());
        EXPECT_EQ(bracket->timerAtk->ActiveSelf(), c.tournamentRound) << "the round's attack markers run";
        EXPECT_EQ(view->StartTimerWhite->GetNode()->ActiveSelf(), !c.staff);
        Frames(1, c.frame);
        // Whole seconds are cut, not rounded: after one frame about 2.97 s are left and the text
        // already says 0:02.
        EXPECT_EQ(view->TimerText->text, "0:02");
        number(2);
        if (!c.staff) {
            // Each number fades and shrinks along the view's curves.
            EXPECT_NEAR(view->StartTimerWhite->color.a, view->CurveOpacityWhite.Evaluate(c.frame), 1e-4);
            EXPECT_NEAR(view->StartTimerRed->color.a, view->CurveOpacityRed.Evaluate(c.frame), 1e-4);
            // Each number is on screen for a second and reads the curves by its own time, which
            // after one frame is a single frame's length.
            EXPECT_NEAR(view->StartTimerRed->GetNode()->LocalScale().x, view->Curve.Evaluate(c.frame), 1e-4);
        }
        // Turns seconds into frames for either step: 1.5 s are 45 frames at 30 a second and 30
        // frames of 0.05 s.
        Frames(static_cast<int>(std::lround(1.5f / c.frame)), c.frame);
        EXPECT_EQ(view->TimerText->text, "0:01");
        // A little over 1.5 s have passed, which is the second number's turn, index 2 + 1.
        number(3);
        // Still counting: the next frame writes the text again.
        view->TimerText->text = "x";
        Frames(1, c.frame);
        EXPECT_EQ(view->TimerText->text, "0:01");
        // Four numbers at a second each: the cells stay inert 4 s.
        EXPECT_EQ(UsableElementWidgetView::WaitingForSrart, !c.staff);
        // Now about 3.2 s in: the text has run out, while the fourth number, index 5, is still
        // showing and the cells are still blocked.
        Frames(static_cast<int>(std::lround(1.6f / c.frame)), c.frame);
        EXPECT_EQ(view->TimerText->text, "0:00");
        number(5);
        // Past 3 s the countdown has ended and leaves the text alone.
        view->TimerText->text = "0:00 ended";
        Frames(1, c.frame);
        EXPECT_EQ(view->TimerText->text, "0:00 ended");
        // The marker text is replaced, because the ended countdown no longer writes it and the
        // check below expects 0:00.
        view->TimerText->text = "0:00";
        EXPECT_EQ(UsableElementWidgetView::WaitingForSrart, !c.staff);
        // Brings the time to about 4.2 s, past the last number, so the cells are released and both
        // pictures hidden.
        Frames(static_cast<int>(std::lround(1.0f / c.frame)), c.frame);
        EXPECT_FALSE(UsableElementWidgetView::WaitingForSrart);
        EXPECT_FALSE(view->StartTimerWhite->GetNode()->ActiveSelf());
        EXPECT_FALSE(view->StartTimerRed->GetNode()->ActiveSelf());
        EXPECT_EQ(view->TimerText->text, "0:00");
        tournament.match.reset();
    }
    timer.SetOver(75);
    // SetOver writes the plain number of seconds, 75 and not 1:15 as the countdown's format would
    // give.
    EXPECT_EQ(view->TimerText->text, "75");
    EXPECT_TRUE(view->timer->ActiveSelf());
}

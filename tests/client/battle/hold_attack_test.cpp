// The held and automatic use of the battle cells, stepped at 30 frames a
// second with the sample figures in the battle scene.

#include "client/battle/billboard.h"
#include "client/battle/hold_attack.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/sfx_controller.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/small_behaviours.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/world_windows.h"
#include "persistence/definitions/battles.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/ui/event_system.h"
#include "tests/support/battle_hud.h"

#include <algorithm>
#include <optional>

namespace {

// Puts a hero and an enemy, both looping Idle, into the battle HUD, so a derived test starts from
// the state in which presses may happen and then takes one condition away. The cells come from
// Cell, which builds a node by hand, and the clock moves only while a test steps frames.
class HoldAttackTest : public BattleHudFixture {
protected:
    void SetUp() override {
        BattleHudFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a HUD that was not set up.
        if (HasFatalFailure()) return;
        // These three fields are static, so they outlive the cells of one test. A lastTm or
        // dangChose left by an earlier test would hold off the presses of the next one; TearDown
        // resets them again for other fixtures.
        HoldAttack::autoOn = false;
        HoldAttack::lastTm = 0;
        HoldAttack::dangChose = false;
        hero = Unit(1, 0, -4);
        enemy = Unit(2, 2, 3);
        Play(hero, "Idle");
        Play(enemy, "Idle");
    }
    void TearDown() override {
        // The cells go before the base TearDown. Their button listeners refer to vectors local to
        // the test body, which are gone by now, so no frame may run with the cells still in place.
        for (Scene::Node* node : nodes) Scene::DestroyImmediate(node);
        HoldAttack::autoOn = false;
        HoldAttack::lastTm = 0;
        HoldAttack::dangChose = false;
        BattleHudFixture::TearDown();
    }
    // Loops the animation, so the hero keeps standing, attacking or being stunned for as long as
    // the test runs. The ASSERT needs a void function and leaves this helper only, not the calling
    // test.
    static void Play(const std::shared_ptr<Entites::EntityVisualizer>& unit, const char* name) {
        ASSERT_NE(unit->skeletonAnimation.Get(), nullptr);
        unit->skeletonAnimation->state.SetAnimation(0, name, true);
    }
    // A bare cell: its view, its button (counting the presses at their
    // clock time) and the held use.
    HoldAttack* Cell(int id, std::vector<float>& presses) {
        Scene::Node* node = Scene::Node::Create(fmt::format("Cell{}", id));
        // Kept here so that TearDown destroys it.
        nodes.push_back(node);
        auto* button = node->AddComponent<UI::Button>();
        // The vector is held by reference: it has to live as long as frames are stepped with this
        // cell.
        button->onClick.AddListener([&presses] { presses.push_back(Engine::Instance().TimeF()); });
        auto* view = node->AddComponent<Widgets::UsableElementWidgetView>();
        view->ID = id;
        view->Button = button;
        return node->AddComponent<HoldAttack>();
    }
    // Works for cells made by Cell, which puts the view and the held use on the same node.
    static Widgets::UsableElementWidgetView* View(HoldAttack* cell) {
        return cell->GetNode()->GetComponent<Widgets::UsableElementWidgetView>();
    }

    std::shared_ptr<Entites::EntityVisualizer> hero, enemy;
    std::vector<Scene::Node*> nodes;
};

// Two cells are held at once and differ in their view's ID, 5 against 7. autoOn is still false
// from SetUp, so every press counted comes from the finger.
TEST_F(HoldAttackTest, OnlyTheBasicAttackRepeatsWhileHeldAndOnlyWhileTheHeroStands) {
    std::vector<float> attack, other;
    HoldAttack* basic = Cell(5, attack);
    HoldAttack* skill = Cell(7, other);
    UI::PointerEventData pointer;
    basic->OnPointerDown(pointer);
    skill->OnPointerDown(pointer);
    Run(1);
    // A press every 0.2 s.
    EXPECT_GE(attack.size(), 4u);
    // At 30 frames a second 0.2 s is 6 frames, or 7 when rounding puts a press off by one. One
    // second then has room for 30 / 6 = 5 presses or 30 / 7 = 4 full spacings.
    EXPECT_LE(attack.size(), 5u);
    for (std::size_t i = 1; i < attack.size(); ++i) EXPECT_GE(attack[i] - attack[i - 1], 0.2f - 0.001f);
    EXPECT_TRUE(other.empty());
    // Not during an attack, nor once let go.
    attack.clear();
    Play(hero, "Attack");
    // The finger is still down, and 0.5 s would have room for two presses at 0.2 s, so an empty
    // list comes from the attack animation.
    Run(0.5f);
    EXPECT_TRUE(attack.empty());
    // The hero stands again and the finger lifts before the next frame, which leaves the release
    // as the one thing that can stop the presses.
    Play(hero, "Idle");
    basic->OnPointerUp(pointer);
    Run(0.5f);
    EXPECT_TRUE(attack.empty());
}

// Two spacings are checked: dlt between any two presses, whichever cell makes them, and tmMax
// between two presses of the same cell. After that each case takes a ready cell and changes its
// situation.
TEST_F(HoldAttackTest, AutomaticPressesKeepTheirSpacingAndWaitForReadyCells) {
    HoldAttack::autoOn = true;
    std::vector<float> first, second;
    HoldAttack* a = Cell(1, first);
    HoldAttack* b = Cell(2, second);
    // With 0.5 s a cell can press more than once within the 1.5 s run, so the spacing loop for a
    // single cell has pairs to compare.
    a->tmMax = b->tmMax = 0.5f;
    Run(1.5f);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The presses of both cells are merged and sorted by time, because the spacing dlt holds
    // across cells and neither list alone would show two cells pressing too close together.
    std::vector<float> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i] - all[i - 1], a->dlt - 0.001f);
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_GE(first[i] - first[i - 1], a->tmMax - 0.001f);

    // set changes the ready state before the run; pressed tells whether cell a still presses
    // within a second.
    struct Case {
        const char* name;
        std::function<void()> set;
        bool pressed;
    };
    // Cells keep a pointer to this row. What matters to the cases is that overSkill is not null,
    // which makes the cell count as one with a skill; the loop sets it back to null after each
    // case.
    Definitions::Skill row;
    HoldAttack::autoOn = true;
    const std::vector<Case> cases{
        {"a cell in cooldown",
         [&] {
             auto* view = View(a);
             view->CooldownImage = a->GetNode()->AddComponent<UI::Image>();
             view->CooldownStartTime = Engine::Instance().TimeF();
             // The 5 s outlast the one-second run, so the cooldown cannot end and let a press
             // through.
             view->cooldownEndTime = view->CooldownStartTime + 5;
         },
         false},
        {"the start countdown", [] { Widgets::UsableElementWidgetView::WaitingForSrart = true; }, false},
        // Stunned: a run with no server move behind it turns back into a
        // stand under the joystick at rest.
        {"a hero that is not standing", [&] { Play(hero, "Stun"); }, false},
        {"the round-finish window", [&] { gui->BattleFinishRoundWindow->Show(); }, false},
        {"the battle-finish window", [&] { gui->BattleFinishWindow->Show(); }, false},
        {"a skill with an enemy", [&] { View(a)->overSkill = &row; }, true},
        {"a skill out of battle",
         [&] {
             // The same skill and enemy as in the case before, which does press, so OutOfBattle
             // makes the difference.
             View(a)->overSkill = &row;
             Widgets::UsableElementWidgetView::OutOfBattle = true;
         },
         false},
        // Last: the pool's sweeper takes a hidden figure off the list.
        {"no enemy left for a skill", [&] { View(a)->overSkill = &row; enemy->Root->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cell b would use up the shared spacing and delay the presses of a, the cell under test.
        b->SetEnabled(false);
        c.set();
        first.clear();
        // Twice the 0.5 s of tmMax, so a ready cell gets its turn even if it pressed just before
        // the case began.
        Run(1);
        EXPECT_EQ(!first.empty(), c.pressed);
        // From here the loop undoes what any case may have set, whether or not this one did, so
        // that the next case starts from a ready cell. The hidden enemy is not brought back, which
        // is why that case comes last.
        Widgets::UsableElementWidgetView::WaitingForSrart = false;
        Widgets::UsableElementWidgetView::OutOfBattle = false;
        View(a)->overSkill = nullptr;
        gui->BattleFinishRoundWindow->ForceClose();
        gui->BattleFinishWindow->ForceClose();
        View(a)->CooldownStartTime = View(a)->cooldownEndTime = 0;
        // The image added by the first case stays on the cell for all later ones, so its fill has
        // to be emptied along with the cooldown times.
        if (auto* image = View(a)->CooldownImage.Get()) image->fillAmount = 0;
        Play(hero, "Idle");
    }
}

// For a cell with isBanka set, the number in the view's over picks the condition that must hold
// before an automatic press: a health bar's fill, the enemy's animation or an effect group on the
// enemy.
TEST_F(HoldAttackTest, ConsumablesWaitForTheirCondition) {
    HoldAttack::autoOn = true;
    std::vector<float> presses;
    HoldAttack* cell = Cell(3, presses);
    cell->isBanka = true;
    Definitions::Skill row;
    auto* view = View(cell);
    view->overSkill = &row;
    // The conditions on health are driven by writing the fill of the bars over the figures, a
    // share from 0 to 1, with no health message sent.
    auto* heroHp = hero->BillboardController->CurrentHP.Get();
    auto* enemyHp = enemy->BillboardController->CurrentHP.Get();
    ASSERT_NE(heroHp, nullptr);
    ASSERT_NE(enemyHp, nullptr);
    auto* sfx = enemy->SfxController.Get();
    ASSERT_NE(sfx, nullptr);
    using Fx = VisualCodes::ParticleEffects;
    // Removes the groups of this effect before adding one, so repeated calls leave at most one.
    // The added group is empty, with nothing visible in it: being in the list is enough for the
    // condition.
    auto group = [sfx](Fx effect, bool present) {
        std::erase_if(sfx->SfxGroups, [effect](const SfxController::SfxGroup& g) { return g.Effect == effect; });
        if (present) sfx->SfxGroups.push_back({effect, {}});
    };
    struct Case {
        const char* name;
        int skill;
        std::function<void()> set;
        bool pressed;
    };
    // Nothing is undone between the cases, so the hero's bar stays at 0.5 and the enemy's at 0.3
    // once set. Each case therefore sets the value that its own skill looks at, and a new case
    // must do the same.
    const std::vector<Case> cases{
        {"a potion at full health", 6, [&] { heroHp->fillAmount = 1; }, false},
        {"a potion at 0.4", 6, [&] { heroHp->fillAmount = 0.4f; }, true},
        {"skill 29 at half", 29, [&] { heroHp->fillAmount = 0.5f; }, false},
        {"skill 67 on a sound enemy", 67, [&] { enemyHp->fillAmount = 0.9f; }, false},
        {"skill 67 on a hurt enemy", 67, [&] { enemyHp->fillAmount = 0.3f; }, true},
        {"skill 66 on a stunned enemy", 66, [&] { Play(enemy, "Stun"); }, false},
        {"skill 66 on a standing enemy", 66, [&] { Play(enemy, "Idle"); }, true},
        {"skill 11 without bleeding", 11, [&] { group(Fx::Bleeding, false); }, false},
        {"skill 11 with a hidden bleeding group", 11, [&] { group(Fx::Bleeding, true); }, true},
        {"skill 9 without burning", 9, [&] { group(Fx::Burning, false); }, false},
        {"skill 10 with frozen", 10, [&] { group(Fx::Frozen, true); }, true},
        {"any other skill", 40, [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The condition follows over, not ID: the cell keeps ID 3 through all the cases.
        view->over = c.skill;
        c.set();
        presses.clear();
        // Spacing plays no part here; one second must bring at least one press when the condition
        // holds and none when it does not.
        Run(1);
        EXPECT_EQ(!presses.empty(), c.pressed);
    }
}

// The bars' cell templates carry the held use beside the button, so a
// real press of the basic attack repeats it until the finger lifts.
TEST_F(HoldAttackTest, TheCellTemplatesHoldTheBasicAttackUnderAPress) {
    // Pairs the first cell of each bar with the two flags its template must set on the held use.
    struct Case {
        const char* name;
        Widgets::UsableElementWidgetController* cell;
        bool isBanka, isRoom;
    };
    // The item has to be defined before the items bar is asked to show it.
    Item(3, 43);
    skills->SetSkill(5, 1);
    items->SetSkill(3, 1);
    auto* rooms = gui->BattleRoomSkillsWidget.get();
    // The room bar is given no skill: the flags are part of the template and can be read from an
    // empty cell.
    const std::vector<Case> cases{
        {"skill", skills->elements[0].get(), false, false},
        {"item", items->elements[0].get(), true, false},
        {"room", rooms->elements[0].get(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The held use sits on the cell's Image child, not on its root, so this child is also what
        // the press below must hit.
        Scene::Node* image = c.cell->ViewNode()->Find("Image");
        ASSERT_NE(image, nullptr);
        auto* held = image->GetComponent<HoldAttack>();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->isBanka, c.isBanka);
        EXPECT_EQ(held->isRoom, c.isRoom);
    }
    // The press goes through the event system, so one is made when the scene has none, and it
    // joins nodes to be destroyed with the rest.
    if (!UI::EventSystem::current()) {
        nodes.push_back(Scene::Node::Create("EventSystem"));
        nodes.back()->AddComponent<UI::EventSystem>();
    }
    // Off the sign-in and popup windows the shell starts with.
    gui->LoginWindow->ForceClose();
    gui->PopupWindow->ForceClose();
    Step();
    // Empties the record of sent commands, so that the count below starts with the press.
    Sent();
    Scene::Node* image = skills->elements[0]->ViewNode()->Find("Image");
    ASSERT_TRUE(UI::Driver::Press(image));
    // Shows that the press landed on this image and not on something drawn over it.
    ASSERT_EQ(UI::EventSystem::current()->PressObject(), image);
    Run(1);
    UI::Driver::Release();
    const std::vector<std::string> held = Sent();
    EXPECT_GE(held.size(), 4u);
    // The 2 is the id of the enemy from SetUp. all_of also holds for an empty list, so the count
    // above is needed for this line to mean anything.
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](const std::string& s) { return s == "Skill 5 -> 2"; }));
    Run(0.5f);
    EXPECT_TRUE(Sent().empty()) << "nothing once let go";
}

// The automatic choice of the next room on the dungeon map: tiles placed
// around the current one, the direction buttons recording their presses.
class NextRoomTest : public HoldAttackTest {
protected:
    using Room = Windows::DungeonWindowController::Room;
    // How a tile looks on the map: Unavailable hides its background, Available shows it, and
    // Marked shows the simple icon as well.
    enum Mark { Unavailable, Available, Marked };

    void SetUp() override {
        HoldAttackTest::SetUp();
        if (HasFatalFailure()) return;
        map = gui->DungeonWindow.get();
        // Emptied so that the tiles a test places are the only rooms the routine can choose from.
        map->rooms.clear();
        map->current.reset();
        auto* view = map->View.Get();
        ASSERT_NE(view, nullptr);
        view->Bind();
        ASSERT_TRUE(view->ToTop && view->ToRight && view->ToBottom && view->ToLeft && view->finger);
        // The finger node is what moves to a room; this child of it is what is shown and hidden,
        // so the tests watch both.
        hand = view->finger->Child(0);
        ASSERT_NE(hand, nullptr);
        const std::pair<Scene::Ref<UI::Button>*, const char*> buttons[] = {
            {&view->ToTop, "top"}, {&view->ToRight, "right"}, {&view->ToBottom, "bottom"}, {&view->ToLeft, "left"}};
        // As a current room with an exit every way shows them.
        for (auto [button, name] : buttons) (*button)->GetNode()->SetActive(true);
        for (auto [button, name] : buttons)
            (*button)->onClick.AddListener([this, name = std::string(name)] {
                pressed.push_back(name);
                // The hand's state has to be read during the press: once the frame is over a test
                // could no longer tell whether it was hidden before or after.
                handShownAtPress = hand->ActiveSelf();
            });
        gui->PveWidget->Show();
        nextRoom = gui->PveWidget->View->Button.Get();
        ASSERT_NE(nextRoom, nullptr);
        ASSERT_NE(nextRoom->GetNode()->GetComponent<Tims>(), nullptr) << "the template's stopwatch";
        // Added next to the listeners the button already has, so a press is counted and still
        // opens the map.
        nextRoom->onClick.AddListener([this] { ++offers; });
        // Parent of every tile, so destroying this one node removes them all.
        layout = Scene::Node::Create("Layout");
        nodes.push_back(layout);
    }
    // The rooms refer to tile nodes under layout, so the map lets go of them before the base
    // TearDown destroys those nodes.
    void TearDown() override {
        map->rooms.clear();
        map->current.reset();
        map->ForceClose();
        gui->PveWidget->ShowArrow(false);
        gui->PveWidget->ForceClose();
        HoldAttackTest::TearDown();
    }
    // Builds a room with the parts the choice depends on. The position is relative to a current
    // room at 0,0: x 100 is an exit to the right, y 100 one above.
    std::shared_ptr<Room> Tile(float x, float y, Mark mark) {
        auto room = std::make_shared<Room>();
        Scene::Node* root = Scene::Node::Create("Room", layout);
        root->SetPosition({x, y, 0});
        room->Root = root;
        Scene::Node* bg = Scene::Node::Create("Avaliable", root);
        room->avaliableBg = bg->AddComponent<UI::Image>();
        bg->SetActive(mark != Unavailable);
        Scene::Node* question = Scene::Node::Create("ActiveQuestion", root);
        question->SetActive(false);
        room->ActiveQuestion = question;
        // Both icons start hidden, since a visible one would mark the room; Marked turns the
        // simple one on after the loop.
        for (auto* icon : {&room->simpleIcon, &room->activeIcon}) {
            Scene::Node* node = Scene::Node::Create("Icon", root);
            *icon = node->AddComponent<UI::Image>();
            node->SetActive(false);
        }
        if (mark == Marked) room->simpleIcon->GetNode()->SetActive(true);
        return room;
    }

    Windows::DungeonWindowController* map = nullptr;
    UI::Button* nextRoom = nullptr;
    Scene::Node* hand = nullptr;
    Scene::Node* layout = nullptr;
    std::vector<std::string> pressed;
    bool handShownAtPress = false;
    int offers = 0;
};

// Runs the routine directly, without automatic mode, and follows it over time: the next-room
// button at once, the pointing finger, the press of a direction and the end, when dangChose falls
// back to false.
TEST_F(NextRoomTest, TheRoutinePrefersRightThenUpThenDownThenLeftAndMarkedRoomsFirst) {
    struct Tiled {
        float x, y;
        Mark mark;
    };
    struct Case {
        const char* name;
        std::vector<Tiled> tiles;
        bool current;
        const char* pressed;  // none when null
        float endsAfter;      // seconds from the start until the routine is done
    };
    // Where several tiles are placed, the expected one is listed last, so a routine that simply
    // took the first room on offer would fail.
    const std::vector<Case> cases{
        {"right and above", {{0, 100, Available}, {100, 0, Available}}, true, "right", 5},
        {"above and left", {{-100, 0, Available}, {0, 100, Available}}, true, "top", 5},
        {"below and left", {{-100, 0, Available}, {0, -100, Available}}, true, "bottom", 5},
        {"left only, beside rooms not on offer", {{100, 0, Unavailable}, {-100, 0, Available}}, true, "left", 5},
        {"a marked room above before a plain one to the right",
         {{100, 0, Available}, {0, 100, Marked}},
         true,
         "top",
         5},
        {"no room on offer", {{100, 0, Unavailable}}, true, nullptr, 1},
        {"no current room", {{100, 0, Available}}, false, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->rooms.clear();
        // The current room is part of the rooms list too, yet is Unavailable, so it is not a
        // candidate itself.
        map->current = c.current ? Tile(0, 0, Unavailable) : nullptr;
        if (map->current) map->rooms.push_back(map->current);
        std::shared_ptr<Room> expected;
        for (const Tiled& t : c.tiles) {
            map->rooms.push_back(Tile(t.x, t.y, t.mark));
            const bool right = t.x > 0, up = t.y > 0, down = t.y < 0;
            // Names the side on which the tile lies: 100,0 gives right, 0,-100 gives bottom, and
            // -100,0 matches none of the tests and falls through to left.
            const std::string way = right ? "right" : up ? "top" : down ? "bottom" : "left";
            if (c.pressed && way == c.pressed) expected = map->rooms.back();
        }
        pressed.clear();
        offers = 0;
        gui->PveWidget->ShowArrow(true);
        // Set by hand because the routine is started directly here; the routine clears it when it
        // ends, and that is how the test sees the end.
        HoldAttack::dangChose = true;
        const float start = Engine::Instance().TimeF();
        // Runs up to a moment counted from the start, not for a length of time, so whole frames
        // run too far are not added up. After runTo(1.5f), runTo(4.9f) covers only the 3.4 s or so
        // that remain.
        const auto runTo = [start](float t) { Run(start + t - Engine::Instance().TimeF()); };
        AppController::Run(HoldAttack::Dang());
        Step();
        EXPECT_EQ(offers, 1) << "the next-room button opens the map";
        // The case without a room on offer ends after 1 s and has no pointing phase to look at.
        if (c.endsAfter > 1.5f) {
            // The finger points for a second before the press.
            runTo(1.5f);
            EXPECT_EQ(hand->ActiveSelf(), c.pressed != nullptr);
            EXPECT_TRUE(pressed.empty());
        }
        // The end is caught between 0.1 s before and 0.1 s after, three frames on either side.
        runTo(c.endsAfter - 0.1f);
        EXPECT_TRUE(HoldAttack::dangChose);
        runTo(c.endsAfter + 0.1f);
        EXPECT_FALSE(HoldAttack::dangChose);
        map->ForceClose();
        if (!c.pressed) {
            EXPECT_TRUE(pressed.empty());
            continue;
        }
        // Exactly one press, so a second direction would fail as well as a wrong one.
        ASSERT_EQ(pressed, (std::vector<std::string>{c.pressed}));
        EXPECT_FALSE(handShownAtPress) << "hidden before the press";
        ASSERT_TRUE(expected);
        // The finger is compared with the tile itself, which shows that the room chosen and the
        // button pressed belong together.
        EXPECT_EQ(map->View->finger->Position().x, expected->Root->Position().x);
        EXPECT_EQ(map->View->finger->Position().y, expected->Root->Position().y);
    }
}

// With the battle-finish window up, the routine ends in its first frame: it closes the map and
// does not press the next-room button.
TEST_F(NextRoomTest, AFinishedBattleClosesTheMapAtOnce) {
    map->current = Tile(0, 0, Unavailable);
    map->rooms = {map->current, Tile(100, 0, Available)};
    map->Show();
    gui->BattleFinishWindow->Show();
    HoldAttack::dangChose = true;
    AppController::Run(HoldAttack::Dang());
    Step();
    EXPECT_FALSE(HoldAttack::dangChose);
    EXPECT_FALSE(map->IsShown());
    EXPECT_EQ(offers, 0);
    // As long as a full run with a press takes, so a late press would still be caught.
    Run(5);
    EXPECT_TRUE(pressed.empty());
    gui->BattleFinishWindow->ForceClose();
}

// Automatic mode starts the routine once the cleared room's offer has stood
// 0.7 s, while the hero stands and nothing keeps the party in the room.
TEST_F(NextRoomTest, TheOfferStartsTheRoutineOnceAndOnlyWhenNothingHoldsTheParty) {
    // Nothing in this test body sets dangChose, so a start seen below comes from the automatic use
    // running in the scene.
    std::vector<float> presses;
    Cell(3, presses);
    map->current = Tile(0, 0, Unavailable);
    map->rooms = {map->current, Tile(100, 0, Available)};
    auto* rooms = gui->BattleRoomSkillsWidget.get();
    // Gives back a set-up step that shows the room bar's first cell. A cell that cannot be used in
    // battle keeps the party in the room; one that can does not.
    const auto roomCell = [rooms](bool inBattle) {
        return [rooms, inBattle] {
            rooms->Show();
            auto& cell = rooms->elements[0];
            cell->View->CanUseInBattle = inBattle;
            cell->ViewNode()->SetActive(true);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> set;
        float offered;  // seconds the button has been shown
        bool starts;
    };
    // The offers of 0.6 s and 0.8 s lie on either side of the 0.7 s limit. The others last 2 s,
    // long enough that waiting cannot be the reason for no start.
    const std::vector<Case> cases{
        {"an offer of 0.6 s", [] {}, 0.6f, false},
        {"an offer of 0.8 s", [] {}, 0.8f, true},
        {"manual play", [] { HoldAttack::autoOn = false; }, 2, false},
        // Stunned: a run with no server move behind it would turn back into
        // a stand under the joystick at rest within the offer's 2 s.
        {"a hero that is not standing", [&] { Play(hero, "Stun"); }, 2, false},
        {"a hold-off still running", [] { HoldAttack::lastTm = Engine::Instance().TimeF() + 5; }, 2, false},
        {"a cell of the room bar for out of battle only", roomCell(false), 2, false},
        {"a cell of the room bar usable in battle", roomCell(true), 2, true},
        // Last: the pool's sweeper takes a hidden figure off the list.
        {"no hero", [&] { hero->Root->SetActive(false); }, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before set runs, because two of the cases change these very fields.
        HoldAttack::autoOn = true;
        HoldAttack::lastTm = 0;
        c.set();
        // Shown anew, so its stopwatch starts from 0.
        gui->PveWidget->ShowArrow(false);
        Step();
        gui->PveWidget->ShowArrow(true);
        offers = 0;
        pressed.clear();
        const float shown = Engine::Instance().TimeF();
        std::optional<float> started;
        // Stepped frame by frame to catch the first frame in which the routine runs; one long Run
        // would give the result but not the time.
        while (Engine::Instance().TimeF() - shown < c.offered) {
            Step();
            if (HoldAttack::dangChose && !started) started = Engine::Instance().TimeF();
        }
        EXPECT_EQ(started.has_value(), c.starts);
        // Withdrawn, so that no second routine follows.
        gui->PveWidget->ShowArrow(false);
        if (started) {
            EXPECT_GE(*started - shown, 0.7f - 0.001f);
            EXPECT_TRUE(map->IsShown());
            // The start moves lastTm 3 s ahead, so a start at 10 s gives 13. The tolerance covers
            // a frame, about 0.033 s.
            EXPECT_NEAR(HoldAttack::lastTm, *started + 3, 0.05f);
            // One offer pressed, one direction, done 5 s after the start.
            Run(*started + 4.9f - Engine::Instance().TimeF());
            EXPECT_TRUE(HoldAttack::dangChose);
            // Goes from 4.9 s to 5.1 s after the start, across the routine's end at 5 s.
            Run(0.2f);
            EXPECT_FALSE(HoldAttack::dangChose);
            EXPECT_EQ(offers, 1);
            EXPECT_EQ(pressed, (std::vector<std::string>{"right"}));
        }
        map->ForceClose();
        Play(hero, "Idle");
        // Takes the room bar's cell away, which would otherwise keep the party in the room in the
        // next case.
        rooms->Clear();
        rooms->ForceClose();
    }
}

// The open map holds every automatic press off for 3 s and the spacing.
TEST_F(NextRoomTest, OpeningTheMapHoldsAutomaticPressesOff) {
    std::vector<float> presses;
    HoldAttack* cell = Cell(3, presses);
    map->current = Tile(0, 0, Unavailable);
    // With no exit on the map the routine is over long before 3 s, so the wait measured below
    // comes from the hold-off and not from the routine still running.
    map->rooms = {map->current};
    HoldAttack::autoOn = true;
    gui->PveWidget->ShowArrow(true);
    float opened = 0;
    // Waits up to 60 frames, 2 s, for a start due after 0.7 s. opened stays 0 if none comes, and
    // the ASSERT below then stops the test.
    for (int i = 0; i < 60 && !opened; ++i) {
        Step();
        if (HoldAttack::dangChose) opened = Engine::Instance().TimeF();
    }
    ASSERT_GT(opened, 0);
    gui->PveWidget->ShowArrow(false);
    presses.clear();
    // Longer than the 3 s hold-off, so the first press after it falls into this run. Presses made
    // before the map opened were cleared above.
    Run(4);
    ASSERT_FALSE(presses.empty());
    // With the map opened at 1 s, the first press may come no earlier than 4 s plus dlt.
    EXPECT_GT(presses.front() - opened, 3 + cell->dlt - 0.001f);
}

}  // namespace

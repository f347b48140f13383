// The battle scene's registry of units: placement, health bars, the
// overhead text, hiding and removal, moves, targets, and the unknown-ID
// rules, all read from the scene tree.

#include "client/battle/root_sorter.h"
#include "client/battle/fake_move.h"
#include "client/battle/room_controller.h"
#include "client/battle/visualizers.h"
#include "client/shell/input.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "platform/ui/event_system.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using A = Managers::Visualizers::Animations;

// Adds an input manager and a log capture to the battle scene fixture. The capture is a member, so
// it covers the whole test; a check that needs only the lines of one call clears it first or
// compares counts taken before and after.
class VisualizersTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        sceneFrames = true;
        // The manager has to be registered before the lookup on the next line, which keeps a plain
        // pointer to it for the tests.
        ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
        input = App::Manager<Managers::Input>();
    }
    void TearDown() override {
        // A test may end with the scene still inverted, as the one on server moves does, so the
        // flag is put back while the base fixture still has its scene up.
        visuals->InvertScene = false;
        BattleSceneFixture::TearDown();
    }
    // A knight of the player's side or an enemy.
    Entites::EntityVisualizer* Hero(std::int16_t id, float x, std::uint8_t relation = 0, int health = 100,
                                    int damage = 0, const std::string& name = "Ann") {
        // The spot and the home position are the same point on the floor line. Health is the full
        // amount and damage what has been taken from it, so 100 and 20 show as 80/100. The pointer
        // comes from the registry and is null if the unit was not registered.
        visuals->ShowCharacter(id, {x, 0, 0}, {x, 0, 0}, 10, 0, false, health, damage, name, relation, false, true);
        return visuals->GetUnit(id);
    }
    // Chooses between the two overlaid bars: true reads the current health, false the bar for lost
    // health.
    static float Fill(const Entites::EntityVisualizer& unit, bool current) {
        auto* panel = unit.BillboardController.Get();
        return current ? panel->CurrentHP->fillAmount : panel->LosedHP->fillAmount;
    }
    static std::string Text(const Entites::EntityVisualizer& unit) { return unit.BillboardController->Name->text; }

    Managers::Input* input = nullptr;
    Log::Capture log;
};

}  // namespace

TEST_F(VisualizersTest, PlacementFollowsTheInvertedSceneUnlessTheCallerIgnoresIt) {
    struct Case {
        bool invert, ignore;
        Scene::Vec3 at, home;
    };
    // The mirror negates x only: 3 becomes -3 and the home's 4 becomes -4, while y stays 1. The
    // depths passed in, 5 for the spot and 0 for the home, are both replaced, and every row ends
    // at 0.01.
    const Case cases[] = {
        {true, false, {-3, 1, 0.01f}, {-4, 1, 0.01f}},
        {true, true, {3, 1, 0.01f}, {4, 1, 0.01f}},
        {false, false, {3, 1, 0.01f}, {4, 1, 0.01f}},
    };
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        visuals->InvertScene = c.invert;
        visuals->ShowCharacter(id, {3, 1, 5}, {4, 1, 0}, 10, 0, false, 100, 0, "Ann", 1, c.ignore, false);
        auto* unit = visuals->GetUnit(id);
        ASSERT_NE(unit, nullptr);
        const Scene::Vec3 p = unit->Root->Position();
        EXPECT_FLOAT_EQ(p.x, c.at.x);
        EXPECT_FLOAT_EQ(p.y, c.at.y);
        EXPECT_FLOAT_EQ(p.z, c.at.z);
        EXPECT_FLOAT_EQ(unit->DefaultPosition.x, c.home.x);
        EXPECT_FLOAT_EQ(unit->DefaultPosition.z, c.home.z);
        // A fresh ID for each row makes each show create a unit, so no row inherits the placement
        // of the one before.
        ++id;
    }
}

TEST_F(VisualizersTest, TheOverheadTextAndBarsFollowHealthAndDamage) {
    struct Case {
        int health, damage;
        std::string name, text;
        float fill;
    };
    // Fill is the remaining share of full health: (400 - 100) / 400 gives 0.75. The row with no
    // health must give 0 and not the result of dividing by zero. The name with braces must come
    // out unchanged, which shows that it is not read as a format pattern.
    const Case cases[] = {
        {100, 20, "Ann", "Ann 80/100", 0.8f},
        {100, 100, "Ann", "Ann 0/100", 0.0f},
        // The lobby's preview figure comes with no health.
        {0, 0, "Ann", "Ann 0/0", 0.0f},
        {400, 100, "{0} {1}x", "{0} {1}x 300/400", 0.75f},
    };
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* unit = Hero(id++, -2, 1, c.health, c.damage, c.name);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(Text(*unit), c.text);
        EXPECT_FLOAT_EQ(Fill(*unit, true), c.fill);
        // On the first show the lost-health bar stands level with the current one, so a unit that
        // arrives wounded does not play a drain.
        EXPECT_FLOAT_EQ(Fill(*unit, false), c.fill);
        EXPECT_EQ(unit->Name, c.name);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the body text begins with Idle and leaves the rest free.
        EXPECT_EQ(Body(*unit).rfind("Idle", 0), 0u) << Body(*unit);
    }
}

TEST_F(VisualizersTest, AMonsterTakesItsGameNameOnlyWhenItHasOne) {
    visuals->ShowMonster(5, {2, 0, 0}, {2, 0, 0}, 1, true, 200, 50, 2, false, 0);
    auto* rat = visuals->GetUnit(5);
    ASSERT_NE(rat, nullptr);
    // The expected name is read from the same data row the scene uses, so a renamed monster does
    // not break the test.
    const std::string name = MonsterRow(1)->GameName;
    EXPECT_EQ(Text(*rat), name + " 150/200");
    // The log line frames the name with 25 tildes before it and 24 after.
    EXPECT_TRUE(log.Contains(std::string(25, '~') + name + std::string(24, '~')));
    // The bat's row has no name: the text stays as it was.
    visuals->ShowMonster(6, {3, 0, 0}, {3, 0, 0}, 33, true, 200, 50, 2, false, 0);
    auto* bat = visuals->GetUnit(6);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(Text(*bat), "");
    // The missing name affects only the text; the bars are still set, from (200 - 50) / 200.
    EXPECT_FLOAT_EQ(Fill(*bat, true), 0.75f);
    // With an empty name the two frames join into one run of 25 + 24 = 49 tildes. The rat's line
    // cannot satisfy this check, because its name breaks the run.
    EXPECT_TRUE(log.Contains(std::string(49, '~')));
    // A prototype that names no monster makes nothing.
    visuals->ShowMonster(7, {3, 0, 0}, {3, 0, 0}, 9999, true, 200, 50, 2, false, 0);
    EXPECT_EQ(visuals->GetUnit(7), nullptr);
}

TEST_F(VisualizersTest, UpdateUnitOfADeadUnitStartsItsDeathOnlyWhileItIsShown) {
    auto* unit = Hero(3, 2, 2);
    // With the last flag false the call is a plain update: the unit goes to x 5 and stays alive.
    visuals->UpdateUnit(3, 5, 1, false);
    EXPECT_FLOAT_EQ(unit->Root->Position().x, 5);
    // The number of effects is noted first, so that the death can be seen to add exactly one.
    const auto before = visuals->effects.size();
    visuals->UpdateUnit(3, 5, 1, true);
    Run(0.3f);
    EXPECT_FALSE(unit->Root->ActiveSelf());
    // The death left its copy of the falling body in the scene.
    ASSERT_EQ(visuals->effects.size(), before + 1);
    // Despite its name this holds how often the unknown-unit warning has been logged so far. The
    // check at the end compares against it, so neither the second death call nor the unknown unit
    // 99 may add a warning.
    const auto deaths = log.Count("Character with same id is not created!");
    // Hidden by its death, the unit does not die again.
    visuals->UpdateUnit(3, 5, 1, true);
    Run(0.3f);
    EXPECT_EQ(visuals->effects.size(), before + 1);
    EXPECT_FALSE(unit->Root->ActiveSelf());
    // An unknown unit changes nothing, silently.
    visuals->UpdateUnit(99, 5, 1, false);
    EXPECT_EQ(log.Count("Character with same id is not created!"), deaths);
}

TEST_F(VisualizersTest, HideKeepsTheUnitRegisteredAndShowingItAgainBringsItBack) {
    auto* unit = Hero(4, 1, 1);
    // A floating text is started just before the hide, so the unit goes away while one is still in
    // play.
    visuals->ShowBillboardText(4, Billboard::Type::SimpleRed, 30, 2);
    visuals->HideCharacter(4);
    EXPECT_FALSE(unit->Root->ActiveSelf());
    // The registry must return the very same object, both while it is hidden and after the next
    // show, so pointers held elsewhere stay good across a hide.
    EXPECT_EQ(visuals->GetUnit(4), unit);
    visuals->ShowCharacter(4, {1, 0, 0}, {1, 0, 0}, 10, 0, false, 100, 10, "Ann", 1, false, true);
    EXPECT_EQ(visuals->GetUnit(4), unit);
    EXPECT_TRUE(unit->Root->ActiveSelf());
    // Showing a known unit again also refreshes its numbers: 10 damage out of 100 leaves 90.
    EXPECT_EQ(Text(*unit), "Ann 90/100");
}

TEST_F(VisualizersTest, RemoveAllEmptiesTheSceneAndANewBattleStartsAfresh) {
    Hero(1, -2, 0);
    Hero(2, 2, 2);
    visuals->ShowProjectile(VisualCodes::Projectiles::Arrow, {-2, 1, 0}, 2, 1.0f, 1, 0, 0);
    ASSERT_FALSE(visuals->effects.empty());
    // A scene reference is kept instead of a bare pointer because it turns false once its node is
    // destroyed, which is what the check after the removal relies on.
    Scene::Ref<Scene::Node> arrow = visuals->effects.front().Get();
    visuals->ShowAreaEffect(VisualCodes::AreaSpineEffects::RiftOfLight, {0, 0, 0}, 1, false, 0);
    visuals->RemoveAll();
    // One frame passes before the checks, so they judge what the scene holds after the removal has
    // had a frame to take effect.
    Step();
    EXPECT_EQ(visuals->GetUnit(1), nullptr);
    EXPECT_TRUE(visuals->Units.empty());
    EXPECT_TRUE(visuals->effects.empty());
    EXPECT_FALSE(arrow);
    // The group made for the area effect outlives the removal, unlike the units and the effects,
    // whose lists are emptied.
    EXPECT_EQ(visuals->AreaEffectsGroups.size(), 1u);
    // Either outcome counts as an empty stage: no child is left under the units' root, or the
    // first one left is switched off.
    EXPECT_EQ(root->UnitsRoot->ChildCount() == 0 || !root->UnitsRoot->Child(0)->ActiveSelf(), true);
    // ID 1 was in use before the removal, so this shows that the old entry does not block a new
    // unit.
    auto* again = Hero(1, -3, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(visuals->Units.size(), 1u);
}

TEST_F(VisualizersTest, ServerMovesReplaceTheRemoteWalkAndTheFrameAdvancesThem) {
    auto* unit = Hero(2, 0, 1);
    visuals->FakeMoveCharacter(2, {3, 0});
    ASSERT_NE(unit->Root->GetComponent<FakeMove>(), nullptr);
    Run(0.2f);
    // Six units a second.
    EXPECT_NEAR(unit->Root->Position().x, 1.2f, 0.25f);
    // The server's move must take over from the walk still under way, otherwise both would push
    // the same unit. One frame later the walking component has to be gone.
    visuals->StartMoveCharacter(2, {-2, 1}, 0.5f, true, 0);
    Step();
    EXPECT_EQ(unit->Root->GetComponent<FakeMove>(), nullptr);
    // The time of the last server move is stamped when the move starts. The step after it advanced
    // the clock by one frame, hence the subtraction.
    EXPECT_FLOAT_EQ(Movable::servMvt, Engine::Instance().TimeF() - Frame);
    // No room yet: the frame still moves units.
    Run(0.6f);
    // The move lasts 0.5 s and the run 0.6 s, so the unit has arrived and should rest at the
    // target.
    EXPECT_NEAR(unit->Root->Position().x, -2, 0.05f);
    // The depth of its height, in front as the first unit.
    EXPECT_NEAR(unit->Root->Position().z, RootSorter::Zed(1) - 0.1f, 0.001f);
    EXPECT_FALSE(unit->MoveState);
    // The inverted scene walks to the mirrored point.
    visuals->InvertScene = true;
    visuals->FakeMoveCharacter(2, {1, 0});
    EXPECT_FLOAT_EQ(unit->Root->GetComponent<FakeMove>()->dx, -1);
}

TEST_F(VisualizersTest, SetTargetsHighlightsOnlyTheAllowedMortalUnits) {
    Hero(1, -2, 0);
    Hero(2, -1, 1);
    Hero(3, 2, 2);
    Hero(4, 3, 2);
    // Unit 4 is an enemy like unit 3, so only its immortality can keep it from being lit.
    visuals->SetUnitImmortal(4, true);
    // The allowed sides must be set before the targets are lit. With side 2 alone, units 1 and 2
    // are ruled out by their relation.
    input->TargetRelations = std::vector<std::uint8_t>{2};
    visuals->SetTargets();
    EXPECT_TRUE(log.Contains("4 1"));
    auto lit = [this](std::int16_t id) { return visuals->GetUnit(id)->BillboardController->Target1->ActiveSelf(); };
    for (std::int16_t id : {1, 2, 3, 4}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(lit(id), id == 3);
    }
    visuals->ClearTargets();
    EXPECT_FALSE(lit(3));
}

TEST_F(VisualizersTest, WithARoomTheMarkerTakesTheFirstEnemyAndLetsAHiddenOneGo) {
    RoomController room;
    // The shared instance points at a local object, so it is cleared before the test returns and
    // the room goes out of scope.
    RoomController::Instance = &room;
    Hero(1, -2, 0);
    auto* enemy = Hero(2, 2, 2);
    Hero(3, 3, 2);
    Step();
    visuals->Update();
    EXPECT_TRUE(room.target.isSet);
    // Units 2 and 3 are both enemies; the marker goes to the one with the lower ID, which was also
    // shown first. The room and the input manager must agree on the choice.
    EXPECT_EQ(room.target.who, 2);
    EXPECT_EQ(input->target.lock().get(), enemy);
    // The marked unit goes: the marker lets go, then takes the next enemy.
    visuals->HideCharacter(2);
    // Letting go and taking the next enemy need separate updates. The first only clears the
    // target, and the check between the two calls sees that empty moment.
    visuals->Update();
    EXPECT_FALSE(room.target.isSet);
    visuals->Update();
    EXPECT_EQ(room.target.who, 3);
    RoomController::Instance = nullptr;
}

TEST_F(VisualizersTest, UnknownUnitsChangeNothingAndLogOnlyWhereTheyShould) {
    struct Case {
        const char* name;
        std::function<void()> call;
        bool logs;
    };
    auto* v = visuals;
    // ID 9 is never shown. Calls that change a figure's animation, look or attached effects warn
    // about it, while health, movement, text, cast, death and tier calls pass over it in silence.
    // Each closure copies the pointer held in v.
    const std::vector<Case> cases{
        {"animation", [v] { v->SetAnimation(9, A::Attack, false); }, true},
        {"interrupt", [v] { v->SetInterrupt(9, A::Stun, true, false); }, true},
        {"look", [v] { v->SetCharacterView(9, {}); }, true},
        {"skin", [v] { v->ShowChangeSkin(9, "hair", "x", true); }, true},
        {"spine skin", [v] { v->ShowChangeSpineSkin(9, "x"); }, true},
        {"dash", [v] { v->ShowShadowMove(9, 1, 1); }, true},
        {"particles", [v] { v->ShowParticleEffect(9, VisualCodes::ParticleEffects::Burning, true, 1); }, true},
        {"health", [v] { v->ChangeHealth(9, 100, 10, 0); }, false},
        {"move", [v] { v->StartMoveCharacter(9, {1, 1}, 1, true, 0); }, false},
        {"walk", [v] { v->FakeMoveCharacter(9, {1, 1}); }, false},
        {"teleport", [v] { v->TeleportChar(9, 1, 1); }, false},
        {"hide", [v] { v->HideCharacter(9); }, false},
        {"text", [v] { v->ShowBillboardText(9, Billboard::Type::SimpleRed, 10, 2); }, false},
        {"cast", [v] { v->ShowCastBar(9, -1); }, false},
        {"death", [v] { v->ShowDeathEvent(9); }, false},
        {"tier", [v] { v->ShowTier(9, 1, 1, 1, 1, 3); }, false},
    };
    Hero(1, 0, 1);
    Step();
    // A snapshot of the one real unit, taken after a frame. Comparing it again half a second after
    // the last call also catches changes that arrive late.
    const std::string before = Dump(*visuals->GetUnit(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log for each row keeps a warning from an earlier row from counting for a
        // silent call.
        log.Clear();
        c.call();
        EXPECT_EQ(log.Contains("Character with same id is not created!"), c.logs);
        EXPECT_EQ(visuals->Units.size(), 1u);
    }
    Run(0.5f);
    EXPECT_EQ(Dump(*visuals->GetUnit(1)), before);
}

TEST_F(VisualizersTest, FlipsAndDamageOverTimeWriteTheirLines) {
    auto* unit = Hero(1, 0, 1);
    visuals->FlipCharacter(1, true);
    EXPECT_TRUE(log.Contains("FLIPS: 1 True"));
    // Facing is turned by a negative horizontal scale on the skeleton, not by rotating the node.
    EXPECT_LT(unit->skeletonAnimation->skeleton.scaleX, 0);
    // The line is written for an unknown unit too, so the log alone does not prove that a unit was
    // flipped.
    visuals->FlipCharacter(77, false);
    EXPECT_TRUE(log.Contains("FLIPS: 77 False"));
    visuals->ShowDamageOfTime(1, 100, 30);
    // The logged power is what is left, 100 - 30 = 70. The overhead text stays at 100/100, so this
    // call does not update the displayed health.
    EXPECT_TRUE(log.Contains("DOT power: 70"));
    EXPECT_EQ(Text(*unit), "Ann 100/100");
}

TEST_F(VisualizersTest, ATapPicksTheUnitUnderItOffTheInterfaceAndOnlyWithARoom) {
    RoomController room;
    RoomController::Instance = &room;
    Hero(1, -2, 0);
    Hero(2, 2, 2);
    auto* far = Hero(3, 5, 2);
    std::vector<std::int16_t> picked;
    // The list is never cleared between rows. The pick of unit 3 in the second row therefore stays
    // in the expected list of the later rows, and a further pick would show up as an extra entry.
    input->OnUnitSelected.Add([&picked](std::int16_t id) { picked.push_back(id); });
    Step();
    // The marker has already taken the first enemy by itself. The taps aim at unit 3, so a
    // successful pick is visible as a change from 2 to 3.
    ASSERT_EQ(room.target.who, 2);
    // The interface's event system, as the scene data brings it, and a
    // widget over the whole screen.
    Scene::Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
    Scene::Node* canvas = UI::Driver::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    Scene::Node* cover = Scene::Node::Create("Cover", canvas);
    UI::RectTransform::Ensure(cover)->SetSizeDelta({100000, 100000});
    cover->AddComponent<UI::Image>();
    // Aims 1.5 units above the feet so that the tap lands on the body rather than on its lower
    // edge.
    const Scene::Vec3 onFar = far->Root->Position() + Scene::Vec3{0, 1.5f, 0};
    const std::string picks = std::string(27, '[') + far->Root->Name();
    // A tap that reaches the scene but finds no unit logs a run of 39 tildes; a hit logs 27
    // brackets followed by the node's name.
    const std::string misses(39, '~');
    struct Case {
        const char* name;
        bool covered, withRoom;
        Scene::Vec3 at;
        std::int16_t marked;  // the marker's unit afterwards
        bool picksLine, missesLine;
        std::vector<std::int16_t> picked;
    };
    // The rows share one room and must run in this order: the covered tap leaves the marker on 2,
    // the next moves it to 3, and the last two must leave it there.
    const Case cases[] = {
        {"over a widget", true, true, onFar, 2, false, false, {}},
        {"on a unit", false, true, onFar, 3, true, false, {3}},
        {"on the bare floor", false, true, {0, 9, 0}, 3, false, true, {3}},
        {"without a room", false, false, onFar, 3, false, false, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cover->SetActive(c.covered);
        RoomController::Instance = c.withRoom ? &room : nullptr;
        // Both settings are narrowed again for each row, so the widened values checked below can
        // only come from that row's own tap.
        input->TargetType = Managers::Input::Type::Target;
        input->TargetRelations = std::vector<std::uint8_t>{2};
        log.Clear();
        auto& pointer = Scene::Input::Instance();
        // The world point is projected through the camera, so the tap follows the unit wherever
        // the view puts it.
        const Scene::Vec2 screen = Scene::Camera::Main()->WorldToScreenPoint(c.at).XY();
        pointer.PointerMove(screen);
        pointer.PointerDown(screen);
        // Press and release fall in different frames, so the scene sees each of them in a frame of
        // its own.
        Step();
        pointer.PointerUp(screen);
        Step();
        EXPECT_EQ(room.target.who, c.marked);
        EXPECT_EQ(log.Contains(picks), c.picksLine);
        EXPECT_EQ(log.Contains(misses), c.missesLine);
        EXPECT_EQ(picked, c.picked);
        // A tap that reaches the scene asks for any unit of any side.
        const bool reached = c.picksLine || c.missesLine;
        EXPECT_EQ(input->TargetType == Managers::Input::Type::All, reached);
        EXPECT_EQ(input->TargetRelations == std::vector<std::uint8_t>({0, 1, 2}), reached);
    }
    RoomController::Instance = nullptr;
}

TEST_F(VisualizersTest, AFigureThatCouldNotBeMadeIsMadeOnTheNextShow) {
    // A class the game data does not know yet (the lobby's copy before its
    // character arrives) makes no figure...
    visuals->ShowCharacter(0, {0, 0, 0}, {0, 0, 0}, 0, 0, false, 0, 0, "", 0, true, false);
    // The registry entry exists even though its figure could not be made, so a caller has to check
    // the root as well as the unit.
    ASSERT_NE(visuals->GetUnit(0), nullptr);
    EXPECT_EQ(visuals->GetUnit(0)->Root.Get(), nullptr);
    // ...and the next show with a known class makes it, rather than keep the
    // empty one.
    visuals->ShowCharacter(0, {0, 0, 0}, {0, 0, 0}, 10, 0, false, 0, 0, "", 0, true, false);
    ASSERT_NE(visuals->GetUnit(0), nullptr);
    auto* figure = visuals->GetUnit(0)->Root.Get();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->ActiveInHierarchy());
    // The second show fills the entry of the same ID and does not add another beside it.
    EXPECT_EQ(visuals->All().size(), 1u);
}

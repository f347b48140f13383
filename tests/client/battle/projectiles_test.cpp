// Projectiles, drops, area effects, chains, boxes and the end of units, on
// the battle scene with the stand-in art.

#include "client/battle/area_effect_controller.h"
#include "client/battle/battle_side_panels.h"
#include "client/battle/hud_widgets.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using P = VisualCodes::Projectiles;
using Area = VisualCodes::AreaSpineEffects;

class ProjectilesTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        sceneFrames = true;
    }
    // Relation 0 makes the own hero and the default 1 another player; the death test depends on
    // the difference.
    Entites::EntityVisualizer* Hero(std::int16_t id, float x, float y = 0, std::uint8_t relation = 1) {
        visuals->ShowCharacter(id, {x, y, 0}, {x, y, 0}, 10, 0, false, 100, 0, "Ann", relation, false, false);
        return visuals->GetUnit(id);
    }
    // The prototype is the monster's ID in the definitions.
    Entites::EntityVisualizer* Beast(std::int16_t id, int prototype, float x, float y = 0) {
        visuals->ShowMonster(id, {x, y, 0}, {x, y, 0}, prototype, true, 100, 0, 2, false, 0);
        return visuals->GetUnit(id);
    }
    // The last spawned copy.
    Scene::Node* Last() { return visuals->effects.empty() ? nullptr : visuals->effects.back().Get(); }
    // A copy of a projectile template under the projectiles root, shown.
    template <class C>
    C* Launch(const std::string& name) {
        Scene::Node* node = Scene::Resources::Instance().Spawn("Battle/Projectiles/" + name, root->ProjectilesRoot.Get());
        node->SetActive(false);
        return node->GetComponent<C>();
    }
    Log::Capture log;
};

}  // namespace

// The third argument of ShowProjectile is the target's id and the fifth the author's. With 4 as
// the character's left weapon, code Dagger1 spawns the template Dagger4, while the log still names
// the code that was asked for.
TEST_F(ProjectilesTest, ADaggerTakesTheLeftWeaponOfACharacterOnly) {
    auto* thrower = dynamic_cast<Entites::UnitVisualizer*>(Hero(1, -3));
    Beast(2, 1, 3);
    thrower->savedWeaponLeft = 4;
    visuals->ShowProjectile(P::Dagger1, {-3, 1, 0}, 2, 1, 1, 0, 0);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->Name(), "Dagger4(Clone)");
    EXPECT_TRUE(log.Contains("projectile appeared !!!!! Dagger1"));
    // A monster author keeps the code.
    visuals->ShowProjectile(P::Dagger1, {3, 1, 0}, 1, 1, 2, 0, 0);
    EXPECT_EQ(Last()->Name(), "Dagger1(Clone)");
    // No target: nothing is shown.
    const auto count = visuals->effects.size();
    // No unit has the id 77, so the list of effects must keep its length.
    visuals->ShowProjectile(P::Arrow, {3, 1, 0}, 77, 1, 2, 0, 0);
    EXPECT_EQ(visuals->effects.size(), count);
}

// Being small lowers the end by 1, being high raises it by 1, and the two add up. The rat on the
// floor gets -1, the rat at 0.5 gets -1 + 1 = 0, and the bat gets 1 even on the floor.
TEST_F(ProjectilesTest, TheEndOffsetFollowsTheTargetsSizeAndHeight) {
    struct Case {
        const char* name;
        int prototype;  // 0: a character
        float y;
        float tweak;
    };
    // The rat is small, the bat high.
    const Case cases[] = {{"small at 0.5", 1, 0.5f, 0}, {"small on the floor", 1, 0, -1}, {"high", 33, 0, 1},
                          {"character up high", 0, 0.5f, 1}, {"character", 0, 0, 0}};
    // Each case gets a new id, so its target is a new unit and not one left from the case before.
    std::int16_t id = 10;
    Hero(1, -4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prototype) {
            Beast(id, c.prototype, 3, c.y);
        } else {
            Hero(id, 3, c.y);
        }
        visuals->ShowProjectile(P::Arrow, {-4, 1, 0}, id, 1, 1, 0, 0);
        auto* flight = Last()->GetComponent<ProjectileController>();
        ASSERT_NE(flight, nullptr);
        EXPECT_FLOAT_EQ(flight->tweakEnd.y, c.tweak);
        ++id;
    }
}

TEST_F(ProjectilesTest, AHomingFlightEndsEarlyAndOnlyItsFirstFlightWaits) {
    // At a steady rate the fraction reaches 1 after about 63 % of the time:
    // 20 frames of a 1 s flight.
    auto* arrow = Launch<ProjectileController>("Arrow");
    ASSERT_NE(arrow, nullptr);
    Scene::Node* node = arrow->GetNode();
    arrow->StartPosition = {0, 0, 0};
    arrow->targetPosition = {3, 0, 0};
    arrow->MoveTime = 1;
    node->SetActive(true);
    // Frames 18 and 21 bracket the expected 20. A flight at an even rate would take 30 frames and
    // still be shown at the second check.
    Step(18);
    EXPECT_TRUE(node->ActiveSelf());
    Step(3);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_NEAR(node->Position().x, 3, 0.01f);

    auto* slow = Launch<ProjectileController>("Arrow");
    Scene::Node* late = slow->GetNode();
    // A delay of 0.5 s is 15 frames: after 14 the arrow has not moved, after 17 it has.
    slow->delayTime = 0.5f;
    slow->StartPosition = {0, 0, 0};
    slow->targetPosition = {3, 0, 0};
    slow->MoveTime = 1;
    late->SetActive(true);
    Step(14);
    EXPECT_FLOAT_EQ(late->Position().x, 0);
    Step(3);
    EXPECT_GT(late->Position().x, 0);
    // Together with the 17 frames before, this is about 2 s, more than the delay and the full move
    // time of 1.5 s.
    Run(1.5f);
    ASSERT_FALSE(late->ActiveSelf());
    // Shown again, thrown to the left: it moves at once, its end still
    // holds the delay.
    slow->targetPosition = {-3, 0, 0};
    late->SetActive(true);
    // Read straight after activation, before any step: the end time is set by showing the node, as
    // now + 1 s of flight + 0.5 s of delay.
    EXPECT_NEAR(slow->finishMoveTime - Engine::Instance().TimeF(), 1.5f, 1e-4);
    Step(1);
    EXPECT_LT(late->Position().x, 0);
    // A flight to the left is mirrored through the x scale.
    EXPECT_FLOAT_EQ(late->LocalScale().x, -1);
}

// The point flight also arrives after about 20 of its 30 frames, but stays shown until the full
// second is over. At frame 21 it rests at its end; 12 frames later it is hidden.
TEST_F(ProjectilesTest, APointFlightReachesItsEndThenWaitsForItsTime) {
    auto* saw = Launch<AdvancedProjectileController>("Saw1");
    ASSERT_NE(saw, nullptr);
    Scene::Node* node = saw->GetNode();
    saw->StartPosition = {0, 0, 0};
    saw->targetPosition = {0, 2, 0};
    saw->MoveTime = 1;
    node->SetActive(true);
    Step(21);
    // The child is what meets the target, so the node stops short by the child's own height: with
    // a child at 0.5 the node would rest at 1.5.
    EXPECT_NEAR(node->Position().y, 2 - saw->ChildTransform->LocalPosition().y, 1e-4);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1);  // straight up takes the right scale
    EXPECT_TRUE(node->ActiveSelf());
    Run(0.4f);
    EXPECT_FALSE(node->ActiveSelf());
}

// A bomb flies for its first period, rests for its second and then bursts. The test follows this
// through new copies first, then through one object used twice, and last with a second period of
// 0.
TEST_F(ProjectilesTest, AFragmentingFlightLandsAtTheFloorsDepthAndFliesAgainWhenReused) {
    struct Case {
        float y, z;
    };
    // The throw passes a z of 0, yet the bomb lands at a depth that goes with its y: -3.94 gives
    // -2.97 and 1.92 gives 1.74.
    for (const Case c : {Case{-3.94f, -2.97f}, Case{1.92f, 1.74f}}) {
        SCOPED_TRACE(c.y);
        visuals->ShowProjectile(P::Bomb, {-3, 0, 0}, {2, c.y, 0}, 0.5f, 0.4f, 0);
        Scene::Node* bomb = Last();
        auto* frag = bomb->GetComponent<FragProjectileController>();
        // With 0.5 s of flight and 0.4 s of rest the burst is due at about 0.9 s. The checks fall
        // at 0.4 s, landed; at 0.6 s, resting with the burst hidden; at 1.0 s, burst shown; and at
        // 1.5 s, all hidden.
        Run(0.4f);
        EXPECT_TRUE(frag->changed);
        EXPECT_NEAR(bomb->Position().z, c.z, 1e-4);
        Run(0.2f);
        EXPECT_FALSE(frag->isMoving);
        EXPECT_FALSE(frag->bombBoom->ActiveSelf());
        Run(0.4f);
        EXPECT_TRUE(frag->bombBoom->ActiveSelf());
        Run(0.5f);
        EXPECT_FALSE(bomb->ActiveSelf());
    }
    EXPECT_TRUE(log.Contains("FragProjectileController"));
    EXPECT_TRUE(log.Contains("Battle/Projectiles/Bomb"));
    // An idle bomb the scene names after its code is taken for every throw,
    // and each throw starts afresh: it flies, drawn whole, its burst hidden.
    Scene::Node* own = Scene::Resources::Instance().Spawn("Battle/Projectiles/Bomb", root->ProjectilesRoot.Get());
    ASSERT_NE(own, nullptr);
    own->SetName("Bomb");
    own->SetActive(false);
    auto* frag = own->GetComponent<FragProjectileController>();
    ASSERT_NE(frag, nullptr);
    for (int throwNumber = 1; throwNumber <= 2; ++throwNumber) {
        SCOPED_TRACE(throwNumber);
        const auto copies = visuals->effects.size();
        visuals->ShowProjectile(P::Bomb, {-3, 0, 0}, {2, 0, 0}, 0.5f, 0.4f, 0);
        // An unchanged count proves the reuse. Last() would not give this bomb, so the checks
        // below look at the node itself.
        EXPECT_EQ(visuals->effects.size(), copies);
        EXPECT_TRUE(own->ActiveSelf());
        EXPECT_TRUE(frag->isMoving);
        EXPECT_FALSE(frag->changed);
        Scene::Node* body = own->Child(0);
        ASSERT_NE(body, nullptr);
        // These checks matter most on the second throw, because the first one ended with a burst
        // and its traces must be undone.
        EXPECT_TRUE(body->ActiveSelf());
        if (auto* sprite = body->GetComponent<Scene::SpriteRenderer>()) {
            EXPECT_EQ(sprite->color.a, 1.0f);
        }
        if (body->ChildCount() > 0) {
            EXPECT_FALSE(body->Child(0)->ActiveSelf());
        }
        const float startX = own->Position().x;
        Step(5);
        // Five frames are a third of the 0.5 s flight over 5 units, so a bomb that really flies is
        // well past half a unit.
        EXPECT_GT(own->Position().x, startX + 0.5f);
        // Runs past the burst and the end, so the bomb is idle again when the next throw looks for
        // it.
        Run(1.5f);
        EXPECT_FALSE(own->ActiveSelf());
    }
    // Gone at once, so that the Bomb throws below spawn copies of their own and Last() finds them.
    Scene::DestroyImmediate(own);
    // Period B of 0 is the plain flight to a point.
    log.Clear();
    visuals->ShowProjectile(P::Saw1, {0, 0, 0}, {2, 0, 0}, 0.5f, 0.0f, 0);
    EXPECT_TRUE(log.Contains("ShowProjectile"));
    EXPECT_TRUE(log.Contains("2222222    projectile appeared !!!!! Saw1"));
    // It flies frame for frame as the point flight does, whatever template.
    for (const P code : {P::Saw1, P::Bomb}) {
        SCOPED_TRACE(static_cast<int>(code));
        // The call with six arguments and a second period of 0 is compared with the call that has
        // no second period. The first copy is still flying when the second is thrown, so each has
        // its own node.
        visuals->ShowProjectile(code, {-1, 0, 0}, {3, 1, 0}, 0.5f, 0.0f, 0);
        Scene::Node* twoPeriods = Last();
        visuals->ShowProjectile(code, {-1, 0, 0}, {3, 1, 0}, 0.5f, 0);
        Scene::Node* point = Last();
        ASSERT_NE(twoPeriods, point);
        const Scene::Vec3 start = point->Position();
        // Thirty frames are one second, twice the move time, so the comparison also covers the
        // arrival and the hiding.
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(twoPeriods->Position(), point->Position());
            EXPECT_EQ(twoPeriods->ActiveSelf(), point->ActiveSelf());
            // Two projectiles that both stood still would agree too; this makes sure that they
            // fly.
            if (frame == 10) {
                EXPECT_GT(point->Position().x, start.x + 1);
            }
            Step();
        }
    }
}

TEST_F(ProjectilesTest, ADropJumpsThenFliesToItsCollectorAtTenUnitsASecond) {
    Hero(1, 8);
    Scene::Node* collector = visuals->GetUnit(1)->Root.Get();
    DropItemController* coin = visuals->ShowReward(false, "Coin", {0, 0, 0}, collector);
    ASSERT_NE(coin, nullptr);
    const float landingX = coin->landing.x;
    // The landing point varies from drop to drop, 2 to 5 units to either side of the start, so
    // only the range can be checked.
    EXPECT_TRUE((landingX >= -5 && landingX <= -2) || (landingX >= 2 && landingX <= 5));
    // The collector stands at x = 8 and the drop lands at 5 at the farthest, so it stays out of
    // the 1 unit reach and lies where it landed.
    Run(3.0f);
    EXPECT_NEAR(coin->GetNode()->Position().x, landingX, 1e-3);
    // Put it 5 from the collector: the flight lasts half a second.
    coin->GetNode()->SetPosition({3, 0, 0});
    coin->CollectItem();
    EXPECT_NEAR(coin->finishMoveTime - Engine::Instance().TimeF(), 0.5f, 1e-4);
    Run(0.5f);
    EXPECT_FALSE(coin->GetNode()->ActiveSelf());
    // A collector it passes within 1 in x takes it there, in mid-jump.
    Scene::Node* catcher = Scene::Node::Create("Catcher");
    DropItemController* passing = visuals->ShowReward(false, "Coin", {0, 0, 0}, catcher);
    ASSERT_NE(passing, nullptr);
    // The landing point is known only after ShowReward, so the catcher moves here, before the
    // first step. Halfway is at least 1 unit from the start, so the drop has to travel first. The
    // height of 5 shows that only x counts.
    catcher->SetPosition({passing->landing.x / 2, 5, 0});
    Scene::Node* drop = passing->GetNode();
    int frames = 0;
    // The limit of 150 frames, 5 s, turns a drop that is never taken into a failed check instead
    // of an endless loop.
    while (drop->ActiveSelf() && frames < 150) {
        Step();
        ++frames;
    }
    EXPECT_FALSE(drop->ActiveSelf());
    EXPECT_LT(Engine::Instance().TimeF(), passing->jumpingTime);
    EXPECT_LT(std::fabs(drop->Position().x - catcher->Position().x), 1.0f);
    EXPECT_GT(std::fabs(drop->Position().x), 0.0f);
    // A drop of a whole-team win has no collector and stays.
    DropItemController* stay = visuals->ShowReward(true, "Experience", {0, 0, 0}, collector);
    // The collector was passed in, but the whole-team flag makes the drop ignore it.
    EXPECT_FALSE(stay->Destination);
    Run(3.0f);
    EXPECT_TRUE(stay->GetNode()->ActiveSelf());
}

// The second RiftOfLight plays on the first one's controller. FireArea is a fresh kind, so two
// calls add two controllers, and the list holds 1 + 2 = 3.
TEST_F(ProjectilesTest, AreaEffectsReuseTheirControllerExceptTheFreshKinds) {
    visuals->ShowAreaEffect(Area::RiftOfLight, {1, 0, 0}, 1, false, 0);
    visuals->ShowAreaEffect(Area::RiftOfLight, {2, 0, 0}, 1, true, 0);
    ASSERT_EQ(visuals->AreaEffectsGroups.size(), 1u);
    EXPECT_EQ(visuals->AreaEffectsGroups[0]->plays, 2);
    // A rift turns its skeletons, never the area itself.
    EXPECT_FLOAT_EQ(visuals->AreaEffectsGroups[0]->GetNode()->LocalScale().x, 1);
    visuals->ShowAreaEffect(Area::FireArea, {1, 0, 0}, 1, false, 0);
    visuals->ShowAreaEffect(Area::FireArea, {1, 0, 0}, 1, false, 0);
    EXPECT_EQ(visuals->AreaEffectsGroups.size(), 3u);
    EXPECT_TRUE(log.Contains("zays FireArea"));
    EXPECT_TRUE(log.Contains("inso: FireArea"));
    // A room-wide rain plays at the middle, three times as wide.
    visuals->ShowAreaEffect(Area::FireRain, {4, 1, 0}, 2, false, 1);
    auto* rain = visuals->AreaEffectsGroups.back().Get();
    EXPECT_FLOAT_EQ(rain->radW, 12);
    EXPECT_FLOAT_EQ(rain->GetNode()->Position().x, 0);
    // Its caster stopped: the running rain goes on, nothing new plays.
    visuals->ShowAreaEffect(Area::FireRain, {4, 1, 0}, 2, false, 2);
    EXPECT_EQ(visuals->AreaEffectsGroups.back().Get(), rain);
    EXPECT_TRUE(rain->GetNode()->ActiveSelf());
}

// A fresh kind played again and again takes its area back from the pool;
// the list of areas keeps each controller once, so a long run does not
// lengthen it.
TEST_F(ProjectilesTest, AnAreaPlayedAgainAndAgainIsListedOnce) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        visuals->ShowAreaEffect(Area::FireArea, {static_cast<float>(i), 0, 0}, 0.3f, false, 0);
        auto* area = visuals->AreaEffectsGroups.back().Get();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->GetNode()->ActiveInHierarchy());
        // Every play has another x, so an area taken back from the pool must have moved to the new
        // place.
        EXPECT_FLOAT_EQ(area->GetNode()->Position().x, static_cast<float>(i));
        // Long enough for the area to end and go back to the pool before the next play.
        Run(3.0f);
    }
    // A list that grew with every play would hold six.
    EXPECT_LE(visuals->AreaEffectsGroups.size(), 2u);
}

// The first id is the author and the second the target. Unit 5 is missing as the author of the
// first call and unit 6 as the target of the second, and each gets its own message.
TEST_F(ProjectilesTest, ChainsNameTheMissingSideAndTheBoxStandsByItsCreator) {
    Hero(1, 0);
    visuals->ShowChain(5, 1, 0, 1, true);
    EXPECT_TRUE(log.Contains("Character-author with same id is not created!"));
    visuals->HideChain(1, 6);
    EXPECT_TRUE(log.Contains("Character-target with same id is not created!"));
    // A monster author's hooks hide with its chains, and only its own.
    auto* thrower = Beast(3, 8, 4);
    ASSERT_NE(thrower, nullptr);
    Hero(4, -2);
    Step();
    visuals->ShowChain(3, 1, 1, 5, true);
    // Both authors hold the same target, so hiding by the target alone would take both hooks.
    visuals->ShowChain(4, 1, 1, 5, true);
    Step();
    ASSERT_TRUE(thrower->SfxController->hooksObjects.count(1));
    Scene::Node* hook = thrower->SfxController->hooksObjects[1].Get();
    Scene::Node* other = visuals->GetUnit(4)->SfxController->hooksObjects[1].Get();
    ASSERT_TRUE(hook && other);
    EXPECT_TRUE(hook->ActiveSelf());
    visuals->HideChain(3, 1);
    EXPECT_FALSE(hook->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf());
    visuals->RemoveAll();
    Hero(1, 0);
    // The robot is the creator.
    auto* robot = Beast(2, 0, 10);
    for (const auto& m : App::Definitions()->MapMonsters)
        if (m.Skin == "Robot" && !robot) robot = Beast(2, m.ID, 10);
    ASSERT_NE(robot, nullptr);
    visuals->CreateBox();
    Scene::Node* box = Scene::World::Instance().FindWithTag("Box");
    ASSERT_NE(box, nullptr);
    // The box stands 2.85 to the left of the robot, 10 - 2.85 = 7.15, and 0.4 below it.
    EXPECT_NEAR(box->Position().x, 7.15f, 1e-4);
    EXPECT_FLOAT_EQ(box->Position().y, -0.4f);
    // The reference turns empty once the node is destroyed, which the plain pointer could not
    // show.
    Scene::Ref<Scene::Node> held = box;
    visuals->ExplodeBox();
    EXPECT_TRUE(box->Child(1)->ActiveSelf());
    Run(0.6f);
    EXPECT_FALSE(held);
}

TEST_F(ProjectilesTest, TheOwnDeathClosesTheSixHudWidgetsAndTakesTheIceButNotTheDust) {
    auto* gui = App::GUI();
    auto* hero = Hero(1, 0, 0, 0);
    auto* ally = Hero(2, 1, 0, 1);
    ally->ShowFloorSpineEffect(VisualCodes::FloorSpineEffects::dust01, false, true, false, 0);
    ally->ShowFloorSpineEffect(VisualCodes::FloorSpineEffects::ice01, false, true, false, 0);
    const std::string before = Tracks(ally->FloorVisualEffects->GetNode());
    // The ice has to be there before the death, or its absence afterwards would prove nothing.
    ASSERT_NE(before.find("ice01"), std::string::npos) << before;
    std::vector<UIControllerBase*> hud{gui->BattleSkillsWidget.get(),     gui->BattleItemsWidget.get(),
                                       gui->BattleBackpackTabWidget.get(), gui->BattleChatPanelWidget.get(),
                                       gui->BattleChatTabWidget.get(),    gui->UltimateSkillWidget.get()};
    for (auto* widget : hud) widget->Show();
    // The ally dies first, because the own death closes the widgets that must still be open here.
    visuals->ShowDeathEvent(2);
    const std::string after = Tracks(ally->FloorVisualEffects->GetNode());
    EXPECT_EQ(after.find("ice01"), std::string::npos) << after;
    EXPECT_NE(after.find("dust01"), std::string::npos) << after;
    for (auto* widget : hud) EXPECT_TRUE(widget->IsShown());
    visuals->ShowDeathEvent(1);
    for (auto* widget : hud) EXPECT_FALSE(widget->IsShown());
    EXPECT_TRUE(gui->DeathFaderWidget->IsShown());
    Run(0.3f);
    EXPECT_FALSE(hero->Root->ActiveSelf());
}

// The last argument decides how much changes: 3 dresses the whole set, 12 changes the armour with
// its mantle and leaves the weapon as it was.
TEST_F(ProjectilesTest, ATierLookDressesTheWholeSetOrOneBodyPart) {
    auto* hero = Hero(1, 0);
    hero->Gender = 0;
    visuals->ShowTier(1, 2, 1, 3, 4, 3);
    auto* unit = dynamic_cast<Entites::UnitVisualizer*>(hero);
    EXPECT_EQ(unit->View.BodySet, 3);
    EXPECT_EQ(unit->View.Tatoo, 3);
    EXPECT_EQ(unit->View.HairType, 4);
    EXPECT_EQ(unit->View.WeaponImprovmentTier, 50);
    // Taken after the first look, so the second one is compared with the weapon the unit wears at
    // that moment.
    const std::string weapon = hero->GetAttachment("r_weapon");
    visuals->ShowTier(1, 2, 1, 3, 4, 12);
    EXPECT_EQ(hero->GetAttachment("armor"), "body/armor06");
    EXPECT_EQ(hero->GetAttachment("t_mantle"), "body/mantle06");
    EXPECT_EQ(hero->GetAttachment("r_weapon"), weapon);
}

TEST_F(ProjectilesTest, TheEndShowerDropsFromTheLastFallenAndCollectsUnlessEveryoneWon) {
    struct Case {
        bool allWin;
        std::int16_t second;
        int fromSecond;  // drops started at the second fallen unit
        bool collected;
    };
    // The second fallen unit counts only when everyone won; then nothing flies.
    for (const Case c : {Case{false, 0, 0, true}, Case{false, 8, 0, true}, Case{true, 8, 1, false}}) {
        SCOPED_TRACE(c.allWin);
        // Clears the drops of the row before, since the counts below go through the whole effects
        // list.
        visuals->RemoveAll();
        Step();
        Hero(1, -3, 0, 0);
        Hero(2, -1, 0, 1);
        Beast(7, 1, 3);
        Beast(8, 1, 5);
        Step();
        visuals->HideCharacter(7);
        visuals->HideCharacter(8);
        int called = 0;
        visuals->ShowEndBattle(true, c.allWin, 7, c.second, [&called] { ++called; });
        // The shower starts about a second in: nothing is there at 0.9 s, and at 2.65 s both kinds
        // have run out.
        Run(0.9f);
        EXPECT_TRUE(visuals->effects.empty());
        Run(1.75f);
        // Coins one every 0.2 s for 1 s, experience every 0.1 s for 1.6 s, from
        // each fallen unit that counts.
        std::map<std::string, int> drops;
        int fromSecond = 0;
        std::vector<DropItemController*> all;
        for (const auto& effect : visuals->effects) {
            auto* drop = effect ? effect->GetComponent<DropItemController>() : nullptr;
            if (!drop) continue;
            all.push_back(drop);
            // Cuts the name at the first space or bracket, so "Coin(Clone)" counts as "Coin".
            ++drops[effect->Name().substr(0, effect->Name().find_first_of(" ("))];
            // The first fallen unit stood at x = 3 and the second at 5, so the start position
            // tells whose drop it is.
            fromSecond += std::fabs(drop->StartPosition.x - 5) < 0.01f;
            EXPECT_EQ(drop->Destination.Get() != nullptr, !c.allWin);
        }
        const int units = c.allWin ? 2 : 1;
        // One every 0.2 s over 1 s makes 5, or 6 when both ends fall on a frame. Experience gives
        // 16 or 17 in the same way, and two fallen units double both.
        EXPECT_TRUE(drops["Coin"] == 5 * units || drops["Coin"] == 6 * units) << drops["Coin"];
        EXPECT_TRUE(drops["Experience"] == 16 * units || drops["Experience"] == 17 * units) << drops["Experience"];
        EXPECT_EQ(fromSecond > 0, c.fromSecond > 0);
        // This brings the time to 4.45 s, just short of the callback; the next 0.3 s pass it.
        Run(1.8f);
        EXPECT_EQ(called, 0);
        // About 4.6 s after the start the window's callback comes.
        Run(0.3f);
        EXPECT_EQ(called, 1);
        Run(4.0f);
        int collecting = 0;
        // Counted long after the shower, when the drops have had time to land and set off. With a
        // win for all not one may have started to fly.
        for (auto* drop : all) collecting += drop->isCollect;
        EXPECT_EQ(collecting > 0, c.collected);
        if (!c.collected) {
            EXPECT_EQ(collecting, 0);
        }
        // The callback must not come again during the four seconds of collecting.
        EXPECT_EQ(called, 1);
    }
}

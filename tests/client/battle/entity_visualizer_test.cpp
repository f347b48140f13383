/*
 * Tests the visual of a battle figure: its body animation, effect skeletons, floor effects, health
 * bars, moves and delayed work. A figure is made by the scene fixture, given a step and asked for
 * something, and the result is read as a short text of what plays, such as "0:dust01,4:ice01",
 * where the number is the track. Animations and timers advance with the stepped frames, so the
 * state right after a call and the state some tenths of a second later are checked separately.
 */
#include "client/battle/entity_visualizer.h"

#include "client/battle/billboard.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using A = Entites::EntityVisualizer::Animations;
using Spine = Entites::EntityVisualizer::SpineEffects;
using Floor = Entites::EntityVisualizer::FloorSpineEffects;

class EntityVisualizerTest : public BattleSceneFixture {
protected:
    // The male warlock's body has one idle, the male knight's three.
    std::shared_ptr<Entites::UnitVisualizer> OneIdle(std::int16_t id = 1) {
        auto figure = Character(id, 11, 0);
        Step();
        return figure;
    }
    static Scene::Node* Effects(const Entites::EntityVisualizer& figure) { return figure.VisualEffects->GetNode(); }
    static std::string PanelLine(const Entites::EntityVisualizer& figure, const std::string& name) {
        return Line(figure.BillboardObject.Get(), name);
    }
};

}  // namespace

TEST_F(EntityVisualizerTest, AnIdleRightAfterAnActionWaitsForItToPlay) {
    struct Case {
        A before;
        float after;
        std::string plays;
    };
    // Attack holds off an idle until some time between 0.3 s and 0.5 s, and Drink still does at
    // 0.1 s. Run, RunFast and Idle give way at once, even with no frame in between.
    const std::vector<Case> cases{
        {A::Attack, 0.3f, "Attack"},  {A::Attack, 0.5f, "Idle loop"}, {A::Run, 0.0f, "Idle loop"},
        {A::RunFast, 0.0f, "Idle loop"}, {A::Idle, 0.0f, "Idle loop"}, {A::Drink, 0.1f, "Drink"},
    };
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(VisualCodes::Name(c.before)) + " then Idle after " + std::to_string(c.after));
        auto figure = OneIdle(id++);
        figure->SetAnimation(c.before, c.before != A::Attack && c.before != A::Drink);
        Run(c.after);
        figure->SetAnimation(A::Idle, true);
        EXPECT_EQ(Body(*figure), c.plays);
    }
}

TEST_F(EntityVisualizerTest, TheIdleIsDrawnAmongTheBodysIdleVariants) {
    struct Case {
        int characterClass, gender;
        int idleCount;
        std::set<std::string> seen;
    };
    const std::vector<Case> cases{
        {11, 0, 1, {"Idle loop"}},
        {10, 1, 2, {"Idle loop", "Idle2 loop"}},
        {10, 0, 3, {"Idle loop", "Idle2 loop", "Idle3 loop"}},
    };
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idleCount);
        auto figure = Character(id++, c.characterClass, c.gender);
        Step();
        EXPECT_EQ(figure->idleCount, c.idleCount);
        std::set<std::string> seen;
        // The variant is drawn anew on each call. If three are equally likely, 60 draws all but
        // rule out a missing one, and comparing whole sets also rejects a variant the body should
        // not use.
        for (int i = 0; i < 60; ++i) {
            figure->SetAnimation(A::Idle, true);
            seen.insert(Body(*figure));
        }
        EXPECT_EQ(seen, c.seen);
    }
    // A flight entry turns every idle into the flight.
    auto flyer = Character(id, 10, 0);
    Step();
    flyer->SetInterrupt(A::Flight, true, false);
    EXPECT_EQ(Body(*flyer), "Flight loop");
}

TEST_F(EntityVisualizerTest, AStunnedBodyPlaysTheStunWhateverItIsAsked) {
    struct Step_ {
        A animation;
        bool interrupt;
    };
    // The two entries may arrive in either order; the stun must win in both, even when None comes
    // last.
    const std::vector<std::vector<Step_>> orders{
        {{A::None, true}, {A::Stun, true}},
        {{A::Stun, true}, {A::None, true}},
    };
    std::int16_t id = 1;
    for (const auto& order : orders) {
        SCOPED_TRACE(static_cast<int>(order.front().animation));
        auto figure = OneIdle(id++);
        for (const auto& s : order) figure->SetInterrupt(s.animation, s.interrupt, false);
        EXPECT_EQ(Body(*figure), "Stun loop");
        Run(0.5f);
        // The request is not dropped: the stun plays in place of the attack, with the attack's own
        // loop flag, so the text changes from "Stun loop" to "Stun".
        figure->SetAnimation(A::Attack, false);
        EXPECT_EQ(Body(*figure), "Stun");
        Run(0.5f);
        figure->SetInterrupt(A::Stun, false, false);
        figure->SetInterrupt(A::None, false, false);
        Run(0.5f);
        figure->SetAnimation(A::Attack, false);
        EXPECT_EQ(Body(*figure), "Attack");
    }
}

TEST_F(EntityVisualizerTest, AnInterruptedActionWritesBreakOverTheOwnUnitAndEnemies) {
    for (std::uint8_t relation : {0, 1, 2}) {
        SCOPED_TRACE(relation);
        auto figure = Character(relation + 1, 11, 0, -2, false, false, relation);
        Step();
        figure->SetInterrupt(A::Stun, true, true);
        Scene::Node* damages = figure->BillboardController->DamagesContainer.Get();
        // Relation 1 gets no text at all, while 0 gets a red and 2 a green one. The fatal
        // assertion also guards Child(0) below, which needs a child to exist.
        ASSERT_EQ(damages->ChildCount(), relation == 1 ? 0u : 1u);
        if (relation == 1) continue;
        EXPECT_EQ(damages->Child(0)->Name(), relation == 0 ? "SmallRed" : "SmallGreen");
        EXPECT_EQ(Line(damages, "Text"), "Text text=\"BREAK!\"");
    }
}

TEST_F(EntityVisualizerTest, ARunningBodyEffectEndsOnlyWhenAskedTo) {
    auto figure = OneIdle();
    figure->ShowSpineEffect(Spine::blood01, false, false, -1, false);
    figure->ShowSpineEffect(Spine::bomb01, false, false, -1, false);
    EXPECT_TRUE(Effects(*figure)->ActiveSelf());
    EXPECT_EQ(Tracks(Effects(*figure)), "0:blood01,5:bomb01");
    Step();
    // Asked again without end: nothing changes.
    figure->ShowSpineEffect(Spine::blood01, true, false, -1, false);
    EXPECT_EQ(Tracks(Effects(*figure)), "0:blood01,5:bomb01");
    // With end: the effect stops and the whole skeleton hides, bomb included.
    figure->ShowSpineEffect(Spine::blood01, false, false, -1, true);
    EXPECT_EQ(Tracks(Effects(*figure)), "0:<empty>,5:bomb01");
    EXPECT_FALSE(Effects(*figure)->ActiveSelf());
    // A finished effect plays again; the skeleton hides once nothing plays.
    figure->ShowSpineEffect(Spine::ice_landing, false, false, 1.5f, false);
    EXPECT_TRUE(Effects(*figure)->ActiveSelf());
    EXPECT_FLOAT_EQ(Effects(*figure)->LocalPosition().y, 1.5f);
    Run(3.6f);
    EXPECT_FLOAT_EQ(Effects(*figure)->LocalPosition().y, 0.0f);
    EXPECT_EQ(figure->lastLift, 0.0f);
}

TEST_F(EntityVisualizerTest, TheStunStarsComeAndGoOnTheirOwnObject) {
    auto figure = OneIdle();
    figure->ShowSpineEffect(Spine::stars01, true, false, -1, false);
    Scene::Node* stars = figure->Root->Find("Stars");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(Tracks(stars), "10:stars01 loop");
    EXPECT_NE(Line(figure->Root.Get(), "Stars").find(" flip"), std::string::npos);
    Run(0.5f);
    // It follows the body's bone.
    EXPECT_FLOAT_EQ(stars->Position().y, figure->Root->Position().y + 3.2f);
    // Asking again takes the stars away although the last argument is false, unlike blood01, which
    // ignores a repeat without end. Their object is removed, not hidden.
    figure->ShowSpineEffect(Spine::stars01, true, false, -1, false);
    Step();
    EXPECT_EQ(figure->Root->Find("Stars"), nullptr);
}

TEST_F(EntityVisualizerTest, IceAndCagesCountAsRunningWhenComplete) {
    auto figure = OneIdle();
    Scene::Node* floor = figure->FloorVisualEffects->GetNode();
    // Frozen, so the floor's guard leaves the ice alone.
    figure->ShowParticleEffect(VisualCodes::ParticleEffects::Frozen, true, 0);
    figure->ShowFloorSpineEffect(Floor::ice01, false, false, false, 0);
    figure->ShowFloorSpineEffect(Floor::dust01, false, false, false, 0);
    EXPECT_EQ(Tracks(floor), "0:dust01,4:ice01");
    Run(0.6f);
    // Both finished; each finished beside the other, so the skeleton stays on.
    EXPECT_EQ(Tracks(floor), "0:dust01 done,4:ice01 done");
    EXPECT_TRUE(floor->ActiveSelf());
    // The dust plays again; the ice, done, still counts as running and goes.
    figure->ShowFloorSpineEffect(Floor::dust01, false, false, false, 0);
    EXPECT_TRUE(floor->ActiveSelf());
    // The same call as for the dust with the opposite result: a finished dust01 starts again, a
    // finished ice01 is cleared from track 4. The floor stays active, with the dust still playing.
    figure->ShowFloorSpineEffect(Floor::ice01, false, false, false, 0);
    EXPECT_EQ(Tracks(floor), "0:dust01,4:<empty>");
    EXPECT_TRUE(floor->ActiveSelf());
    // A cage request with custom 3 sets the floor's cage timer.
    figure->ShowFloorSpineEffect(Floor::cage01, false, true, false, 3);
    EXPECT_NE(Tracks(floor).find("8:cage01 loop"), std::string::npos);
    // A move leaves the cage behind.
    figure->StartMove({0, 0}, 1.0f, true, 0);
    figure->Move();
    EXPECT_EQ(Tracks(floor).find("cage01"), std::string::npos);
    EXPECT_NE(Tracks(floor).find("0:dust01"), std::string::npos);
}

TEST_F(EntityVisualizerTest, TheHealthBarsShowTheShareLeft) {
    struct Case {
        int health, damage, shield;
        std::string current, shieldBar, name;
        float trail;
    };
    // With 180 damage of 300, 120/300 gives 0.40, and the shield bar adds 40/300 to reach 0.53. A
    // full unit shows 0.95 and 1/300 shows 0.03, and the shield is added to that shown value: 0.95
    // + 50/300 = 1.12. The trailing bar takes the plain share, 1.0 or 0.0033. With a maximum of 0
    // both front bars show 0.03. The name prints the numbers as they are, -10/0 included, and
    // leaves out the shield when it is 0.
    const std::vector<Case> cases{
        {300, 0, 50, "fill=0.95", "fill=1.12", "Orc 300/300 (50)", 1.0f},
        {300, 299, 0, "fill=0.03", "fill=0.03", "Orc 1/300", 0.0033f},
        {300, 180, 40, "fill=0.40", "fill=0.53", "Orc 120/300 (40)", 0.4f},
        {0, 0, 0, "fill=0.03", "fill=0.03", "Orc 0/0", 0.0f},
        {0, 10, 5, "fill=0.03", "fill=0.03", "Orc -10/0 (5)", 0.0f},
    };
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto figure = OneIdle(id++);
        figure->ChangeName("Orc");
        figure->ChangeHealth(c.health, c.damage, c.shield);
        EXPECT_NE(PanelLine(*figure, "CurrentHP").find(c.current), std::string::npos) << PanelLine(*figure, "CurrentHP");
        EXPECT_NE(PanelLine(*figure, "Shield").find(c.shieldBar), std::string::npos) << PanelLine(*figure, "Shield");
        EXPECT_EQ(PanelLine(*figure, "Name"), "Name text=\"" + c.name + "\"");
        // The trailing bar sinks over time, so it is read after 1.2 s. The two checks together let
        // it end up to 2 * 2 * Frame below its share, but not above it.
        Run(1.2f);
        EXPECT_NEAR(figure->BillboardController->LosedHP->fillAmount, c.trail, 2 * 2 * Frame) << c.name;
        EXPECT_LE(figure->BillboardController->LosedHP->fillAmount, c.trail + 1e-4f);
    }
    // The name is written as it stands, braces included; a hidden unit keeps its bars.
    auto braces = OneIdle(id++);
    braces->ChangeName("{0}{1:d2}");
    braces->ChangeHealth(100, 50, 0);
    EXPECT_EQ(PanelLine(*braces, "Name"), "Name text=\"{0}{1:d2} 50/100\"");
    // 90 damage of 100 would give 0.10; the bar keeps the 0.50 of the last change made while the
    // unit was shown.
    braces->Root->SetActive(false);
    braces->ChangeHealth(100, 90, 0);
    EXPECT_NE(PanelLine(*braces, "CurrentHP").find("fill=0.50"), std::string::npos);
}

TEST_F(EntityVisualizerTest, TheRelationColoursTheBars) {
    struct Case {
        std::uint8_t relation;
        std::string current;
        bool border;
    };
    const std::vector<Case> cases{
        {0, "color=(0.00,0.87,1.00,1.00)", true},
        {1, "color=(0.40,0.71,0.32,1.00)", false},
        {2, "color=(0.81,0.00,0.24,1.00)", false},
        {3, "color=(0.57,0.65,0.67,1.00)", false},
    };
    auto figure = OneIdle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relation);
        figure->ChangeHealthColor(c.relation);
        EXPECT_NE(PanelLine(*figure, "CurrentHP").find(c.current), std::string::npos) << PanelLine(*figure, "CurrentHP");
        EXPECT_EQ(PanelLine(*figure, "MyBorder"), c.border ? "MyBorder" : "MyBorder (inactive)");
    }
    // Immortality shows grey and goes back to the unit's relation.
    figure->Relation = 2;
    figure->SetImmortal(true);
    EXPECT_NE(PanelLine(*figure, "LosedHP").find("color=(0.57,0.65,0.67,1.00)"), std::string::npos);
    figure->SetImmortal(false);
    EXPECT_NE(PanelLine(*figure, "LosedHP").find("color=(0.81,0.00,0.24,0.47)"), std::string::npos);
}

TEST_F(EntityVisualizerTest, MovesArriveOnTimeAndShortOnesTeleport) {
    auto figure = OneIdle();
    // A move of 0.005 s is carried out inside StartMove: no Move call is needed, MoveState is
    // already false and the body is idle. The z of 0.01 goes with y 1; the move to y 0 further
    // down ends at z 0.
    figure->StartMove({3, 1}, 0.005f, true, 0);
    EXPECT_EQ(figure->Root->Position(), (Scene::Vec3{3, 1, 0.01f}));
    EXPECT_FALSE(figure->MoveState);
    EXPECT_EQ(Body(*figure), "Idle loop");
    // Two fast runs in a row: the run goes on, not started again.
    figure->StartMove({0, 0}, 1.0f, true, 1);
    EXPECT_EQ(Body(*figure), "RunFast loop");
    Run(0.3f);
    // The track time is read just before the second StartMove and compared with no frame in
    // between; a restarted run would be back at 0.
    const float runTime = figure->skeletonAnimation->state.GetCurrent(0)->TrackTime();
    figure->StartMove({-3, -1}, 0.6f, true, 1);
    EXPECT_EQ(figure->skeletonAnimation->state.GetCurrent(0)->TrackTime(), runTime);
    // The test calls Move itself. The limit of 40 frames makes a move that never ends fail the
    // checks below instead of hanging the test.
    for (int i = 0; i < 40 && figure->MoveState; ++i) {
        figure->Move();
        Step();
    }
    EXPECT_NEAR(figure->Root->Position().x, -3, 0.01f);
    EXPECT_NEAR(figure->Root->Position().y, -1, 0.01f);
    EXPECT_EQ(Body(*figure), "Idle loop");
    // A move whose end falls between two frames still ends on its point.
    figure->StartMove({2, 0}, 0.05f, true, 0);
    for (int i = 0; i < 5 && figure->MoveState; ++i) {
        Step();
        figure->Move();
    }
    EXPECT_EQ(figure->Root->Position(), (Scene::Vec3{2, 0, 0}));
    // The other move kinds.
    const std::vector<std::pair<std::pair<bool, int>, std::string>> kinds{
        {{true, 0}, "Run loop"}, {{false, 0}, "Flight loop"}, {{false, 2}, "Jump loop"}};
    // The pair holds StartMove's third and fourth arguments. With true, 0 runs and 1, used above,
    // runs fast; with false, 0 flies and 2 jumps.
    for (const auto& [kind, plays] : kinds) {
        figure->StartMove({0, 0}, 1.0f, kind.first, kind.second);
        EXPECT_EQ(Body(*figure), plays);
    }
}

TEST_F(EntityVisualizerTest, AnInvertedSceneMirrorsTheServersX) {
    auto figure = Character(1, 11, 0, -2, true);
    Step();
    figure->StartMove({4, 0}, 0.005f, true, 0);
    EXPECT_FLOAT_EQ(figure->Root->Position().x, -4);
    // TeleportChar mirrors x too but not y, and it leaves z at 0 even for y 1, where a short move
    // gives 0.01.
    figure->TeleportChar(2, 1);
    EXPECT_EQ(figure->Root->Position(), (Scene::Vec3{-2, 1, 0}));
    // Facing left in an inverted scene faces right.
    figure->Flip(true);
    EXPECT_EQ(Line(figure->Root.Get(), "Player").find(" flip"), std::string::npos);
    // The glow is mirrored by the sign of its own x scale, so it has to turn together with the
    // body.
    EXPECT_EQ(figure->weaponGlow->LocalScale().x, 1);
    figure->Flip(false);
    EXPECT_NE(Line(figure->Root.Get(), "Player").find(" flip"), std::string::npos);
    EXPECT_EQ(figure->weaponGlow->LocalScale().x, -1);
}

TEST_F(EntityVisualizerTest, DelayedWorkRunsOnTheRootAndEndsQuietlyWhenTheFigureIsGone) {
    auto figure = OneIdle();
    // The landing settles into the idle 0.35 s later.
    figure->SetAnimation(A::Landing, false);
    EXPECT_EQ(Body(*figure), "Landing");
    Run(0.4f);
    EXPECT_EQ(Body(*figure), "Idle loop");
    // A skin change grows the figure a little, and shrinks it back with the
    // first attachment saved for the slot.
    const std::string before = figure->GetAttachment("r_weapon");
    figure->ShowChangeSkin("r_weapon", "body/r_weapon03", true);
    figure->ShowChangeSkin("r_weapon", "body/r_weapon04", true);
    EXPECT_EQ(figure->GetAttachment("r_weapon"), "body/r_weapon04");
    Run(0.2f);
    EXPECT_NEAR(figure->Root->LocalScale().x, 0.97f, 0.011f);
    figure->ShowChangeSkin("r_weapon", "", false);
    EXPECT_EQ(figure->GetAttachment("r_weapon"), before);
    Run(0.2f);
    EXPECT_NEAR(figure->Root->LocalScale().x, 0.9f, 0.011f);
    // The dash reaches its target with the shade above it, then the shade goes.
    AppController::Run(figure->ShadowMove(3, 0.5f));
    Step();
    EXPECT_NE(UI::Driver::Find("shade"), nullptr);
    Run(0.3f);
    // Not clamped: the last frame may run past the target a little.
    EXPECT_NEAR(figure->Root->Position().x, 3, 1.0f);
    EXPECT_EQ(UI::Driver::Find("shade"), nullptr);
    // The phoenix effect stays two seconds where the unit was.
    figure->PhoenixDeath();
    Step();
    EXPECT_NE(UI::Driver::Find("PhoenixDeath"), nullptr);
    Run(2.1f);
    EXPECT_EQ(UI::Driver::Find("PhoenixDeath"), nullptr);
    // Started, then the figure and its visual go: nothing is touched.
    figure->SetAnimation(A::Landing, false);
    figure->ShowChangeSkin("armor", "body/armor02", true);
    figure->ShowSpineEffect(Spine::bomb02, false, false, 2.0f, false);
    figure->MakeTransparent(0.5f);
    AppController::Run(figure->ShadowMove(-3, 0));
    figure->Tint(Scene::Color::Red(), 1);
    Scene::DestroyImmediate(figure->Root.Get());
    figure.reset();
    Run(4.0f);
    EXPECT_EQ(UI::Driver::Find("shade"), nullptr);
    // The skin of the monster form.
    auto other = OneIdle(2);
    other->TransformSkin();
    EXPECT_NE(Line(other->Root.Get(), "Player").find(" skin=monster"), std::string::npos);
}

/*
 * Runs boss effects in small battles and checks the frame in which each one acts as well as whom
 * it touches. Frames last 0.1 s, and the helpers return frame numbers counted from the last
 * restart. Distances and sides come from the arguments of Fighter, so moving a unit can change who
 * is hit.
 */
#include "effects/bosses.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "platform/log/log.h"
#include "tests/support/battle_units.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BossesTest : public RangedEffectsFixture {};

TEST_F(BossesTest, TheTotemCursesAfterItsCastAndThenHitsEveryEnemy) {
    auto totem = Fighter(2, 0);
    auto a = Fighter(1, -2), b = Fighter(1, -6);
    auto friendly = Fighter(2, 3);
    // Building the model by hand leaves room to set its cast time before it is applied. Its target
    // is only a, yet b is cursed and hurt too.
    auto model = std::make_shared<Models::Effect>(Row("TotemCurseEffect"), a, totem, 10, 0, D::Physical,
                                                  std::vector<Definitions::ElementCode>{}, Code::None, 6.0f, false);
    model->CastTime = 1.0f;  // the row's cast
    Log::Capture log;
    effects->Apply(model, false);
    EXPECT_TRUE(log.Contains("MassCurseEffect.Start"));
    // 13 frames reach 1.3 s with no curse yet; the next frame brings it. That is why the remaining
    // time below is 6.0 - 1.4 = 4.6 s, with a tolerance of half a frame.
    Tick(13);
    EXPECT_EQ(Running(a, "CurseEffect"), nullptr);
    Tick();
    const auto curse = Running(b, "CurseEffect");
    ASSERT_NE(curse, nullptr) << "1.3 s after the start";
    EXPECT_NEAR(curse->FullDuration, 6.0f - 1.4f, 0.05f) << "what the totem still had to run";
    EXPECT_EQ(Running(friendly, "CurseEffect"), nullptr);
    EXPECT_EQ(Damage(a), 0);
    Tick(2);
    EXPECT_GT(Damage(a), 0) << "1.5 s after the start";
    // The two enemies stand 2 and 6 away from the totem, so equal damage shows that distance does
    // not weaken the blow here.
    EXPECT_EQ(Damage(b), Damage(a));
    EXPECT_EQ(Damage(friendly), 0);
}

TEST_F(BossesTest, TheBoneCageLocksItsTargetForItsTimeAndBurstsWhenItOpens) {
    const struct {
        const char* what;
        bool ally, oneSec;
        int burst;
        // The frame of opening includes the delay before the cage closes, which is over by frame
        // 4. A 3 s cage then adds 30 frames and a 1 s cage adds 10.
        int opensAt;
    } cases[] = {{"an ally healed for nothing is caged for its full time from the closing", true, false, 0, 35},
                 {"a target with oneSec opens after 1 s", false, true, 0, 14},
                 {"a burst of 50 on the enemies near the target", false, false, 50, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock has to start anew for each case because opensAt is an absolute frame number.
        Restart();
        battle->Units.clear();
        auto jailer = Fighter(2, 0);
        auto target = Fighter(c.ally ? 2 : 1, 2);
        auto near = Fighter(1, 4);
        target->oneSec = c.oneSec;
        // The burst comes from this attribute of the jailer, not from the value of the effect, so
        // the first two cases leave the nearby enemy unhurt.
        jailer->SetCombatAttribute(CombatCode::AddJailerBoneCageExplosionDamage, c.burst);
        Apply("BoneCellEffect", target, jailer, c.ally ? 0 : 5, 0, 3.0f);
        Tick(4);
        EXPECT_TRUE(target->isCaged);
        EXPECT_TRUE(target->IsImmortal());
        EXPECT_EQ(RunOut(target, "BoneCellEffect"), c.opensAt);
        EXPECT_FALSE(target->isCaged);
        EXPECT_FALSE(target->IsImmortal());
        EXPECT_EQ(Damage(near), c.burst);
    }
}

TEST_F(BossesTest, ADodgedBoneCageNeverCloses) {
    auto jailer = Fighter(2, 0);
    auto target = Fighter(1, 2, {{Code::PhysicalDodge, 101}});
    Apply("BoneCellEffect", target, jailer, 5, 0, 3.0f);
    // A cage that takes hold is closed by frame 4, as the test above shows, so five frames are
    // enough to see that this one did not close.
    Tick(5);
    EXPECT_FALSE(target->isCaged);
    RunOut(target, "BoneCellEffect");
    EXPECT_FALSE(target->IsImmortal());
}

TEST_F(BossesTest, TheTransformationFiresUnderItsShareOfHealthOnly) {
    auto monster = BattleUnits::Monster(7, 8, 9);
    monster.ID = 77;
    monster.GameName = "transformed";
    monster.Skills = {1};
    // The effect's second value, 77, selects this monster by its ID, so it has to be in the
    // document before the change fires.
    document->MapMonsters.push_back(monster);
    auto unit = Fighter(2, 0);
    Apply("TransformationEffect", unit, unit, 50, 77, 100.0f);
    // The first value is the share in percent. Damage of 50 leaves exactly half and must not fire;
    // 51 leaves less than half and does, which also shows that health is checked while the effect
    // runs.
    unit->SetCombatAttribute(CombatCode::Damage, 50);
    Tick(5);
    EXPECT_NE(unit->Name, "transformed") << "exactly half is not under half";
    unit->SetCombatAttribute(CombatCode::Damage, 51);
    Tick(4);
    EXPECT_EQ(unit->Name, "transformed");
    EXPECT_EQ(unit->Attribute(Code::Strength), 7);
    // Maximum health is worked out anew from the monster's 9, so the unit does not keep its old
    // figure.
    EXPECT_EQ(unit->Attribute(Code::Health), Entites::Unit::HealthFunc(0, 9));
    EXPECT_EQ(Damage(unit), 0) << "healed in full";
}

}  // namespace

/*
 * Checks the effects a caster applies to itself that strike the units around it: a spin that hits
 * at once and then blasts, and a stance that explodes in answer to hits taken. The tests place
 * units inside and outside the box, tick the battle in steps of 0.1 s and compare Damage and the
 * recorded lines.
 */
#include "effects/around_caster.h"

#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class AroundCasterTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        caster = Fighter(1, 0);
        Watch(caster, "caster");
    }
    int Damage(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::Damage); }
    // The dodge applies to this one hit and is set back to 0, so that later hits on the same unit
    // land again.
    void Hit(const UnitPtr& from, const UnitPtr& to, int dodge = 0) {
        to->SetAttribute(Code::PhysicalDodge, dodge);
        Managers::Combat::DamageSettings hit(3, D::Physical, {}, Code::None);
        combat->DealDirectDamage(from, to, hit, nullptr);
        to->SetAttribute(Code::PhysicalDodge, 0);
    }
    UnitPtr caster;
};

// The damage falls in frame 1 and the blast, due at 0.25 s, in frame 3, where the effect ends
// despite its 6 s. The box reaches x = 3.9 but not 4.0, and y = 2.9 is still inside.
TEST_F(AroundCasterTest, TheSpinStrikesTheEnemiesInTheBoxBeforeItsBlast) {
    for (const char* uid : {"RoundAboutEffect", "AlizeHitEffect"}) {
        SCOPED_TRACE(uid);
        ResetEngine();
        frame = 0;
        seen.clear();
        battle->Units.resize(1);
        auto near = Fighter(2, 3.9f), far = Fighter(2, 4.0f), ally = Fighter(1, 1.0f), dead = Fighter(2, -1.0f);
        near->PosY = 2.9f;
        dead->IsDead = true;
        Watch(near, "near");
        Apply(uid, caster, caster, 10, 0, 6.0f);
        Tick(1);
        EXPECT_EQ(Damage(near), 10);
        EXPECT_EQ(Damage(far), 0);
        EXPECT_EQ(Damage(ally), 0);
        EXPECT_NE(Running(caster, uid), nullptr);
        EXPECT_EQ(RunOut(caster, uid), 3) << "the blast and the end after 0.25 s";
        EXPECT_EQ(Seen("particle"), (std::vector<std::string>{"3 caster particle 8 on"}));
        EXPECT_EQ(Seen("near hit"), (std::vector<std::string>{"1 near hit 10"})) << "damage before the blast";
    }
}

// The cancel comes after frame 1, when the damage is done but the blast is still due, so the
// blast's particle must never appear.
TEST_F(AroundCasterTest, ACancelledSpinOnlyLogs) {
    auto enemy = Fighter(2, 1.0f);
    Apply("RoundAboutEffect", caster, caster, 10, 0, 6.0f);
    Tick(1);
    Log::Capture log;
    effects->CancelEffectsAll(caster);
    EXPECT_TRUE(log.Contains("Cancel: RoundAboutEffect"));
    EXPECT_TRUE(Seen("particle").empty());
}

// Hits are gathered until the next tick, so two in one frame make one explosion. A dodged hit
// counts, a damage-over-time tick does not. The attacker stands at x = 8, outside the box.
TEST_F(AroundCasterTest, TheStanceExplodesOncePerTickWithAFreshHit) {
    auto enemy = Fighter(2, 2.0f), ally = Fighter(1, -2.0f), far = Fighter(2, 8.0f);
    const struct {
        const char* what;
        int hits, dodge;
        bool overTime;
        bool explodes;
    } cases[] = {
        {"hit twice in one frame", 2, 0, false, true},
        {"a dodged hit", 1, 101, false, true},
        {"a damage-over-time tick", 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        seen.clear();
        // The units are reused for all three cases, so the damage of the case before has to be
        // cleared.
        for (const auto& u : {caster, enemy, ally, far}) u->SetCombatAttribute(CombatCode::Damage, 0);
        Apply("PowerOverwhelmingEffect", caster, caster, 10, 0, 6.0f);
        Tick(1);
        for (int i = 0; i < c.hits; ++i) Hit(far, caster, c.dodge);
        if (c.overTime) {
            Managers::Combat::DamageSettings tick(3, D::Physical, {}, Code::None);
            combat->DealDamageOfTime(far, caster, tick, 3.0f, nullptr);
        }
        Tick(1);
        EXPECT_EQ(Seen("particle 8").size(), c.explodes ? 1u : 0u);
        EXPECT_EQ(Damage(enemy), c.explodes ? 10 : 0);
        EXPECT_EQ(Damage(ally), c.explodes ? 10 : 0) << "allies in the box too";
        EXPECT_EQ(Damage(far), 0);
        Tick(1);
        EXPECT_EQ(Seen("particle 8").size(), c.explodes ? 1u : 0u) << "nothing new, nothing more";
        effects->CancelEffectsAll(caster);
    }
    EXPECT_LE(Damage(caster), 6) << "never the caster";
}

// After 31 frames the 3 s in which the stance can explode are over, but the effect runs on to
// frame 60. Until then a tick still clears the attacker IDs and the action; setting the usable a
// second time shows that this repeats.
TEST_F(AroundCasterTest, TheLapsedStanceClearsTheActionEveryTick) {
    auto enemy = Fighter(2, 2.0f);
    Apply("PowerOverwhelmingEffect", caster, caster, 10, 0, 6.0f);
    Tick(31);
    Hit(enemy, caster);
    const auto usable = std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    caster->CurrentUsable(usable);
    Tick(1);
    EXPECT_TRUE(Seen("particle").empty()) << "no explosion after 3 s";
    EXPECT_EQ(caster->CurrentUsable(), nullptr);
    EXPECT_EQ(caster->LastAttackerMeleeID + caster->LastAttackerRangeID, 0);
    caster->CurrentUsable(usable);
    Tick(1);
    EXPECT_EQ(caster->CurrentUsable(), nullptr);
    EXPECT_NEAR(RunOut(caster, "PowerOverwhelmingEffect"), 60, 1);
}

}  // namespace

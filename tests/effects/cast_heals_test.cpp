/*
 * Exercises healing effects that act after a cast, or tick while their author is held, and
 * compares the frames in which projectiles and heals appear. Most tests run the same scene twice,
 * interrupted and completed, so the completed run proves that the scene can heal at all. Fresh
 * separates the two runs, because frame numbers and recorded events would otherwise mix. Units
 * must be watched before the effect is applied for their events to be recorded.
 */
#include "effects/cast_heals.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CastHealsTest : public RangedEffectsFixture {
public:
    // A new clock, nothing seen, and none of the units before in the battle.
    void Fresh() {
        // Emptying the battle matters for the mass heal, which picks its targets from the units
        // there: leftovers of an earlier run would add projectiles.
        Restart();
        seen.clear();
        battle->Units.clear();
    }
    std::vector<int> HealFrames(const std::string& who) const {
        std::vector<int> frames;
        // Each recorded line starts with its frame number, and stoi stops at the space after it,
        // so "29 caster heal ..." yields 29.
        for (const auto& line : Seen(who + " heal")) frames.push_back(std::stoi(line));
        return frames;
    }
};

// The caster at 0, an ally 8 away, an unhurt ally and an enemy.
TEST_F(CastHealsTest, TheMassHealReachesEveryLivingAllyByLightUnlessInterrupted) {
    for (bool interrupted : {true, false}) {
        SCOPED_TRACE(interrupted ? "interrupted at 1.9 s" : "completed at 2 s");
        Fresh();
        auto caster = Fighter(1, 0);
        auto far = Fighter(1, 8);
        auto unhurt = Fighter(1, 2);
        auto enemy = Fighter(2, 3);
        // The enemy is hurt too, so that its missing heal cannot be put down to full health.
        for (const auto& u : {caster, far, enemy}) u->SetCombatAttribute(CombatCode::Damage, 50);
        WatchRanged(caster, "caster"), Watch(far, "far"), Watch(unhurt, "unhurt"), Watch(enemy, "enemy");
        Apply("MassHealEffect", caster, caster, 10, 0, 6.0f);
        Tick(19);
        // The interrupt lands at 1.9 s, one frame short of the 2 s cast, and still prevents every
        // projectile and heal.
        if (interrupted) caster->InterruptCount(1);
        Tick(40);
        if (interrupted) {
            EXPECT_TRUE(Seen("heal").empty());
            continue;
        }
        // The cast completes in frame 21; flights 1.0 s and 2.0 s, healed
        // after flight / 1.3.
        EXPECT_EQ(Seen("projectile").size(), 3u) << "caster, the unhurt ally and the far one";
        // A flight of 1.0 / 1.3 = 0.77 s needs 8 frames, and 21 + 8 = 29. For the far ally 1.54 s
        // needs 16 frames, which gives 37.
        EXPECT_EQ(HealFrames("caster"), std::vector<int>{29});
        EXPECT_EQ(HealFrames("far"), std::vector<int>{37}) << "2.0 / 1.3 = 1.54 s after the cast";
        EXPECT_TRUE(HealFrames("enemy").empty());
    }
}

TEST_F(CastHealsTest, TheGiftOfLightBlessesAndHealsOnceUnlessInterrupted) {
    for (bool interrupted : {true, false}) {
        SCOPED_TRACE(interrupted ? "interrupted at 1.0 s" : "completed at 1.8 s");
        Fresh();
        auto caster = Fighter(1, 0);
        auto ally = Fighter(1, 3);
        ally->SetCombatAttribute(CombatCode::Damage, 50);
        Watch(caster, "caster"), Watch(ally, "ally");
        // The two values serve different ends: 7 becomes the strength of the blessing and 20 is
        // the heal, so the damage falls from 50 to 30.
        Apply("GiftOfLightEffect", ally, caster, 7, 20, 6.0f);
        Tick(10);
        if (interrupted) caster->InterruptCount(1);
        Tick(20);
        const auto blessing = Running(ally, "BlessingEffect");
        if (interrupted) {
            EXPECT_EQ(blessing, nullptr);
            EXPECT_TRUE(HealFrames("ally").empty());
            // substr(3) cuts off a two-digit frame number and its space. It fits because the
            // interrupt comes after frame 10; with a one-digit frame it would eat into the name.
            EXPECT_EQ(Seen("caster particle").back().substr(3), "caster particle 3 off");
            continue;
        }
        ASSERT_NE(blessing, nullptr);
        EXPECT_EQ(blessing->Value, 7);
        // Comparing the whole list also proves that there was a single heal.
        EXPECT_EQ(HealFrames("ally"), std::vector<int>{19});
        EXPECT_EQ(ally->CombatAttribute(CombatCode::Damage), 30) << "the second value heals";
        EXPECT_NE(Running(ally, "GiftOfLightEffect"), nullptr) << "it lingers to its lifetime";
    }
}

TEST_F(CastHealsTest, TheBansheeThrowsItsHealBallAfterItsCast) {
    for (bool interrupted : {true, false}) {
        SCOPED_TRACE(interrupted ? "interrupted in the cast" : "10 away");
        Fresh();
        auto banshee = Fighter(2, 0);
        auto ally = Fighter(2, 10);
        WatchRanged(banshee, "banshee");
        Watch(ally, "ally");
        ally->SetCombatAttribute(CombatCode::Damage, 50);
        Apply("BansheeBlessingEffect", ally, banshee, 5, 20, 6.0f);
        // No frame has passed yet, so the interrupt falls at the very start of the cast.
        if (interrupted) banshee->InterruptCount(1);
        // Two seconds cover the throw at 0.7 s and the flight of 0.5 s, so an empty record in the
        // interrupted run means that the throw never came.
        Tick(20);
        if (interrupted) {
            EXPECT_TRUE(Seen("projectile").empty());
            EXPECT_EQ(Running(ally, "BlessingEffect"), nullptr);
            continue;
        }
        ASSERT_EQ(Seen("projectile").size(), 1u);
        EXPECT_EQ(std::stoi(Seen("projectile").front()), 8) << "thrown at 0.7 s";
        EXPECT_EQ(HealFrames("ally"), std::vector<int>{14}) << "the first frame 10 / 20 s after the throw";
        EXPECT_NE(Running(ally, "BlessingEffect"), nullptr);
    }
}

TEST_F(CastHealsTest, TheHealingRayReleasesItsAuthorWhenTheTargetDiesAndBleedsOnlyByChance) {
    auto healer = Fighter(1, 0);
    auto ally = Fighter(1, 3);
    ally->SetCombatAttribute(CombatCode::Damage, 50);
    // Value and duration are set above zero, so the chance of 0 is the one thing that keeps the
    // bleeding away.
    healer->SetCombatAttribute(CombatCode::WeaponsDarknessChance, 0);
    healer->SetCombatAttribute(CombatCode::WeaponsDarknessValue, 5);
    healer->SetCombatAttribute(CombatCode::WeaponsDarknessDuration, 5);
    Apply("LucasHealingRayEffect", ally, healer, 10, 0, 6.0f);
    Tick(5);
    EXPECT_LT(ally->CombatAttribute(CombatCode::Damage), 50) << "the first tick at once";
    ally->IsDead = true;
    // The healer gets its usable right before a single frame, so its loss must come from the
    // effect's reaction to the death in that frame.
    healer->CurrentUsable(std::make_shared<Entites::Skill>(itemSkill, 1));
    Tick();
    EXPECT_EQ(healer->CurrentUsable(), nullptr) << "released at once";
    EXPECT_NE(Running(ally, "LucasHealingRayEffect"), nullptr) << "the lifetime is kept";
    RunOut(ally, "LucasHealingRayEffect");
    EXPECT_EQ(Running(ally, "BleedingEffect"), nullptr) << "chance 0 never bleeds";
}

}  // namespace

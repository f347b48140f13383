/*
 * Follows grips through the wait before the hold, the hold, the ticks and the release, and checks
 * what remains when something breaks them early. At the hold a grip makes its first tick, raises
 * the interrupt count unless the target is a fat monster, and may add a stun; at the release it
 * takes back only its own share of the count. The tests step to the frames around these points and
 * read damage, interrupt count, cooldown end and events.
 */
#include "effects/grips.h"

#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "platform/log/log.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class GripsTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        caster = Fighter(1, 0);
        target = Fighter(2, 1);
        target->SetAttribute(Code::Health, 1000);
        caster->SetAttribute(Code::Health, 1000);
        Watch(caster, "caster");
        Watch(target, "target");
    }
    int Damage(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::Damage); }

    UnitPtr caster, target;
};

TEST_F(GripsTest, TheHoldTheTicksAndTheStun) {
    const struct {
        const char* what;
        const char* uid;
        // A brutal value of 10 adds to the amount and takes 2 s off the length: (50 + 10) / 4 = 15
        // a tick, against 50 / 6 = 8.33, so 8, without it. The phantom heals 9 from the same 50
        // over 6 s. At the hold, a brutal duration of 5 gives a stun of 5 s and one of 0 leaves it
        // at 3 s.
        int brutalValue, brutalDuration;
        float duration;  // after the hold
        int tick;        // the first one's amount (the heal's for the phantom)
        float stun;      // 0: none
        int holdFrame;
    } cases[] = {
        // 50 + 10 over 4 s; 50 over 6 s.
        {"brutal grip", "EviscerationEffect", 10, 0, 4.0f, 15, 3.0f, 6},
        {"brutal grip, long stun", "EviscerationEffect", 10, 5, 4.0f, 15, 5.0f, 6},
        {"without brutal grip", "EviscerationEffect", 0, 0, 6.0f, 8, 3.0f, 6},
        {"eric's grip stuns at the end", "EricEviscerationEffect", 10, 2, 4.0f, 15, 0.0f, 6},
        {"the phantom feeds", "PhantomGripEffect", 0, 0, 6.0f, 9, 3.0f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        frame = 0;
        seen.clear();
        effects->CancelEffectsAll(target);
        // Has to follow the cancel, because effects that end lower the count; in the other order
        // it might not start at 0.
        target->InterruptCount(0);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        // The phantom can only heal a wounded caster. What it has healed is 500 less the damage
        // that remains.
        caster->SetCombatAttribute(CombatCode::Damage, 500);
        caster->SetCombatAttribute(CombatCode::BrutalGripValue, c.brutalValue);
        caster->SetCombatAttribute(CombatCode::BrutalGripDuration, c.brutalDuration);
        Apply(c.uid, target, caster, 50, 0, 6.0f);
        // Stops one frame short, so the next Tick is the hold itself: frame 6, or frame 3 for the
        // phantom.
        Tick(c.holdFrame - 1);
        EXPECT_EQ(target->InterruptCount(), 0) << "not before the hold";
        Tick(1);
        const auto grip = Running(target, c.uid);
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->Duration, c.duration);
        EXPECT_EQ(target->InterruptCount(), c.stun > 0 ? 2 : 1) << "the hold, and the stun at once";
        // The stun at the hold sets the cooldown end once more.
        EXPECT_EQ(target->GlobalCooldownEndTime.Value(), Controllers::Effects::Now() + (c.stun > 0 ? c.stun : c.duration));
        const bool heals = std::string(c.uid) == "PhantomGripEffect";
        EXPECT_EQ(heals ? 500 - Damage(caster) : Damage(target), c.tick);
        const auto stun = Running(target, "StunEffect");
        EXPECT_EQ(stun ? stun->FullDuration : 0.0f, c.stun);
        // The first tick came with the hold and the next follows 1.1 s later, so eleven frames
        // make two.
        Tick(11);
        EXPECT_EQ(heals ? 500 - Damage(caster) : Damage(target), 2 * c.tick) << "one a second";
        EXPECT_TRUE(!heals || Damage(target) == 0) << "no damage from the phantom";
        const int end = RunOut(target, c.uid);
        // The length counts from the hold and not from Apply: 6 + 4 * 10 = 46.
        EXPECT_NEAR(end, c.holdFrame + c.duration * 10, 1);
        const bool endStun = std::string(c.uid) == "EricEviscerationEffect";
        // The release sets the cooldown end to the present time. The grip that stuns at its end
        // then moves it on by its brutal duration, 2 s.
        EXPECT_EQ(target->GlobalCooldownEndTime.Value(),
                  Controllers::Effects::Now() + (endStun ? static_cast<float>(c.brutalDuration) : 0.0f))
            << "the release, then eric's stun";
        EXPECT_EQ(Seen(fmt::format("{} target interrupt 15 on", end)).size(), endStun ? 1u : 0u);
        // A stun can outlast its grip, as 5 s does against 4 s, so it is cancelled before the
        // count is expected at 0.
        effects->CancelEffectsAll(target);
        EXPECT_EQ(target->InterruptCount(), 0);
    }
}

TEST_F(GripsTest, EricsGripBreaksWhenItsCasterIsHurt) {
    const struct {
        const char* what;
        // The hold comes at frame 6. A hit after frame 10 finds the target held and hurt by one
        // tick, a hit after frame 3 finds it still free.
        int hitFrame;
        bool held;
    } cases[] = {{"during the hold", 10, true}, {"before the hold", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        effects->CancelEffectsAll(target);
        target->InterruptCount(0);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        // A mark that shows afterwards whether a grip broken before its hold wrote a cooldown end.
        target->GlobalCooldownEndTime = -1.0f;
        caster->SetCombatAttribute(CombatCode::BrutalGripValue, 10);
        caster->SetCombatAttribute(CombatCode::BrutalGripDuration, 2);
        Apply("EricEviscerationEffect", target, caster, 50, 0, 6.0f);
        Tick(c.hitFrame);
        Managers::Combat::DamageSettings hit(5, D::Physical, {}, Code::None);
        combat->DealDirectDamage(target, caster, hit, nullptr);
        Tick(1);
        EXPECT_EQ(Running(target, "EricEviscerationEffect"), nullptr) << "released at once";
        EXPECT_EQ(Running(target, "StunEffect"), nullptr) << "no stun";
        EXPECT_EQ(target->InterruptCount(), 0);
        EXPECT_EQ(Damage(target) > 0, c.held);
        EXPECT_TRUE(c.held || target->GlobalCooldownEndTime.Value() == -1.0f) << "never touched";
        // In the second row this passes frame 6, so a hold that was still pending would deal its
        // damage here.
        Tick(10);
        EXPECT_EQ(Damage(target) > 0, c.held) << "the grip never takes hold afterwards";
    }
}

TEST_F(GripsTest, TheBansheeBleedsAShareOfMaximumHealthUntilTheTargetDies) {
    caster->SetCombatAttribute(CombatCode::BrutalGripValue, 1);
    caster->SetCombatAttribute(CombatCode::BrutalGripDuration, 2);
    // Leaves 120 of 1000 health. A tick takes 50, a twentieth of the maximum and not the value of
    // 7: 930 at frame 1, 980 by frame 13, then 1030 at frame 23, which kills long before the 6 s
    // are over.
    target->SetCombatAttribute(CombatCode::Damage, 880);
    Log::Capture log;
    Apply("BloodyBansheeEviscerationEffect", target, caster, 7, 0, 6.0f);
    Tick(1);
    EXPECT_EQ(Damage(target), 930) << "50 at the hold";
    EXPECT_EQ(target->InterruptCount(), 1);
    EXPECT_TRUE(Seen("interrupt 22").empty());
    Tick(1);
    EXPECT_EQ(Seen("interrupt 22"), (std::vector<std::string>{"2 target interrupt 22 on"})) << "a frame later";
    Tick(11);
    EXPECT_EQ(Damage(target), 980);
    EXPECT_TRUE(log.Contains("0 0"));
    EXPECT_EQ(RunOut(target, "BloodyBansheeEviscerationEffect"), 23) << "ends in the tick it is dead";
    EXPECT_TRUE(target->IsDead);
    EXPECT_NE(Running(target, "StunEffect"), nullptr) << "the stun with brutal grip";
}

TEST_F(GripsTest, TheBansheeLetsGoWhenTheBattleStops) {
    Apply("BloodyBansheeEviscerationEffect", target, caster, 7, 0, 6.0f);
    Tick(3);
    // Changed after the hold at frame 1, so there is a raised count for the release to take back
    // in the next Tick.
    battle->State(Models::Battle::BattleState::Unactive);
    Tick(1);
    EXPECT_EQ(Running(target, "BloodyBansheeEviscerationEffect"), nullptr);
    EXPECT_EQ(target->InterruptCount(), 0);
    EXPECT_EQ(Running(target, "StunEffect"), nullptr) << "broken: no stun";
}

TEST_F(GripsTest, FatMonstersAndShortBrutalGrips) {
    const struct {
        const char* what;
        bool fat;
        float fullDuration;
        // The count starts at 5. The fat monster stays there; the other target shows 5 + 1 for the
        // stun, as the short grip has already taken back its own 1 in the same frame.
        int interruptAtHold;
        bool stun;
        int endFrame;
    } cases[] = {
        {"a fat monster is held without the count or the stun", true, 6.0f, 5, false, 46},
        // A shortened Duration of 0: one tick of the whole amount, released
        // in the frame of the hold, with the stun on.
        {"brutal grip for 2 s", false, 2.0f, 6, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        frame = 0;
        effects->CancelEffectsAll(target);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        target->SetAttribute(Code::FatMonster, c.fat ? 1 : 0);
        // Starting above 0 lets a release that lowers too much show as 4.
        target->InterruptCount(5);
        caster->SetCombatAttribute(CombatCode::BrutalGripValue, 10);
        Apply("EviscerationEffect", target, caster, 50, 0, c.fullDuration);
        Tick(6);
        EXPECT_EQ(target->InterruptCount(), c.interruptAtHold);
        EXPECT_EQ(Running(target, "StunEffect") != nullptr, c.stun);
        EXPECT_TRUE(c.fat || Damage(target) == 60) << "the whole amount";
        // The 2 s grip is gone after frame 6, so there is nothing to run out and the present frame
        // counts as its end.
        const int end = Running(target, "EviscerationEffect") ? RunOut(target, "EviscerationEffect") : frame;
        EXPECT_NEAR(end, c.endFrame, c.fat ? 1 : 0);
        effects->CancelEffect(Running(target, "StunEffect"));
        EXPECT_EQ(target->InterruptCount(), 5) << "the release lowers only what the hold raised";
    }
}

TEST_F(GripsTest, AnInterruptedCasterBeforeTheHoldLeavesTheTarget) {
    // Gives the interrupt something to clear; without it the null check below would prove nothing.
    caster->CurrentUsable(std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1));
    Apply("EviscerationEffect", target, caster, 50, 0, 6.0f);
    Tick(2);
    // Raised after frame 2, so frame 3 meets it while the hold at frame 6 is still to come.
    caster->InterruptCount(1);
    Tick(1);
    EXPECT_EQ(Running(target, "EviscerationEffect"), nullptr);
    EXPECT_EQ(caster->CurrentUsable(), nullptr);
    EXPECT_EQ(target->InterruptCount(), 0);
    EXPECT_EQ(Damage(target), 0);
    // Any one of the three animation codes will do; the check fails only if none of them was seen.
    EXPECT_FALSE(Seen("caster animation 5").empty() && Seen("caster animation 6").empty() &&
                 Seen("caster animation 7").empty())
        << "the template still sets Idle";
}

}  // namespace

/*
 * Applies wind-up strike effects to a watched target and runs them tick by tick, checking on which
 * tick they hit, what they set off and what stops them early. The fixture's event log seen and its
 * tick counter frame are the shared record: animations, hits, heals and marks of author and target
 * land there, and the tests compare that text or read the damage afterwards. A test that applies
 * an effect more than once has to undo what the last case left behind, or the next one inherits
 * it.
 */
#include "effects/wind_up_strikes.h"

#include "battle/entities/usables.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class WindUpStrikesTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        author = Fighter(1, 0);
        target = Fighter(2, 1);
        Watch(author, "author");
        Watch(target, "target");
    }
    // A fresh skill per call, so the author has something in use that the end of an effect can be
    // seen to clear. Definition 303 has to be in the loaded document, as the result of Get is
    // dereferenced here.
    std::shared_ptr<Entites::IUsable> Usable() const {
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    UnitPtr author, target;
};

TEST_F(WindUpStrikesTest, EachReleasesAfterItsWindUpAndStrikesTheTickAfter) {
    const struct {
        const char* uid;
        int animation, strike;
        // What follows the hit in the log, written without its tick. For CrabHitEffect the whole
        // log becomes "0 author animation 25", "5 target hit 10", "5 target mark 0 left -1".
        std::vector<std::string> marks;
    } cases[] = {
        {"CrabHitEffect", 25, 5, {"target mark 0 left -1"}},
        {"RobotBiteEffect", 25, 5, {"target mark 0 left -1"}},
        {"RobotSawingEffect", 25, 5, {"target mark 0 left -1"}},
        {"WarriorSkeletonHitSwordsEffect", 25, 5, {"target mark 0 left -1"}},
        {"KickThugEffect", 49, 5, {"target mark 0 left -1"}},
        {"ProtectorLungeEffect", 66, 5, {"target mark 0 left -1"}},
        {"FireWhipEffect", 58, 5, {"target mark 0 left -1"}},
        {"FireFlashEffect", 52, 5, {"target mark 14 left -1"}},
        // Released after 0.13 s, at 0.2.
        {"LanceHitEffect", 53, 3, {"target mark 0 left -1"}},
        // Released after 0.2 s, at 0.3; the sword light follows the blood.
        {"QuickSpikeEffect", 61, 4, {"target mark 0 left -1", "target mark 16 left -1"}},
        // A bite heals its second value (here 0) before the mark.
        {"BatVampireBiteEffect", 65, 5, {"author heal 0", "target mark 0 left -1"}},
        {"BurnsSkinEffect", 60, 5, {"target mark 14 left -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        ResetEngine();
        frame = 0;
        seen.clear();
        author->CurrentUsable(Usable());
        Apply(c.uid, target, author, 10, 0, 6.0f);
        EXPECT_EQ(RunOut(target, c.uid), c.strike) << "the strike ends it";
        std::vector<std::string> expected = {fmt::format("0 author animation {}", c.animation),
                                             fmt::format("{} target hit 10", c.strike)};
        for (const auto& m : c.marks) expected.push_back(fmt::format("{} {}", c.strike, m));
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(author->CurrentUsable(), nullptr);
        // Damage holds what the target has taken so far, so it would carry over into the next
        // case.
        target->SetCombatAttribute(CombatCode::Damage, 0);
    }
}

TEST_F(WindUpStrikesTest, TheStrikeIgnoresWhereTheTargetWentButNotAnEarlyInterrupt) {
    const struct {
        const char* what;
        // Ticks run before the change. Four more follow, so the cases end on tick 6 or 8, past
        // tick 5 where an uninterrupted CrabHitEffect strikes.
        int frameOfChange;
        bool walks, stuns;
        bool struck;
    } cases[] = {
        {"walks away", 2, true, false, true},
        {"stunned during the wind-up", 2, false, true, false},
        {"stunned after the release", 4, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        frame = 0;
        target->PosX = 1;
        author->InterruptCount(0);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        Apply("CrabHitEffect", target, author, 10, 0, 6.0f);
        Tick(c.frameOfChange);
        if (c.walks) target->PosX = 40;
        if (c.stuns) author->InterruptCount(1);
        Tick(4);
        EXPECT_EQ(target->CombatAttribute(CombatCode::Damage) > 0, c.struck);
        if (c.struck) continue;
        // Given up, it lingers to its Duration and then clears whatever the
        // author does by then.
        EXPECT_NE(Running(target, "CrabHitEffect"), nullptr);
        author->InterruptCount(0);
        author->CurrentUsable(Usable());
        // The tick is counted from frame 0 and not from this call: 6 s at 0.1 s a tick gives 60,
        // though six ticks have already run.
        EXPECT_NEAR(RunOut(target, "CrabHitEffect"), 60, 1);
        EXPECT_EQ(author->CurrentUsable(), nullptr);
        EXPECT_EQ(target->CombatAttribute(CombatCode::Damage), 0);
    }
}

TEST_F(WindUpStrikesTest, TheVampireHealsOnlyOnALandedBite) {
    const struct {
        int secondValue, dodge, healed;
        bool mark;
    } cases[] = {{0, 0, 0, true}, {8, 0, 8, true}, {8, 101, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.secondValue, c.dodge));
        seen.clear();
        author->SetCombatAttribute(CombatCode::Damage, 20);
        target->SetAttribute(Code::PhysicalDodge, c.dodge);
        Apply("BatVampireBiteEffect", target, author, 10, c.secondValue, 6.0f);
        RunOut(target, "BatVampireBiteEffect");
        // The author starts with 20 damage, so a heal of 8 leaves 12 and the difference is the
        // healed amount. The third row's dodge of 101 turns the bite into a miss: no heal and no
        // mark.
        EXPECT_EQ(20 - author->CombatAttribute(CombatCode::Damage), c.healed);
        EXPECT_EQ(Seen("mark").size(), c.mark ? 1u : 0u);
    }
}

TEST_F(WindUpStrikesTest, BurnsSkinRollsTheDarknessBleedingOnEveryStrike) {
    const struct {
        int chance, value, duration, dodge;
        bool bleeds;
    } cases[] = {
        {100, 4, 6, 0, true}, {1, 4, 6, 0, false}, {100, 4, 0, 0, false}, {100, 0, 6, 0, false},
        {100, 4, 6, 101, true},  // a dodged strike still rolls
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {} {}", c.chance, c.value, c.duration, c.dodge));
        // Bleeding left by the row before could still be found by Running and pass for this row's
        // result.
        effects->CancelEffectsAll(target);
        author->SetCombatAttribute(CombatCode::WeaponsDarknessChance, c.chance);
        author->SetCombatAttribute(CombatCode::WeaponsDarknessValue, c.value);
        author->SetCombatAttribute(CombatCode::WeaponsDarknessDuration, c.duration);
        target->SetAttribute(Code::PhysicalDodge, c.dodge);
        Apply("BurnsSkinEffect", target, author, 10, 0, 6.0f);
        RunOut(target, "BurnsSkinEffect");
        const auto bleeding = Running(target, "BleedingEffect");
        // Bleeding needs a roll that succeeds and both a value and a duration above zero; rows two
        // to four each take one of these away.
        EXPECT_EQ(bleeding != nullptr, c.bleeds);
        EXPECT_TRUE(!bleeding || bleeding->Value == c.value);
    }
}

TEST_F(WindUpStrikesTest, TheQuickSpikesSwordLightShowsOnADodgeToo) {
    target->SetAttribute(Code::PhysicalDodge, 101);
    author->CurrentUsable(Usable());
    Apply("QuickSpikeEffect", target, author, 10, 0, 6.0f);
    EXPECT_EQ(RunOut(target, "QuickSpikeEffect"), 4);
    EXPECT_EQ(Seen("mark"), (std::vector<std::string>{"4 target mark 16 left -1"})) << "no blood, the light";
    EXPECT_EQ(author->CurrentUsable(), nullptr);
}

}  // namespace

/*
 * Runs the effects that move a unit along a path: a pull toward the caster, leaps to a target or a
 * point, and a step behind a target. Watched units write lines to a shared list that begin with
 * the frame number, and the tests compare these with exact text, so a change of timing shows as a
 * changed line. Frames last 0.1 s. The loops reset the frame count and the list themselves, as
 * both carry over from case to case.
 */
#include "effects/leaps.h"

#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class LeapsTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        // The caster is the first unit made and so the first in the battle's list. The loops rely
        // on this when they cut the list to one.
        caster = Fighter(1, 0);
        Watch(caster, "caster");
    }
    UnitPtr caster;
};

TEST_F(LeapsTest, ThePullTakesItsDistanceOverFifteenAfterTheWait) {
    auto target = Fighter(2, 10);
    Watch(target, "target");
    Apply("AttractionEffect", target, caster, 0, 0, 6.0f);
    EXPECT_EQ(target->InterruptCount(), 1) << "unable to act while waiting";
    Tick(1);
    EXPECT_TRUE(Seen("move").empty());
    Tick(1);
    // 8 units from the spot in front of the caster, 8 / 15 s from 0.2 s.
    EXPECT_EQ(Seen("move"), (std::vector<std::string>{fmt::format("2 target move 2 0 {} 0", 8.0f / 15.0f)}));
    EXPECT_TRUE(target->Flip) << "turned toward the caster";
    Tick(1);
    EXPECT_GT(target->PosX, 2.0f);
    EXPECT_LT(target->PosX, 10.0f);
    // The pull starts at 0.2 s and takes 8 / 15 = 0.53 s, so it is over at 0.73 s and the step at
    // 0.8 s, frame 8, is the first to see it.
    EXPECT_EQ(RunOut(target, "AttractionEffect"), 8) << "the first tick at or after 0.73 s";
    EXPECT_EQ(target->PosX, 2.0f);
    EXPECT_EQ(target->InterruptCount(), 0);
    EXPECT_EQ(Seen("move").size(), 1u) << "no placement after a full pull";
}

TEST_F(LeapsTest, ARootedTargetIsNotPulled) {
    auto target = Fighter(2, 10);
    // The root is set before the effect, which then ends at frame 1 and has to give back the
    // interrupt it took for the wait.
    target->Immobilized(true);
    Apply("AttractionEffect", target, caster, 0, 0, 6.0f);
    EXPECT_EQ(RunOut(target, "AttractionEffect"), 1);
    EXPECT_EQ(target->PosX, 10.0f);
    EXPECT_EQ(target->InterruptCount(), 0) << "restored";
}

TEST_F(LeapsTest, ALeapLandsAndStrikesTheBoxAroundItsLandingSpot) {
    const struct {
        const char* uid;
        bool freezes;
        int end;
    } cases[] = {{"IceJumpEffect", true, 2}, {"AlizeJumpEffect", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        ResetEngine();
        frame = 0;
        seen.clear();
        caster->PosX = caster->PosY = 0;
        auto target = Fighter(2, 4.5f);  // 6 units to the spot in front of it
        // The landing spot is x = 6, 1.5 past the target, and the box ends short of 4 units from
        // it: 9.9 is inside and 10.0 outside.
        auto inBox = Fighter(2, 9.9f), outside = Fighter(2, 10.0f), ally = Fighter(1, 7.0f),
             immortal = Fighter(2, 5.0f);
        inBox->PosY = 2.9f;
        immortal->IsImmortal(true);
        Log::Capture log;
        Apply(c.uid, target, caster, 10, 0, 3.0f);
        // 6 units in 0.2 s make 30 units a second. The interrupted leap further down covers 12 and
        // so lasts 0.4 s.
        EXPECT_EQ(Seen("move"), (std::vector<std::string>{fmt::format("0 caster move 6 0 {} 2", 0.2f)}));
        Tick(1);
        EXPECT_TRUE(log.Contains("3 0")) << "half way after the first step";
        Tick(1);
        EXPECT_EQ(caster->PosX, 6.0f) << "lands at 0.2 s";
        for (const auto& [unit, struck] : {std::pair{target, true}, std::pair{inBox, true},
                                           std::pair{outside, false}, std::pair{ally, false},
                                           std::pair{immortal, true}}) {
            // An immortal unit shows no damage, so its immortality stands in for the hit here, and
            // the next check makes sure it is not frozen either.
            EXPECT_EQ(unit->CombatAttribute(CombatCode::Damage) > 0 || unit->IsImmortal(), struck);
            EXPECT_EQ(Running(unit, "FreezingEffect") != nullptr, struck && c.freezes && !unit->IsImmortal());
        }
        EXPECT_EQ(Seen("caster mark 17"), (std::vector<std::string>{"2 caster mark 17 left -1"}));
        // The ice leap is already gone after two steps, so there is nothing to run out and the
        // current frame is its end.
        const int end = Running(target, c.uid) ? RunOut(target, c.uid) : frame;
        EXPECT_NEAR(end, c.end, c.freezes ? 0 : 1) << "the ice leap at once, the other 0.1 s after the arrival";
        effects->CancelEffectsAll(target);
        for (const auto& unit : {target, inBox, outside, ally, immortal}) effects->CancelEffectsAll(unit);
        battle->Units.resize(1);
    }
}

TEST_F(LeapsTest, APointLeapLandsBesideTheFirstEnemyNearThePoint) {
    const struct {
        const char* what;
        float enemyX;
        float landing;
    } cases[] = {{"no enemy within 2", 9.0f, 5.0f}, {"an enemy beyond the caster", 6.0f, 4.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        caster->PosX = 0;
        // An effect aimed at the caster itself goes to this point. The enemy at 9 is 4 away and
        // ignored, while the one at 6 is 1 away, so the leap stops 1.5 short of it, at 4.5.
        caster->SkillPosX = 5;
        auto enemy = Fighter(2, c.enemyX);
        Apply("AlizeJumpEffect", caster, caster, 10, 0, 3.0f);
        RunOut(caster, "AlizeJumpEffect");
        EXPECT_EQ(caster->PosX, c.landing);
        battle->Units.resize(1);
    }
}

TEST_F(LeapsTest, ALeapInterruptedInTheAirStopsWhereItIs) {
    auto target = Fighter(2, 10.5f);  // 12: 0.4 s
    Apply("IceJumpEffect", target, caster, 10, 0, 3.0f);
    Tick(1);
    // One step into a leap of four, so the caster stops between start and goal, strikes nobody,
    // and a move of zero time puts clients at the same spot.
    caster->InterruptCount(1);
    Tick(1);
    EXPECT_EQ(Running(target, "IceJumpEffect"), nullptr);
    const float x = caster->PosX;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 12.0f);
    EXPECT_EQ(Seen("move").back(), fmt::format("2 caster move {} 0 0 2", x)) << "clients placed at once";
    EXPECT_EQ(target->CombatAttribute(CombatCode::Damage), 0);
}

TEST_F(LeapsTest, TheShadowStepStrikesTwiceAsHardInTheBack) {
    const struct {
        const char* what;
        bool targetFlip;
        int interruptFrame;
        int damage;
        bool stepped;
    } cases[] = {
        {"same facing", false, 0, 20, true},
        {"facing the caster", true, 0, 10, true},
        {"interrupted at 0.6 s", false, 6, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        frame = 0;
        seen.clear();
        caster->PosX = 0;
        caster->InterruptCount(0);
        auto target = Fighter(2, 3);
        target->Flip = c.targetFlip;
        Apply("ShadowStrikeEffect", target, caster, 10, 0, 6.0f);
        if (c.interruptFrame) {
            // The shadow shows at frame 6 and the step comes at frame 8. Interrupting in between
            // leaves the shadow's line in the list but allows no step and no damage.
            Tick(c.interruptFrame);
            caster->InterruptCount(1);
        }
        RunOut(target, "ShadowStrikeEffect");
        EXPECT_EQ(target->CombatAttribute(CombatCode::Damage), c.damage);
        EXPECT_EQ(Seen("shadow"), (std::vector<std::string>{"6 caster shadow 5 0"}));
        EXPECT_EQ(caster->PosX, c.stepped ? 5.0f : 0.0f);
        EXPECT_EQ(Seen("move"), c.stepped ? std::vector<std::string>{"8 caster move 5 0 0 0"} : std::vector<std::string>{});
        battle->Units.resize(1);
    }
}

}  // namespace

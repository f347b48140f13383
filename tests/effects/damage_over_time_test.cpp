/*
 * Checks effects that hurt a unit over time: how an amount is split into ticks, when the first
 * tick falls, which of two effects of a kind stays, and what is undone at the end. The tests apply
 * an effect, move a clock of 0.1 s frames with Tick or RunOut, and read damage, tags, attributes
 * and recorded events. Events carry the frame they came in, so rows whose frames matter set the
 * clock back to 0 before they apply anything.
 */
#include "effects/damage_over_time.h"

#include "battle/effects.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "platform/log/log.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Tags = Models::Tags;

class DamageOverTimeTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        author = Fighter(1, 0);
        target = Fighter(2, 1);
        Watch(target, "target");
    }
    int Damage(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::Damage); }
    // Counts copies instead of asking for presence, so a tag added twice shows as well as one left
    // behind.
    int Count(Tags tag) const { return static_cast<int>(std::count(target->Tags.begin(), target->Tags.end(), tag)); }

    UnitPtr author, target;
};

TEST_F(DamageOverTimeTest, TheLengthRuleSpreadsOverOneTickMore) {
    // 96 over the spread, rounded half to even.
    const struct {
        // The mask changes a length of 8 s: 4 leaves 3 s, -3 makes it 11 s. The amount is divided
        // by the length plus one: 96 / 9 = 10.67 gives 11, 96 / 4 gives 24 and 96 / 12 gives 8.
        int decayMask;
        float length;
        int firstTick;
    } cases[] = {{0, 8, 96 / 9 + 1}, {4, 3, 24}, {-3, 11, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decayMask);
        ResetEngine();
        frame = 0;
        target->SetCombatAttribute(CombatCode::Damage, 0);
        // Enough to outlive the ticks, whose largest sum in these rows is 88.
        target->SetAttribute(Code::Health, 1000);
        author->SetAttribute(Code::DecayMask, c.decayMask);
        Apply("BleedingEffect", target, author, 96, 0, 8.0f);
        EXPECT_EQ(Damage(target), c.firstTick) << "the first tick inside Start";
        const auto model = Running(target, "BleedingEffect");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->Duration, c.length);
        EXPECT_EQ(model->FullDuration, c.length);
        EXPECT_EQ(Count(Tags::Bleeding), 1);
        const int end = RunOut(target, "BleedingEffect");
        // Its length, and a frame more where 0.1 s steps leave a sliver.
        EXPECT_NEAR(end, c.length * 10, 1) << "lives its length";
        // A tick a second after the one before: at 1.1 s, 2.2 s, ... at 10 fps.
        const int later = static_cast<int>(c.length * 10) / 11;
        // For 8 s there are 80 / 11 = 7 later ticks, so the target ends with 11 * 8 = 88 and not
        // 96: eight ticks fit where the spread counts nine.
        EXPECT_EQ(Damage(target), c.firstTick * (1 + later));
        EXPECT_EQ(Count(Tags::Bleeding), 0);
        EXPECT_EQ(Seen("particle").back(), fmt::format("{} target particle 2 off", end));
    }
}

TEST_F(DamageOverTimeTest, AnAvoidedFirstTickLeavesNoMarkAndNoMoreTicks) {
    target->SetAttribute(Code::PhysicalDodge, 101);
    Apply("BleedingEffect", target, author, 90, 0, 8.0f);
    const int first = Damage(target);
    EXPECT_EQ(Count(Tags::Bleeding), 0);
    // The dodge does not end the effect. It runs on without ticks, and its particle goes off only
    // when it ends.
    const int end = RunOut(target, "BleedingEffect");
    EXPECT_EQ(Damage(target), first) << "no tick after a dodged report";
    EXPECT_EQ(Seen("particle"), (std::vector<std::string>{"0 target particle 2 on",
                                                           fmt::format("{} target particle 2 off", end)}));
}

TEST_F(DamageOverTimeTest, APausedBattleHoldsOnlyBleedingAndBurning) {
    const struct {
        const char* uid;
        bool ticks;
    } cases[] = {{"BleedingEffect", false}, {"BurningEffect", false}, {"SwarmEffect", true},
                 {"PoisonFogEffect", true}, {"BurningArenaEffect", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        ResetEngine();
        // The row before leaves the battle paused, so the state is put back before the next effect
        // starts.
        battle->State(Models::Battle::BattleState::Init);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        target->SetAttribute(Code::Health, 1000);
        Apply(c.uid, target, author, 100, 0, 8.0f);
        const int started = Damage(target);
        battle->State(Models::Battle::BattleState::Paused);
        // 2.5 s is time for two ticks, even for the fog, which has none at its start and makes its
        // first at frame 11.
        Tick(25);
        EXPECT_EQ(Damage(target) > started, c.ticks);
        effects->CancelEffectsAll(target);
    }
}

TEST_F(DamageOverTimeTest, ASpreadOfZeroOrLessIsOneTickOfTheWholeAmount) {
    for (const char* uid : {"BleedingEffect", "BurningEffect"}) {
        SCOPED_TRACE(uid);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        frame = 0;
        // Opened before Apply, because the message is written there and not in a later Tick.
        Log::Capture log;
        // The spread comes to 0 here. Counted as 1, it gives 40 / 1 = 40 in the first tick, with
        // nothing left for later ones.
        Apply(uid, target, author, 40, 0, 4.0f);
        EXPECT_EQ(Damage(target), 40);
        EXPECT_TRUE(log.Contains("Over-time spread 0 counts as 1"));
        EXPECT_EQ(RunOut(target, uid), 1) << "ends at its first Tick";
    }
}

TEST_F(DamageOverTimeTest, BurningEndsAFreezeFirst) {
    Apply("FreezingEffect", target, author, 0, 0, 6.0f);
    ASSERT_TRUE(target->Immobilized());
    // No Tick follows before the checks, so Apply itself has to end the freeze, take its tag away
    // and let the unit move.
    Apply("BurningEffect", target, author, 30, 0, 8.0f);
    EXPECT_EQ(Running(target, "FreezingEffect"), nullptr);
    EXPECT_FALSE(target->Immobilized()) << "the unit can move again";
    EXPECT_EQ(Count(Tags::Frozen), 0);
    EXPECT_EQ(Count(Tags::Burning), 1);
}

TEST_F(DamageOverTimeTest, TheStrongerBurnOrBleedingWins) {
    // What is left of the running effect is weighed against the new one: 4 * 10 = 40 against 5 * 8
    // = 40 or 5 * 9 = 45. A tie keeps the running one.
    const struct {
        int value;
        bool replaces;
    } cases[] = {{8, false}, {9, true}};
    for (const char* uid : {"BleedingEffect", "BurningEffect", "SwarmEffect"})
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("{} {}", uid, c.value));
            effects->CancelEffectsAll(target);
            Apply(uid, target, author, 10, 0, 9.0f);
            auto running = Running(target, uid);
            ASSERT_NE(running, nullptr);
            running->Duration = 4.0f;  // 4 s left × 10 against 5 s × value
            // Cleared after the first effect's starting tick, so damage seen below can only come
            // from the second.
            target->SetCombatAttribute(CombatCode::Damage, 0);
            Apply(uid, target, author, c.value, 0, 5.0f, Code::None, true);
            const auto now = effects->GetEffects(target, uid);
            ASSERT_EQ(now.size(), 1u);
            // Compares the model object itself, since the old and the new effect share their uid.
            EXPECT_EQ(now.front()->Model == running, !c.replaces);
            EXPECT_EQ(Damage(target) > 0, c.replaces) << "a dropped one gets no call";
        }
}

// A swarm runs at least its minimum time whatever its skill's duration, and
// its damage is spread over the ticks it runs: the whole amount, once.
TEST_F(DamageOverTimeTest, TheSwarmDealsItsAmountOnceOverTheTicksItRuns) {
    std::vector<int> dealt;
    for (const float duration : {8.0f, 1.0f, 0.0f}) {
        ResetEngine();
        frame = 0;
        target->SetCombatAttribute(CombatCode::Damage, 0);
        target->SetAttribute(Code::Health, 100000);
        // As a skill's effect: it runs at least 5 s, whatever its own duration.
        auto model = std::make_shared<Models::Effect>(Row("SwarmEffect"), target, author, 600, 0,
                                                      Definitions::DamageCode::Physical,
                                                      std::vector<Definitions::ElementCode>{}, Code::None,
                                                      std::max(5.0f, duration), false);
        // The two lengths differ in the short rows: with 1 s the swarm runs 5 s and has a
        // FullDuration of 1. A spread taken from FullDuration would deal the 600 several times
        // over.
        model->FullDuration = duration;
        effects->Apply(model, false);
        RunOut(target, "SwarmEffect");
        dealt.push_back(Damage(target));
    }
    // If this were 0 the tolerance would be 0 too, and the checks below would pass for swarms that
    // deal nothing.
    ASSERT_GT(dealt[0], 0);
    // Rounding per tick aside, a short one deals what a long one does.
    EXPECT_NEAR(dealt[1], dealt[0], dealt[0] / 4) << "a one-second skill";
    EXPECT_NEAR(dealt[2], dealt[0], dealt[0] / 4) << "a skill without duration";
}

TEST_F(DamageOverTimeTest, TheSwarmLowersSelfHealAfterAPositiveTick) {
    ASSERT_EQ(target->Attribute(Code::SelfHealAmplify), 0);
    Apply("SwarmEffect", target, author, 30, 3, 6.0f);
    EXPECT_EQ(target->Attribute(Code::SelfHealAmplify), -3);
    // The swarm took 3, so this makes 7. At its end it has to add 3 to reach 10; putting back a
    // remembered 0 would lose the 10.
    target->SetAttribute(Code::SelfHealAmplify, target->Attribute(Code::SelfHealAmplify) + 10);  // others' change stays
    RunOut(target, "SwarmEffect");
    EXPECT_EQ(target->Attribute(Code::SelfHealAmplify), 10);

    auto dodger = Fighter(2, 2, {{Code::PhysicalDodge, 101}});
    Apply("SwarmEffect", dodger, author, 30, 3, 6.0f);
    EXPECT_EQ(dodger->Attribute(Code::SelfHealAmplify), 0) << "created at 0, untouched without a landed tick";
}

TEST_F(DamageOverTimeTest, TheFogTicksAFixedAmountFromNobody) {
    // The 7 is not divided over the 6 s. Each tick deals all of it, and the ticks are ten frames
    // apart.
    Apply("PoisonFogEffect", target, author, 7, 0, 6.0f);
    EXPECT_TRUE(Seen("hit").empty()) << "no first tick";
    Tick(23);
    EXPECT_EQ(Seen("hit"), (std::vector<std::string>{"11 target hit 7 from nobody", "21 target hit 7 from nobody"}));
}

TEST_F(DamageOverTimeTest, TheArenaBurnsTheEnemyHalfWhateverItsTeam) {
    const struct {
        std::uint8_t team;
        // The burnt half is that of positive x for team 1 and of negative x for team 2, and the
        // area is shown on the same side.
        float areaX;
    } cases[] = {{1, 10.81f}, {2, -10.81f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        ResetEngine();
        // Lists just the five movers made below, so the fixture's author and target are not among
        // its units.
        auto arena = std::make_shared<Models::Battle>();
        auto mover = [&](std::uint8_t team, float x) {
            auto unit = Fighter(team, x);
            unit->Battle = arena;
            arena->Units.push_back(unit);
            return unit;
        };
        auto burner = mover(c.team, 0);
        // Mirrors the places for team 2, so both rows expect the same outcome: with -1 the enemy
        // stands at -3 and the safe unit at 3.
        const float side = c.team == 1 ? 1.0f : -1.0f;
        auto enemy = mover(c.team == 1 ? 2 : 1, 3 * side), ally = mover(c.team, 5 * side),
             dead = mover(c.team == 1 ? 2 : 1, 2 * side), safe = mover(c.team == 1 ? 2 : 1, -3 * side);
        dead->IsDead = true;
        std::vector<std::string> areas;
        burner->OnShowAreaEffect.Add([&](std::uint8_t code, float x, float y, float, bool, std::int16_t) {
            areas.push_back(fmt::format("{} {} {}", code, x, y));
        });
        Apply("BurningArenaEffect", enemy, burner, 10, 0, 6.0f);
        EXPECT_EQ(areas, (std::vector<std::string>{fmt::format("6 {} 0", c.areaX)}));
        Tick(12);
        // The effect was applied to the enemy alone, yet its ally and the dead unit on that half
        // take the same 10. Twelve frames hold one tick.
        for (const auto& unit : {enemy, ally, dead}) EXPECT_EQ(unit->CombatAttribute(CombatCode::Damage), 10);
        EXPECT_EQ(safe->CombatAttribute(CombatCode::Damage), 0);
        EXPECT_EQ(burner->CombatAttribute(CombatCode::Damage), 0) << "x 0 is on neither half";
        effects->CancelEffectsAll(enemy);
    }
}

TEST_F(DamageOverTimeTest, TheMosquitoSwarmAppliesTheInsectsAndHalvesSpeed) {
    author->SetCombatAttribute(CombatCode::AddMosquitoDmg, 3);
    Apply("MosquitoesSwarmEffect", target, author, 10, 2, 6.0f);
    Tick(1);
    EXPECT_EQ(Running(target, "SwarmEffect"), nullptr);
    // 0.15 s lies between frames 1 and 2, so frame 2 is the first that can bring the insects, with
    // a value of 10 + 3 = 13.
    Tick(1);
    const auto swarm = Running(target, "SwarmEffect");
    ASSERT_NE(swarm, nullptr) << "at 0.15 s";
    EXPECT_EQ(swarm->Value, 13);
    EXPECT_EQ(swarm->SecondValue, 2);
    EXPECT_EQ(target->Speed, 6.0f);
    Tick(2);
    EXPECT_EQ(target->Speed, 3.0f) << "at 0.3 s";
    EXPECT_EQ(Seen("floor"), (std::vector<std::string>{"4 target floor 12 left loop -1"}));
    const int end = RunOut(target, "MosquitoesSwarmEffect");
    EXPECT_NEAR(end, 60, 1);
    EXPECT_EQ(target->Speed, 6.0f);
    EXPECT_EQ(Seen("floor").back(), fmt::format("{} target floor 12 left loop end -1", end));
}

TEST_F(DamageOverTimeTest, AMosquitoSwarmEndedBeforeItsStingLeavesTheSpeed) {
    author->SetCombatAttribute(CombatCode::AddMosquitoDmg, 3);
    Apply("MosquitoesSwarmEffect", target, author, 10, 0, 6.0f);
    Tick(2);
    // Frame 2 comes before the halving, which the test above sees at frame 4. An end that doubled
    // the speed regardless would leave 12.
    effects->CancelEffect(Running(target, "MosquitoesSwarmEffect"));
    EXPECT_EQ(target->Speed, 6.0f);
    // Reaches frame 7, so a halving that outlived the cancel would show as a speed of 3.
    Tick(5);
    EXPECT_EQ(target->Speed, 6.0f);
}

}  // namespace

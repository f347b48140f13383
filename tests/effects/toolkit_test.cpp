/*
 * Checks the helpers that effects are built from: rounding, the choice between two effects, status
 * start and end, delayed routines, area search, throw timing and timed movement. Most are called
 * directly, without a full effect around them, while the fixture's Step moves the battle clock on
 * in frames of 0.1 s. Several helpers leave part of the work to their caller, and the loops here
 * show the order of calls they expect in a frame.
 */
#include "effects/toolkit.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "effects/registry.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A status that counts its changes and undos.
class CountedStatus : public Controllers::Effects::StatusChange {
public:
    // Static because the registry creates the object and the test holds no CountedStatus of its
    // own to ask. The counts outlive a test, so they are zeroed before use.
    static inline int changes = 0, undos = 0;

protected:
    void Change() override { ++changes; }
    void Undo() override { ++undos; }
};

// Runs during static initialisation, so the name is known before any test calls Create; the value
// itself is not needed.
[[maybe_unused]] const bool registered = Controllers::Effects::Register<CountedStatus>("CountedStatus");

class ToolkitTest : public BattleCombatFixture {};

TEST_F(ToolkitTest, NumericAndReplacementRules) {
    using namespace Controllers::Effects;
    EXPECT_EQ(PercentOf(33, 10), 4);  // 3.3 rounded up
    EXPECT_EQ(PercentOf(50, 10), 5);
    EXPECT_EQ(HalfToEven(2.5f), 2);
    EXPECT_EQ(HalfToEven(3.5f), 4);
    // Rounds toward zero; rounding down would give -3.
    EXPECT_EQ(Truncated(-2.7f), -2);
    // Converting NaN to an integer is undefined in C++, so the helper has to catch it and give 0.
    EXPECT_EQ(Truncated(std::numeric_limits<float>::quiet_NaN()), 0);
    auto a = Fighter(1), b = Fighter(2);
    // Takes duration first, then value, the reverse of their order in the model. The comparisons
    // below fit their product: 3 * 10 beats 2 * 10, while 2 * 10 against 4 * 5 is a tie.
    auto effect = [&](float duration, int value) {
        return Models::Effect(Row("ProbeEffect"), a, b, value, 0, Definitions::DamageCode::None, {}, Code::None,
                              duration, false);
    };
    EXPECT_TRUE(Stronger(effect(3, 10), effect(2, 10)));
    EXPECT_FALSE(Stronger(effect(2, 10), effect(4, 5))) << "a tie keeps the running one";
    EXPECT_FALSE(Stronger(effect(1, 10), effect(2, 10)));
    Step(2);
    // Written in full because a plain Step here means the fixture's method, which hides the type.
    Controllers::Effects::Step step;
    step.at = Now();
    EXPECT_FALSE(step.Due()) << "passed means strictly earlier";
    Step(1);
    EXPECT_TRUE(step.Due());
}

TEST_F(ToolkitTest, FollowUpsOppositeCancelStatusAndRoutines) {
    using namespace Controllers::Effects;
    auto a = Fighter(1), b = Fighter(2);
    Log::Capture log;
    FollowUp("NoRowAtAll").Apply(b, a, 1, 0, 3);
    EXPECT_TRUE(effects->container->empty()) << "a missing row applies nothing";
    EXPECT_FALSE(log.ContainsPart("не найден"));

    CountedStatus::changes = CountedStatus::undos = 0;
    auto status = Controllers::Effects::Create("CountedStatus");
    status->Model = std::make_shared<Models::Effect>(Row("ProbeEffect"), b, a, 1, 0, Definitions::DamageCode::None,
                                                     std::vector<Definitions::ElementCode>{}, Code::None, 0.25f, false);
    effects->EffectStartHandler(status);
    // 0.5 s, past the 0.25 s duration, so the status has already been undone once when the cancel
    // comes.
    Step(5);
    effects->EffectCancelHandler(status);  // already finished: nothing
    EXPECT_EQ(CountedStatus::changes, 1);
    EXPECT_EQ(CountedStatus::undos, 1);

    // The opposite cancel finds the active one, then cancels the first
    // application of its ID, which here is passive: nothing is cancelled.
    effects->Apply(Row("BaseHitEffect"), b, a, 1, 0, 3, true, false);
    effects->Apply(Row("BaseHitEffect"), b, a, 1, 0, 3, false, false);
    CancelOpposite(b, "BaseHitEffect");
    EXPECT_EQ(effects->GetEffects(b, "BaseHitEffect").size(), 2u);

    // A routine holds shared state only, and runs after its behaviour ended.
    auto fired = std::make_shared<int>(0);
    After(0.3f, [fired] { ++*fired; });
    Step(2);
    EXPECT_EQ(*fired, 0);
    // 0.5 s in all, and the count is still 1: the routine fires once and does not repeat.
    Step(3);
    EXPECT_EQ(*fired, 1);
}

TEST_F(ToolkitTest, TheBoxIsStrictInListOrderWithTheDead) {
    using namespace Controllers::Effects;
    const struct {
        float x, y;
        bool dead, inside;
    } cases[] = {{3.9f, 2.9f, false, true}, {4.0f, 0, false, false}, {-3.9f, -2.9f, true, true},
                 {0, 3.0f, false, false},   {0, 0, false, true},     {-4.1f, 0, false, false}};
    std::vector<UnitPtr> expected;
    for (const auto& c : cases) {
        auto unit = Fighter(2, c.x);
        unit->PosY = c.y;
        unit->IsDead = c.dead;
        if (c.inside) expected.push_back(unit);
    }
    // The box is centred on the given 0, 0 and not on the unit passed, which stands at 3.9: the
    // one at -3.9 is 7.8 away from it and still belongs. Comparing whole vectors checks the order
    // as well.
    EXPECT_EQ(UnitsInBox(*expected.front(), 0, 0, 4, 3), expected);
    auto living = expected;
    std::erase_if(living, [](const UnitPtr& u) { return u->IsDead; });
    EXPECT_EQ(UnitsInBox(*expected.front(), 0, 0, 4, 3, [](const Entites::Unit& u) { return !u.IsDead; }), living);
}

TEST_F(ToolkitTest, TheThrowIsStruckATickAfterItsRelease) {
    using namespace Controllers::Effects;
    auto from = Fighter(1, 0), to = Fighter(2, 43.7f);  // a tenth of a second away
    ThrowSchedule schedule;
    schedule.Begin(0.3f, *from, *to);
    EXPECT_FLOAT_EQ(schedule.destinationTime, 0.4f);
    std::vector<int> released, struck;
    for (int frame = 1; frame <= 8; ++frame) {
        Step(1);
        // The strike is asked for before the release, so a throw let go in this frame can strike
        // in the next at the earliest: 0.3 s gives frame 4, 0.4 s frame 5.
        if (schedule.StrikeDue()) {
            // Set by the caller, not by StrikeDue. The loop runs on to frame 8, and the strike
            // must not be reported again.
            schedule.isCompleted2 = true;
            struck.push_back(frame);
        }
        const bool before = schedule.isProjectileThrowed;
        schedule.Release(false);
        if (!before && schedule.isProjectileThrowed) released.push_back(frame);
    }
    EXPECT_EQ(released, std::vector<int>{4});
    EXPECT_EQ(struck, std::vector<int>{5});
    ThrowSchedule given;
    given.Begin(0.3f, *from, *to);
    given.Release(true);
    Step(10);
    // A full second later both times have passed and nothing interrupts, yet the throw stays
    // cancelled.
    given.Release(false);
    EXPECT_FALSE(given.StrikeDue()) << "an interrupt gives the wind-up up for good";
}

TEST_F(ToolkitTest, ATimedMoveCoversItsShareOfTheWayLeftEachFrame) {
    using namespace Controllers::Effects;
    auto unit = Fighter(1, 0);
    std::vector<std::string> events;
    unit->OnMovePositionChanged.Add([&](Entites::Unit&, float x, float y, float t, bool run, std::int32_t back) {
        events.push_back(fmt::format("{} {} {} {} {}", x, y, t, run, back));
    });
    TimedMove move;
    move.destination[0] = 3;
    move.Plan(10.0f);  // 0.3 s
    move.Announce(*unit, 2);
    std::vector<float> xs;
    for (int frame = 0; frame < 5; ++frame) {
        // The third frame uses up the 0.3 s, so Advance returns false and the loop stops after two
        // positions.
        Step(1);
        if (!move.Advance(*unit)) break;
        xs.push_back(unit->PosX);
        // Handed back by the caller after each step, so that move and unit agree on where the next
        // share begins.
        move.currentPosition[0] = unit->PosX;
    }
    // 0.1 / (0.2 + 0.1) of the way, then 0.1 / (0.1 + 0.1) of what is left.
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], 1.0f, 1e-5f);
    EXPECT_NEAR(xs[1], 2.0f, 1e-5f);
    // The unit stands at 2, not 3, yet the list may hold just the announcement made before the
    // loop.
    move.Settle(*unit, 2);
    EXPECT_EQ(events, std::vector<std::string>{"3 0 0.3 false 2"}) << "no placement once the time is up";
}

}  // namespace

// The run clock: decimal seconds advanced by the frame time while the
// room battle runs, the first timer message after the start delay and one
// in each whole second of the clock that is a multiple of five.

#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "core/serialize_provider.h"
#include "pve/messages/level_events.h"
#include "pve/pve.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

namespace {

using Sys::Decimal;

class LevelClockTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        if (HasFatalFailure()) return;
        battle = std::make_shared<Models::Battle>();
        battle->State(Models::Battle::BattleState::Active);
        run = std::make_shared<Managers::PvE::MapLevelProgress>();
        run->Proxy = std::make_shared<Entites::Proxy>(connection, account, std::weak_ptr<Entites::Unit>(), battle);
    }
    // The timer messages the player received so far.
    std::vector<std::string> Timers() {
        std::vector<std::string> times;
        for (const auto& e : Events<HardcastPVETimer>()) times.push_back(e->Time.ToString());
        return times;
    }
    void Frames(int n, float delta = 0.1f) {
        for (int i = 0; i < n; ++i) run->Tick(delta);
    }

    std::shared_ptr<Models::Battle> battle;
    std::shared_ptr<Managers::PvE::MapLevelProgress> run;
};

TEST_F(LevelClockTest, ANewRunStartsFiveSecondsBeforeItsZeroGoals) {
    Managers::PvE::MapLevelProgress fresh;
    EXPECT_EQ(fresh.CurrentTime.ToString(), "-5");
    EXPECT_EQ(fresh.UpdateDelay.ToString(), "5");
    for (const auto* goal : {&fresh.TimeGoalExcellent, &fresh.TimeGoalPerfect, &fresh.TimeGoalGood, &fresh.StartTime})
        EXPECT_EQ(goal->ToString(), "0");
    EXPECT_TRUE(fresh.rooms.empty());
    EXPECT_TRUE(fresh.AppliedEffects.empty());
    EXPECT_EQ(fresh.Goals, nullptr);
}

TEST_F(LevelClockTest, SixHundredFramesSendTheStartMessageAndOnePerFifthSecond) {
    run->CurrentTime = Decimal::FromInt(1700000000 - 5);
    Frames(600);
    EXPECT_EQ(run->CurrentTime.ToString(), "1700000055.0");
    auto times = Timers();
    // The first frame is in second ...995; frame 50 reaches the start time
    // with the start delay used up: two messages in that frame.
    ASSERT_EQ(times.size(), 14u);
    EXPECT_EQ(times[0], "1699999995.1");
    EXPECT_EQ(times[1], "1700000000.0");
    EXPECT_EQ(times[2], "1700000000.0");
    EXPECT_EQ(times[3], "1700000005.0");
    EXPECT_EQ(times.back(), "1700000055.0");
    EXPECT_TRUE(run->Updated);
    EXPECT_EQ(run->LastSendTimer, 1700000055);
}

TEST_F(LevelClockTest, AClockBelowZeroTruncatesTowardZero) {
    // A group run without a time limit starts at -5: -0.9 is second 0,
    // which the first clock value already names, so 0 sends nothing.
    Frames(100);
    EXPECT_EQ(run->CurrentTime.ToString(), "5.0");
    EXPECT_EQ(Timers(), (std::vector<std::string>{"0.0", "5.0"}));
}

TEST_F(LevelClockTest, APausedOrMissingBattleStopsTheClock) {
    battle->State(Models::Battle::BattleState::Paused);
    Frames(80);
    EXPECT_EQ(run->CurrentTime.ToString(), "-5");
    battle->State(Models::Battle::BattleState::Unactive);
    Frames(1, 0.016666668f);
    EXPECT_EQ(run->CurrentTime.ToString(), "-4.98333333");
    battle.reset();
    Frames(80);
    EXPECT_EQ(run->CurrentTime.ToString(), "-4.98333333");
    EXPECT_TRUE(Timers().empty());
}

TEST_F(LevelClockTest, TheClockTravelsAsItsText) {
    HardcastPVETimer timer;
    timer.Time = *Decimal::Parse("1700000075.00");
    SerializeProviderBinaryFormatter formatter;
    auto bytes = formatter.Serialize(timer);
    const std::vector<std::uint8_t> text{0x0D, 0x31, 0x37, 0x30, 0x30, 0x30, 0x30, 0x30,
                                         0x30, 0x37, 0x35, 0x2E, 0x30, 0x30};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()), bytes.end());
}

}  // namespace

// The round queues on the real server graph, with signed-in players'
// connections and the frame clock moved by the test.

#include "matchmaking/matchmaker.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/connection.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = Managers::Battles::BattleType;

// Matches by pointer identity, so a second connection of the same player would not count. It tells
// presence but not how often the connection is listed.
bool Holds(const Managers::Matchmaker::Queue& queue, const Net::ConnectionPtr& c) {
    return std::find(queue.begin(), queue.end(), c) != queue.end();
}

class MatchmakerTest : public BattleFixture {
protected:
    void SetUp() override {
        // A failed ASSERT inside a called function returns from that function alone, so the check
        // after this call is what keeps SetUp from starting a server on a broken database.
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        // The server comes first, then the players, then the manager lookup, since the later steps
        // use what the earlier ones set up. A failed ASSERT here ends SetUp, and gtest then skips
        // the test body.
        ASSERT_TRUE(StartServer(5));
        ASSERT_TRUE(SignInPair());
        mm = App::Manager<Managers::Matchmaker>();
        ASSERT_NE(mm, nullptr);
    }
    // Reads the engine's frame clock, which stands still between frames. Two calls with no Step
    // between them give the same value, and the exact comparisons below count on that.
    double Now() const { return Engine::Instance().Time(); }
    // Borrowed from the running application: the fixture neither owns nor deletes it.
    Managers::Matchmaker* mm = nullptr;
};

TEST_F(MatchmakerTest, InitTakesThePeriodsOfTheFiveConfigurationsAndTheBossLevels) {
    // Fresh rounds lie one period (30, 45, 60 and, for the tournament, the
    // fifth row) after the start; every boss level has its queue and time.
    EXPECT_GT(mm->startTime1, Now());
    EXPECT_LT(mm->startTime1, mm->startTime2);
    EXPECT_LT(mm->startTime2, mm->startTime3);
    std::vector<int> bosses;
    // Collected in the order of the definitions, because lBoss and startBossesTimes are matched by
    // position: index 0 of both belongs to the first boss level.
    for (const auto& level : App::Definitions()->MapLevels)
        if (level.isBoss) bosses.push_back(level.ID);
    // The boss tests below need two levels, 45 and 46. Being an ASSERT, it also guards the
    // indexing that follows.
    ASSERT_GE(bosses.size(), 2u);
    ASSERT_EQ(mm->lBoss.size(), bosses.size());
    for (std::size_t i = 0; i < bosses.size(); ++i) EXPECT_EQ(mm->lBoss[i]->ID, bosses[i]) << "in the data's order";
    EXPECT_EQ(mm->startBossesTimes.size(), bosses.size());
    EXPECT_EQ(mm->startBossesTimes[0], mm->bossTm);
    // Uses count() because operator[] would insert a missing level and so hide its absence.
    EXPECT_EQ(mm->startBossesQueue.count(46), 1u);
    EXPECT_EQ(mm->wait_startBossesQueue.count(45), 1u);
}

TEST_F(MatchmakerTest, RoundsStartStrictlyAfterTheirTimeAndAnEmptyRoundMovesItsWaitingListIn) {
    auto c = alpha->connection;
    // Pushed straight into the list, past JoinToQueue, so the closing window and the joined time
    // play no part here.
    mm->wait_scrimmageQueue.push_back(c);
    mm->startTime1 = Now();
    mm->Tick();
    EXPECT_TRUE(Holds(mm->wait_scrimmageQueue, c)) << "a start time equal to now is not yet due";
    EXPECT_EQ(mm->startTime1, Now());
    // One hundredth of a second in the past is enough to make the round due.
    mm->startTime1 = Now() - 0.01;
    mm->Tick();
    EXPECT_TRUE(mm->wait_scrimmageQueue.empty());
    EXPECT_TRUE(Holds(mm->scrimmageQueue, c));
    // The next start counts from the current time, not from the missed one. Adding 30 to the old
    // start would give Now() + 29.99 and fail.
    EXPECT_DOUBLE_EQ(mm->startTime1, Now() + 30);
}

TEST_F(MatchmakerTest, TheClosingWindowSendsLateRequestsToTheWaitingList) {
    struct Case {
        double before;  // seconds before the round's start
        bool waits;
    };
    // The window covers less than two seconds before the start: exactly 2.0 still enters the round
    // queue, 1.99 has to wait.
    const Case cases[] = {{2.0, false}, {1.99, true}, {10, false}};
    for (const auto& [before, waits] : cases) {
        // Without this the second pass would find the connection already queued for 1v1, and a
        // repeated request of the same kind changes nothing. On the first pass there is nothing to
        // remove.
        mm->RemoveFromQueue(alpha->connection);
        mm->startTime1 = Now() + before;
        // Declared inside the loop so that a line logged in an earlier case cannot satisfy this
        // one.
        Log::Capture log;
        mm->JoinToQueue(alpha->connection, Kind::Battle1x1, -1);
        EXPECT_EQ(Holds(mm->wait_scrimmageQueue, alpha->connection), waits) << before;
        // Together with the line above this demands exactly one of the two lists, so a connection
        // placed in both would fail.
        EXPECT_EQ(Holds(mm->scrimmageQueue, alpha->connection), !waits) << before;
        EXPECT_TRUE(log.Contains(waits ? "MCR: wait-join 1" : "MCR: pure-join 1")) << before;
    }
}

TEST_F(MatchmakerTest, AChangeOfKindMovesAtOnceAndKeepsTheJoinedTime) {
    auto c = alpha->connection;
    mm->JoinToQueue(c, Kind::Battle1x1, -1);
    ASSERT_NE(mm->JoinedTime(c), nullptr);
    // The number is copied, since the pointer leads to the manager's own value, which a faulty
    // rejoin could overwrite.
    const double joined = *mm->JoinedTime(c);
    // Twenty frames of a tenth of a second move the clock by 2 s, so a joined time reset by the
    // change of kind would show.
    Step(20);
    // Inside the 2v2 closing window, still to the round queue.
    mm->startTime2 = Now() + 1;
    // With 1 s left a first request would go to the waiting list. A change of kind skips that
    // test, which is why quickBattleQueue is expected below.
    Log::Capture log;
    mm->JoinToQueue(c, Kind::Battle2x2, -1);
    EXPECT_TRUE(log.Contains("MCR: rejoin 2"));
    EXPECT_FALSE(Holds(mm->scrimmageQueue, c));
    EXPECT_TRUE(Holds(mm->quickBattleQueue, c));
    EXPECT_DOUBLE_EQ(*mm->JoinedTime(c), joined);
    // A repeated request of the same kind changes nothing.
    const auto queued = mm->quickBattleQueue;
    Step(5);
    mm->JoinToQueue(c, Kind::Battle2x2, -1);
    // Compares whole lists, so a duplicate entry or a changed order would be caught as well.
    EXPECT_EQ(mm->quickBattleQueue, queued);
    EXPECT_DOUBLE_EQ(*mm->JoinedTime(c), joined);
    // The waiting time counts from the first join.
    Step(1, 0.0f);
    EXPECT_FALSE(alpha->recorder->Events<MatchmakerEasyTimerEvent>().empty());
    auto timer = alpha->recorder->Events<MatchmakerEasyTimerEvent>().back();
    EXPECT_EQ(timer->battleType, 1);
    // Despite its name, tmLeft counts up: 20 and 5 frames since the first join make about 2.5 s.
    // The tolerance absorbs rounding.
    EXPECT_NEAR(timer->tmLeft, Now() - joined, 1e-3);
}

TEST_F(MatchmakerTest, EveryQueuedConnectionGetsItsWaitingTimeWithItsListsKind) {
    using Queue = Managers::Matchmaker::Queue;
    struct Case {
        Queue* list;
        int kind;
    };
    // The kinds are the numbers sent to the client: 0 for 1v1, 1 for 2v2, 2 for 3v3, 3 for bosses
    // and 4 for the tournament. A round queue and its waiting list share one number.
    const Case cases[] = {
        {&mm->scrimmageQueue, 0},          {&mm->wait_scrimmageQueue, 0}, {&mm->quickBattleQueue, 1},
        {&mm->wait_quickBattleQueue, 1},   {&mm->battle3Queue, 2},        {&mm->wait_battle3Queue, 2},
        {&mm->tourQueue, 4},               {&mm->wait_tourQueue, 4},      {&mm->startBossesQueue[45], 3},
        {&mm->wait_startBossesQueue[46], 3},
    };
    // No round is due meanwhile. beta joined 7 s ago and stays in the 3v3
    // round queue; alpha, with no joined time, goes through each list.
    mm->startTime1 = mm->startTime2 = mm->startTime3 = mm->startTime4 = Now() + 1000;
    // Boss rounds have start times of their own, so they are pushed out of reach along with the
    // four PvP rounds.
    for (auto& start : mm->startBossesTimes) start = Now() + 1000;
    mm->JoinToQueue(beta->connection, Kind::Battle3x3, -1);
    const double joined = *mm->JoinedTime(beta->connection);
    Step(70);
    // The frames that deliver also tick the matchmaker, the clock held;
    // events sent before a move may still be on their way.
    auto last = [&](const Player* p) {
        // Null means that no timer event has arrived yet, which the loop below takes as a reason
        // to go on delivering.
        const auto events = p->recorder->Events<MatchmakerEasyTimerEvent>();
        return events.empty() ? nullptr : events.back();
    };
    for (const auto& [list, kind] : cases) {
        list->push_back(alpha->connection);
        mm->SendTimerToPlayersNew();
        // Delivery may take several frames, so it repeats until the expected kind arrives. After
        // 20 tries it gives up, and the checks below report the failure instead of the test
        // hanging.
        for (int i = 0; i < 20 && !(last(alpha) && last(alpha)->battleType == kind); ++i) Deliver();
        ASSERT_NE(last(alpha), nullptr);
        EXPECT_EQ(last(alpha)->battleType, kind);
        EXPECT_EQ(last(alpha)->addID, 0);
        EXPECT_EQ(last(alpha)->tmLeft, 0.0f) << "no joined time";
        ASSERT_NE(last(beta), nullptr);
        EXPECT_EQ(last(beta)->battleType, 2);
        EXPECT_NEAR(last(beta)->tmLeft, Now() - joined, 1e-3);
        list->clear();
    }
    // Seventy frames make 7 s, and the loop above added nothing, which shows that the clock really
    // was held.
    EXPECT_NEAR(Now() - joined, 7.0, 0.05);
}

TEST_F(MatchmakerTest, LeavingTakesAConnectionOutOfItsPvPListOnlyThenOutOfBossLists) {
    auto c = alpha->connection;
    mm->scrimmageQueue.push_back(c);
    mm->startBossesQueue[45].push_back(c);
    mm->wait_startBossesQueue[46].push_back(c);
    // The first call finds the connection in a PvP list and stops there, leaving both boss entries
    // alone.
    mm->RemoveFromQueue(c);
    EXPECT_FALSE(Holds(mm->scrimmageQueue, c));
    EXPECT_TRUE(Holds(mm->startBossesQueue[45], c));
    // Opened between the two calls, so the boss lines must come from the second one. That call
    // finds no PvP entry and clears the round and the waiting boss lists together.
    Log::Capture log;
    mm->RemoveFromQueue(c);
    EXPECT_FALSE(Holds(mm->startBossesQueue[45], c));
    EXPECT_FALSE(Holds(mm->wait_startBossesQueue[46], c));
    EXPECT_TRUE(log.Contains("MCR: Remove pure boss"));
    EXPECT_TRUE(log.Contains("MCR: Remove wait boss"));
}

TEST_F(MatchmakerTest, BossRequests) {
    Log::Capture log;
    mm->JoinToQueue(alpha->connection, Kind::Boss, -1);
    EXPECT_TRUE(log.Contains("going bossy -1"));
    // A boss request without a level joins no queue, yet it does start the waiting time.
    EXPECT_NE(mm->JoinedTime(alpha->connection), nullptr) << "the joined time is recorded";
    for (const auto& [id, queue] : mm->startBossesQueue) EXPECT_TRUE(queue.empty()) << id;
    mm->JoinToQueue(alpha->connection, Kind::Boss, 7);  // not a boss level
    for (const auto& [id, queue] : mm->startBossesQueue) EXPECT_TRUE(queue.empty()) << id;
    mm->JoinToQueue(alpha->connection, Kind::Boss, 46);
    EXPECT_TRUE(Holds(mm->startBossesQueue[46], alpha->connection));
    EXPECT_TRUE(log.Contains("MCR: pure-join-boss"));
    // Index 0 belongs to level 45, the first boss in the data. One second before the start lies
    // inside the closing window, so beta has to wait.
    mm->startBossesTimes[0] = Now() + 1;
    mm->JoinToQueue(beta->connection, Kind::Boss, 45);
    EXPECT_TRUE(Holds(mm->wait_startBossesQueue[45], beta->connection));
    EXPECT_TRUE(log.Contains("MCR: wait-join-boss"));
}

TEST_F(MatchmakerTest, TwoBossRoundsDueInOneFrameStartInListOrder) {
    // Filled in reverse, 46 before 45, so that the expected order can't come from the order of
    // joining.
    mm->startBossesQueue[46].push_back(beta->connection);
    mm->startBossesQueue[45].push_back(alpha->connection);
    mm->startBossesTimes = {Now() - 1, Now() - 1};
    Log::Capture log;
    mm->Tick();
    Wait();
    // Assembly names the boss level as each round reaches it.
    std::vector<std::string> started;
    // Takes the text after the last space of each matching line, so a line ending in " 45" gives
    // "45".
    for (const auto& line : log.Lines())
        if (line.rfind("STARTBATTLEDEBUG: ", 0) == 0 && line.find("members 6") != std::string::npos)
            started.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(started, (std::vector<std::string>{"45", "46"}));
    EXPECT_EQ(log.Count("BOSS IS STARTED --- matched"), 2);
    EXPECT_TRUE(mm->startBossesQueue[45].empty());
    // The second round's time must move on too, or the next frame would find it due again.
    EXPECT_GT(mm->startBossesTimes[1], Now());
}

TEST_F(MatchmakerTest, TheGreetingRoundsHalvesToEvenAndTheCommandStartsWithBossIdMinusOne) {
    EXPECT_EQ(ToBattleCommand().bossID, -1);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding half up would
    // give 3 and 4. A start already past stays negative, -1.5 becoming -2.
    mm->startTime1 = Now() + 2.5;
    mm->startTime2 = Now() + 3.5;
    mm->startTime3 = Now() - 1.5;
    // Larger than a signed 16-bit number can hold. The expected 32767 shows that the value is
    // capped, as wrapping would give -31072.
    mm->startTime4 = Now() + 100000;
    mm->OnClientConnected(alpha->connection);
    Deliver();
    auto greetings = alpha->recorder->Events<MatchmakerTimerEvent>();
    ASSERT_FALSE(greetings.empty());
    EXPECT_EQ(greetings.back()->ScrimmageTimeLeft, 2);
    EXPECT_EQ(greetings.back()->QuickBattleTimeLeft, 4);
    EXPECT_EQ(greetings.back()->Battle3TimeLeft, -2);
    EXPECT_EQ(greetings.back()->TourTimeLeft, 32767);
    // The command, as the arena window sends it.
    ToBattleCommand join;
    join.BattleType = Kind::Battle3x3;
    join.Execute(beta->connection);
    // The 3v3 start was set in the past and the frames in between may have moved it, so either
    // list is accepted.
    EXPECT_TRUE(Holds(mm->battle3Queue, beta->connection) || Holds(mm->wait_battle3Queue, beta->connection));
    ToBattleCommand leave;
    // The leave names no kind, yet it has to find the connection in the 3v3 lists.
    leave.Invert = true;
    leave.Execute(beta->connection);
    EXPECT_FALSE(Holds(mm->battle3Queue, beta->connection) || Holds(mm->wait_battle3Queue, beta->connection));
}

TEST_F(MatchmakerTest, AClosedConnectionsJoinedTimeIsDropped) {
    mm->JoinToQueue(beta->connection, Kind::Tournament, -1);
    std::weak_ptr<Net::Connection> held = beta->connection;
    ASSERT_NE(mm->JoinedTime(beta->connection), nullptr);
    beta->recorder->StopClient();
    // Frames with a zero time step let the server notice the closed connection without bringing a
    // round closer to its start.
    Step(5, 0.0f);
    mm->RemoveFromQueue(beta->connection);
    mm->Tick();
    EXPECT_EQ(mm->JoinedTime(beta->connection), nullptr);
}

}  // namespace

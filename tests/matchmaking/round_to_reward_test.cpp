// A 2v2 round from the players' requests to the stored awards, on the real
// server graph with the stand-in web back end and MariaDB.

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/messages/result_events.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "economy/statistics.h"
#include "matchmaking/matchmaker.h"
#include "platform/loop/engine.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;

class RoundToRewardTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(3));
        ASSERT_TRUE(SignInPair());
        gamma = SignIn("Gamma");
        ASSERT_NE(gamma, nullptr);
    }
    // Reads one statistic of the player's character through the manager, so the checks see what
    // the server itself would answer.
    int Stat(const Player* p, const char* key) {
        return App::Manager<Managers::Statistics>()->GetStatitic(p->account->ID, p->character->ID, key);
    }
    Player* gamma = nullptr;
};

TEST_F(RoundToRewardTest, ThreeSoloPlayersMeetInOneBattleAndEachIsAwardedOnce) {
    auto* mm = App::Manager<Managers::Matchmaker>();
    // Clearly ordered strengths make the teams predictable: the two strongest players share a side
    // and gamma ends up opposite.
    const int strengths[] = {30, 28, 26};
    Player* all[] = {alpha, beta, gamma};
    for (int i = 0; i < 3; ++i) all[i]->character->StrengthCoefficient = strengths[i];
    // Three seconds leave time to join before the closing window and to see the waiting timers
    // first.
    mm->startTime2 = Engine::Instance().Time() + 3;
    for (auto* p : all) {
        ToBattleCommand join;
        join.BattleType = Managers::Battles::BattleType::Battle2x2;
        p->recorder->Send(join);
    }
    Step(5);
    // Half a second has passed, so the round isn't due and the three must still be queued.
    ASSERT_EQ(mm->quickBattleQueue.size(), 3u);
    auto timers = alpha->recorder->Events<MatchmakerEasyTimerEvent>();
    ASSERT_GE(timers.size(), 2u);
    EXPECT_GT(timers.back()->tmLeft, timers.front()->tmLeft) << "the waiting time counts up";
    // With the 5 frames before, these 30 bring the clock to 3.5 s, past the round's start.
    Step(30);
    Wait();
    Step(1);
    EXPECT_TRUE(mm->quickBattleQueue.empty());
    // The proxy is tested before use, so a battle that never formed fails the ASSERT below instead
    // of crashing the test.
    auto battle = battles->ProxyOf(alpha->connection) ? battles->ProxyOf(alpha->connection)->Battle.lock() : nullptr;
    ASSERT_NE(battle, nullptr);
    for (auto* p : {beta, gamma}) ASSERT_EQ(battles->ProxyOf(p->connection)->Battle.lock(), battle);
    // Three players give four units, so the free place in the 2v2 is filled by a unit without a
    // player.
    ASSERT_EQ(battle->Units.size(), 4u);
    const auto weakTeam = AvatarOf(gamma)->Team;
    EXPECT_EQ(AvatarOf(alpha)->Team, AvatarOf(beta)->Team);
    EXPECT_NE(AvatarOf(alpha)->Team, weakTeam);
    // 142 frames, or 14.2 s, pass before the fight is decided.
    Step(10 * (11 + 3) + 2);
    Quiet(*battle);
    // Taken before the result so that the closing check can count just the rows this battle's end
    // adds.
    const int before = static_cast<int>(Scalar("SELECT COUNT(*) FROM webapi_battlelog WHERE battle_id = ?", {battle->ID}));
    const int exp[] = {alpha->character->Attribute(Code::Experience), beta->character->Attribute(Code::Experience)};
    // Iterates over a copy of the handles, so the loop stays valid even if a death changes the
    // battle's own list. Handles whose unit is gone are skipped.
    for (const auto& h : std::vector<Models::Battle::UnitHandle>(battle->Units))
        if (auto u = h.lock(); u && u->Team == weakTeam) u->ForceDeath();
    // Time and pending work alternate here, so that the end of the battle, its stored awards and
    // the final events are through before the checks.
    Step(11);
    Wait();
    Step(15);
    Wait();
    Deliver();
    // Exactly one end event per player, so a result sent twice would fail here.
    for (auto* p : all) ASSERT_EQ(p->recorder->Events<EndBattleEvent>().size(), 1u) << p->name;
    EXPECT_EQ(alpha->character->Attribute(Code::Experience), exp[0] + 10);
    EXPECT_EQ(beta->character->Attribute(Code::Experience), exp[1] + 10);
    EXPECT_EQ(Stat(alpha, "victories"), 1);
    EXPECT_EQ(Stat(beta, "victories"), 1);
    EXPECT_EQ(Stat(gamma, "victories"), 0);
    // The loser's modifier drops by 15, and the loop below checks that the database holds the same
    // value as memory.
    EXPECT_EQ(gamma->character->ModifierCs, -15);
    for (auto* p : all) {
        EXPECT_EQ(Stat(p, "totalNumberPvP"), 1) << p->name;
        EXPECT_EQ(Scalar("SELECT modifierCs FROM character_character WHERE id = ?", {p->character->ID}),
                  p->character->ModifierCs)
            << p->name;
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_rating WHERE character_id = ? AND rating = 'rank'",
                         {p->character->ID}),
                  1)
            << p->name;
    }
    // One new log row for the whole battle, not one per player.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_battlelog WHERE battle_id = ?", {battle->ID}) - before, 1);
    EXPECT_EQ(battle->State(), Models::Battle::BattleState::Unactive);
}

}  // namespace

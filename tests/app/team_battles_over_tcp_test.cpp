// Team battles over real TCP: the server in its own process, players who
// queue for a 2v2 or a 3v3 round, fight it out as honest clients do (uses
// only once their battle is under way, a refused use simply tried again
// later, no moves of their own), one of them through a lost connection,
// and keep what the battle stored in MariaDB and at the stand-in.

#include "battle/battles.h"
#include "battle/messages/battle_commands.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "core/messages/sign_in.h"
#include "matchmaking/messages/matchmaker.h"
#include "tests/support/pvp_tcp_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Kind = Managers::Battles::BattleType;

constexpr int BloodCrystal = 38;

class TeamBattlesOverTcpTest : public PvpTcpFixture {
protected:
    // Signs the players up and queues them all for the round kind, in one
    // go and clear of the round's start, so one round takes them all.
    std::vector<TcpPlayer*> Queue(const std::vector<std::string>& names, Kind kind) {
        std::vector<TcpPlayer*> queued;
        // The last greeting came after this: its time left counts from here at the latest.
        auto greeted = std::chrono::steady_clock::now();
        for (const auto& name : names) {
            greeted = std::chrono::steady_clock::now();
            auto* p = SignUp(name);
            if (!p) return {};
            queued.push_back(p);
        }
        auto* last = queued.back();
        if (!Await([&] { return last->Count<MatchmakerTimerEvent>() > 0; }, 20s)) {
            ADD_FAILURE() << "the greeting timer";
            return {};
        }
        const auto timer = last->Events<MatchmakerTimerEvent>().back();
        const auto left = std::chrono::seconds(kind == Kind::Battle2x2 ? timer->QuickBattleTimeLeft : timer->Battle3TimeLeft) -
                          (std::chrono::steady_clock::now() - greeted);
        if (left < 8s) Pump(std::chrono::duration_cast<std::chrono::milliseconds>(left) + 4s);
        ToBattleCommand join;
        join.BattleType = kind;
        for (auto* p : queued) p->Send(join);
        return queued;
    }

    // Whether the player's own unit is in a battle under way: the server
    // says so once the countdown and the pause after it are over.
    bool UnderWay(const TcpPlayer* p) {
        if (started.contains(p)) return true;
        for (const auto& e : p->Events<BattleChangeStateEvent>())
            if (e->state == 1) started.insert(p);
        return started.contains(p);
    }

    // Every player under way uses its next bar skill every 300 ms until
    // done holds; the server refuses a use while the unit is stunned or on
    // cooldown, and the next try comes later, as a player taps again.
    template <class P>
    bool PlayOut(const std::vector<TcpPlayer*>& side, P done, std::chrono::milliseconds limit) {
        return Await(
            [&] {
                if (done()) return true;
                for (auto* p : side) {
                    if (p->skills.empty() || !UnderWay(p)) continue;
                    p->Send(UseSkillCommand_Skill(p->skills[next[p]++ % p->skills.size()], 0));
                }
                Pump(300ms);
                return false;
            },
            limit);
    }

    // What each player heard, for failure messages.
    std::string Heard(const std::vector<TcpPlayer*>& all) {
        std::string out;
        for (const auto* p : all)
            out += p->name + ": under way " + std::to_string(started.contains(p)) + ", ends " +
                   std::to_string(p->Count<EndBattleEvent>()) + ", round ends " + std::to_string(p->Count<EndRoundEvent>()) +
                   ", scoreboards " + std::to_string(p->Count<SetBattleStatisticsEvent>()) + ", events " +
                   std::to_string(p->peer->events.size()) + ", timers " + std::to_string(p->Count<PVPTimerEvent>()) +
                   (p->Count<PVPTimerEvent>() ? " last " + std::to_string(p->Events<PVPTimerEvent>().back()->tm) : std::string()) +
                   ", null events " + std::to_string(std::count(p->peer->events.begin(), p->peer->events.end(), nullptr)) + "\n";
        return out;
    }

    // Every player's battle screen opened on a battle of that configuration.
    bool AllOpened(const std::vector<TcpPlayer*>& all, const std::string& name, std::chrono::milliseconds limit) {
        const bool opened = Await(
            [&] {
                return std::all_of(all.begin(), all.end(), [](const TcpPlayer* p) { return p->Count<BattleEvent>() > 0; });
            },
            limit);
        if (!opened) return false;
        for (const auto* p : all) EXPECT_EQ(p->Events<BattleEvent>().front()->Name, name) << p->name;
        return true;
    }

    bool AllEnded(const std::vector<TcpPlayer*>& all) {
        return std::all_of(all.begin(), all.end(), [](const TcpPlayer* p) { return p->Count<EndBattleEvent>() > 0; });
    }

    // The names on the player's final scoreboard: its own team.
    std::set<std::string> TeamOf(const TcpPlayer* p) {
        std::set<std::string> names;
        for (const auto& e : p->Events<SetBattleStatisticsEvent>())
            if (e->IsBattleEnd) {
                names.clear();
                for (const auto& row : e->PlayerScores) names.insert(row.Name);
            }
        return names;
    }

    // What one battle of these players left, checked player by player
    // against its own result: the outcome as both teams saw it, the award
    // rows in MariaDB, the ratings and the battle record at the stand-in.
    void CheckAwards(const std::vector<TcpPlayer*>& all, std::size_t teamSize, std::int64_t recordsBefore,
                     int battleEndsBefore) {
        std::map<const TcpPlayer*, bool> won;
        bool draw = false;
        for (const auto* p : all) {
            ASSERT_EQ(p->Count<EndBattleEvent>(), 1u) << p->name;
            const auto end = p->Events<EndBattleEvent>().front();
            won[p] = end->IsWin;
            draw = draw || end->IsAllWin;
        }
        std::vector<const TcpPlayer*> winners, losers;
        for (const auto* p : all) (won[p] ? winners : losers).push_back(p);
        if (!draw) {
            EXPECT_FALSE(winners.empty() || losers.empty()) << "one team won";
        }
        for (const auto* p : all) {
            SCOPED_TRACE(p->name);
            // The scoreboard lists the player's team; every player on it
            // shares the player's outcome, and no one of the other team is on it.
            const auto team = TeamOf(p);
            EXPECT_EQ(team.size(), teamSize);
            EXPECT_TRUE(team.contains(p->name));
            for (const auto* other : all)
                if (team.contains(other->name)) {
                    EXPECT_EQ(won[other], won[p]) << other->name;
                }
            const auto end = p->Events<EndBattleEvent>().front();
            const bool victory = won[p] && !draw;
            EXPECT_EQ(end->AddGlory, won[p] ? 10 : -10);
            const auto crystals = std::find_if(end->Items.begin(), end->Items.end(),
                                               [](const auto& line) { return line.Prototype == BloodCrystal; });
            EXPECT_EQ(crystals != end->Items.end(), won[p]);

            // A new character's first decided battle: no earlier win.
            EXPECT_EQ(Stored("modifierCs", p), won[p] ? 5 : -15);
            EXPECT_EQ(Stored("lastBattleWin", p), won[p] ? 1 : 0);
            if (won[p]) EXPECT_GT(Stored("experience", p), 0);
            else EXPECT_EQ(Stored("experience", p), 0) << "a loss never drops below the level's threshold";
            EXPECT_EQ(Statistic(p, "victories"), victory ? 1 : 0);
            EXPECT_EQ(Statistic(p, "totalNumberPvP"), 1);
            EXPECT_EQ(Rated(p, "rank"), 1);
            EXPECT_EQ(Rating(p, "wins"), victory ? 1 : 0);
            const auto stored =
                Scalar("SELECT COALESCE(SUM(amount), 0) FROM item_item WHERE character_id = ? AND prototype_id = ?",
                       {std::int64_t{p->characterId}, std::int64_t{BloodCrystal}});
            if (won[p]) EXPECT_GT(stored, 0);
            else EXPECT_EQ(stored, 0);
        }
        // One duel-history row for each winner and loser, whoever wrote it.
        for (const auto* w : draw ? decltype(winners){} : winners) {
            for (const auto* l : losers) {
                EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE (char1_id = ? AND char2_id = ? AND result = 1) "
                                 "OR (char1_id = ? AND char2_id = ? AND result = 0)",
                                 {std::int64_t{w->characterId}, std::int64_t{l->characterId},
                                  std::int64_t{l->characterId}, std::int64_t{w->characterId}}),
                          1)
                    << w->name << " over " << l->name;
            }
        }
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_battlelog") - recordsBefore, 1) << "one record of the battle";
        EXPECT_EQ(webapi->Requests("info/battleend/") - battleEndsBefore, static_cast<int>(all.size()))
            << "one battle end per award";
    }

    // The stored rows and the battle's record come after the result messages.
    bool AwaitStored(const std::vector<TcpPlayer*>& all, std::int64_t recordsBefore) {
        return Await(
            [&] {
                return Scalar("SELECT COUNT(*) FROM webapi_battlelog") > recordsBefore &&
                       std::all_of(all.begin(), all.end(),
                                   [&](const TcpPlayer* p) { return Statistic(p, "totalNumberPvP") == 1; }) &&
                       std::all_of(all.begin(), all.end(), [&](const TcpPlayer* p) { return Rated(p, "rank") == 1; });
            },
            30s);
    }

    std::set<const TcpPlayer*> started;
    std::map<const TcpPlayer*, std::size_t> next;
};

TEST_F(TeamBattlesOverTcpTest, FourPlayersQueuedForTwoOnTwoFightItOutAndKeepTheirAwards) {
    const std::int64_t records = Scalar("SELECT COUNT(*) FROM webapi_battlelog");
    const int battleEnds = webapi->Requests("info/battleend/");
    const auto all = Queue({"Duoalpha", "Duobeta", "Duogamma", "Duodelta"}, Kind::Battle2x2);
    ASSERT_EQ(all.size(), 4u) << Tail();
    // Four players of one strength make one battle of two against two.
    ASSERT_TRUE(AllOpened(all, "2v2", 120s)) << Tail();
    ASSERT_TRUE(PlayOut(all, [&] { return AllEnded(all); }, 300s)) << Heard(all) << Tail();
    for (const auto* p : all) EXPECT_TRUE(started.contains(p)) << p->name << " never saw its battle under way";
    EXPECT_TRUE(AwaitStored(all, records)) << Tail();
    Pump(2s);
    CheckAwards(all, 2, records, battleEnds);
}

TEST_F(TeamBattlesOverTcpTest, FivePlayersQueuedForThreeOnThreeFightItOutWithABotOneThroughAReconnection) {
    const std::int64_t records = Scalar("SELECT COUNT(*) FROM webapi_battlelog");
    const int battleEnds = webapi->Requests("info/battleend/");
    const auto all = Queue({"Trioalpha", "Triobeta", "Triogamma", "Triodelta", "Triozeta"}, Kind::Battle3x3);
    ASSERT_EQ(all.size(), 5u) << Tail();
    // Five players of one strength: three against two and a bot.
    ASSERT_TRUE(AllOpened(all, "3v3", 150s)) << Tail();

    // A few seconds into the fight one player loses its connection and
    // comes back on a new one, into the same battle.
    const auto fighting = std::chrono::steady_clock::now();
    ASSERT_TRUE(PlayOut(
        all,
        [&] {
            return AllEnded(all) ||
                   (started.size() == all.size() && std::chrono::steady_clock::now() - fighting > 8s);
        },
        120s))
        << Tail();
    ASSERT_FALSE(AllEnded(all)) << "the battle ended before the reconnection";
    auto* back = all.front();
    ASSERT_TRUE(Reconnect(back)) << Tail();
    EXPECT_FALSE(back->Events<HandleRecEvent>().front()->prox) << "the battle presence is kept";
    ASSERT_TRUE(PlayOut(all, [&] { return AllEnded(all); }, 300s)) << Heard(all) << Tail();
    EXPECT_TRUE(AwaitStored(all, records)) << Tail();
    Pump(2s);
    CheckAwards(all, 3, records, battleEnds);
}

}  // namespace

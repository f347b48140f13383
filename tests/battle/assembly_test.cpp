// Battle assembly on the real server graph: signed-in players of chosen
// strengths, the stand-in's bot roster, and what each round becomes.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/matchmaker.h"
#include "matchmaking/parties.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Feeds StartBattle with signed-in players of chosen strengths and checks what each round becomes:
// tournaments, duel lobbies, team battles, or players put back to wait. Queue sets the strengths
// and returns the connections, Wait and Step let the server carry the round on, and BattleOf and
// TeamOf then read where each player ended up. Players and managers outlive a single case, so the
// looping tests clear lists and parties or finish the battle before reusing them. Two tests check
// the strength band and the scaling arithmetic directly, without a round.
class AssemblyTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this test the
        // server would still be started on a failed fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(11));
        // The tests use this pair both as alpha and beta and as players[0] and players[1].
        ASSERT_TRUE(SignInPair());
    }

    // Signs in players up to n in all, with these strengths in order.
    std::vector<Net::ConnectionPtr> Queue(const std::vector<int>& strengths) {
        while (players.size() < strengths.size()) SignIn("P" + std::to_string(players.size()));
        // Holds one connection per given strength, even when an earlier case signed in more
        // players: after {100, 10}, a call with {25} queues player 0 alone.
        std::vector<Net::ConnectionPtr> queue;
        for (std::size_t i = 0; i < strengths.size(); ++i) {
            // Sets the strength on the character entity only. The tests that form parties also set
            // it on the character's model.
            players[i]->character->StrengthCoefficient = strengths[i];
            queue.push_back(players[i]->connection);
        }
        return queue;
    }
    // Null both when the player has no battle proxy and when the proxy's battle is already gone,
    // since the proxy holds it weakly.
    std::shared_ptr<Models::Battle> BattleOf(const Player* p) const {
        auto proxy = battles->ProxyOf(p->connection);
        return proxy ? proxy->Battle.lock() : nullptr;
    }
    // Gives -1 for a player without an avatar. Two unseated players would therefore compare as
    // equal, so the tests check the battle as well as the team.
    int TeamOf(const Player* p) const {
        auto avatar = AvatarOf(p);
        return avatar ? avatar->Team : -1;
    }
    // Changes the configuration of the running application, so a test that turns production on has
    // to turn it off again.
    void SetProduction(bool production) { AppController::Instance->Config.IsProduction = production; }
    Managers::TournamentLobby& Tours() { return *App::Manager<Managers::TournamentLobby>(); }
    Managers::MatchLobby& Lobbies() { return *App::Manager<Managers::MatchLobby>(); }
};

TEST(CheckStrength, IsARelativeBandAndTwoZerosAreNeverClose) {
    // The edge of the band lies outside it: at 30 percent, 100 and 71 are close with a gap of 29,
    // while 100 and 70 with a gap of exactly 30 are not. Swapping the two changes nothing there.
    // Equal strengths pass at 25 but not at 0.
    struct Case {
        float a, b, perc;
        bool close;
    } cases[] = {{100, 71, 30, true}, {100, 70, 30, false}, {70, 100, 30, false}, {0, 0, 30, false},
                 {0, 5, 30, false},   {25, 25, 15, true},   {100, 86, 15, true},  {100, 85, 15, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Managers::Battles::CheckStrength(c.a, c.b, c.perc), c.close) << c.a << " " << c.b << " " << c.perc;
}

TEST_F(AssemblyTest, TournamentQueuesAreGroupedByStrengthAndFilledWithBots) {
    // One player leaves seven seats to bots. Of 100, 90 and 50, the first two share a bracket with
    // six bots and the third gets one with seven. Nine players exceed the eight seats, so a second
    // bracket opens for one of them.
    struct Case {
        std::vector<int> strengths;
        std::vector<std::size_t> humans;  // per tournament
    } cases[] = {
        {{25}, {1}},
        {{100, 90, 50}, {2, 1}},  // 50 is far from the group's first: the group closes
        {{40, 40, 39, 38, 37, 36, 35, 34, 33}, {8, 1}},
    };
    for (const auto& c : cases) {
        // The checks below index the list from 0 and compare its whole size, so it may hold only
        // this case's tournaments.
        Tours().allTour.clear();
        auto queue = Queue(c.strengths);
        battles->StartBattle(queue, Config("Tournament 1v1"), 8, -1);
        // A bracket runs once its entrants' equipment has arrived.
        Wait();
        // Fatal on purpose: the loop below indexes the tournaments by the expected count.
        ASSERT_EQ(Tours().allTour.size(), c.humans.size()) << c.strengths.size();
        // Declared outside the tournament loop, so a bot may not appear in two brackets of one
        // round, though it may return in the next case.
        std::set<std::string> botNames;
        std::vector<std::size_t> humansPerTournament;
        for (std::size_t t = 0; t < c.humans.size(); ++t) {
            const auto& match = *Tours().allTour[t];
            // chars, conns and bots run in parallel: the same index is the same seat in all three.
            ASSERT_EQ(match.chars.size(), 8u);
            const auto humans = std::count_if(match.conns.begin(), match.conns.end(), [](const auto& x) { return x; });
            humansPerTournament.push_back(static_cast<std::size_t>(humans));
            for (std::size_t s = 0; s < 8; ++s) {
                // Each seat has either a connection or a bot, never both and never neither.
                EXPECT_EQ(static_cast<bool>(match.bots[s]), match.conns[s] == nullptr);
                if (!match.bots[s]) continue;
                // No bot twice, and never the roster's copy of a queued player.
                EXPECT_TRUE(botNames.insert(match.chars[s]->Name).second) << match.chars[s]->Name;
                for (std::size_t i = 0; i < c.strengths.size(); ++i)
                    EXPECT_NE(match.chars[s]->Name, "#" + players[i]->character->Name);
            }
        }
        // Both lists are sorted because the order of the brackets does not matter here: {1, 2}
        // meets an expected {2, 1}.
        std::sort(humansPerTournament.begin(), humansPerTournament.end());
        auto expected = c.humans;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(humansPerTournament, expected);
    }
}

TEST_F(AssemblyTest, TwoVsTwoPairsTheTwoStrongestAgainstTheThirdWithABot) {
    auto queue = Queue({30, 28, 26});
    battles->StartBattle(queue, Config("2v2"), 4, -1);
    Wait();
    Step(1);
    auto battle = BattleOf(players[0].get());
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->IsPvP);
    EXPECT_EQ(BattleOf(players[1].get()), battle);
    EXPECT_EQ(BattleOf(players[2].get()), battle);
    EXPECT_EQ(TeamOf(players[0].get()), TeamOf(players[1].get()));
    EXPECT_NE(TeamOf(players[0].get()), TeamOf(players[2].get()));
    // Three players and four units leave one seat for the bot, which must be beside the third
    // player, as the first two fill the other side.
    EXPECT_EQ(battle->Units.size(), 4u);
}

TEST_F(AssemblyTest, TwoVsTwoOfOnePlayerMeetsTwoBots) {
    auto queue = Queue({25});
    battles->StartBattle(queue, Config("2v2"), 4, -1);
    Wait();
    Step(1);
    auto battle = BattleOf(alpha);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->Units.size(), 4u);
    // One player and three bots make up the four units.
    EXPECT_EQ(battle->Bots.size(), 3u);
}

TEST_F(AssemblyTest, ThreeVsThreeKeepsClosePlayersTogetherAndFillsWithBots) {
    auto queue = Queue({25, 24});
    battles->StartBattle(queue, Config("3v3"), 6, -1);
    Wait();
    Step(1);
    auto battle = BattleOf(alpha);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(BattleOf(beta), battle);
    EXPECT_EQ(TeamOf(alpha), TeamOf(beta));
    EXPECT_EQ(battle->Units.size(), 6u);
    // The two players share a side of three, so one bot completes it and three more form the other
    // side.
    EXPECT_EQ(battle->Bots.size(), 4u);
}

TEST_F(AssemblyTest, DuelsOpenALobby) {
    // Strengths 100 and 10 are far apart, yet the two still meet in production. A single player
    // gets a bot, and which one depends on the production flag.
    struct Case {
        const char* what;
        bool production;
        std::vector<int> strengths;
        bool secondHuman;
        bool newbieBot;
    } cases[] = {
        {"far apart in production", true, {100, 10}, true, false},
        {"a newbie alone meets a newbie bot", true, {25}, false, true},
        {"a lone player in development meets the fixed bot", false, {25}, false, false},
    };
    for (const auto& c : cases) {
        SetProduction(c.production);
        Lobbies().lobbys.clear();
        // Cleared along with the lobbies, because alpha plays in each case and the lookup below
        // must find the lobby of this one.
        Lobbies().playerMapLobbys.clear();
        auto queue = Queue(c.strengths);
        battles->StartBattle(queue, Config("1v1"), 2, -1);
        Wait();
        auto lobby = Lobbies().FindLobby(alpha->character->ID);
        ASSERT_NE(lobby, nullptr) << c.what;
        ASSERT_EQ(lobby->chars.size(), 2u);
        EXPECT_EQ(lobby->chars[0]->ID, alpha->character->ID) << c.what;
        // An empty bot slot at seat 1 means that a human sits there.
        EXPECT_EQ(!lobby->bots[1], c.secondHuman) << c.what;
        if (c.newbieBot) {
            EXPECT_TRUE(lobby->chars[1]->Newbie()) << c.what << " " << lobby->chars[1]->ID;
        }
        if (!c.production && !c.secondHuman) {
            EXPECT_EQ(lobby->chars[1]->ID, 14283) << c.what;
        }
        // The choice phase ends once the humans are ready and a bot has chosen.
        PlayerReadyCommand ready;
        ready.state = 1;
        alpha->recorder->Send(ready);
        // With two humans both have to report ready. Against a bot, alpha's command is enough.
        if (c.secondHuman) beta->recorder->Send(ready);
        Step(60);
        Wait();
        auto battle = BattleOf(alpha);
        ASSERT_NE(battle, nullptr) << c.what;
        // A battle without a definition counts as 0, so it fails the comparison instead of
        // dereferencing null.
        EXPECT_EQ(battle->Definition ? battle->Definition->ID : 0, 1);
        EXPECT_EQ(TeamOf(alpha), 1);
        // Frees alpha for the next case, since a player still in a battle is left out of a round.
        battles->FinishBattle(battle);
    }
    SetProduction(false);
}

TEST_F(AssemblyTest, APlayerInABattleIsLeftOut) {
    // Builds the battle by hand and seats alpha in it, so that alpha is already busy when the
    // round starts.
    auto busy = battles->CreateBattle(Config("2v2"));
    battles->AddBattleRoomMember(busy, std::make_shared<Member>(alpha->character, alpha->connection), 1, false);
    // Counted after the busy battle was made, so the one extra battle expected at the end is
    // Beta's.
    const auto before = battles->All().size();
    battles->StartBattle({alpha->connection, beta->connection}, Config("2v2"), 4, -1);
    Wait();
    EXPECT_EQ(BattleOf(alpha), busy);
    ASSERT_NE(BattleOf(beta), nullptr);
    EXPECT_NE(BattleOf(beta), busy);
    EXPECT_EQ(battles->All().size(), before + 1);
}

TEST_F(AssemblyTest, WithoutBotsNoSideIsLeftEmptyAndThePlayersWaitForTheNextRound) {
    auto* bots = App::Manager<Managers::Bots>();
    // A copy of the roster, not a reference: clearing the holder leaves it intact, and it is put
    // back at the end.
    auto roster = bots->Holder;
    bots->Holder.clear();
    auto* mm = App::Manager<Managers::Matchmaker>();
    struct Case {
        const char* config;
        int members;
        // Each configuration has its own waiting queue. As no two cases share one, a size of 1
        // needs no clearing between them.
        Managers::Matchmaker::Queue* waiting;
    } cases[] = {{"2v2", 4, &mm->wait_quickBattleQueue},
                 {"3v3", 6, &mm->wait_battle3Queue},
                 {"1v1", 2, &mm->wait_scrimmageQueue},
                 {"Tournament 1v1", 8, &mm->wait_tourQueue}};
    for (const auto& c : cases) {
        const auto before = battles->All().size();
        // Starts capturing before the round, so that the line logged during StartBattle is caught.
        Log::Capture log;
        battles->StartBattle({alpha->connection}, Config(c.config), c.members, -1);
        Wait();
        EXPECT_EQ(battles->All().size(), before) << c.config;
        // No proxy may remain. It also means that the same player can enter the next case's round.
        EXPECT_EQ(battles->ProxyOf(alpha->connection), nullptr) << c.config;
        EXPECT_EQ(c.waiting->size(), 1u) << c.config;
        EXPECT_TRUE(log.ContainsPart("STARTBATTLEDEBUG")) << c.config;
    }
    // Tournaments are kept in this list, so it is checked in addition to the battle count.
    EXPECT_TRUE(Tours().allTour.empty());
    bots->Holder = roster;
}

TEST_F(AssemblyTest, QueuedPartiesPlayTogetherAndNoPlayerTakesTwoSeats) {
    auto* parties = App::Manager<Managers::Parties>();
    // Strengths 20 and 40 average 30, so the solo of 30 joins that party and the one of 100 plays
    // with two bots. With a solo of 60 instead, the party takes a bot. When player 1 is absent,
    // players 0, 2 and 3 form a side. A side made up of bots alone is not listed in teams.
    struct Case {
        const char* what;
        const char* config;
        int members;
        std::vector<int> strengths;              // of players 0.. in the queue
        std::vector<std::vector<int>> parties;   // formed before the round
        std::vector<int> absent;                 // party members not queued
        std::vector<std::vector<int>> teams;     // who shares a side, one side each
        std::vector<std::size_t> bots;           // bots beside each of those sides
    } cases[] = {
        {"3v3: a party of three of any strengths", "3v3", 6, {25, 60, 100}, {{0, 1, 2}}, {}, {{0, 1, 2}}, {0}},
        {"3v3: a party of two and the first solo close to its average", "3v3", 6, {20, 40, 30, 100}, {{0, 1}}, {},
         {{0, 1, 2}, {3}}, {0, 2}},
        {"3v3: a party of two without a close solo takes a bot", "3v3", 6, {20, 40, 60}, {{0, 1}}, {},
         {{0, 1}, {2}}, {1, 2}},
        {"3v3: a party entry without its partner plays alone", "3v3", 6, {30, 100, 25, 24}, {{0, 1}}, {1},
         {{0, 2, 3}}, {0}},
        {"2v2: a party of two of any strengths, then the solos", "2v2", 4, {25, 100, 26, 27}, {{0, 1}}, {},
         {{0, 1}, {2, 3}}, {0, 0}},
    };
    for (const auto& c : cases) {
        // The same players are used in each case, so the parties of the one before must be gone
        // first.
        parties->Uninit();
        auto all = Queue(c.strengths);
        for (std::size_t i = 0; i < c.strengths.size(); ++i)
            players[i]->character->GetModel()->StrengthCoefficient = c.strengths[i];
        // The first index of a party does the inviting, hence k starts at 1. Each invitation is
        // accepted before the next is sent.
        for (const auto& party : c.parties)
            for (std::size_t k = 1; k < party.size(); ++k) {
                parties->InviteToParty(players[party[0]]->character->ID, players[party[k]]->character->ID);
                parties->AcceptParty(players[party[k]]->character->ID);
            }
        // Absent members stay signed in and in their party. Only their connection is kept out of
        // the round.
        std::vector<Net::ConnectionPtr> queue;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (std::find(c.absent.begin(), c.absent.end(), static_cast<int>(i)) == c.absent.end())
                queue.push_back(all[i]);
        battles->StartBattle(queue, Config(c.config), c.members, -1);
        Wait();
        Step(1);
        auto battle = BattleOf(players[c.teams[0][0]].get());
        ASSERT_NE(battle, nullptr) << c.what;
        EXPECT_EQ(battle->Units.size(), static_cast<std::size_t>(c.members)) << c.what;
        // Each queued player has one seat, and the rest are bots.
        std::set<const Entites::Unit*> seats;
        for (const auto& connection : queue)
            if (auto proxy = battles->ProxyOf(connection)) seats.insert(proxy->Avatar.lock().get());
        // A proxy whose avatar is gone adds a null. With that removed, an unseated player, like
        // two players sharing one unit, makes the count below fall short of the queue.
        seats.erase(nullptr);
        EXPECT_EQ(seats.size(), queue.size()) << c.what;
        // Bots and player seats together must account for each unit, so no unit is left without an
        // owner.
        EXPECT_EQ(battle->Bots.size() + seats.size(), battle->Units.size()) << c.what;
        std::set<int> sides;
        for (std::size_t t = 0; t < c.teams.size(); ++t) {
            const int side = TeamOf(players[c.teams[t][0]].get());
            // The insertion fails if an earlier listed team already has this side, which shows
            // that two teams were merged.
            EXPECT_TRUE(sides.insert(side).second) << c.what << ": side " << t << " shared";
            for (int who : c.teams[t]) {
                EXPECT_EQ(BattleOf(players[who].get()), battle) << c.what << ": player " << who;
                EXPECT_EQ(TeamOf(players[who].get()), side) << c.what << ": player " << who;
            }
            // The battle's bot list holds weak handles, so an expired one is skipped rather than
            // counted.
            const auto bots = std::count_if(battle->Bots.begin(), battle->Bots.end(), [&](const auto& h) {
                auto u = h.lock();
                return u && u->Team == side;
            });
            EXPECT_EQ(static_cast<std::size_t>(bots), c.bots[t]) << c.what << ": side " << t;
        }
        for (int who : c.absent) EXPECT_EQ(BattleOf(players[who].get()), nullptr) << c.what;
        battles->FinishBattle(battle);
        Step(1);
    }
    parties->Uninit();
}

TEST_F(AssemblyTest, APartyLargerThanASideIsLeftOutAndNeverSplit) {
    auto* parties = App::Manager<Managers::Parties>();
    Definitions::Config* limit = nullptr;
    // Keeps a pointer to the live definition row, so that the limit can be changed in place and
    // restored afterwards.
    for (auto& row : App::Definitions()->Configs)
        if (row.Code == "max_party_size") limit = &row;
    ASSERT_NE(limit, nullptr);
    const auto kept = limit->Value;
    // A party of four, one more than a 3v3 side holds, can only form under a limit of at least
    // four.
    limit->Value = Sys::Decimal::FromInt(4);
    struct Case {
        const char* config;
        int members;
        std::size_t party;  // players 0.. form it; the next one queues alone
    } cases[] = {{"2v2", 4, 3}, {"3v3", 6, 4}};
    for (const auto& c : cases) {
        parties->Uninit();
        // All have the strength 30, so only the size of the party can keep its members out.
        std::vector<int> strengths(c.party + 1, 30);
        auto queue = Queue(strengths);
        for (std::size_t k = 1; k < c.party; ++k) {
            parties->InviteToParty(players[0]->character->ID, players[k]->character->ID);
            parties->AcceptParty(players[k]->character->ID);
        }
        // Makes sure the oversized party really formed. Otherwise the round would only be given
        // solo players.
        ASSERT_EQ(parties->GetMyParty(players[0]->character->ID).size(), c.party) << c.config;
        battles->StartBattle(queue, Config(c.config), c.members, -1);
        Wait();
        Step(1);
        for (std::size_t k = 0; k < c.party; ++k) EXPECT_EQ(BattleOf(players[k].get()), nullptr) << c.config << " " << k;
        auto battle = BattleOf(players[c.party].get());
        ASSERT_NE(battle, nullptr) << c.config;
        // The player who queued alone is the only human, so all other units are bots.
        EXPECT_EQ(battle->Bots.size() + 1, battle->Units.size()) << c.config;
        battles->FinishBattle(battle);
        Step(1);
    }
    // The definitions are shared, so the old limit is put back for whatever uses them next.
    limit->Value = kept;
    parties->Uninit();
}

TEST_F(AssemblyTest, APartyMemberWhoSignedOutLeavesThePartyBeforeTheRound) {
    auto* parties = App::Manager<Managers::Parties>();
    // Alpha and Beta are too far apart to meet but as a party.
    const std::vector<int> strengths = {20, 40, 30, 30};
    auto queue = Queue(strengths);
    for (int i = 0; i < 4; ++i) players[i]->character->GetModel()->StrengthCoefficient = strengths[i];
    for (int k = 1; k < 3; ++k) {
        parties->InviteToParty(alpha->character->ID, players[k]->character->ID);
        parties->AcceptParty(players[k]->character->ID);
    }
    ASSERT_EQ(parties->GetMyParty(alpha->character->ID).size(), 3u);
    // Player 2 never leaves the party explicitly: ending the session alone must reduce it from
    // three to two.
    App::Manager<Managers::Players>()->EndSession(players[2]->connection);
    // Alpha and Beta are a party of two now, filled by the close solo.
    battles->StartBattle({queue[0], queue[1], queue[3]}, Config("3v3"), 6, -1);
    Wait();
    Step(1);
    EXPECT_EQ(parties->GetMyParty(alpha->character->ID).size(), 2u);
    auto battle = BattleOf(alpha);
    ASSERT_NE(battle, nullptr);
    // Players 0 and 1 average (20 + 40) / 2 = 30, which matches player 3, so all three must share
    // a side.
    for (int who : {1, 3}) {
        EXPECT_EQ(BattleOf(players[who].get()), battle) << who;
        EXPECT_EQ(TeamOf(players[who].get()), TeamOf(alpha)) << who;
    }
    // Three players on one side leave three more units for the other.
    EXPECT_EQ(battle->Units.size(), 6u);
    parties->Uninit();
}

TEST_F(AssemblyTest, ScalingRaisesTheWeakerHalfwayAndLeavesPowerZeroAlone) {
    Managers::Battles::BattleGroup group;
    auto strong = std::make_shared<Models::Character>(), weak = std::make_shared<Models::Character>(),
         none = std::make_shared<Models::Character>();
    // Power is the sum of the three attributes.
    strong->Strength = 300;
    weak->Strength = 100;
    // The order of this list fixes the indexes below: strong is member 0, weak 1 and none 2.
    for (auto& r : {strong, weak, none}) {
        auto c = std::make_shared<Entites::Character>(r, true);
        // All three get the same coefficient, so differences in scaling can come only from the
        // attributes.
        c->StrengthCoefficient = 10;
        group.Members.push_back(std::make_shared<Bot>(c));
    }
    Managers::Battles::ScaleGroup(group);
    EXPECT_FLOAT_EQ(group.Members[0]->Character->Scaling, 1.0f);
    // Halfway between 100 and 300 is 200, and 200 / 100 gives a factor of 2. The strongest member
    // keeps a factor of 1.
    EXPECT_FLOAT_EQ(group.Members[1]->Character->Scaling, 2.0f);
    // No factor can raise a power of zero, and dividing by it gives no usable number, so the
    // factor stays at 1.
    EXPECT_FLOAT_EQ(group.Members[2]->Character->Scaling, 1.0f);
}

}  // namespace

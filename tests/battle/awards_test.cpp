// The end of a battle and its awards on the real server graph, with the
// stand-in web back end and MariaDB: what each player is told and what is
// stored, once.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/messages/result_events.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/models/character.h"
#include "diagnostics/messages/post_match.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/models/tournament_match.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;
using State = Models::Battle::BattleState;

// Fixture for battles between alpha, who fights in team 1, and beta, in team 2. A test either
// kills a team and lets the server end the battle through End(), or calls Award() to run one
// player's award directly. Both let pending work and messages finish, so the checks that follow
// see the final state.
class AwardsTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the server would be started on a half-prepared fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(21));
        ASSERT_TRUE(SignInPair());
    }
    // Every unit of the team dies.
    void KillTeam(const Models::Battle& battle, std::uint8_t team) {
        // Iterates a copy of the handles, so the loop stays valid even if a death changes
        // battle.Units. Expired handles and units already dead are skipped, which makes a second
        // call for the same team harmless.
        for (const auto& h : std::vector<Models::Battle::UnitHandle>(battle.Units))
            if (auto u = h.lock(); u && u->Team == team && !u->IsDead) u->ForceDeath();
    }
    // Past the one-second wait and the answers of the web back end.
    void End() {
        // At ten frames a second the wait takes 10 frames, and the 11th lies past it. Settle comes
        // last because the answers awaited by Wait can still produce messages for the players.
        Step(11);
        Wait();
        Settle();
    }
    // Asks the Statistics manager, while Stored reads the database row; a test that uses both
    // checks the running server and what it has saved.
    int Stat(const Player* p, const char* key) {
        return App::Manager<Managers::Statistics>()->GetStatitic(p->account->ID, p->character->ID, key);
    }
    // A bound parameter can't stand for a column name, so the name is joined into the text and
    // only the id is bound. Pass literal column names only.
    std::int64_t Stored(const char* column, const Player* p) {
        return Scalar(std::string("SELECT ") + column + " FROM character_character WHERE id = ?", {p->character->ID});
    }
    std::vector<std::shared_ptr<EndBattleEvent>> Ends(const Player* p) { return p->recorder->Events<EndBattleEvent>(); }
    // Runs the award for one player without any unit dying. The player must already belong to a
    // battle, as the proxy is looked up by connection. The argument losing is the team that lost:
    // for alpha, 2 is a win and 1 a defeat.
    void Award(const Player* p, int losing) {
        AppController::Run(battles->AwardPlayer(battles->ProxyOf(p->connection), losing, false));
        Wait();
        Settle();
    }
    // Two bots in a 1v1, a PvP battle or a map room's, past the countdown.
    std::shared_ptr<Models::Battle> BotsBattle(bool room) {
        auto battle = battles->CreateBattle(Config("1v1"));
        // The kind of battle is fixed before members join and the battle starts, so both steps
        // already see it. Exactly one of the two flags is set.
        battle->IsPvP = !room;
        battle->isRoom = room;
        battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(2)), 1, false);
        battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(3)), 2, false);
        Wait();
        battle->Start();
        // 142 frames, that is 14.2 seconds at ten frames a second.
        Step(10 * (11 + 3) + 2);
        return battle;
    }
    // Frames until no player hears anything more: a busy machine hands a
    // frame's messages over in more than one frame.
    void Settle() {
        // Ends after three deliveries in a row that add nothing to the total over all players; one
        // new frame resets the count. With totals 5, 7, 7, 7, 7 it stops at the last. The limit of
        // 200 rounds ends the loop without failing the test, so a server that keeps talking shows
        // up in the later checks.
        for (int quiet = 0, i = 0; quiet < 3 && i < 200; ++i) {
            std::size_t before = 0, after = 0;
            for (auto& q : players) before += q->recorder->frames.size();
            Deliver();
            for (auto& q : players) after += q->recorder->frames.size();
            quiet = after == before ? quiet + 1 : 0;
        }
    }
};

TEST_F(AwardsTest, ATeamKillAwardsEachPlayerOnceAndStoresIt) {
    auto battle = Fill();
    Quiet(*battle);
    // Taken after the battle has been set up, so the difference checked below counts only requests
    // caused by its end.
    const int before = webapi->Requests("info/battleend/");
    const int alphaExp = alpha->character->Attribute(Code::Experience);
    KillTeam(*battle, 2);
    End();
    // The sizes are asserted, not just expected, because the lines below index element 0.
    ASSERT_EQ(Ends(alpha).size(), 1u);
    ASSERT_EQ(Ends(beta).size(), 1u);
    EXPECT_TRUE(Ends(alpha)[0]->IsWin);
    EXPECT_FALSE(Ends(beta)[0]->IsWin);
    EXPECT_FALSE(Ends(alpha)[0]->IsAllWin);
    EXPECT_EQ(Ends(alpha)[0]->AddGlory, 10);
    EXPECT_EQ(Ends(beta)[0]->AddGlory, -10);
    EXPECT_FALSE(alpha->recorder->Events<SetBattleStatisticsEvent>().empty());
    EXPECT_EQ(alpha->recorder->Events<PostMatchEvent>().size(), 1u);
    // Progress: the winner gains, the loser stays at its level's floor.
    EXPECT_EQ(alpha->character->Attribute(Code::Experience), alphaExp + 10);
    EXPECT_EQ(alpha->character->ModifierCs, 5);
    EXPECT_TRUE(alpha->character->LastBattleWin);
    // A result that repeats the last one moves the modifier by 15, and one that breaks the run
    // moves it by 5. Both players start at 0 with no last win, so alpha's win gives +5 and beta's
    // defeat gives -15.
    EXPECT_EQ(beta->character->ModifierCs, -15);
    EXPECT_FALSE(beta->character->LastBattleWin);
    EXPECT_EQ(Stored("experience", alpha), alphaExp + 10);
    EXPECT_EQ(Stored("modifierCs", alpha), 5);
    EXPECT_EQ(Stored("strengthCoefficient", alpha), alpha->character->StrengthCoefficient);
    EXPECT_EQ(Stored("lastBattleWin", alpha), 1);
    EXPECT_EQ(Stat(alpha, "victories"), 1);
    EXPECT_EQ(Stat(beta, "victories"), 0);
    EXPECT_EQ(Stat(alpha, "totalNumberPvP"), 1);
    EXPECT_EQ(webapi->Requests("info/battleend/") - before, 2);
    // A leave and the tracker's time-out after the awards start nothing.
    Log::Capture log;
    // Announces a second team kill, this time for the winner's team, on a battle whose result is
    // already fixed. If it were accepted, alpha would get another result and the counts below
    // would rise.
    battle->OnTeamKill.Invoke(*battle, 1);
    battles->RemovePlayerFromBattle(beta->connection, true);
    End();
    EXPECT_EQ(Ends(alpha).size(), 1u);
    EXPECT_EQ(Stat(alpha, "victories"), 1);
    // The log line shows that a late end was received and turned down; the unchanged counts alone
    // would also hold if nothing had arrived.
    EXPECT_TRUE(log.ContainsPart("after its end was fixed"));
    // The battle leaves its active state some time after the awards, so the state is checked only
    // after these further frames.
    Step(12);
    EXPECT_EQ(battle->State(), State::Unactive);
}

// Another character selected inside the one-second wait takes nothing: the
// award and its stored row stay with the character whose unit fought.
TEST_F(AwardsTest, TheAwardGoesToTheCharacterThatFoughtWhateverIsSelectedInTheWait) {
    // The second character has to exist before the battle, so that selecting it is the only thing
    // that happens inside the wait.
    AddCharCommand add;
    add.chr = std::make_shared<Models::Character>();
    add.chr->Name = "AlphaSecond";
    add.chr->CharacterClass = "Knight";
    alpha->recorder->Send(add);
    ASSERT_TRUE(RunUntil([&] { return !alpha->recorder->Events<AddCharEvent>().empty(); }, 1500, 0.0f));
    Wait();
    std::shared_ptr<Entites::Character> second;
    // Takes the account's character that isn't the one in play; the assert below guards against an
    // account that still has only one.
    for (const auto& c : alpha->account->Characters)
        if (c && c->ID != alpha->character->ID) second = c;
    ASSERT_TRUE(second);
    const int secondExp = second->Attribute(Code::Experience);
    // Takes the id explicitly, since Stored can read only the row of the player's own character.
    auto row = [&](const char* column, int id) {
        return Scalar(std::string("SELECT ") + column + " FROM character_character WHERE id = ?", {id});
    };
    const auto secondStored = row("experience", second->ID);

    auto battle = Fill();
    Quiet(*battle);
    const int alphaExp = alpha->character->Attribute(Code::Experience);
    // The selection's own answers wait, so the award comes inside it.
    webapi->Control("hold?count=1&path=characters/get_compact_equip/");
    KillTeam(*battle, 2);
    // 3 of the wait's 10 frames, so the selection arrives while the award is still pending.
    Step(3);
    SelectCharCommand select;
    select.charName = second->Name;
    alpha->recorder->Send(select);
    Deliver();
    // The two asserts pin the moment under test: the account already points to the second
    // character, while one answer of that selection is still held back.
    ASSERT_EQ(alpha->account->CurrentCharacter(), second);
    ASSERT_EQ(webapi->Held(), 1);
    // With the 3 frames before, 14 have passed, so the award falls due while the selection is
    // still open. The held answer is released only afterwards, and before Wait, so that the
    // selection can finish.
    Step(11);
    webapi->Control("release");
    Wait();
    Settle();
    ASSERT_EQ(Ends(alpha).size(), 1u);
    EXPECT_EQ(alpha->character->Attribute(Code::Experience), alphaExp + 10);
    EXPECT_EQ(alpha->character->ModifierCs, 5);
    EXPECT_EQ(row("experience", alpha->character->ID), alphaExp + 10);
    EXPECT_EQ(row("lastBattleWin", alpha->character->ID), 1);
    // The second character must be untouched both in memory and in its row, so a save under the
    // wrong id would be noticed as well.
    EXPECT_EQ(second->Attribute(Code::Experience), secondExp);
    EXPECT_EQ(second->ModifierCs, 0);
    EXPECT_FALSE(second->LastBattleWin);
    EXPECT_EQ(row("experience", second->ID), secondStored);
    EXPECT_EQ(row("lastBattleWin", second->ID), 0);
}

TEST_F(AwardsTest, BothTeamsOutWithinASecondIsADrawWithoutVictories) {
    auto battle = Fill();
    Quiet(*battle);
    KillTeam(*battle, 2);
    // Half of the one-second wait: the second team dies before the result of the first kill is
    // fixed, which turns a win into a draw.
    Step(5);
    KillTeam(*battle, 1);
    End();
    for (auto* p : {alpha, beta}) {
        ASSERT_EQ(Ends(p).size(), 1u) << p->name;
        // In a draw both players are told they won and are shown the winner's 10 glory, with
        // IsAllWin marking the difference. The battle counts as played, but not as a victory for
        // either.
        EXPECT_TRUE(Ends(p)[0]->IsWin);
        EXPECT_TRUE(Ends(p)[0]->IsAllWin);
        EXPECT_EQ(Ends(p)[0]->AddGlory, 10);
        EXPECT_EQ(Stat(p, "victories"), 0) << p->name;
        EXPECT_EQ(Stat(p, "totalNumberPvP"), 1) << p->name;
    }
}

TEST_F(AwardsTest, ABattleOfBotsOnlyIsFinishedAndReleasesItsUnits) {
    auto battle = BotsBattle(false);
    ASSERT_EQ(battle->State(), State::Active);
    std::vector<std::int16_t> ids;
    // The ids are collected while the units are alive, because the handles don't own them and
    // can't name a unit once it has been released.
    for (const auto& h : battle->Units) ids.push_back(h.lock()->ID);
    KillTeam(*battle, 1);
    End();
    Step(12);
    EXPECT_EQ(battle->State(), State::Unactive);
    for (auto id : ids) EXPECT_EQ(units->Find(id), nullptr) << id;
    EXPECT_TRUE(App::Manager<Managers::Bots>()->bots.empty());
}

TEST_F(AwardsTest, AMapRoomsBattleRunsOnWhenAWaveIsOut) {
    auto battle = BotsBattle(true);
    ASSERT_EQ(battle->State(), State::Active);
    KillTeam(*battle, 2);
    End();
    // The same frames after which the PvP battle of bots above has become Unactive, so a room's
    // battle still running here is not just a matter of checking too early.
    Step(12);
    // The room, not the battle's end, decides what comes next.
    EXPECT_FALSE(battle->Over());
    EXPECT_EQ(battle->State(), State::Active);
    EXPECT_FALSE(battle->Units.empty());
}

TEST_F(AwardsTest, ProgressionValues) {
    auto battle = Fill();
    Quiet(*battle);
    auto& c = *alpha->character;
    // Each row holds the state before the award, the losing team, and the state expected after it.
    // Experience moves by 10 either way. The coefficient is the new experience raised by the new
    // modifier in percent: 1000 with 20 gives 1200, and 1010 with 35 gives 1363.5, rounded to
    // 1364. In the clamp row 45 + 15 would be 60, but the modifier stops at 50.
    struct Case {
        const char* what;
        int exp;
        int modifier;
        bool lastWin;
        int losing;  // 1: alpha lost
        int exp2, modifier2, coefficient;
    } cases[] = {
        {"a first win", 990, 15, false, 2, 1000, 20, 1200},
        {"a second win", 1000, 20, true, 2, 1010, 35, 1364},
        {"a loss after wins", 1010, 35, true, 1, 1000, 30, 1300},
        {"the clamp", 1000, 45, true, 2, 1010, 50, 1515},
    };
    for (const auto& k : cases) {
        // All three inputs are set anew for each row, so no case depends on the outcome of the one
        // before.
        c.Set(Code::Experience, k.exp);
        c.ModifierCs = k.modifier;
        c.LastBattleWin = k.lastWin;
        Award(alpha, k.losing);
        EXPECT_EQ(c.Attribute(Code::Experience), k.exp2) << k.what;
        EXPECT_EQ(c.ModifierCs, k.modifier2) << k.what;
        EXPECT_EQ(c.StrengthCoefficient, k.coefficient) << k.what;
        EXPECT_EQ(c.LastBattleWin, k.losing == 2) << k.what;
    }
    // A loser just above its level's threshold drops to it, not below.
    const int threshold = App::Definitions()->Levels.Get(c.Attribute(Code::Level))->Experience;
    // A full loss of 10 would end 7 below the threshold. Only 3 are taken, yet the result message
    // still shows -10.
    c.Set(Code::Experience, threshold + 3);
    alpha->recorder->Clear();
    Award(alpha, 1);
    EXPECT_EQ(c.Attribute(Code::Experience), threshold);
    ASSERT_EQ(Ends(alpha).size(), 1u);
    EXPECT_EQ(Ends(alpha)[0]->AddGlory, -10) << "the shown glory is the loser's";
}

TEST_F(AwardsTest, ALevelSevenWinnerGetsBetween48And80BloodCrystalsAndAVipIsShown15) {
    auto battle = Fill();
    Quiet(*battle);
    auto& c = *alpha->character;
    const auto* document = App::Definitions();
    // Sets only the experience; the assert checks that the level follows from it.
    c.Set(Code::Experience, document->Levels.Get(7)->Experience);
    ASSERT_EQ(c.Attribute(Code::Level), 7);
    // The amount varies within a range, so several awards are tried; each one must stay inside the
    // bounds.
    for (int i = 0; i < 5; ++i) {
        alpha->recorder->Clear();
        Award(alpha, 2);
        ASSERT_EQ(Ends(alpha).size(), 1u);
        ASSERT_EQ(Ends(alpha)[0]->Items.size(), 1u);
        EXPECT_EQ(Ends(alpha)[0]->Items[0].Prototype, 38);
        EXPECT_GE(Ends(alpha)[0]->Items[0].Amount, 48);
        EXPECT_LE(Ends(alpha)[0]->Items[0].Amount, 80);
        // Takes back the 10 won, so that each round starts from the same experience.
        c.Set(Code::Experience, document->Levels.Get(7)->Experience);
    }
    c.model->VipEnds = 2'000'000'000;
    alpha->recorder->Clear();
    // Read after the loop has reset the experience. The VIP's 15 must be both shown and really
    // added, in place of the usual 10.
    const int exp = c.Attribute(Code::Experience);
    Award(alpha, 2);
    ASSERT_EQ(Ends(alpha).size(), 1u);
    EXPECT_EQ(Ends(alpha)[0]->AddGlory, 15);
    EXPECT_EQ(c.Attribute(Code::Experience), exp + 15);
}

TEST_F(AwardsTest, TournamentPlacesFixTheGlory) {
    auto battle = Fill();
    Quiet(*battle);
    auto match = std::make_shared<Models::TournamentMatch>();
    battle->match = match;
    // In round 0 a defeat costs 5 glory for each step of the mark, counted from one: mark 0 gives
    // -5 and mark 3 gives -20. Later rounds pay even the loser: 5 or 10 in round 1 depending on
    // the mark, 15 in round 2, and 20 for winning round 2. Winning round 0 gives no final result
    // yet.
    struct Case {
        int round, mark, losing;
        int glory;  // 0: no result, the player goes on
    } cases[] = {{0, 0, 1, -5}, {0, 1, 1, -10}, {0, 2, 1, -15}, {0, 3, 1, -20},
                 {1, 3, 1, 5},  {1, 0, 1, 10},  {2, 0, 1, 15},  {2, 0, 2, 20}, {0, 0, 2, 0}};
    for (const auto& k : cases) {
        // The seat is filled again for each case, because a final result empties it: the
        // connection is cleared and the bot flag set.
        match->chars = {alpha->character->GetModel()};
        match->conns = {alpha->connection};
        match->bots = {false};
        match->bmMark = {k.mark};
        match->round = k.round;
        alpha->recorder->Clear();
        Award(alpha, k.losing);
        // A player who goes on gets a RoundWonEvent instead of a battle result and keeps the
        // connection in the seat.
        if (k.glory == 0) {
            EXPECT_TRUE(Ends(alpha).empty());
            ASSERT_EQ(alpha->recorder->Events<RoundWonEvent>().size(), 1u);
            EXPECT_EQ(alpha->recorder->Events<RoundWonEvent>()[0]->num, 1);
            EXPECT_EQ(match->conns[0], alpha->connection);
            continue;
        }
        ASSERT_EQ(Ends(alpha).size(), 1u) << k.round << "/" << k.mark;
        EXPECT_EQ(Ends(alpha)[0]->AddGlory, k.glory) << k.round << "/" << k.mark;
        // A player whose tournament is over gives up the seat, which from then on counts as a
        // bot's.
        EXPECT_EQ(match->conns[0], nullptr);
        EXPECT_TRUE(match->bots[0]);
    }
}

TEST_F(AwardsTest, WithoutAnEnemyTheResultIsStillSent) {
    auto battle = battles->CreateBattle(Config("1v1"));
    battle->IsPvP = true;
    // Alpha is the only member, so the award finds no opponent to describe.
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(alpha->character, alpha->connection), 1, false);
    Wait();
    Step(1);
    Award(alpha, 2);
    ASSERT_EQ(Ends(alpha).size(), 1u);
    auto report = alpha->recorder->Events<PostMatchEvent>();
    ASSERT_EQ(report.size(), 1u);
    // The report is still sent, with empty values for the enemy, and no battle row is stored, as
    // there is no second character to name in it.
    EXPECT_EQ(report[0]->enemy, "");
    EXPECT_EQ(report[0]->enemyPower, 0);
    EXPECT_FALSE(report[0]->enemyType);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE char1_id = ?", {alpha->character->ID}), 0);
}

// A duel of the two players, played game by game through the lobby.
class DuelAwardsTest : public AwardsTest {
protected:
    // Plays the lobby on to its next running game and returns that battle, or null if alpha is in
    // none; callers must check. The lobby has to exist and be waiting for its players.
    std::shared_ptr<Models::Battle> Game() {
        // The round's choice phase ends once both humans are ready (a bot
        // readies itself within 5 s).
        PlayerReadyCommand ready;
        ready.state = 1;
        for (auto* p : {alpha, beta}) p->recorder->Send(ready);
        // 6 seconds, which is longer than the 5 a bot may take, so the same call serves duels
        // against a player and against a bot.
        Step(60);
        Wait();
        auto proxy = battles->ProxyOf(alpha->connection);
        auto battle = proxy ? proxy->Battle.lock() : nullptr;
        if (!battle) return nullptr;
        // Its lobby started it.
        Step(10 * (11 + 3) + 2);
        Quiet(*battle);
        return battle;
    }
    Managers::MatchLobby& Lobbies() { return *App::Manager<Managers::MatchLobby>(); }
};

TEST_F(DuelAwardsTest, ATwoNilProgressesBothOnceAndAnUndecidedGameSendsARoundEnd) {
    const int a0 = alpha->character->Attribute(Code::Experience);
    Lobbies().CreateLobby(alpha->character->ID, beta->character->ID, true, true, false);
    Wait();
    auto first = Game();
    ASSERT_NE(first, nullptr);
    // The right participant's presence first: the left still reports first.
    std::stable_partition(battles->Proxies.begin(), battles->Proxies.end(),
                          [&](const auto& p) { return p->Connection == beta->connection; });
    KillTeam(*first, 2);
    End();
    for (auto* p : {alpha, beta}) {
        // An undecided game is reported by EndRoundEvent alone; a battle result or a counted PvP
        // battle here would mean the duel was closed after one game.
        EXPECT_EQ(p->recorder->Events<EndRoundEvent>().size(), 1u) << p->name;
        EXPECT_TRUE(Ends(p).empty()) << p->name;
        EXPECT_EQ(Stat(p, "totalNumberPvP"), 0) << p->name;
    }
    EXPECT_EQ(alpha->character->Attribute(Code::Experience), a0) << "round 0 never progresses";
    auto lobby = Lobbies().FindLobby(alpha->character->ID);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->round, 1);
    // The result code gains a decimal digit per game, the first game in the ones place: team 1's
    // win gives 1 here, and a following win of team 2 would give 21.
    EXPECT_EQ(lobby->reso, 1);
    Step(12);
    auto second = Game();
    ASSERT_NE(second, nullptr);
    // A different battle object shows that the lobby opened a new game and that Game didn't pick
    // up the finished one.
    ASSERT_NE(second, first);
    KillTeam(*second, 2);
    End();
    for (auto* p : {alpha, beta}) ASSERT_EQ(Ends(p).size(), 1u) << p->name;
    EXPECT_TRUE(Ends(alpha)[0]->IsWin);
    EXPECT_FALSE(Ends(beta)[0]->IsWin);
    // One gain of 10 for the whole duel; 20 would mean that each game had been awarded.
    EXPECT_EQ(alpha->character->Attribute(Code::Experience), a0 + 10);
    EXPECT_EQ(alpha->character->ModifierCs, 5);
    EXPECT_EQ(beta->character->ModifierCs, -15);
    EXPECT_EQ(Stat(alpha, "victories"), 1);
    EXPECT_EQ(Stat(beta, "victories"), 0);
    // A decided duel removes its lobby, whereas after the first game it could still be found.
    EXPECT_EQ(Lobbies().FindLobby(alpha->character->ID), nullptr);
    EXPECT_EQ(alpha->recorder->Events<AddLastEnemyEvent>().size(), 1u);
    // The loser's open defeat.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE char1_id = ? AND char2_id = ? AND result = 0",
                     {beta->character->ID, alpha->character->ID}) +
                  Scalar("SELECT COUNT(*) FROM battles WHERE char1_id = ? AND char2_id = ? AND result = 1",
                         {alpha->character->ID, beta->character->ID}),
              1);
}

TEST_F(DuelAwardsTest, AOneOneProgressesNeither) {
    const int a0 = alpha->character->Attribute(Code::Experience);
    const int m0 = beta->character->ModifierCs;
    Lobbies().CreateLobby(alpha->character->ID, beta->character->ID, true, true, false);
    Wait();
    auto first = Game();
    ASSERT_NE(first, nullptr);
    KillTeam(*first, 2);
    End();
    Step(12);
    auto second = Game();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    KillTeam(*second, 1);
    End();
    // Each game's start clears what the players heard before.
    for (auto* p : {alpha, beta}) {
        // One event per player though two games were played, since only the second game's messages
        // are left.
        EXPECT_EQ(p->recorder->Events<EndRoundEvent>().size(), 1u) << p->name;
        EXPECT_TRUE(Ends(p).empty()) << p->name;
        EXPECT_EQ(Stat(p, "totalNumberPvP"), 0) << p->name;
    }
    EXPECT_EQ(alpha->character->Attribute(Code::Experience), a0);
    EXPECT_EQ(beta->character->ModifierCs, m0);
    auto lobby = Lobbies().FindLobby(beta->character->ID);
    // At one win each the duel is undecided, so the lobby remains, with round 2 and both winners
    // in its code.
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->round, 2);
    EXPECT_EQ(lobby->reso, 21);
}

TEST_F(DuelAwardsTest, AgainstABotTheRobberyAsksForTheBotsGoldAndAFailingAnswerStillSendsTheResult) {
    auto* bots = App::Manager<Managers::Bots>();
    const int botId = bots->Holder[4]->ID;
    // The same duel runs twice, first with working answers and then with the gold request failing.
    // Counters are read at the start of each pass, as they keep growing across both.
    for (bool failing : {false, true}) {
        const int asked = webapi->Requests("character/getcurrency/");
        const int robbed = webapi->Requests("character/rob/");
        if (failing) webapi->Control("error?kind=string&count=10&path=character/getcurrency/");
        alpha->recorder->Clear();
        // Entries left by the first pass would otherwise carry over into the second.
        Lobbies().robDenyTimes.clear();
        Lobbies().CreateLobby(alpha->character->ID, botId, true, false, false);
        Wait();
        // Two wins of team 1 decide the duel. The frames after each game let it close before the
        // next one is asked for.
        for (int game = 0; game < 2; ++game) {
            auto battle = Game();
            ASSERT_NE(battle, nullptr);
            KillTeam(*battle, 2);
            End();
            Step(12);
        }
        ASSERT_EQ(Ends(alpha).size(), 1u) << failing;
        EXPECT_GT(webapi->Requests("character/getcurrency/"), asked) << failing;
        // The robbery needs the bot's gold first: when that answer fails, no rob request is sent,
        // but alpha still gets the one result.
        EXPECT_EQ(webapi->Requests("character/rob/") - robbed, failing ? 0 : 1) << failing;
        // Clears the injected error, so that it can't reach later requests.
        webapi->Control("reset");
    }
}

}  // namespace

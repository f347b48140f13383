// The eight-player tournament over the stepped clock: creation by command
// and from a round, the rounds with their choices, the bracket, leaving and
// the bound on undecided matches, on the real server graph with the
// stand-in web back end and MariaDB.

#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/messages/battle_commands.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/tournament_lobby.h"
#include "platform/random/random.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Lobby = Managers::TournamentLobby;

// Starts a fresh server for each case, signs in alpha and beta, and caches the tournament lobby.
// The round length is a static of the lobby, so shortening it here affects the whole process until
// TearDown puts it back.
class TournamentTest : public BattleFixture {
protected:
    // A fatal failure in the base SetUp ends only that function, so it has to be checked here
    // before the server is started on a database that may not be ready.
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(5));
        ASSERT_TRUE(SignInPair());
        lobby = App::Manager<Lobby>();
        ASSERT_NE(lobby, nullptr);
        // The old value has to be read before the overwrite below. If SetUp returns earlier than
        // this, savedRoundEnd still holds its initial 70 and TearDown writes that.
        savedRoundEnd = Lobby::roundEnd;
        // Short battles keep the stepped runs small; the rules are the same.
        Lobby::roundEnd = 6;
    }
    void TearDown() override {
        Lobby::roundEnd = savedRoundEnd;
        BattleFixture::TearDown();
    }
    // Three signed-in humans, then the roster's first five bots (no connection).
    struct Entrants {
        // The two lists run in parallel: index i in both is the same entrant, and a bot has a null
        // connection.
        std::vector<std::shared_ptr<Models::Character>> chars;
        std::vector<Net::ConnectionPtr> conns;
    };
    // The fixture signs in only alpha and beta, so the caller supplies the third human. The roster
    // must hold at least five bots, as it is indexed without a check.
    Entrants ThreeHumansAndFiveBots(Player* gamma) const {
        auto* bots = App::Manager<Managers::Bots>();
        Entrants e;
        for (auto* p : {alpha, beta, gamma}) {
            e.chars.push_back(p->character->GetModel());
            e.conns.push_back(p->connection);
        }
        for (int i = 0; i < 5; ++i) {
            e.chars.push_back(bots->Holder[static_cast<std::size_t>(i)]);
            e.conns.push_back(nullptr);
        }
        return e;
    }
    // Steps 0.1 s frames until `done`, at most `frames`; true when it held.
    template <class P>
    bool StepUntil(P done, int frames) {
        // The condition is tested before each step, so nothing is stepped when it already holds,
        // and it is tested once more after the last frame.
        for (int i = 0; i < frames && !done(); ++i) Step(1);
        return done();
    }
    // Creates a tournament as staff, since the command of an ordinary player is refused; the
    // account stays staff afterwards. Waits at most 100 frames (10 s) and returns null if no
    // tournament appears, so callers assert on the result. Deliver runs before the return so that
    // the creation events are in the recorder when the caller reads them.
    std::shared_ptr<Models::TournamentMatch> ByCommand(Player* p) {
        p->account->IsStuff = true;
        p->recorder->Send(CreateTournamentCommand());
        if (!StepUntil([&] { return !lobby->allTour.empty(); }, 100)) return nullptr;
        Deliver();
        return lobby->allTour.back();
    }
    // Results of one round, in the order the bracket holds them. The results of earlier rounds
    // stay in resos, so a test can still compare a round with the one before it.
    static std::vector<std::shared_ptr<Models::UnoResult>> Round(const Models::TournamentMatch& m, int part) {
        std::vector<std::shared_ptr<Models::UnoResult>> out;
        for (const auto& r : m.resos)
            if (r->part == part) out.push_back(r);
        return out;
    }
    // The left side wins when it has anything left, otherwise the right side does, even if both
    // are at zero. That makes the answer meaningful only for a decided result.
    static int Winner(const Models::UnoResult& r) { return r.fill1 > 0 ? r.who1 : r.who2; }

    Lobby* lobby = nullptr;
    float savedRoundEnd = 70;
};

// Follows one human and seven bots from creation to removal. A tournament made by command keeps
// its entrants unshuffled, so alpha has seat 0 and the bots follow in roster order.
TEST_F(TournamentTest, AStaffCommandRunsTheBracketAgainstSevenBotsToItsEnd) {
    auto match = ByCommand(alpha);
    ASSERT_NE(match, nullptr);
    auto* bots = App::Manager<Managers::Bots>();
    ASSERT_EQ(match->chars.size(), 8u);
    EXPECT_EQ(match->chars[0]->ID, alpha->character->ID);
    EXPECT_EQ(match->chars[1]->ID, bots->Holder[0]->ID) << "the first bot of the list";
    EXPECT_EQ(std::count_if(match->bots.begin(), match->bots.end(), [](bool b) { return b; }), 7);
    EXPECT_EQ(match->conns[0], alpha->connection);
    ASSERT_EQ(match->resos.size(), 4u);
    // Neighbouring seats meet: for i = 2, adds is 4 and the fighters are those of seats 4 and 5. A
    // reso of -1 marks a pairing that has no outcome yet.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(match->resos[i]->adds, 2 * i);
        EXPECT_EQ(match->resos[i]->who1, match->chars[2 * i]->ID);
        EXPECT_EQ(match->resos[i]->who2, match->chars[2 * i + 1]->ID);
        EXPECT_EQ(match->resos[i]->reso, -1);
    }
    for (const auto& chosen : match->effects) EXPECT_TRUE(chosen.empty()) << "nobody chooses yet";
    // The join event belongs to tournaments made from a round; a command sends only the creation
    // event.
    EXPECT_TRUE(alpha->recorder->Events<JoinTourEvent>().empty());
    auto created = alpha->recorder->Events<CreateTournamentEvent>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_FALSE(created[0]->show);
    EXPECT_EQ(created[0]->tuu, -1);

    // 185 frames are 18.5 s, still inside the choice time. The 30 frames allowed next reach 21.5
    // s, so the first tick has to fall close to the 20 s mark.
    Step(185);
    EXPECT_TRUE(alpha->recorder->Events<TickingTourEvent>().empty()) << "the choice time is 20 s";
    ASSERT_TRUE(StepUntil([&] { return !alpha->recorder->Events<TickingTourEvent>().empty(); }, 30));
    EXPECT_EQ(alpha->recorder->Events<TickingTourEvent>()[0]->tm, 6.0f);
    // Four quarter-finals with two choices each make 8 events, and one preparation is hidden per
    // match. Alpha is told of all four matches, not just its own.
    EXPECT_EQ(alpha->recorder->Events<CorrectChoseEvent>().size(), 8u) << "two per match";
    EXPECT_EQ(alpha->recorder->Events<HidePrepEvent>().size(), 4u);
    for (const auto& chosen : match->effects) ASSERT_EQ(chosen.size(), 1u) << "no choice gives a random one";
    EXPECT_TRUE(StepUntil([&] { return alpha->recorder->Events<TournamentSimpleEvent>().size() >= 2; }, 150))
        << "the tracker tells the entrants every second";

    ASSERT_TRUE(StepUntil([&] { return match->round == 1; }, 400));
    // These are shared pointers into the bracket, so the quarter-final outcomes remain readable
    // while later rounds are added.
    auto quarter = Round(*match, 0);
    auto semi = Round(*match, 1);
    ASSERT_EQ(semi.size(), 2u);
    // Winners of neighbouring matches meet: for i = 1 the semi-final takes the winners of
    // quarter-finals 2 and 3 and has adds 2.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(semi[i]->adds, 2 * i);
        EXPECT_EQ(semi[i]->who1, Winner(*quarter[2 * i]));
        EXPECT_EQ(semi[i]->who2, Winner(*quarter[2 * i + 1]));
    }
    ASSERT_TRUE(StepUntil([&] { return match->round == 2; }, 500));
    auto final = Round(*match, 2);
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0]->adds, 0);
    ASSERT_TRUE(StepUntil([&] { return final[0]->Decided(); }, 400));
    // A finalist has been through three choice times and gains one effect in each. The set drops
    // repeats, so a size of 3 shows that no effect was given twice.
    for (int who : {final[0]->who1, final[0]->who2}) {
        const auto& chosen = match->effects[static_cast<std::size_t>(match->IndexOf(who))];
        EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), 3u) << "three different effects";
    }
    int frames = 0;
    // Counts frames until the lobby drops the match, with a cap of 80 so that a match that is
    // never dropped ends the loop. The 4 s are 40 frames, and the bounds allow two frames on
    // either side.
    while (frames < 80 && std::find(lobby->allTour.begin(), lobby->allTour.end(), match) != lobby->allTour.end()) {
        Step(1);
        ++frames;
    }
    EXPECT_GE(frames, 38);
    EXPECT_LE(frames, 42) << "removed 4 s after the final";
    // The local pointer keeps the match alive after its removal, so another 30 s can show that
    // nothing is added to the 4 + 2 + 1 results.
    Step(300);
    EXPECT_EQ(match->resos.size(), 7u) << "no round 3";
}

// Covers what must change nothing: a command without the staff right, one with too few bots, a
// leave with no tournament or from a non-entrant, and choices that are not accepted.
TEST_F(TournamentTest, RefusalsLeavingAndChoices) {
    alpha->recorder->Send(CreateTournamentCommand());
    Step(30);
    EXPECT_TRUE(lobby->allTour.empty()) << "a player's command is refused";

    auto* bots = App::Manager<Managers::Bots>();
    // The roster is copied before the cut to six and put back afterwards, because the tournament
    // created below needs seven bots. Alpha is made staff first, so the refusal can come only from
    // the number of bots.
    auto roster = bots->Holder;
    bots->Holder.resize(6);
    alpha->account->IsStuff = true;
    alpha->recorder->Send(CreateTournamentCommand());
    Step(30);
    EXPECT_TRUE(lobby->allTour.empty()) << "fewer than seven bots create nothing";
    bots->Holder = roster;

    // No tournament exists yet, so this leave has nothing to act on; the creation that follows
    // must still succeed.
    LeaveTournamentCommand leave;
    beta->recorder->Send(leave);
    Step(2);
    auto match = ByCommand(alpha);
    ASSERT_NE(match, nullptr);

    struct Choice {
        int state;
        std::vector<int> after;
    };
    // The cases run in order on the same seat. 58 is not accepted and leaves it empty, 55 is
    // stored, and 56 arrives when the round's choice is already made, so the seat keeps 55.
    for (const auto& c : {Choice{58, {}}, Choice{55, {55}}, Choice{56, {55}}}) {
        PlayerChoseCommand chose;
        chose.state = c.state;
        chose.isTour = true;
        alpha->recorder->Send(chose);
        Deliver();
        EXPECT_EQ(match->effects[0], c.after) << c.state;
    }
    // Only the accepted choice is confirmed, so three commands give a single event.
    auto confirmed = alpha->recorder->Events<CorrectChoseEvent>();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0]->who, alpha->character->ID);
    EXPECT_EQ(confirmed[0]->rnds, std::vector<int>{55});

    beta->recorder->Send(leave);
    Deliver();
    EXPECT_EQ(match->conns[0], alpha->connection) << "leaving from outside changes nothing";
    // The second pass leaves a seat that has already been given up and must end in the same state:
    // no connection and a bot in control.
    for (int i = 0; i < 2; ++i) {
        alpha->recorder->Send(leave);
        Deliver();
        EXPECT_EQ(match->conns[0], nullptr);
        EXPECT_TRUE(static_cast<bool>(match->bots[0]));
    }
    // Earlier events are dropped so that the check covers only what is sent after alpha has left.
    alpha->recorder->Clear();
    Step(200);
    EXPECT_TRUE(alpha->recorder->Events<TickingTourEvent>().empty()) << "a seat that left hears nothing";
    // The choice made before leaving stays with the seat, and no random effect is added to it.
    EXPECT_EQ(match->effects[0], std::vector<int>{55});
}

// Unlike the command, this way shuffles the entrants, announces the join before the creation, and
// lets the bots choose at once while the humans' choices stay open.
TEST_F(TournamentTest, ARoundMadeTournamentOfThreeHumansAndFiveBots) {
    auto* gamma = SignIn("Gamma");
    ASSERT_NE(gamma, nullptr);
    auto [chars, conns] = ThreeHumansAndFiveBots(gamma);
    // Counted before the creation, to show at the end that emptying the tournament's records did
    // not touch the live character.
    const auto items = alpha->character->GetModel()->Inventory.size();
    lobby->CreateTournament(chars, conns);
    ASSERT_TRUE(StepUntil([&] { return !lobby->allTour.empty(); }, 100));
    Deliver();
    auto match = lobby->allTour[0];
    for (auto* p : {alpha, beta, gamma}) {
        const auto names = p->recorder->Names();
        auto join = std::find(names.begin(), names.end(), "JoinTourEvent");
        auto create = std::find(names.begin(), names.end(), "CreateTournamentEvent");
        ASSERT_NE(join, names.end()) << p->name;
        EXPECT_LT(join, create) << p->name;
        EXPECT_EQ(p->recorder->Events<JoinTourEvent>()[0]->waitSec, 0);
        // The shuffle makes the seat unpredictable, so it is looked up by character ID. The
        // connection has to have moved together with its character.
        const int at = match->IndexOf(p->character->ID);
        ASSERT_GE(at, 0);
        EXPECT_EQ(match->conns[static_cast<std::size_t>(at)], p->connection);
        EXPECT_TRUE(match->effects[static_cast<std::size_t>(at)].empty());
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (!match->bots[i]) continue;
        ASSERT_EQ(match->effects[i].size(), 1u);
        const auto& c = Lobby::Candidates();
        EXPECT_NE(std::find(c.begin(), c.end(), match->effects[i][0]), c.end());
    }
    for (const auto& c : match->chars) EXPECT_TRUE(c->Inventory.empty()) << "records travel without items";
    EXPECT_EQ(alpha->character->GetModel()->Inventory.size(), items) << "the live character keeps its items";
}

// Checks the fallback that keeps the bracket moving when no battle reports a result: after the
// round length plus the grace, the left side of each match is counted as beaten.
TEST_F(TournamentTest, AMatchNobodyDecidesIsLostByItsLeftSideAfterTheBound) {
    auto match = ByCommand(alpha);
    ASSERT_NE(match, nullptr);
    // The first tick shows that the round's battles have been set up; only then is there something
    // to detach from the bracket.
    ASSERT_TRUE(StepUntil([&] { return !alpha->recorder->Events<TickingTourEvent>().empty(); }, 230));
    // The battles no longer report to the bracket, as if they never started.
    for (const auto& battle : Battles()->All())
        if (battle->match == match) battle->unoReso = std::make_shared<Models::UnoResult>();
    // The bracket's own results, which no battle writes to any more, so only the bound can decide
    // them.
    const auto quarter = Round(*match, 0);
    // Ten frames make a second, and the 20 taken off stop 2 s short of the bound, where each match
    // must still be open. The 100 frames allowed next carry the run past it.
    Step(static_cast<int>((Lobby::roundEnd + Lobby::undecidedGrace) * 10) - 20);
    for (const auto& r : quarter) EXPECT_FALSE(r->Decided());
    ASSERT_TRUE(StepUntil([&] { return match->round == 1; }, 100));
    for (const auto& r : quarter) EXPECT_LE(r->fill1, 0);
    auto semi = Round(*match, 1);
    ASSERT_EQ(semi.size(), 2u);
    EXPECT_EQ(semi[0]->who1, quarter[0]->who2) << "the right fighter goes on";
    EXPECT_EQ(semi[0]->who2, quarter[1]->who2);
}

// Alpha gives up a running quarter-final. Its defeat has to be sent while it still holds its seat,
// and the opponent moves on without waiting for the undecided bound.
TEST_F(TournamentTest, AnEntrantWhoConcedesHearsItsDefeatAndTheBracketGoesOn) {
    auto match = ByCommand(alpha);
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !alpha->recorder->Events<TickingTourEvent>().empty(); }, 230));
    // Finds the battle of this match in which alpha itself still fights. The unit handles are weak
    // and may have expired, hence the lock. The result is null when there is no such battle, so
    // the wait below tests it before asking for the state.
    auto own = [&]() -> std::shared_ptr<Models::Battle> {
        for (const auto& battle : Battles()->All())
            if (battle->match == match)
                for (const auto& handle : battle->Units)
                    if (auto unit = handle.lock();
                        unit && !unit->IsBot && unit->CharacterPrototype &&
                        unit->CharacterPrototype->ID == alpha->character->ID)
                        return battle;
        return nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return own() && own()->State() == Models::Battle::BattleState::Active; }, 200));
    const auto quarter = Round(*match, 0);
    // Alpha sits on the left, so fill1 is its side in the checks below and fill2 is the
    // opponent's.
    ASSERT_EQ(quarter[0]->who1, alpha->character->ID);
    ASSERT_FALSE(quarter[0]->Decided());
    // Cleared just before conceding, so that the events read below cannot stem from the earlier
    // fight.
    alpha->recorder->Clear();
    alpha->recorder->Send(LeaveBattleCommand());
    Step(3);
    auto told = alpha->recorder->Events<TournamentSimpleEvent>();
    ASSERT_FALSE(told.empty()) << "the beaten entrant hears of it before its seat goes to a bot";
    EXPECT_EQ(told.back()->uno->who1, alpha->character->ID);
    EXPECT_LE(told.back()->uno->fill1, 0.0f);
    EXPECT_GT(told.back()->uno->fill2, 0.0f);
    EXPECT_LE(quarter[0]->fill1, 0.0f);
    // The other quarter-finals end within the round's bound; the conceded one
    // must not wait for the undecided grace.
    ASSERT_LT(Lobby::roundEnd + 5, Lobby::undecidedGrace);
    // With a roundEnd of 6 this allows 110 frames, or 11 s. That is less than the grace alone, so
    // reaching round 1 in time proves that the concession itself decided the match.
    ASSERT_TRUE(StepUntil([&] { return match->round == 1; }, static_cast<int>((Lobby::roundEnd + 5) * 10)));
    EXPECT_EQ(Round(*match, 1)[0]->who1, quarter[0]->who2) << "the opponent goes on";
}

// Plays the same tournament three times with different seeds in the shared source and expects
// identical draws at three points: creation, the first tick and the start of round 1.
TEST_F(TournamentTest, ARoundDrawsFromItsOwnSeedWhateverTheSharedSourceHolds) {
    // The seats, the bots' choices and the effects drawn for idle humans, in
    // rounds 0 and 1, follow the battle seed and the tournament's number
    // whatever else drew from the process-wide source before and meanwhile.
    struct Draws {
        std::vector<int> seats;
        std::vector<std::vector<int>> created, setUp, nextRound;
    };
    // `before` seeds the shared source ahead of the creation, `during` while the rounds run.
    struct Case {
        const char* name;
        std::uint64_t before, during;
    };
    const Case cases[] = {{"first run", 1, 2}, {"other shared draws", 987654321, 123}, {"shared draws alike", 7, 7}};
    std::vector<Draws> runs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Later runs need a new server and database, because the character IDs and the
        // tournament's serial have to repeat for the draws to be comparable. The lobby pointer
        // belongs to the old server and is fetched again. savedRoundEnd is left alone, so TearDown
        // still restores the original length.
        if (!runs.empty()) {
            StopServer();
            DatabaseFixture::TearDown();
            DatabaseFixture::SetUp();
            ASSERT_TRUE(StartServer(5));
            ASSERT_TRUE(SignInPair());
            lobby = App::Manager<Lobby>();
            Lobby::roundEnd = 6;
        }
        auto* gamma = SignIn("Gamma");
        ASSERT_NE(gamma, nullptr);
        auto [chars, conns] = ThreeHumansAndFiveBots(gamma);
        ::Random::Shared().Seed(c.before);
        lobby->CreateTournament(chars, conns);
        ASSERT_TRUE(StepUntil([&] { return !lobby->allTour.empty(); }, 100));
        auto match = lobby->allTour[0];
        Draws draws;
        for (const auto& entrant : match->chars) draws.seats.push_back(entrant->ID);
        draws.created = match->effects;
        // The seats are the given order shuffled by the seed's first draws.
        ::Random expected(Lobby::RoundSeed(battles->Seed(), match->serial, 0));
        std::vector<int> seats;
        for (const auto& entrant : chars) seats.push_back(entrant->ID);
        // Repeats the lobby's shuffle draw for draw: each seat in turn swaps with a drawn one, so
        // a first draw of 3 exchanges seats 0 and 3. Another order or number of draws would give a
        // different seating.
        for (std::size_t i = 0; i < 8; ++i) std::swap(seats[i], seats[static_cast<std::size_t>(expected.Range(0, 8))]);
        EXPECT_EQ(draws.seats, seats);

        ::Random::Shared().Seed(c.during);
        ASSERT_TRUE(StepUntil([&] { return !alpha->recorder->Events<TickingTourEvent>().empty(); }, 230));
        draws.setUp = match->effects;
        ::Random::Shared().Seed(c.during + 1);
        ASSERT_TRUE(StepUntil([&] { return match->round == 1; }, 400));
        draws.nextRound = match->effects;
        runs.push_back(std::move(draws));
    }
    // One run is stored per case, so the index also names the case. The first run is the reference
    // for the others.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(runs[i].seats, runs[0].seats);
        EXPECT_EQ(runs[i].created, runs[0].created);
        EXPECT_EQ(runs[i].setUp, runs[0].setUp);
        EXPECT_EQ(runs[i].nextRound, runs[0].nextRound);
    }
    // Every round, every tournament and the duel lobbies draw streams of
    // their own from the one setting.
    const std::uint64_t setting = battles->Seed();
    EXPECT_NE(Lobby::RoundSeed(setting, 1, 0), Lobby::RoundSeed(setting, 1, 1));
    EXPECT_NE(Lobby::RoundSeed(setting, 1, 0), Lobby::RoundSeed(setting, 2, 0));
    EXPECT_NE(Lobby::RoundSeed(setting, 1, 0), Managers::MatchLobby::RoundSeed(setting, 1, 0));
}

// These rules are static functions that need only a match record, so no server or database is
// started.
TEST(TournamentRules, StrengthMarksAndRandomChoices) {
    Models::TournamentMatch match;
    for (int s = 10; s <= 80; s += 10) {
        auto c = std::make_shared<Models::Character>();
        c->StrengthCoefficient = s;
        match.chars.push_back(c);
    }
    // Marks go by pairs in order of strength, the strongest getting the lowest: 80 and 70 get 0,
    // 60 and 50 get 1, down to 3 for 20 and 10.
    Lobby::StrengthMarks(match);
    EXPECT_EQ(match.bmMark, (std::vector<std::int32_t>{3, 3, 2, 2, 1, 1, 0, 0}));

    match.effects.assign(8, {});
    // One call more than there are candidates: the eighth finds nothing left to draw and has to
    // leave the list as it is.
    for (int i = 0; i < 8; ++i) Lobby::RandomChoice(match, 0);
    auto chosen = match.effects[0];
    EXPECT_EQ(chosen.size(), 7u) << "each candidate once, then nothing";
    // The draws come in random order, so they are sorted before the comparison; the candidate list
    // itself is ascending.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, Lobby::Candidates());

}

}  // namespace

// The duel lobby, its challenges and refusals and the arena tickets on the
// real server graph with two signed-in players, the stand-in and MariaDB.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/proxy.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/revansh.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/random/random.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Offered(int effect) {
    const auto& all = Managers::MatchLobby::Effects;
    return std::find(all.begin(), all.end(), effect) != all.end();
}

class DuelLobbyTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(7));
        ASSERT_TRUE(SignInPair());
        lobbies = App::Manager<Managers::MatchLobby>();
        ASSERT_NE(lobbies, nullptr);
        for (auto* p : {alpha, beta})
            App::Manager<Managers::Statistics>()->SetStatistic(p->account->ID, p->character->ID, "G3", 1);
    }
    void TearDown() override {
        // Undoes the production switch that some tests set. It comes before the base tears down,
        // while the controller is still there, and the check covers a set-up that failed before
        // one existed.
        if (AppController::Instance) AppController::Instance->Config.IsProduction = false;
        BattleFixture::TearDown();
    }
    template <class C>
    void Send(Player* from, C command) {
        from->recorder->Send(command);
        Wait();
        Deliver();
    }
    std::shared_ptr<Models::Battle> BattleOf(const Player* p) const {
        // Null both when the player has no battle proxy and when the battle is gone, as the proxy
        // holds it weakly. Tests that expect no battle accept either.
        auto proxy = battles->ProxyOf(p->connection);
        return proxy ? proxy->Battle.lock() : nullptr;
    }
    // A stored lobby of the two, left Alpha, with no phase running.
    std::shared_ptr<Models::LobbyMatch> Stored(bool vizov) {
        // The lists run in parallel, index 0 left and index 1 right. The lobby has to be filed by
        // name and under both character IDs, because FindLobby starts from a character; a second
        // call replaces the lobby under the same name.
        auto lobby = std::make_shared<Models::LobbyMatch>();
        lobby->chars = {alpha->character->GetModel(), beta->character->GetModel()};
        lobby->teams = {0, 1};
        lobby->bots = {Models::Flag(false), Models::Flag(false)};
        lobby->readys = {Models::Flag(false), Models::Flag(false)};
        lobby->vizov = vizov;
        lobbies->lobbys["duel"] = lobby;
        lobbies->playerMapLobbys[alpha->character->ID] = "duel";
        lobbies->playerMapLobbys[beta->character->ID] = "duel";
        return lobby;
    }
    int A() const { return alpha->character->ID; }
    int B() const { return beta->character->ID; }

    Managers::MatchLobby* lobbies = nullptr;
};

TEST_F(DuelLobbyTest, AnAcceptedChallengePaysTheOfferAndOpensAChallengeLobby) {
    Exec("INSERT INTO webapi_acceptday (character_id, day, amount) VALUES (?, UTC_DATE(), 3)", {B()});
    InviteRevanshCommand challenge;
    challenge.charId = B();
    Send(alpha, challenge);
    auto questions = beta->recorder->Events<InviteRevanshEvent>();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->rcg, 100);
    EXPECT_EQ(questions[0]->charo, A());
    EXPECT_EQ(questions[0]->who, alpha->character->Name);

    // Another player cannot take the offer.
    AcceptRevanshCommand accept;
    accept.from = A();
    accept.price = 400;
    const int gold = beta->character->Gold.Value();
    Send(beta, accept);
    EXPECT_EQ(beta->character->Gold.Value(), gold + 100) << "the offer pays, not the shown price";
    EXPECT_EQ(Scalar("SELECT last_value FROM webapi_acceptday WHERE character_id = ? AND day = UTC_DATE()", {B()}), 4);
    auto lobby = lobbies->FindLobby(A());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobbies->FindLobby(B()), lobby);
    EXPECT_TRUE(lobby->vizov);
    EXPECT_EQ(lobby->chars[0]->ID, A());
    for (auto* p : {alpha, beta}) EXPECT_EQ(p->recorder->Events<JoinLobbyEvent>().size(), 1u) << p->name;
    Send(beta, accept);
    EXPECT_EQ(beta->character->Gold.Value(), gold + 100) << "an offer pays once";

    // Choices and ready marks go to the other side; a second choice or one
    // off the list changes nothing.
    for (int effect : {52, 53, 58}) {
        PlayerChoseCommand chose;
        chose.state = effect;
        Send(alpha, chose);
    }
    // The first choice, 52, stays. Beta hears of it once, with me false because the choice is its
    // opponent's.
    EXPECT_EQ(lobby->leftEffects, std::vector<int>{52});
    auto seen = beta->recorder->Events<PlayerChoseEvent>();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->skl, 52);
    EXPECT_FALSE(seen[0]->me);
    PlayerReadyCommand ready;
    ready.state = 1;
    Send(beta, ready);
    auto marks = alpha->recorder->Events<PlayerReadyEvent>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->who, B());
    EXPECT_TRUE(marks[0]->state);
    // The second ready mark starts the battle without waiting out the time left for choosing. Both
    // players end up in the same battle, which takes over the effects chosen in the lobby.
    Send(alpha, ready);
    Step(2);
    Wait();
    EXPECT_NE(BattleOf(alpha), nullptr);
    EXPECT_EQ(BattleOf(alpha), BattleOf(beta));
    EXPECT_EQ(BattleOf(alpha)->leftEffects, std::vector<int>{52});
    for (auto* p : {alpha, beta}) EXPECT_EQ(p->recorder->Events<HidePrepEvent>().size(), 1u) << p->name;
}

TEST_F(DuelLobbyTest, ABotChoosesWithinItsDelayAndAnIdleHumanGetsARandomEffect) {
    const int bot = App::Manager<Managers::Bots>()->Holder[4]->ID;
    lobbies->CreateLobby(A(), bot, true, false, false);
    Wait();
    auto lobby = lobbies->FindLobby(A());
    ASSERT_NE(lobby, nullptr);
    // Steps are 0.1 s, so this stops at 2.0 s, just short of the earliest bot choice. The 31 after
    // it reach 5.1 s, past the longest delay of 5 s, and the 300 further down make 35.1 s, when
    // the time to choose has run out.
    Step(20);
    EXPECT_TRUE(alpha->recorder->Events<PlayerReadyEvent>().empty()) << "not before 2.1 s";
    Step(31);
    auto marks = alpha->recorder->Events<PlayerReadyEvent>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->who, bot);
    auto chosen = alpha->recorder->Events<PlayerChoseEvent>();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(Offered(chosen[0]->skl));
    EXPECT_FALSE(chosen[0]->me);
    EXPECT_EQ(lobby->rightEffects.size(), 1u);
    EXPECT_EQ(BattleOf(alpha), nullptr) << "the human is not ready";
    // 35 s without a choice: the human's side draws one, told to it as its own.
    Step(300);
    Wait();
    chosen = alpha->recorder->Events<PlayerChoseEvent>();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(chosen[1]->me);
    EXPECT_TRUE(Offered(chosen[1]->skl));
    EXPECT_EQ(lobby->leftEffects, std::vector<int>{chosen[1]->skl});
    EXPECT_LT(lobby->timeLeft, 0);
    EXPECT_NE(BattleOf(alpha), nullptr);
}

TEST_F(DuelLobbyTest, ARoundDrawsFromItsOwnSeedWhateverTheSharedSourceHolds) {
    // Whatever else drew from the process-wide source meanwhile, the bot's
    // delay, its choice and the idle human's drawn effect follow the seed.
    Random::Shared().Seed(987654321);
    const int bot = App::Manager<Managers::Bots>()->Holder[4]->ID;
    lobbies->CreateLobby(A(), bot, true, false, false);
    Wait();
    auto lobby = lobbies->FindLobby(A());
    ASSERT_NE(lobby, nullptr);
    ::Random expected(Managers::MatchLobby::RoundSeed(battles->Seed(), lobby->serial, 0));
    // The round's own draws are repeated here from the same seed. The order counts, as a draw
    // moves the generator on: first the bot's delay, then its choice, then the effect for the idle
    // human.
    const float delay = expected.Range(2.1f, 5.0f);
    const int botChoice = Managers::MatchLobby::DrawEffect(expected, {});
    const int drawnForTheHuman = Managers::MatchLobby::DrawEffect(expected, {});
    float elapsed = 0;
    // Steps until the bot is ready, with 6 s as a stop so that a bot that doesn't choose fails the
    // test instead of hanging it; the longest delay is 5 s.
    while (alpha->recorder->Events<PlayerReadyEvent>().empty() && elapsed < 6) {
        Step(1);
        elapsed += 0.1f;
    }
    EXPECT_GT(elapsed, delay - 0.15f);
    EXPECT_LT(elapsed, delay + 0.25f);
    EXPECT_EQ(lobby->rightEffects, std::vector<int>{botChoice});
    Random::Shared().Seed(123);
    // 34 s on top of the bot's delay of at least 2.1 s is past the 35 s limit. An effect drawn
    // from the shared source would now follow the new seed and most likely differ from the
    // expected one.
    Step(340);
    Wait();
    EXPECT_EQ(lobby->leftEffects, std::vector<int>{drawnForTheHuman});
    EXPECT_NE(BattleOf(alpha), nullptr);
}

TEST_F(DuelLobbyTest, AGoneLeftHumanBecomesABotAndTheSidesSwapWithoutTheirEffects) {
    auto lobby = Stored(false);
    lobby->leftEffects = {52};
    lobby->rightEffects = {53};
    // FinalCheck turns the left player into a bot and then swaps the players and their bot marks,
    // so that the remaining human stands on the left. The effects belong to the side and stay:
    // Beta is now on the left with 52, which was set while Alpha stood there.
    lobbies->FinalCheck(lobby, 0);
    EXPECT_EQ(lobby->chars[0]->ID, B());
    EXPECT_EQ(lobby->chars[1]->ID, A());
    EXPECT_FALSE(lobby->bots[0]);
    EXPECT_TRUE(lobby->bots[1]);
    EXPECT_EQ(lobby->leftEffects, std::vector<int>{52});
    EXPECT_EQ(lobby->rightEffects, std::vector<int>{53});

    // Both sides bots: no round can be fought, and the lobby goes.
    lobby->bots = {Models::Flag(true), Models::Flag(true)};
    lobbies->CreateMatch(lobby);
    EXPECT_FALSE(lobbies->lobbys.contains("duel"));
    EXPECT_EQ(lobbies->FindLobby(A()), nullptr);
    EXPECT_FALSE(lobbies->playerMapLobbys.contains(A()));
    EXPECT_FALSE(lobbies->playerMapLobbys.contains(B()));
}

TEST_F(DuelLobbyTest, RoundResultsAddUpAndTheMatchBonusGoesToTheWinner) {
    auto* database = App::Manager<Managers::Database>();
    struct Case {
        const char* what;
        std::vector<bool> leftWins;
        // reso gains one digit per round, 1 for a left win and 2 for a right one: right, left,
        // right goes 2, 21, 212. A match ends with a side's second win, so two left wins in a row
        // give 11 after two rounds.
        int reso, rounds;
        bool vizov, vip;
        int openRows;  // -1 none, else the trynum of Alpha's open defeat
        // Expected for Alpha on the left. A won revenge gives 1, or 3 once an earlier try was
        // lost, or 4 for a VIP in that case; a won challenge gives 10 or 15, and a plain win or a
        // loss 0. nb ends at -2 in the revenge cases and at -3 in the others.
        int glory, nb;
    } cases[] = {
        {"left, left", {true, true}, 11, 2, false, false, -1, 0, -3},
        {"right, left, right", {false, true, false}, 212, 3, false, false, -1, 0, -3},
        {"a revenge", {true, true}, 11, 2, false, false, 0, 1, -2},
        {"a revenge after a lost one", {true, true}, 11, 2, false, false, 1, 3, -2},
        {"the same for a VIP", {true, true}, 11, 2, false, true, 1, 4, -2},
        {"a challenge", {true, true}, 11, 2, true, false, -1, 10, -3},
        {"a challenge for a VIP", {true, true}, 11, 2, true, true, -1, 15, -3},
    };
    for (const auto& c : cases) {
        Exec("DELETE FROM battles WHERE char1_id IN (?, ?) OR char2_id IN (?, ?)", {A(), B(), A(), B()});
        if (c.openRows >= 0) {
            // Alpha's lost battle against Beta, which makes the match below a revenge; the update
            // raises its try count from 0 to 1.
            database->SaveBattleResult(A(), "a", B(), "b", "ava1", "ava1", 0, 10, 10, 5, 5, 1, 1);
            if (c.openRows == 1) database->UpdateBattleResultTry(A(), B());
        }
        auto lobby = Stored(c.vizov);
        int glory = 0, nb = 0, rnd = 1;
        std::shared_ptr<Models::LobbyMatch> lb;
        bool goesOn = true;
        for (std::size_t r = 0; r < c.leftWins.size(); ++r) {
            // Rounds lie 1.1 s apart, while Beta's report below follows Alpha's without a step, as
            // both sides report the same round.
            Step(11);
            goesOn = lobbies->UpdateLobbyResult(A(), c.leftWins[r], glory, nb, lb, rnd, c.vip);
            if (r == 0) {
                // The other side's report of the same round.
                int other = 0;
                // The flag says whether the left side won, whoever reports, so Beta passes the
                // same value as Alpha. Its glory goes into other, or it would overwrite Alpha's.
                EXPECT_TRUE(lobbies->UpdateLobbyResult(B(), c.leftWins[r], other, nb, lb, rnd, c.vip)) << c.what;
                EXPECT_EQ(lobby->round, 1) << c.what << ": counted once";
            }
            EXPECT_EQ(goesOn, r + 1 < c.leftWins.size()) << c.what;
        }
        EXPECT_EQ(lb, lobby) << c.what;
        EXPECT_EQ(lobby->reso, c.reso) << c.what;
        EXPECT_EQ(rnd, c.rounds) << c.what;
        EXPECT_EQ(glory, c.glory) << c.what;
        EXPECT_EQ(nb, c.nb) << c.what;
        const int open = static_cast<int>(Scalar(
            "SELECT COUNT(*) FROM battles WHERE char1_id = ? AND char2_id = ? AND result < 2", {A(), B()}));
        EXPECT_EQ(open, c.openRows >= 0 && c.glory == 0 ? 1 : 0) << c.what;
        lobbies->RemoveLobby(std::string("duel"));
    }
    int glory = 0, nb = 0, rnd = 1;
    std::shared_ptr<Models::LobbyMatch> lb;
    // The lobby was removed, so there is no result to add to: the call returns false and writes -1
    // to nb, which started at 0.
    EXPECT_FALSE(lobbies->UpdateLobbyResult(A(), true, glory, nb, lb, rnd, false));
    EXPECT_EQ(nb, -1);
}

TEST_F(DuelLobbyTest, RefusalsCountOnlyAgainstAPendingChallengeAndGrowTheCooldown) {
    AppController::Instance->Config.IsProduction = true;
    // Init reads the build setting, so it has to run after the switch; the cooldowns below are the
    // production ones.
    lobbies->Init();
    // The key has a direction: Alpha's challenges to Beta are counted apart from Beta's to Alpha.
    const auto key = Managers::MatchLobby::GetHash(A(), B());
    DeclineDuelCommand refuse;
    refuse.who = alpha->character->Name;
    refuse.over = 1;
    const auto refusal = [&] {
        // A refusal uses up the pending challenge, so a new one is put in before each.
        lobbies->pendingChallenges[{A(), B()}] = 100;
        Send(beta, refuse);
    };
    Send(beta, refuse);
    EXPECT_FALSE(lobbies->denyTrys.contains(key)) << "no challenge, nothing counted";
    for (int i = 0; i < 3; ++i) refusal();
    EXPECT_EQ(lobbies->denyTrys[key], 3);
    // The third refusal takes the third of the steps 600, 1200, 1800, 2400, 3000. Three more make
    // six, and the fifth step stays the ceiling.
    EXPECT_FLOAT_EQ(lobbies->denyTimes[key], 1800);
    EXPECT_FALSE(lobbies->denyTimes.contains(Managers::MatchLobby::GetHash(B(), A())));
    Send(beta, refuse);
    EXPECT_EQ(lobbies->denyTrys[key], 3) << "a refusal counts once";
    for (int i = 0; i < 3; ++i) refusal();
    EXPECT_FLOAT_EQ(lobbies->denyTimes[key], 3000) << "count 5 and more";
    // 3600 s after the cooldown ran out the pair starts again.
    Step(1, 3000 + 3601);
    // The one long step was 6601 s: 3000 for the cooldown, 3600 until the count is dropped and 1
    // to spare. The next refusal then starts again at 600.
    EXPECT_EQ(lobbies->GetDenyTries(key), 0);
    refusal();
    EXPECT_FLOAT_EQ(lobbies->denyTimes[key], 600);

    // The challenger's own report of no answer counts; one for another does not.
    AddDenyCommand report;
    report.char1 = B();
    report.char2 = A();
    // The challenge does exist here, so the report fails because Alpha isn't the one who made it.
    lobbies->pendingChallenges[{B(), A()}] = 100;
    Send(alpha, report);
    EXPECT_FALSE(lobbies->denyTimes.contains(Managers::MatchLobby::GetHash(B(), A())));
    lobbies->pendingChallenges.erase({B(), A()});
    report.char1 = A();
    report.char2 = B();
    lobbies->pendingChallenges[{A(), B()}] = 100;
    Send(alpha, report);
    // This is the second count since the reset, after the refusal above at 600, so a missing
    // answer and a refusal share one count.
    EXPECT_FLOAT_EQ(lobbies->denyTimes[key], 1200);
    // Only the challenger withdraws its challenge.
    lobbies->pendingChallenges[{A(), B()}] = 100;
    CancelRevanshCommand cancel;
    // charId names the other side of the challenge. Beta naming Alpha doesn't touch the challenge
    // Alpha made; Alpha naming Beta withdraws it, and Beta is told.
    cancel.charId = A();
    Send(beta, cancel);
    EXPECT_TRUE(lobbies->pendingChallenges.contains({A(), B()}));
    EXPECT_TRUE(alpha->recorder->Events<CancelRevanshEvent>().empty());
    cancel.charId = B();
    Send(alpha, cancel);
    EXPECT_FALSE(lobbies->pendingChallenges.contains({A(), B()}));
    EXPECT_EQ(beta->recorder->Events<CancelRevanshEvent>().size(), 1u);
}

TEST_F(DuelLobbyTest, TheBuildConstantsFollowTheBuild) {
    const struct {
        bool production;
        float robDeny;
        int denyReset;
        std::array<float, 5> steps;
    } builds[] = {{false, 59, 360, {60, 120, 180, 240, 300}}, {true, 1800, 3600, {600, 1200, 1800, 2400, 3000}}};
    for (const auto& b : builds) {
        AppController::Instance->Config.IsProduction = b.production;
        lobbies->Init();
        EXPECT_EQ(Managers::MatchLobby::ROB_DENY, b.robDeny);
        EXPECT_EQ(Managers::MatchLobby::DENY_RESET, b.denyReset);
        EXPECT_EQ(Managers::MatchLobby::TRY_INC, b.steps);
        EXPECT_EQ(Managers::MatchLobby::LOG_TIME, 900);
        // A count outside 0 to 4 is held at the nearest step: -1 gives the first and 9 the fifth.
        for (int count : {-1, 0, 1, 2, 3, 4, 9})
            EXPECT_EQ(Managers::MatchLobby::GetTryTime(count), b.steps[static_cast<std::size_t>(std::clamp(count, 0, 4))]);
    }
}

TEST_F(DuelLobbyTest, ArenaTicketsAreBoughtChargedAndSpentByOption) {
    auto* properties = App::Manager<Managers::Properties>();
    auto holder = properties->GetHolder(alpha->account->ID, A());
    ASSERT_NE(holder, nullptr);
    const int price = App::Definitions()->ItemTypes.Get(ArenaCardCommand::TicketPrototype)->CrystalCost;
    auto stack = [&] {
        for (const auto& item : holder->properties)
            if (item && item->Prototype == ArenaCardCommand::TicketPrototype) return item;
        return Models::PropertiesHolder::Item();
    };
    auto setCrystals = [&](int value) { alpha->character->ChangeCrystal(value - alpha->character->Crystal.Value()); };
    ASSERT_NE(stack(), nullptr);
    // Option 3 buys three tickets for three prices or, one crystal short, changes nothing. Options
    // 1 and 4 take one price and leave the tickets alone, -2 spends two tickets and no crystals,
    // and 2 and 7 do nothing.
    const struct {
        const char* what;
        int option, crystals, tickets;
        int crystalsAfter, ticketsAfter;  // -1: no stack left
    } cases[] = {
        {"buy three with exactly their price", 3, 3 * price, 1, 0, 4},
        {"buy three without enough", 3, 3 * price - 1, 1, 3 * price - 1, 1},
        {"charge one price", 1, price, 1, 0, 1},
        {"charge one price, option 4", 4, price + 5, 1, 5, 1},
        {"spend two of two", -2, 0, 2, 0, -1},
        {"spend two of five", -2, 0, 5, 0, 3},
        {"option 2", 2, 50, 5, 50, 5},
        {"option 7", 7, 50, 5, 50, 5},
    };
    for (const auto& c : cases) {
        // The case that spends two of two leaves no stack, so the next case needs a new one before
        // its amount can be set.
        if (!stack()) holder->AddPropertys(ArenaCardCommand::TicketPrototype, {}, 1);
        Wait();
        ASSERT_NE(stack(), nullptr) << c.what;
        // The stack as stored, so that its stores move the row by what they take.
        stack()->Amount = c.tickets;
        Exec("UPDATE item_item SET amount = ? WHERE id = ?", {std::int64_t{c.tickets}, std::int64_t{stack()->ID}});
        setCrystals(c.crystals);
        ArenaCardCommand card;
        card.Option = c.option;
        Send(alpha, card);
        EXPECT_EQ(alpha->character->Crystal.Value(), c.crystalsAfter) << c.what;
        if (c.ticketsAfter < 0) {
            EXPECT_EQ(stack(), nullptr) << c.what;
        } else {
            ASSERT_NE(stack(), nullptr) << c.what;
            EXPECT_EQ(stack()->Amount, c.ticketsAfter) << c.what;
        }
    }
}

}  // namespace

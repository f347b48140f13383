// The party window's candidates, the arena's opponent search and the
// revenge list, with eight signed-in players on the real server graph.

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/models/battle_result.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"

#include <set>
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;

// Alpha is the one who searches; the other seven signed-in players, At(1) to At(7), are the
// opponents whose power and statistics the tests change.
class DuelSearchTest : public BattleFixture {
protected:
    // Calls DatabaseFixture::SetUp directly, so BattleFixture::SetUp does not run. A failed ASSERT
    // inside the called function only leaves that function, so HasFatalFailure has to stop the
    // server from starting on a broken database.
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(11));
        ASSERT_TRUE(SignInPair());
        for (const char* name : {"Gamma", "Delta", "Eps", "Zeta", "Eta", "Theta"}) {
            auto* p = SignIn(name);
            ASSERT_NE(p, nullptr) << name;
        }
        // G1 of 8 and G3 of 1 let a player appear in the search. The tests hide one by lowering
        // either value, to G1 of 7 or G3 of 0.
        for (auto& p : players) Open(p.get(), 8, 1);
    }
    void Open(Player* p, int g1, int g3) {
        auto* statistics = App::Manager<Managers::Statistics>();
        statistics->SetStatistic(p->account->ID, p->character->ID, "G1", g1);
        statistics->SetStatistic(p->account->ID, p->character->ID, "G3", g3);
    }
    Player* At(std::size_t i) { return players[i].get(); }
    // Shifted by one: powers[0] goes to At(1), so alpha's power stays as it was. At most seven
    // values fit, as At does no bounds check.
    void Powers(const std::vector<int>& powers) {
        for (std::size_t i = 0; i < powers.size(); ++i) At(i + 1)->character->Set(Code::Power, powers[i]);
    }
    // Returns the powers of the opponents in the last answer, in the order sent. {-1} means that
    // no answer came, while an empty vector means an answer without rows. Distances are measured
    // from a power of 200, and lastPerc carries the character ID of the last opponent shown, with
    // -1 asking for the first page.
    std::vector<int> Search(const std::string& pref = {}, int lastPerc = -1) {
        RequestBattleResultsCommand ask;
        ask.typo = 1;
        ask.pwr = 200;
        ask.pref = pref;
        ask.lastPerc = lastPerc;
        // Without this, a request that got no answer would be read as having the previous one's.
        alpha->recorder->Clear();
        alpha->recorder->Send(ask);
        Deliver();
        std::vector<int> powers;
        auto answers = alpha->recorder->Events<RequestBattleResultsEvent>();
        if (answers.empty()) return {-1};
        for (const auto& row : answers.back()->mess) powers.push_back(row->char2_power);
        return powers;
    }
    // Gives the first player with that power, so the powers a test hands out must differ from each
    // other. The -1 for no match equals Search's default lastPerc and would ask for the first
    // page.
    int IdOfPower(int power) {
        for (auto& p : players)
            if (p->character->Attribute(Code::Power, true) == power) return p->character->ID;
        return -1;
    }
};

TEST_F(DuelSearchTest, OpponentsComeClosestInPowerFirstAndHideWhoMayNotBeAsked) {
    Powers({100, 150, 180, 230, 300, 500, 520});
    auto found = Search();
    ASSERT_EQ(found.size(), 6u);
    // The distances from 200 are 20, 30 and 50.
    EXPECT_EQ(std::vector<int>(found.begin(), found.begin() + 3), (std::vector<int>{180, 230, 150}));
    // 100 and 300 are both 100 away, so their order is left open by comparing sets.
    EXPECT_EQ(std::set<int>(found.begin() + 3, found.begin() + 5), (std::set<int>{100, 300}));
    // 500 is 300 away and takes the sixth and last row; 520, at 320, no longer fits on the page.
    EXPECT_EQ(found[5], 500);
    // Rows are seen from the asker's side: alpha is char1 and the opponent, here the one with
    // power 180, is char2.
    auto row = alpha->recorder->Events<RequestBattleResultsEvent>().back()->mess.front();
    EXPECT_EQ(row->char1_id, alpha->character->ID);
    EXPECT_EQ(row->char1_ava, "male");
    EXPECT_EQ(row->char2_class, 10) << "a knight";
    EXPECT_EQ(row->char1_power, alpha->character->StrengthCoefficient);
    ASSERT_NE(row->equipo, nullptr);
    EXPECT_EQ(row->equipo->powerAC, 180);

    // The one after the last shown, wrapping to the first.
    EXPECT_EQ(Search({}, IdOfPower(520)), std::vector<int>{180});
    // With a last opponent given, the answer is a single row instead of a page: the next one by
    // distance.
    EXPECT_EQ(Search({}, IdOfPower(180)), std::vector<int>{230});

    auto* lobbies = App::Manager<Managers::MatchLobby>();
    // Each case hides the opponent with power 180, who is At(3), and then undoes it, so that the
    // next case starts with everybody visible.
    const struct {
        const char* what;
        std::function<void()> hide;
        std::function<void()> show;
    } hidden[] = {
        {"refused 5 minutes ago", [&] { lobbies->denyTimes[Managers::MatchLobby::GetHash(alpha->character->ID, IdOfPower(180))] = 300; },
         [&] { lobbies->denyTimes.clear(); }},
        {"G1 of 7", [&] { Open(At(3), 7, 1); }, [&] { Open(At(3), 8, 1); }},
        {"G3 of 0", [&] { Open(At(3), 8, 0); }, [&] { Open(At(3), 8, 1); }},
    };
    for (const auto& h : hidden) {
        h.hide();
        EXPECT_EQ(Search().front(), 230) << h.what;
        h.show();
        // The return of 180 shows that the hiding alone moved 230 to the front, and that the state
        // is restored for the next case.
        EXPECT_EQ(Search().front(), 180) << h.what;
    }

    // A party of two is left out unless a name is searched for.
    auto* parties = App::Manager<Managers::Parties>();
    // Takes out 180 and 230 together, so 150 becomes the closest. The party lasts to the end of
    // the test, and the name searches below run against it.
    parties->InviteToParty(At(3)->character->ID, At(4)->character->ID);
    EXPECT_EQ(Search().front(), 150);
    EXPECT_EQ(Search("hero").size(), 6u) << "three letters filter by name and keep busy players";
    EXPECT_EQ(Search("hero").front(), 180);
    EXPECT_EQ(Search("HeRO").size(), 6u) << "names and search text are compared case-folded";
    // No filter applies to so short a text, so the party members are left out again as in a plain
    // search.
    EXPECT_EQ(Search("zz").front(), 150) << "two letters do not filter";
}

TEST_F(DuelSearchTest, PagingStepsOverHiddenOpponentsAndStopsAtTheOnlyOneLeft) {
    Powers({100, 150, 180, 230, 300, 500, 520});
    // By distance from 200: 180, 230, 150, then 100 and 300, 500, 520.
    Open(At(4), 7, 1);
    EXPECT_EQ(Search({}, IdOfPower(180)), std::vector<int>{150}) << "230 hidden";
    // 180 is now missing from the list itself, so there is no place to continue from. The answer
    // is then a full page, the five still visible: 150, 100, 300, 500 and 520.
    Open(At(3), 7, 1);
    EXPECT_EQ(Search({}, IdOfPower(180)).front(), 150) << "the last one shown hidden: the first page";
    EXPECT_EQ(Search({}, IdOfPower(180)).size(), 5u);
    Open(At(3), 8, 1);
    // At(4) is still hidden by its G1 of 7 from above, which leaves At(3) with 180 as the only
    // opponent.
    for (std::size_t i : {1, 2, 5, 6, 7}) Open(At(i), 8, 0);
    EXPECT_EQ(Search(), std::vector<int>{180});
    // An answer did arrive, otherwise Search would return {-1}. Wrapping round does not offer the
    // same opponent again.
    EXPECT_TRUE(Search({}, IdOfPower(180)).empty()) << "the only one left";
    EXPECT_EQ(Search({}, IdOfPower(230)), std::vector<int>{180}) << "a hidden last one: the first page";
}

TEST_F(DuelSearchTest, ThePartyWindowListsTheSixClosestOutsideTheParty) {
    Powers({200, 205, 210, 215, 220, 225, 230});
    RequestPlayersCommand ask;
    ask.pwr = 200;
    // At(1), with power 200, is named as excluded and is still expected in the answer: the list
    // does not filter what the server sends. The seventh candidate, 230, is cut by the limit of
    // six.
    ask.eXcharID = {At(1)->character->ID};
    alpha->recorder->Send(ask);
    Deliver();
    auto answers = alpha->recorder->Events<ReceivePlayersEvent>();
    ASSERT_EQ(answers.size(), 1u);
    std::vector<int> powers;
    for (const auto& c : answers[0]->selected) powers.push_back(c->Power);
    EXPECT_EQ(powers, (std::vector<int>{200, 205, 210, 215, 220, 225})) << "the sender's exclusions are its own";
}

TEST_F(DuelSearchTest, TheRevengeListHoldsTheFiveNewestOpponentsTurnedToThePlayer) {
    const int me = alpha->character->ID;
    for (std::size_t i = 1; i <= 6; ++i) {
        const int other = At(i)->character->ID;
        // The day grows with i, so At(6) is the newest opponent and At(1) the oldest. The
        // single-digit padding holds for i up to 9.
        const std::string tm = "2026-01-0" + std::to_string(i) + " 10:00:00";
        // Odd opponents wrote their win; even ones hold Alpha's loss.
        if (i % 2)
            Exec("INSERT INTO battles (char1_id, char1_name, char2_id, char2_name, tm, result, char1_power, char2_power) "
                 "VALUES (?, 'o', ?, 'me', ?, 1, 7, 3)",
                 {other, me, tm});
        else
            Exec("INSERT INTO battles (char1_id, char1_name, char2_id, char2_name, tm, result, char1_power, char2_power) "
                 "VALUES (?, 'me', ?, 'o', ?, 0, 3, 7)",
                 {me, other, tm});
    }
    // The type 0 asks for the revenge list, where Search sends 1. The checks in the loop are the
    // same for all rows, so a row that was not turned fails here.
    const auto list = [&] {
        RequestBattleResultsCommand ask;
        ask.typo = 0;
        alpha->recorder->Clear();
        alpha->recorder->Send(ask);
        Deliver();
        std::vector<int> opponents;
        for (const auto& row : alpha->recorder->Events<RequestBattleResultsEvent>().back()->mess) {
            EXPECT_EQ(row->char1_id, me);
            EXPECT_EQ(row->res, 0);
            EXPECT_EQ(row->char1_power, 3);
            opponents.push_back(row->char2_id);
        }
        return opponents;
    };
    EXPECT_EQ(list(), (std::vector<int>{At(6)->character->ID, At(5)->character->ID, At(4)->character->ID,
                                        At(3)->character->ID, At(2)->character->ID}));
    // Once At(4) is cleared, At(1), which was sixth and cut off before, moves up into the fifth
    // place.
    App::Manager<Managers::Database>()->ClearRevanshes(me, At(4)->character->ID);
    EXPECT_EQ(list(), (std::vector<int>{At(6)->character->ID, At(5)->character->ID, At(3)->character->ID,
                                        At(2)->character->ID, At(1)->character->ID}));
}

TEST_F(DuelSearchTest, BossCardsFollowTheGameDataAndTheFirstOnlineHolder) {
    const auto* document = App::Definitions();
    std::vector<int> cards;
    for (const auto& level : document->MapLevels)
        if (level.isBoss) cards.push_back(level.unlockItem);
    // The test hands out two different entries of this list.
    ASSERT_GE(cards.size(), 2u);
    auto* properties = App::Manager<Managers::Properties>();
    // Removes the boss cards a player may already hold, so that only those added below count.
    // Empty entries in the holder are kept, as the check on item must come before its Prototype is
    // read.
    auto strip = [&](Player* p) {
        auto holder = properties->GetHolder(p->account->ID, p->character->ID);
        std::erase_if(holder->properties, [&](const auto& item) {
            return item && std::find(cards.begin(), cards.end(), item->Prototype) != cards.end();
        });
        return holder;
    };
    auto first = strip(alpha);
    auto second = strip(beta);
    // The second member holds the first boss's card, both the second's.
    second->AddPropertys(cards[0]);
    second->AddPropertys(cards[1]);
    first->AddPropertys(cards[1]);
    Wait();
    auto* parties = App::Manager<Managers::Parties>();
    parties->InviteToParty(alpha->character->ID, beta->character->ID);
    // Built by walking the levels' cards, so the expected order is that of the game data and not
    // that in which the cards were added. The card both members hold is not listed once per
    // holder.
    std::vector<int> expected;
    for (int card : cards)
        if (card == cards[0] || card == cards[1]) expected.push_back(card);
    EXPECT_EQ(FetchPartyCommand::GetBossCards(parties->GetMyParty(alpha->character->ID)), expected);
}

// Cyrillic and Latin names alike, whatever their capitals, by full case
// folding (a German sharp s matches "ss").
TEST_F(DuelSearchTest, ANameIsFoundWhateverItsCapitalsInAnyScript) {
    Powers({100, 150, 180, 230, 300, 500, 520});
    // Only these two names are changed, so each search must find exactly one player, known by
    // power: 100 or 150.
    At(1)->character->Name = "Ёжик Светлый";
    At(2)->character->Name = "Straßenkämpfer";
    // "сВЕТ" begins the second word, so a match may start anywhere in the name. "STRASSEN" finds
    // "Straßen" because both fold to "strassen".
    const struct {
        const char* pref;
        int power;
    } cases[] = {
        {"ЁЖИК", 100}, {"ёжик", 100}, {"сВЕТ", 100}, {"STRASSEN", 150}, {"straßen", 150}, {"KÄMPF", 150},
    };
    for (const auto& c : cases) EXPECT_EQ(Search(c.pref), std::vector<int>{c.power}) << c.pref;
    // One letter too many matches nobody, and the answer is empty instead of falling back to the
    // unfiltered list.
    EXPECT_TRUE(Search("Ёжикк").empty());
}

}  // namespace

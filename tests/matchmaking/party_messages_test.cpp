// Parties formed through their messages on the real server graph, with
// three signed-in players, the stand-in web back end and MariaDB.

#include "battle/battles.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/notices.h"
#include "core/models/character.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/matchmaker.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/parties.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

namespace {

// Three connected players and the party registry they share. Tests act by sending commands from a
// player, then read what each recorder received or ask the registry directly.
class PartyMessagesTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(5));
        ASSERT_TRUE(SignInPair());
        gamma = SignIn("Gamma");
        ASSERT_NE(gamma, nullptr);
        parties = App::Manager<Managers::Parties>();
        ASSERT_NE(parties, nullptr);
        // Without this statistic a player can't be invited: CanInvite answers 4, as the table of
        // checks below shows.
        for (auto* p : {alpha, beta, gamma}) OpenParties(p);
    }
    void TearDown() override {
        // The fake wall clock is global, so it is undone here even when a test fails halfway.
        // Otherwise later tests would run on a frozen time.
        WallClock::UseSystem();
        BattleFixture::TearDown();
    }
    void OpenParties(Player* p, int g3 = 1) {
        App::Manager<Managers::Statistics>()->SetStatistic(p->account->ID, p->character->ID, "G3", g3);
    }
    // The target is named either by character ID or, with toWhom at -1, by name. Delivery happens
    // before returning, so callers can check results at once.
    void Invite(Player* from, int toWhom, const std::string& name = {}) {
        InviteCommand invite;
        invite.toWhom = toWhom;
        invite.xName = name;
        from->recorder->Send(invite);
        Deliver();
    }
    template <class C>
    void Send(Player* from, C command) {
        from->recorder->Send(command);
        Deliver();
    }
    // The states of the last list a player got, by character ID.
    static std::vector<std::pair<int, int>> LastList(const Player* p) {
        // Keeps the order of the party list, which the tests compare too. The result is empty when
        // no list has arrived since the last clear.
        std::vector<std::pair<int, int>> states;
        auto lists = p->recorder->Events<FetchPartyEvent>();
        if (lists.empty()) return states;
        for (const auto& m : lists.back()->party) states.emplace_back(m->charo->ID, m->state);
        return states;
    }
    int Id(const Player* p) const { return p->character->ID; }
    // Forgets what was received so far, so that later counts and LastList speak of the following
    // messages alone.
    void ClearAll() {
        for (auto* p : {alpha, beta, gamma}) p->recorder->Clear();
    }

    Player* gamma = nullptr;
    Managers::Parties* parties = nullptr;
};

TEST_F(PartyMessagesTest, InvitationsVotesAndExpiryReachEveryMemberInOrder) {
    Invite(alpha, Id(gamma));
    Invite(alpha, -1, beta->character->Name);
    for (auto* p : {gamma, beta}) {
        auto invites = p->recorder->Events<InviteEvent>();
        ASSERT_EQ(invites.size(), 1u) << p->name;
        EXPECT_EQ(invites[0]->who, alpha->character->Name) << "the server names the inviter";
    }
    Send(beta, AcceptInviteCommand());
    // Members stand in the order they were invited, not in the order they accepted. State 0 is a
    // pending invitation and 1 an accepted member.
    const std::vector<std::pair<int, int>> accepted{{Id(alpha), 1}, {Id(gamma), 0}, {Id(beta), 1}};
    for (auto* p : {alpha, beta, gamma}) {
        EXPECT_EQ(LastList(p), accepted) << p->name;
        EXPECT_NE(p->recorder->Events<FetchPartyEvent>().back()->allBossCards, nullptr) << p->name;
    }
    ClearAll();

    RegisterBattleCommand vote;
    vote.state = 5;
    Send(alpha, vote);
    // Alpha's own vote has already produced messages. Dropping them makes the single
    // InviteBattleEvent counted below belong to beta's vote.
    ClearAll();
    Send(beta, vote);
    EXPECT_EQ(LastList(alpha), (std::vector<std::pair<int, int>>{{Id(alpha), 5}, {Id(gamma), 0}, {Id(beta), 5}}));
    EXPECT_EQ(gamma->recorder->Events<InviteBattleEvent>().size(), 1u);
    EXPECT_TRUE(alpha->recorder->Events<InviteBattleEvent>().empty()) << "the first member voted 5 already";
    // Both accepted members agree on 5, but gamma's unanswered invitation holds the start back.
    for (auto* p : {alpha, beta}) EXPECT_TRUE(p->recorder->Events<GoBattleEvent>().empty()) << "the battle waits";
    ClearAll();

    // The pending invitation runs out once 15 s have passed.
    Step(140);
    // 140 frames make 14 s, one short of the limit. The 20 frames that follow bring it to 16 s.
    EXPECT_EQ(parties->GetMyParty(Id(alpha)).size(), 3u);
    Step(20);
    EXPECT_EQ(parties->GetMyParty(Id(alpha)).size(), 2u);
    // A player without a party still gets a list of one, themselves.
    EXPECT_EQ(parties->GetMyParty(Id(gamma)).size(), 1u);
    // The states stay at 5, so the expiry alone starts nothing although nobody is pending any
    // more. It takes another vote.
    for (auto* p : {alpha, beta})
        EXPECT_EQ(LastList(p), (std::vector<std::pair<int, int>>{{Id(alpha), 5}, {Id(beta), 5}})) << p->name;
    ClearAll();

    // The same vote again withdraws it; voting once more agrees, and both go.
    Send(alpha, vote);
    // Withdrawing puts alpha back to 1, an accepted member without a vote, and leaves beta's 5
    // untouched.
    EXPECT_EQ(LastList(beta), (std::vector<std::pair<int, int>>{{Id(alpha), 1}, {Id(beta), 5}}));
    EXPECT_TRUE(beta->recorder->Events<InviteBattleEvent>().empty()) << "a withdrawal invites nobody";
    Send(alpha, vote);
    for (auto* p : {alpha, beta}) {
        auto go = p->recorder->Events<GoBattleEvent>();
        ASSERT_EQ(go.size(), 1u) << p->name;
        EXPECT_EQ(go[0]->state, 5);
    }
    // Starting the battle resets the votes to 1, so the party can vote afresh for the next one.
    for (const auto& m : parties->GetMyParty(Id(alpha))) EXPECT_EQ(m->state, 1);
}

TEST_F(PartyMessagesTest, DeclineKickAndLeaveSendTheListsTheyName) {
    // The list of a player on their own: a single member, accepted.
    const auto alone = [](const Player* p) { return std::vector<std::pair<int, int>>{{p->character->ID, 1}}; };
    Invite(alpha, Id(beta));
    ClearAll();
    Send(beta, DeclineInviteCommand());
    EXPECT_EQ(LastList(alpha), alone(alpha));
    // The inviter's list changes and is sent again. The player who declined gets none.
    EXPECT_TRUE(beta->recorder->Events<FetchPartyEvent>().empty());
    EXPECT_EQ(parties->GetMyParty(Id(beta)).size(), 1u);

    Invite(alpha, Id(gamma));
    Send(gamma, AcceptInviteCommand());
    ClearAll();
    // Only a member can remove another member.
    KickFromPartyCommand kick;
    kick.whom = Id(gamma);
    // Beta belongs to another party, so the kick has to be ignored and alpha's party keeps both
    // members.
    Send(beta, kick);
    EXPECT_EQ(parties->GetMyParty(Id(alpha)).size(), 2u);
    Send(alpha, kick);
    EXPECT_EQ(LastList(alpha), alone(alpha));
    // The removed player is told as well, with a list of one and an event that hides a popup.
    EXPECT_EQ(LastList(gamma), alone(gamma));
    EXPECT_EQ(gamma->recorder->Events<HidePopupEvent>().size(), 1u);

    // Here alpha is the guest, so the test covers an invited member leaving the inviter's party.
    Invite(beta, Id(alpha));
    Send(alpha, AcceptInviteCommand());
    ClearAll();
    Send(alpha, LeaveFromPartyCommand());
    EXPECT_EQ(LastList(beta), alone(beta));
    EXPECT_EQ(LastList(alpha), alone(alpha));
    ClearAll();
    Send(alpha, LeaveFromPartyCommand());
    EXPECT_TRUE(alpha->recorder->Events<FetchPartyEvent>().empty()) << "nothing to leave alone";
}

TEST_F(PartyMessagesTest, InvitationChecksAnswerInTheirOrder) {
    // Freezing the clock makes the 9 s and 11 s below exact, however long the test itself takes.
    WallClock::SetFake(WallClock::UtcNow());
    auto* mm = App::Manager<Managers::Matchmaker>();
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    int sub = 0;
    // Oneself and an offline target.
    Invite(alpha, Id(alpha));
    // Inviting oneself is dropped silently, while an unknown name is answered with alert 4.
    EXPECT_TRUE(alpha->recorder->Events<ShowAlertEvent>().empty());
    Invite(alpha, -1, "NobodyHero");
    ASSERT_EQ(alpha->recorder->Events<ShowAlertEvent>().size(), 1u);
    EXPECT_EQ(alpha->recorder->Events<ShowAlertEvent>()[0]->alert, 4);

    // The rows run in order and the last three depend on each other. The free row asks
    // successfully at second 0, 9 s later the answer is 1, and after 2 more seconds it is 0 again.
    // Neither the earlier refusals nor the one at 9 s starts a new waiting period.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int code, subreason;
    } cases[] = {
        {"the tutorial step is not done", [&] { OpenParties(gamma, 0); }, 4, -1},
        {"queued for 2v2", [&] { mm->quickBattleQueue.push_back(gamma->connection); }, 3, 7},
        {"queued for a boss", [&] { mm->startBossesQueue[53].push_back(gamma->connection); }, 3, 5},
        {"in a duel lobby",
         [&] {
             lobbies->lobbys["x"] = std::make_shared<Models::LobbyMatch>();
             // The character's entry leads to the lobby by its key. Erasing this entry is enough
             // to free gamma for the next row, even though the lobby stays.
             lobbies->playerMapLobbys[Id(gamma)] = "x";
         },
         3, 6},
        {"free", [] {}, 0, -1},
        {"asked 9 s ago", [] { WallClock::Advance(9); }, 1, -1},
        {"asked 11 s ago", [] { WallClock::Advance(2); }, 0, -1},
    };
    for (const auto& c : cases) {
        // Undoes what the previous row arranged, so that one reason at a time can cause a refusal.
        // The clock is left as it is on purpose.
        OpenParties(gamma);
        mm->quickBattleQueue.clear();
        mm->startBossesQueue.clear();
        lobbies->playerMapLobbys.erase(Id(gamma));
        c.arrange();
        EXPECT_EQ(parties->CanInvite(Id(alpha), Id(gamma), sub), c.code) << c.what;
        // The output is checked in each row because refusals without a subreason must set it back
        // to -1 and not keep the 7, 5 or 6 of an earlier call.
        EXPECT_EQ(sub, c.subreason) << c.what;
    }

    // A party of two gives 2 before anything else, busy or not.
    Invite(beta, Id(gamma));
    mm->quickBattleQueue.push_back(gamma->connection);
    EXPECT_EQ(parties->CanInvite(Id(alpha), Id(gamma), sub), 2);
    mm->quickBattleQueue.clear();
}

TEST_F(PartyMessagesTest, AFullPartyRefusesTheNextInvitationWithAnAnswer) {
    std::vector<Player*> others{beta, gamma};
    for (const char* name : {"Delta", "Epsilon", "Zeta", "Eta", "Theta"}) {
        others.push_back(SignIn(name));
        ASSERT_NE(others.back(), nullptr) << name;
        OpenParties(others.back());
    }
    // Points into the loaded definitions, so writing to the row changes the limit the running
    // server reads.
    auto* limit = [] {
        for (auto& row : App::Definitions()->Configs)
            if (row.Code == "max_party_size") return &row;
        // The cast gives both returns the same type, without which the lambda's return type could
        // not be deduced.
        return static_cast<Definitions::Config*>(nullptr);
    }();
    ASSERT_NE(limit, nullptr);
    // The game data's 3, then 7: each time the member past the limit is
    // refused, pending invitations counting as members.
    std::size_t next = 0;
    for (int size : {3, 7}) {
        limit->Value = Sys::Decimal::FromInt(size);
        // Alpha alone counts as one. For 3, beta and gamma are invited and Delta is refused. For
        // 7, Delta to Eta join them and Theta is refused, which uses up the seven others exactly.
        while (static_cast<int>(parties->GetMyParty(Id(alpha)).size()) < size) {
            Invite(alpha, Id(others[next]));
            // Players at even positions accept and the rest stay pending, so the limit is tested
            // on a mixed party.
            if (next % 2 == 0) Send(others[next], AcceptInviteCommand());
            ++next;
        }
        auto* refused = others[next];
        alpha->recorder->Clear();
        Invite(alpha, Id(refused));
        EXPECT_TRUE(refused->recorder->Events<InviteEvent>().empty()) << size;
        ASSERT_EQ(alpha->recorder->Events<ShowAlertEvent>().size(), 1u) << size;
        EXPECT_EQ(alpha->recorder->Events<ShowAlertEvent>()[0]->alert, 2) << size;
        EXPECT_EQ(static_cast<int>(parties->GetMyParty(Id(alpha)).size()), size);
        EXPECT_EQ(parties->GetMyParty(Id(refused)).size(), 1u) << size;
        // The registry itself keeps the bound whoever calls it.
        parties->InviteToParty(Id(alpha), Id(refused));
        EXPECT_EQ(static_cast<int>(parties->GetMyParty(Id(alpha)).size()), size);
    }
}

TEST_F(PartyMessagesTest, HashesAndAveragesWrapAndTruncateAsTheirIntegersDo) {
    const struct {
        // The values follow (one + two) * (one + two + 1) / 2 + two in 32 bits: 3 and 5 give 8 * 9
        // / 2 + 5 = 41. For 30000 twice the product 3600060000 wraps to -694907296 before it is
        // halved, which leads to -347423648.
        int one, two, hash;
    } hashes[] = {{3, 5, 41}, {30000, 30000, -347423648}, {50000, 1, -897408646}};
    for (const auto& h : hashes) EXPECT_EQ(Managers::Parties::GetHash(h.one, h.two), h.hash) << h.one << "," << h.two;
    const struct {
        int c1, c2, hash;
    } pairs[] = {{3, 5, 3008}, {3000000, 5, -1967162}};
    for (const auto& h : pairs) EXPECT_EQ(Managers::MatchLobby::GetHash(h.c1, h.c2), h.hash) << h.c1;

    const struct {
        std::vector<int> strengths;
        int average;
    } averages[] = {{{10, 11, 12}, 11}, {{10, 11}, 10}};
    for (const auto& a : averages) {
        // A registry of its own, filled by hand, so the server's parties take no part in the
        // average.
        Managers::Parties registry;
        auto party = std::make_shared<Managers::Parties::Party>();
        Player* all[] = {alpha, beta, gamma};
        for (std::size_t i = 0; i < a.strengths.size(); ++i) {
            auto member = std::make_shared<Models::PartyChar>();
            // Works on a copy of the model, so the strength set below doesn't change the signed-in
            // character.
            member->charo = std::make_shared<Models::Character>(*all[i]->character->GetModel());
            member->charo->StrengthCoefficient = a.strengths[i];
            party->push_back(member);
            // Both maps are needed: the character's ID leads to the key, and the key to the party
            // stored after the loop.
            registry.playerMapParties[all[i]->character->ID] = "p";
        }
        registry.parties["p"] = party;
        EXPECT_EQ(registry.GetPartyAverage(Id(alpha)), a.average);
    }
}

TEST_F(PartyMessagesTest, CancellingASearchTellsTheOtherMembersOnly) {
    Invite(alpha, Id(beta));
    Send(beta, AcceptInviteCommand());
    ClearAll();
    // Sent by the invited member, which shows that cancelling isn't reserved for the inviter.
    // Gamma, outside the party, serves as the control.
    Send(beta, CancelSearchCommand());
    EXPECT_EQ(alpha->recorder->Events<CancelSearchEvent>().size(), 1u);
    EXPECT_TRUE(beta->recorder->Events<CancelSearchEvent>().empty());
    EXPECT_TRUE(gamma->recorder->Events<CancelSearchEvent>().empty());
}

}  // namespace

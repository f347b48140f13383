/*
 * Checks what a player gets back when selecting a character that still has a place in a running
 * duel or tournament. The tests put lobbies and matches straight into the two managers, run the
 * selection command and then read the events that reach the client and the seats' connections. A
 * duel lobby is announced at once, while a tournament seat first changes hands and its bracket is
 * sent 2 seconds later. The last test needs no server and checks how a lobby and the player
 * entries that point to it are removed.
 */
#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/tournament_lobby.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

class MatchmakingSelectionTest : public CharacterSessionFixture {
protected:
    // The container owns the managers and the fixture keeps plain pointers to them, so they must
    // be registered before they are looked up.
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_unique<Managers::MatchLobby>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::TournamentLobby>());
        lobbies = App::Manager<Managers::MatchLobby>();
        tournaments = App::Manager<Managers::TournamentLobby>();
        anna = AddCharacter("Anna");
        boris = AddCharacter("Boris");
    }
    // Selects Anna and waits for the selection's web answers.
    void Select() {
        SelectCharCommand select;
        select.charName = "Anna";
        select.Execute(connection);
        Settle();
    }
    // A second client, whose connection stands for the one the player had before.
    Net::ConnectionPtr FormerConnection() {
        // The new client needs a few frames to connect. It is then found as the connection that is
        // not the fixture's own, which works only while these two are the only ones.
        former = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        former->StartClient();
        Frames(3);
        for (const auto& c : root->Network().GetServer().Connections())
            if (c != connection) return c;
        return nullptr;
    }
    void TearDown() override {
        // The former client is stopped and the server given two frames to see it leave, all before
        // the base class tears down.
        if (former) former->StopClient();
        Frames(2);
        former.reset();
        CharacterSessionFixture::TearDown();
    }

    Managers::MatchLobby* lobbies = nullptr;
    Managers::TournamentLobby* tournaments = nullptr;
    std::shared_ptr<Entites::Character> anna, boris;
    std::unique_ptr<EventPeer> former;
};

TEST_F(MatchmakingSelectionTest, ARunningDuelLobbyIsSentToEveryHumanPlaceOfTheCharacter) {
    // One event is expected for each place that is Anna's and not a bot's, and none once timeLeft
    // is 0 or below. Two Anna places give 2 events; with the second marked as a bot's, 1 remains.
    struct Case {
        std::vector<bool> annaPlaces;  // per place: Anna (true) or Boris
        std::vector<bool> bots;
        float timeLeft;
        std::size_t events;
    };
    for (const auto& c : {Case{{true, false}, {false, false}, 20, 1}, Case{{true, true}, {false, false}, 20, 2},
                          Case{{true, true}, {false, true}, 20, 1}, Case{{false, true}, {false, true}, 20, 0},
                          Case{{true, true}, {false, false}, 0, 0}, Case{{true, false}, {false, false}, -1, 0}}) {
        auto lobby = std::make_shared<Models::LobbyMatch>();
        for (std::size_t i = 0; i < c.annaPlaces.size(); ++i) {
            lobby->chars.push_back((c.annaPlaces[i] ? anna : boris)->GetModel());
            lobby->bots.push_back(c.bots[i]);
        }
        lobby->timeLeft = c.timeLeft;
        lobby->reso = 2;
        lobby->round = 1;
        // Both maps are needed: one leads from the character to the lobby's key, the other from
        // the key to the lobby. Assigning them whole also drops the previous case.
        lobbies->lobbys = {{"duel-1", lobby}};
        lobbies->playerMapLobbys = {{anna->ID, "duel-1"}};
        peer->events.clear();
        Select();
        auto joined = Events<JoinLobbyEvent>();
        ASSERT_EQ(joined.size(), c.events) << c.timeLeft << " " << c.annaPlaces[1] << c.bots[1];
        for (const auto& e : joined) {
            EXPECT_FLOAT_EQ(e->waitSec, 1.5f);
            ASSERT_NE(e->match, nullptr);
            ASSERT_EQ(e->match->chars.size(), 2u);
            EXPECT_EQ(e->match->chars[0]->ID, lobby->chars[0]->ID);
            ASSERT_EQ(e->match->bots.size(), 2u);
            EXPECT_EQ(bool(e->match->bots[1]), c.bots[1]);
            EXPECT_EQ(e->match->reso, 2);
            EXPECT_EQ(e->match->round, 1);
            EXPECT_FLOAT_EQ(e->match->timeLeft, c.timeLeft);
        }
    }
}

TEST_F(MatchmakingSelectionTest, AStillHeldTournamentSeatTakesTheNewConnectionAndTheBracketFollows) {
    auto old = FormerConnection();
    ASSERT_NE(old, nullptr);
    // Builds a match with one entry per seat in chars, bots and bmMark, so conns must have as many
    // entries as annaSeats. The order of the calls is the order in allTour, on which the
    // expectations below rest.
    auto match = [&](std::vector<bool> annaSeats, std::vector<Net::ConnectionPtr> conns, float tuu) {
        auto m = std::make_shared<Models::TournamentMatch>();
        for (bool a : annaSeats) {
            m->chars.push_back((a ? anna : boris)->GetModel());
            m->bots.push_back(false);
            m->bmMark.push_back(0);
        }
        m->conns = std::move(conns);
        m->tuu = tuu;
        tournaments->allTour.push_back(m);
        return m;
    };
    // Anna's seat is her last one: here it went to a bot already.
    auto handedOver = match({true, false, false, true}, {old, nullptr, nullptr, nullptr}, 9);
    auto taken = match({false, false, true, false}, {nullptr, nullptr, old, nullptr}, 15);
    auto later = match({true, false}, {old, nullptr}, 11);

    // In handedOver the seat that counts, number 3, has no connection, so the old one in seat 0
    // stays. In taken seat 2 still holds the old connection and receives the new one. The search
    // ends there, and later keeps its own.
    Select();
    EXPECT_EQ(handedOver->conns[0], old);
    EXPECT_EQ(handedOver->conns[3], nullptr);
    EXPECT_EQ(taken->conns[2], connection);
    EXPECT_EQ(later->conns[0], old);
    // The selection read 15, and less the 2 seconds of delay the event must say 13. If it were
    // read on sending, the 3 set here would show.
    taken->tuu = 3;  // the event carries the countdown as read at selection

    // The bracket follows 2 s after the selection ended, not before.
    Frames(10, 0.1f);
    EXPECT_TRUE(Events<CreateTournamentEvent>().empty());
    // Ten frames of 0.1 s are 1 second, so this second batch passes the 2-second mark.
    Frames(10, 0.1f);
    auto shown = Events<CreateTournamentEvent>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0]->show);
    EXPECT_FLOAT_EQ(shown[0]->tuu, 13);
    ASSERT_NE(shown[0]->match, nullptr);
    ASSERT_EQ(shown[0]->match->chars.size(), 4u);
    EXPECT_EQ(shown[0]->match->chars[2]->ID, anna->ID);
    EXPECT_TRUE(former->events.empty());
}

TEST_F(MatchmakingSelectionTest, ASeatOfACharacterABattleStillPlaysGoesToABot) {
    auto old = FormerConnection();
    auto m = std::make_shared<Models::TournamentMatch>();
    m->chars = {boris->GetModel(), anna->GetModel()};
    m->bots = {false, false};
    m->conns = {nullptr, old};
    tournaments->allTour.push_back(m);
    // With true as the last argument the seat is not given to the new connection: its old one is
    // cleared and it is marked as a bot's.
    SelectCharCommand::ReattachTournament(connection, anna->ID, true);
    EXPECT_EQ(m->conns[1], nullptr);
    EXPECT_TRUE(m->bots[1]);
    EXPECT_FALSE(m->bots[0]);
    // Three seconds, longer than the bracket's delay, so an event that was merely late would be
    // caught.
    Frames(30, 0.1f);
    EXPECT_TRUE(Events<CreateTournamentEvent>().empty());
}

TEST(MatchLobby, RemoveLobbyDropsTheLobbyAndItsHumanPlacesOnly) {
    Managers::MatchLobby lobbies;
    auto human = std::make_shared<Models::Character>();
    human->ID = 3;
    auto bot = std::make_shared<Models::Character>();
    bot->ID = 4;
    auto lobby = std::make_shared<Models::LobbyMatch>();
    lobby->chars = {human, bot};
    lobby->bots = {false, true};
    lobbies.lobbys = {{"a", lobby}, {"b", std::make_shared<Models::LobbyMatch>()}};
    // The bot's ID 4 is mapped as well, to show that removal goes by the bots flags: entry 3
    // disappears and entry 4 stays.
    lobbies.playerMapLobbys = {{3, "a"}, {4, "a"}, {9, "b"}};
    EXPECT_EQ(lobbies.FindLobby(3), lobby);
    EXPECT_EQ(lobbies.FindLobby(5), nullptr);
    lobbies.RemoveLobby(3);
    EXPECT_EQ(lobbies.FindLobby(3), nullptr);
    EXPECT_EQ(lobbies.lobbys.count("a"), 0u);
    EXPECT_EQ(lobbies.playerMapLobbys, (std::map<int, std::string>{{4, "a"}, {9, "b"}}));
    EXPECT_EQ(lobbies.FindLobby(4), nullptr);  // mapped to a lobby no longer stored
    // For an ID without a lobby nothing is removed, and "b" is still stored.
    lobbies.RemoveLobby(5);
    EXPECT_EQ(lobbies.lobbys.size(), 1u);
}

// Lets character selection take a player back into its running duel lobby
// or tournament bracket.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/character_services.h"
#include "core/characters.h"
#include "core/players.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/tournament_lobby.h"
#include "platform/routine/task.h"

namespace {

constexpr float RejoinWait = 1.5f;
// In seconds. It is both waited before sending and taken off the time passed along, so the two
// uses must stay equal.
constexpr float TournamentDelay = 2.0f;

// The bracket window opens once the client has had time to reach the lobby.
Task ShowTournamentLater(std::weak_ptr<Net::Connection> to, std::weak_ptr<Models::TournamentMatch> weak, float tuu) {
    // Weak pointers let the connection and the match go away during the wait; if either has,
    // nothing is sent.
    co_await Seconds(TournamentDelay);
    auto connection = to.lock();
    auto match = weak.lock();
    if (connection && match) Managers::Characters::Send(connection, CreateTournamentEvent(match, true, tuu));
}

// The seat of the character: the last one holding it, or -1.
int LastSeat(const Models::TournamentMatch& match, int characterId) {
    // A signed index lets the count run below zero, and an empty match gives -1 at once.
    for (int i = static_cast<int>(match.chars.size()) - 1; i >= 0; --i)
        if (match.chars[i] && match.chars[i]->ID == characterId) return i;
    return -1;
}

class Matchmaking : public CharacterServices::Matchmaking {
public:
    void RejoinDuelLobby(int characterId) override {
        auto* lobbies = App::Manager<Managers::MatchLobby>();
        auto lobby = lobbies ? lobbies->FindLobby(characterId) : nullptr;
        if (!lobby || lobby->timeLeft <= 0) return;
        auto* players = App::Manager<Managers::Players>();
        if (!players) return;
        for (std::size_t i = 0; i < lobby->chars.size(); ++i) {
            // The bot list may be shorter than the seats; a seat past its end counts as a
            // person's.
            bool bot = i < lobby->bots.size() && lobby->bots[i];
            if (bot || !lobby->chars[i] || lobby->chars[i]->ID != characterId) continue;
            Managers::Characters::Send(players->GetConnectionByCharID(characterId), JoinLobbyEvent(lobby, RejoinWait));
        }
    }

    void ReattachTournament(const Net::ConnectionPtr& sender, int characterId, bool heldByBattle) override {
        auto* tournaments = App::Manager<Managers::TournamentLobby>();
        if (!tournaments) return;
        for (const auto& match : tournaments->allTour) {
            if (!match) continue;
            int seat = LastSeat(*match, characterId);
            // A seat with no connection is passed over and the search goes on, so one already
            // given to a bot isn't taken back.
            if (seat < 0 || static_cast<std::size_t>(seat) >= match->conns.size() || !match->conns[seat]) continue;
            if (heldByBattle) {
                // The battle plays the character on; its seat goes to a bot.
                match->conns[seat] = nullptr;
                // Seat 3 with an empty list grows it to four, the new entries false.
                if (match->bots.size() <= static_cast<std::size_t>(seat)) match->bots.resize(seat + 1);
                match->bots[seat] = true;
            } else {
                // The new connection replaces the old one at once; only the window waits.
                match->conns[seat] = sender;
                // A tuu of 10 is passed on as 8, since two seconds will have gone by when the
                // event is sent.
                AppController::Run(ShowTournamentLater(sender, match, match->tuu - TournamentDelay));
            }
            return;
        }
    }
};

// The comma expression registers the object during static initialisation, before main, and then
// yields true for the constant; no other code has to call it.
const bool registered = (CharacterServices::Register(std::make_unique<Matchmaking>()), true);

}  // namespace

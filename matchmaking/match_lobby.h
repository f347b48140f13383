#pragma once
// The best-of-three duel lobbies and the robbery protections. Opening a
// lobby, its choice phases, rounds and results, the duel-decline cooldowns
// and the state dump are not built yet.

#include "core/manager.h"
#include "matchmaking/models/lobby_match.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Entites {
class Character;
}

namespace Managers {

class MatchLobby : public IManager {
public:
    // Seconds of robbery protection given to a robbed character.
    static inline float ROB_DENY = 59;

    void Init() override {}
    void Uninit() override;
    bool Ready() override { return true; }

    // Once per frame: the robbery protections fall by the frame's time step.
    void Tick();

    // Opens a best-of-three duel of char1 (left) and char2 (right); realN
    // tells a connected human from a bot. Until the choice phases exist,
    // each game's battle is created at once.
    void CreateLobby(int char1, int char2, bool real1, bool real2, bool vizov);
    // Records a game of the character's duel (leftWon: the left participant
    // won it). False when there is no lobby (nb -1) or the match is over
    // (nb -3, rnd the games played); true while it goes on, and for the
    // second report of the same game.
    bool UpdateLobbyResult(int charId, bool leftWon, int& glory, int& nb, std::shared_ptr<Models::LobbyMatch>& lb,
                           int& rnd, bool isVip);
    // Writes the duel history of one decided battle between the player and
    // an enemy, for the player's award; revansh: no new row.
    void RecordDuel(const Entites::Character& player, const Entites::Character& enemy, const std::string& enemyName,
                    bool isWinner, bool revansh);

    // The lobby a human participant is mapped to, or null.
    std::shared_ptr<Models::LobbyMatch> FindLobby(int charId);
    void RemoveLobby(int charId);
    // Drops the lobby and the entries of its human participants.
    void RemoveLobby(const std::string& lobbyID);

    // A participant (0 left, 1 right) will not come back to the lobby.
    // Pending: deciding the round comes with the duel lobby; the checks
    // asked are kept, oldest first.
    void FinalCheck(const std::shared_ptr<Models::LobbyMatch>& lobby, int side) { FinalChecks.emplace_back(lobby, side); }
    std::vector<std::pair<std::shared_ptr<Models::LobbyMatch>, int>> FinalChecks;

    std::map<std::string, std::shared_ptr<Models::LobbyMatch>> lobbys;
    std::map<int, std::string> playerMapLobbys;  // character ID -> lobby ID
    // Character name -> seconds of protection left; above 0: not to be robbed.
    std::map<std::string, float> robDenyTimes;

private:
    // The battle of the lobby's current game: left on team 1, right on team 2.
    void CreateMatch(const std::shared_ptr<Models::LobbyMatch>& lobby);

    REFLECT(MatchLobby, "Managers.MatchLobby")
};

}  // namespace Managers

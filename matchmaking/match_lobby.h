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

    REFLECT(MatchLobby, "Managers.MatchLobby")
};

}  // namespace Managers

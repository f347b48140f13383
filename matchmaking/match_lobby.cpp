#include "matchmaking/match_lobby.h"

#include "core/models/character.h"
#include "platform/loop/engine.h"

namespace Managers {

void MatchLobby::Tick() {
    // Entries are never removed: they keep falling below zero.
    const float step = Engine::Instance().DeltaTime();
    for (auto& [name, left] : robDenyTimes) left -= step;
}

void MatchLobby::Uninit() {
    lobbys.clear();
    playerMapLobbys.clear();
    robDenyTimes.clear();
}

std::shared_ptr<Models::LobbyMatch> MatchLobby::FindLobby(int charId) {
    auto mapped = playerMapLobbys.find(charId);
    if (mapped == playerMapLobbys.end()) return nullptr;
    auto lobby = lobbys.find(mapped->second);
    return lobby != lobbys.end() ? lobby->second : nullptr;
}

void MatchLobby::RemoveLobby(int charId) {
    auto mapped = playerMapLobbys.find(charId);
    if (mapped == playerMapLobbys.end()) return;
    // A copy: the entry goes away with the lobby.
    std::string id = mapped->second;
    RemoveLobby(id);
}

void MatchLobby::RemoveLobby(const std::string& lobbyID) {
    auto lobby = lobbys.find(lobbyID);
    if (lobby == lobbys.end()) return;
    if (const auto& match = lobby->second) {
        for (std::size_t i = 0; i < match->chars.size(); ++i) {
            bool bot = i < match->bots.size() && match->bots[i];
            if (!bot && match->chars[i]) playerMapLobbys.erase(match->chars[i]->ID);
        }
    }
    lobbys.erase(lobby);
}

}  // namespace Managers

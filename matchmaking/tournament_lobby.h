#pragma once
// The running eight-player tournaments. Opening a bracket, its rounds and
// results are not built yet.

#include "core/manager.h"
#include "matchmaking/models/tournament_match.h"

#include <memory>
#include <vector>

namespace Managers {

class TournamentLobby : public IManager {
public:
    // The time limit of a tournament battle, in seconds.
    static inline float roundEnd = 70.0f;

    void Init() override {}
    void Uninit() override { allTour.clear(); }
    bool Ready() override { return true; }

    // Keeps the entrants of a bracket (a null connection marks a bot); its
    // rounds are not played yet.
    void CreateTournament(const std::vector<std::shared_ptr<Models::Character>>& charo,
                          const std::vector<Net::ConnectionPtr>& con) {
        auto match = std::make_shared<Models::TournamentMatch>();
        match->chars = charo;
        match->conns = con;
        match->conns.resize(charo.size());
        for (const auto& connection : match->conns) match->bots.emplace_back(connection == nullptr);
        match->bmMark.assign(charo.size(), 0);
        allTour.push_back(match);
    }

    // In order of creation.
    std::vector<std::shared_ptr<Models::TournamentMatch>> allTour;

    REFLECT(TournamentLobby, "Managers.TournamentLobby")
};

}  // namespace Managers

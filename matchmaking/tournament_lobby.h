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

    // In order of creation.
    std::vector<std::shared_ptr<Models::TournamentMatch>> allTour;

    REFLECT(TournamentLobby, "Managers.TournamentLobby")
};

}  // namespace Managers

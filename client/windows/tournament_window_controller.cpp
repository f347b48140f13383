// The tournament window's handling of what the tournament events carry.

#include "client/windows/competitive_windows.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "matchmaking/tournament_lobby.h"
#include "platform/loop/engine.h"

namespace Windows {

void TournamentWindowController::ReceiveTournament(std::shared_ptr<Models::TournamentMatch> m, float tuu) {
    tour = std::move(m);
    countdown = tuu < 0 ? Managers::TournamentLobby::maxTime : tuu;
}

void TournamentWindowController::CorrectChoice(int who, const std::vector<int>& rnds) {
    if (!tour) return;
    const int at = tour->IndexOf(who);
    if (at >= 0 && static_cast<std::size_t>(at) < tour->effects.size()) tour->effects[static_cast<std::size_t>(at)] = rnds;
}

void TournamentWindowController::ParseUnoResult(const std::shared_ptr<Models::UnoResult>& uno, bool) {
    if (!tour || !uno) return;
    for (auto& record : tour->resos)
        if (record && record->part == uno->part && record->who1 == uno->who1 && record->who2 == uno->who2) {
            record->fill1 = uno->fill1;
            record->fill2 = uno->fill2;
        }
}

Task TournamentWindowController::TourTicking(float seconds) {
    roundSeconds = seconds;
    while (roundSeconds > 0) {
        co_await NextFrame();
        roundSeconds -= Engine::Instance().DeltaTime();
    }
}

bool TournamentWindowController::LocalLost() const {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!tour || !lobby) return false;
    for (const auto& r : tour->resos)
        if (r && ((r->who1 == lobby->Character && r->fill1 <= 0) || (r->who2 == lobby->Character && r->fill2 <= 0)))
            return true;
    return false;
}

}  // namespace Windows

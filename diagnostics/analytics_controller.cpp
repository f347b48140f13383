#include "diagnostics/analytics_controller.h"

#include "client/shell/lobby.h"
#include "core/app.h"

void AnalyticsController::LevelSuccess() {
    auto* lobby = App::Manager<Managers::Lobby>();
    const bool conceded = lobby && lobby->lastReasonLeave >= 1;
    if (lobby) lobby->lastReasonLeave = -1;
    LevelResults.push_back(conceded ? "throw" : "win");
    JustSend("Level Success");
}

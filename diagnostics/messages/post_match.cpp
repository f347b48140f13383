#include "diagnostics/messages/post_match.h"

#include "diagnostics/analytics_controller.h"

void PostMatchEvent::Execute() {
    if (track) AnalyticsController::BattleStartPvP(*this);
}

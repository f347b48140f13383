/*
 * Clears the skill panel for untracked matches too; a missing GUI skips only that step.
 */
#include "diagnostics/messages/post_match.h"

#include "client/shell/gui.h"
#include "client/widgets/usable_panel_widget_controller.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"

void PostMatchEvent::Execute() {
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->Clear();
    if (track) AnalyticsController::BattleStartPvP(*this);
}

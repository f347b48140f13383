/*
 * Logs the received timer value and passes it to the town's arena, if both exist.
 */
#include "core/messages/session_notices.h"

#include "client/shell/loby.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"

void ReceiveTimerGloryEvent::Execute() {
    Log::Info("DEBUG GLORY{}", timeNext);
    auto* town = App::Manager<Managers::Loby>();
    if (town && town->Arena) town->Arena->SetTimer(timeNext);
}

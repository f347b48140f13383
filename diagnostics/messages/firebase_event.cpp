#include "diagnostics/messages/firebase_event.h"

#include "diagnostics/analytics_controller.h"

void FirebaseEvent::Execute() { AnalyticsController::JustSend(Name); }

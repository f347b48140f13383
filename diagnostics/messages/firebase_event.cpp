#include "diagnostics/messages/firebase_event.h"

#include "diagnostics/analytics_controller.h"
#include "platform/device/analytics.h"

void FirebaseEvent::Execute() {
    AnalyticsController::Sent.Add(Name);
    Device::SecondAnalytics::LogEvent(Name, Param, Value);
}

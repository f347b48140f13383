/*
 * Forwards the event's three strings unchanged to the second analytics service.
 */
#include "diagnostics/messages/firebase_event.h"

#include "platform/device/analytics.h"

void FirebaseEvent::Execute() { Device::SecondAnalytics::LogEvent(Name, Param, Value); }

#include "core/messages/session_notices.h"

#include "platform/log/log.h"

namespace SessionNoticeHooks {
std::function<void(const std::string&)> SetAnalyticsUser;
std::function<void(double)> SetGloryTimer;
}  // namespace SessionNoticeHooks

void UpdateAmplEvent::Execute() {
    if (SessionNoticeHooks::SetAnalyticsUser) SessionNoticeHooks::SetAnalyticsUser(nick.value_or(""));
}

void ReceiveTimerGloryEvent::Execute() {
    Log::Info("DEBUG GLORY{}", timeNext);
    if (SessionNoticeHooks::SetGloryTimer) SessionNoticeHooks::SetGloryTimer(timeNext);
}

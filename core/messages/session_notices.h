#pragma once
// Events the session code sends on behalf of the client's analytics and
// arena building: the analytics user ID and the bonus-glory timer.

#include "core/messages/message.h"

#include <optional>
#include <string>
// UpdateAmplEvent lives with the analytics messages.
#include "diagnostics/messages/analytics.h"

class ReceiveTimerGloryEvent : public IEvent {
public:
    double timeNext = 0;

    void Execute() override;
    REFLECT(ReceiveTimerGloryEvent, "ReceiveTimerGloryEvent", FIELD(timeNext))
};

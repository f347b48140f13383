#pragma once
// Events the session code sends on behalf of the client's analytics and
// arena building: the analytics user ID and the bonus-glory timer.

#include "core/messages/message.h"

#include <optional>
#include <string>

class UpdateAmplEvent : public IEvent {
public:
    std::optional<std::string> nick;

    void Execute() override;
    REFLECT(UpdateAmplEvent, "UpdateAmplEvent", FIELD(nick))
};

class ReceiveTimerGloryEvent : public IEvent {
public:
    double timeNext = 0;

    void Execute() override;
    REFLECT(ReceiveTimerGloryEvent, "ReceiveTimerGloryEvent", FIELD(timeNext))
};

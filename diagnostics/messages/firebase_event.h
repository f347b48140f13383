#pragma once
// A product-analytics event the server asks the client to report.

#include "core/messages/message.h"

#include <string>

class FirebaseEvent : public IEvent {
public:
    std::string Name;
    std::string Param;
    std::string Value;

    // Logs the event with its one parameter to the second analytics service.
    void Execute() override;
    REFLECT(FirebaseEvent, "FirebaseEvent", FIELD(Name), FIELD(Param), FIELD(Value))
};

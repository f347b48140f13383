#pragma once
// The inventory's events.

#include "core/messages/message.h"
#include "economy/models/property.h"

#include <memory>
#include <vector>

// The whole inventory, sent once when it was loaded.
class SetProperiesEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::Property>> Properties;

    void Execute() override;
    REFLECT(SetProperiesEvent, "SetProperiesEvent", PROPERTY(Properties))
};

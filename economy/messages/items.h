#pragma once
// The inventory's events: the whole list once it was loaded, then one item
// at a time as it changes or leaves.

#include "core/messages/message.h"
#include "economy/models/property.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SetProperiesEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::Property>> Properties;

    void Execute() override;
    REFLECT(SetProperiesEvent, "SetProperiesEvent", PROPERTY(Properties))
};

// An item as the client keeps it: no database ID, no account; the 16-bit
// fields take the low bits of the item's values.
class SetPropertyEvent : public IEvent {
public:
    std::optional<std::int32_t> Character;
    std::uint16_t Index = 0;
    std::uint16_t Slot = 0;
    std::int32_t Prototype = 0;
    std::uint16_t EnhancedStrength = 0;
    std::uint16_t EnhancedIntelligence = 0;
    std::uint16_t EnhancedConstitution = 0;
    std::int32_t Amount = 0;
    std::vector<std::int32_t> Bonuses;
    std::uint16_t Shank = 0;

    SetPropertyEvent() = default;
    explicit SetPropertyEvent(const Models::Property& item);

    void Execute() override;
    REFLECT(SetPropertyEvent, "SetPropertyEvent", PROPERTY(Character), FIELD(Index), PROPERTY(Slot), PROPERTY(Prototype),
            PROPERTY(EnhancedStrength), PROPERTY(EnhancedIntelligence), PROPERTY(EnhancedConstitution),
            PROPERTY(Amount), PROPERTY(Bonuses), PROPERTY(Shank))
};

class RemovePropertyEvent : public IEvent {
public:
    std::shared_ptr<Models::Property> Property;

    void Execute() override;
    REFLECT(RemovePropertyEvent, "RemovePropertyEvent", FIELD(Property))
};

#pragma once
// The inventory's messages: the commands that equip, use, sell, buy and
// claim items, and the events that keep the client's copy of the items up
// to date: the whole list once it was loaded, then one item at a time as
// it changes or leaves.

#include "core/messages/message.h"
#include "economy/models/property.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class EquipCommand : public ICommand {
public:
    std::int32_t PropertyIndex = 0;
    std::int32_t Slot = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(EquipCommand, "EquipCommand", FIELD(PropertyIndex), FIELD(Slot))
};

class UnequipCommand : public ICommand {
public:
    std::int32_t Slot = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UnequipCommand, "UnequipCommand", FIELD(Slot))
};

class UseItemCommand : public ICommand {
public:
    std::int32_t PropertyIndex = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UseItemCommand, "UseItemCommand", FIELD(PropertyIndex))
};

class BreakCommand : public ICommand {
public:
    std::int32_t PropertyIndex = 0;
    bool sendBack = false;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BreakCommand, "BreakCommand", FIELD(PropertyIndex), FIELD(sendBack))
};

// Claims the reward of a notice: entries [code, amount, shank].
class AddItemsCommand : public ICommand {
public:
    std::vector<std::vector<std::int32_t>> items;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AddItemsCommand, "AddItemsCommand", FIELD(items))
};

class BuyStuffCommand : public ICommand {
public:
    std::int32_t Prototype = 0;
    std::int32_t Price = 0;  // not read: the game data holds the price
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyStuffCommand, "BuyStuffCommand", FIELD(Prototype), FIELD(Price))
};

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
    // The item the client keeps from these fields.
    Models::Property ToProperty() const;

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

class ViewStonesEvent : public IEvent {
public:
    std::int32_t stoneItemIdentifier = 0;
    std::int32_t stones = 0;
    void Execute() override;
    REFLECT(ViewStonesEvent, "ViewStonesEvent", FIELD(stoneItemIdentifier), FIELD(stones))
};

class SendKeysEvent : public IEvent {
public:
    std::int32_t keys = 0;
    void Execute() override;
    REFLECT(SendKeysEvent, "SendKeysEvent", FIELD(keys))
};

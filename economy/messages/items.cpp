#include "economy/messages/items.h"

SetPropertyEvent::SetPropertyEvent(const Models::Property& item)
    : Character(item.Character),
      Index(static_cast<std::uint16_t>(item.Index)),
      Slot(static_cast<std::uint16_t>(item.Slot)),
      Prototype(item.Prototype),
      EnhancedStrength(static_cast<std::uint16_t>(item.EnhancedStrength)),
      EnhancedIntelligence(static_cast<std::uint16_t>(item.EnhancedIntelligence)),
      EnhancedConstitution(static_cast<std::uint16_t>(item.EnhancedConstitution)),
      Amount(item.Amount),
      Bonuses(item.Bonuses),
      Shank(static_cast<std::uint16_t>(item.Shank)) {}

// The lobby's inventory lives in the client shell, which builds on this layer
// and takes the items from there.
void SetProperiesEvent::Execute() {}
void SetPropertyEvent::Execute() {}
void RemovePropertyEvent::Execute() {}

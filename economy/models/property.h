#pragma once
// One inventory item and one of its random bonuses.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Definitions {
class ItemType;
}
namespace Models {
class DefinitionsHolder;
}

namespace Models {

class Property {
public:
    std::int32_t ID = 0;     // database ID, 0 until first stored
    std::int32_t Index = 0;  // per-holder index
    std::int32_t Slot = 0;   // 0: the bag
    std::int32_t Prototype = 0;
    std::int32_t Amount = 0;
    std::vector<std::int32_t> Bonuses;  // random bonus IDs, strong first
    std::int32_t Shank = 0;
    std::int32_t Account = 0;
    std::optional<std::int32_t> Character;  // none: held by no character
    std::int32_t EnhancedStrength = 0;
    std::int32_t EnhancedIntelligence = 0;
    std::int32_t EnhancedConstitution = 0;
    std::int32_t RequestIndex = 0;  // the entry of a batch add that made it

    // Not stored and not sent: the one-time key of the first insert, so a
    // repeated insert finds the row the back end already made.
    std::string StoreKey;
    // Set while an operation that changes the item is being stored; other
    // operations leave it alone until then.
    int Busy = 0;
    // Pieces a battle used since the item was last stored: the settlement
    // after the battle stores them.
    int UsedInBattle = 0;

    // The item type, or null for a prototype the game data lacks.
    const Definitions::ItemType* Definition() const;

    // The value raised by the enchant level.
    int GetShankValue(int value) const;
    int GetActualStrength() const;
    int GetActualIntelligence() const;
    int GetActualConstitution() const;
    int Strength() const { return GetActualStrength(); }
    int Intelligence() const { return GetActualIntelligence(); }
    int Constitution() const { return GetActualConstitution(); }
    int GetItemPower() const;

    REFLECT(Property, "Models.Property", FIELD(ID), FIELD(Index), FIELD(Slot), FIELD(Prototype), FIELD(Amount),
            FIELD(Bonuses), FIELD(Shank), FIELD(Account), FIELD(Character), FIELD(EnhancedStrength),
            FIELD(EnhancedIntelligence), FIELD(EnhancedConstitution), FIELD(RequestIndex))

private:
    mutable const Definitions::ItemType* definition = nullptr;
    mutable const Models::DefinitionsHolder* definitionSource = nullptr;
};

class Bonus {
public:
    std::int32_t Id = 0;

    REFLECT(Bonus, "Models.Bonus", FIELD(Id))
};

}  // namespace Models

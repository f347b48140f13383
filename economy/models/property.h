#pragma once
// One inventory item and one of its random bonuses.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Models {

class Property {
public:
    std::int32_t ID = 0;     // database ID, 0 until first stored
    std::int32_t Index = 0;  // per-holder index
    std::int32_t Slot = 0;   // 0: the bag
    std::int32_t Prototype = 0;
    std::int32_t Amount = 0;
    std::vector<std::int32_t> Bonuses;  // random bonus IDs
    std::int32_t Shank = 0;
    std::int32_t Account = 0;
    std::optional<std::int32_t> Character;  // none: held by no character
    std::int32_t EnhancedStrength = 0;
    std::int32_t EnhancedIntelligence = 0;
    std::int32_t EnhancedConstitution = 0;
    std::int32_t RequestIndex = 0;  // the entry of a batch add that made it

    REFLECT(Property, "Models.Property", FIELD(ID), FIELD(Index), FIELD(Slot), FIELD(Prototype), FIELD(Amount),
            FIELD(Bonuses), FIELD(Shank), FIELD(Account), FIELD(Character), FIELD(EnhancedStrength),
            FIELD(EnhancedIntelligence), FIELD(EnhancedConstitution), FIELD(RequestIndex))
};

class Bonus {
public:
    std::int32_t Id = 0;

    REFLECT(Bonus, "Models.Bonus", FIELD(Id))
};

}  // namespace Models

#pragma once
// One inventory item and one of its random bonuses.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Models {

class Property {
public:
    std::int32_t ID = 0;     // database ID
    std::int32_t Index = 0;  // per-holder index
    std::int32_t Prototype = 0;
    std::int32_t Account = 0;
    std::optional<std::int32_t> Character;  // none: held by no character
    std::int32_t Slot = 0;
    std::int32_t Shank = 0;
    std::int32_t Amount = 0;
    std::vector<std::int32_t> Bonuses;  // random bonus IDs
    std::int32_t EnhancedStrength = 0;
    std::int32_t EnhancedIntelligence = 0;
    std::int32_t EnhancedConstitution = 0;

    REFLECT(Property, "Models.Property", FIELD(ID), FIELD(Index), FIELD(Prototype), FIELD(Account), FIELD(Character), FIELD(Slot),
            FIELD(Shank), FIELD(Amount), FIELD(Bonuses), FIELD(EnhancedStrength), FIELD(EnhancedIntelligence),
            FIELD(EnhancedConstitution))
};

class Bonus {
public:
    std::int32_t Id = 0;

    REFLECT(Bonus, "Models.Bonus", FIELD(Id))
};

}  // namespace Models

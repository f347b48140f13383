#pragma once
// One combat attribute of a battle unit: damage taken so far, shield, and
// the passive bonuses effect behaviours add.

#include "core/extended_value.h"
#include "persistence/definitions/enums.h"

#include <cstdint>

namespace Models {

class CombatAttribute {
public:
    CombatAttribute(Definitions::CombatAttributeCode code, std::int32_t value) : Code(code), Value(value) {}

    Definitions::CombatAttributeCode Code = Definitions::CombatAttributeCode::Damage;
    ExtendedValue<std::int32_t> Value;
};

}  // namespace Models

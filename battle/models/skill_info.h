#pragma once
// One learnt skill of a character.

#include "platform/reflect/reflect.h"

#include <cstdint>

namespace Models {

class SkillInfo {
public:
    std::int32_t Skill = 0;  // skill definition ID
    std::int32_t Level = 0;  // 0: listed without a learnt level
    std::int32_t Slot = 0;   // 0: not placed; 1 to 4 among skills of its kind

    REFLECT(SkillInfo, "Models.SkillInfo", FIELD(Skill), FIELD(Level), FIELD(Slot))
};

}  // namespace Models

#pragma once
// Small skill records: a skill named by ID, and a character's learnt skills.

#include "battle/models/skill_info.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {

class Skill {
public:
    std::int32_t ID = 0;

    REFLECT(Skill, "Models.Skill", FIELD(ID))
};

class SkillsInfo {
public:
    std::int32_t OwnerID = 0;
    std::vector<std::shared_ptr<Models::SkillInfo>> skillInfos;

    REFLECT(SkillsInfo, "Models.SkillsInfo", FIELD(OwnerID), FIELD(skillInfos))
};

}  // namespace Models

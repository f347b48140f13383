#pragma once
// One unit's usables: skills (with monster skills and room effects) and
// consumables, each in the order added.

#include "battle/entities/usable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Entites {
class Unit;
}
namespace Models {
class SkillInfo;
}

namespace Models {

class UsablesHolder {
public:
    using Usable = std::shared_ptr<Entites::IUsable>;
    using Infos = std::vector<std::shared_ptr<Models::SkillInfo>>;

    std::vector<Usable> skills;
    std::vector<Usable> consumables;

    // Skills and room effects go to skills, everything else to consumables.
    void AddUsable(Usable usable);
    // Consumables by inventory slot, the others by ID and type.
    Usable Get(std::int32_t id, Entites::UsableType type) const;
    const std::vector<Usable>& Skills() const { return skills; }
    const std::vector<Usable>& Consumables() const { return consumables; }
    void ClearSkills() { skills.clear(); }
    // Drops the battle items used up.
    void ConsolidateConsumables();
    // A character unit's slotted skills: passive ones applied at once (with
    // their skill changes), the others usable.
    void SetUsables(Entites::Unit& unit, const Infos& infos);
    // The same for monster skills, all at level 1.
    void SetUsablesMonster(Entites::Unit& unit, const Infos& infos);
    // Every entry is ready again.
    void ResetCooldowns();
};

}  // namespace Models

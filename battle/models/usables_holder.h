#pragma once
// One unit's usables: skills (with monster skills and room effects) and
// consumables, each in the order added.
// Pending: SetUsables builds nothing yet; the usables issue fills it.

#include "battle/entities/usable.h"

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

    std::vector<Usable> skills;
    std::vector<Usable> consumables;

    // Skills and room effects go to skills, everything else to consumables.
    void AddUsable(Usable usable);
    // The usables of a character unit's learnt and slotted skills.
    void SetUsables(Entites::Unit& unit, const std::vector<std::shared_ptr<Models::SkillInfo>>& infos);
    // Every entry is ready again.
    void ResetCooldowns();
};

}  // namespace Models

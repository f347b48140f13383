#pragma once
// The skills manager: one usables holder per unit ID, and the gate every
// request to use a skill, consumable or room effect passes through.

#include "battle/models/usables_holder.h"
#include "core/manager.h"

#include <cstdint>
#include <unordered_map>
#include <memory>

namespace Managers {

class Skills : public IManager {
public:
    using Holder = std::shared_ptr<Models::UsablesHolder>;
    using UnitPtr = std::shared_ptr<Entites::Unit>;

    void Init() override {}
    void Uninit() override { usablesHolders.clear(); }
    bool Ready() override { return true; }

    // An empty holder the first time; an existing one has all of its
    // usables made ready first.
    Holder GetUsablesHolder(std::int16_t unitId);
    // Without side effects; null when the unit has none.
    Holder GetUsablesHolderCor(std::int16_t unitId) const;
    void ClearSkills(std::int16_t unitId);
    void RemoveUsablesHolder(std::int16_t unitId) { usablesHolders.erase(unitId); }

    // Silent on every refusal but a missing holder.
    void Use(std::int32_t unitID, std::int32_t usableID, Entites::UsableType type, const UnitPtr& autor,
             const UnitPtr& target);

    // Only ever looked up by ID, never walked.
    std::unordered_map<std::int16_t, Holder> usablesHolders;

    REFLECT(Skills, "Managers.Skills")
};

}  // namespace Managers

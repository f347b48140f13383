#pragma once
// The skills manager: one usables holder per unit ID.
// Pending: the use of skills comes with the usables issue.

#include "battle/models/usables_holder.h"
#include "core/manager.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Managers {

class Skills : public IManager {
public:
    using Holder = std::shared_ptr<Models::UsablesHolder>;

    void Init() override {}
    void Uninit() override { holders.clear(); }
    bool Ready() override { return true; }

    // An empty holder the first time; an existing one has all of its
    // usables made ready first.
    Holder GetUsablesHolder(std::int16_t unitId);
    void RemoveUsablesHolder(std::int16_t unitId) { holders.erase(unitId); }

    std::map<std::int16_t, Holder> holders;

    REFLECT(Skills, "Managers.Skills")
};

}  // namespace Managers

#pragma once
// The battle scene's manager of visuals, as far as the reconnection uses it.
// Pending: the battle presentation builds the visuals themselves.

#include "core/manager.h"

#include <vector>

namespace Managers {

class Visualizers : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The IDs of the units that have a visual in the battle scene.
    std::vector<int> Units;

    // Every unit visual goes; projectiles and room objects are not built yet.
    void RemoveAll() { Units.clear(); }

    REFLECT(Visualizers, "Managers.Visualizers")
};

}  // namespace Managers

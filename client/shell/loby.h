#pragma once
// The lobby town's manager, as far as the glory timer uses it. Pending: the
// town and its buildings come with the client shell's lobby town.

#include "client/shell/arena_building_controller.h"
#include "core/manager.h"

#include <memory>

namespace Managers {

class Loby : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The arena building; none outside the lobby town.
    std::shared_ptr<Buildings::ArenaBuildingController> Arena;

    REFLECT(Loby, "Managers.Loby")
};

}  // namespace Managers

#pragma once
// The lobby town's manager, as far as the glory timer and the input manager
// use it. Pending: the town builds its buildings into these slots.

#include "client/shell/arena_building_controller.h"
#include "core/manager.h"

#include <memory>

namespace Managers {

class Loby : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The buildings; none outside the lobby town.
    std::shared_ptr<Buildings::ArenaBuildingController> Arena;
    std::shared_ptr<Buildings::AbilitiesBuildingController> Abilities;
    std::shared_ptr<Buildings::LabyrintBuildingController> Labyrint;
    std::shared_ptr<Buildings::SintezBuildingController> Sintez;
    std::shared_ptr<Buildings::ShopBuildingController> Shop;
    std::shared_ptr<Buildings::BlacksmithBuildingController> Blacksmith;
    std::shared_ptr<Buildings::TempleBuildingController> Temple;

    REFLECT(Loby, "Managers.Loby")
};

}  // namespace Managers

#pragma once
// The server's per-frame steps of the economy managers.

#include "core/steps.h"
#include "economy/power.h"
#include "economy/shop.h"

namespace Server {

class PowerTick : public ManagerTickStep<Managers::Power> {
public:
    void OnUpdate() override;
    REFLECT(PowerTick, "Server.PowerTick")
};

class ShopTick : public ManagerTickStep<Managers::Shop> {
public:
    void OnUpdate() override;
    REFLECT(ShopTick, "Server.ShopTick")
};

}  // namespace Server

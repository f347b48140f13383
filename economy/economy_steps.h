#pragma once
// The server's per-frame steps of the economy managers.

#include "core/steps.h"
#include "economy/power.h"

namespace Server {

class PowerTick : public ManagerTickStep<Managers::Power> {
public:
    void OnUpdate() override;
    REFLECT(PowerTick, "Server.PowerTick")
};

}  // namespace Server

#pragma once
// The server's per-frame step of the PvE campaign.

#include "core/steps.h"
#include "pve/pve.h"

namespace Server {

class PvETick : public ManagerTickStep<Managers::PvE> {
public:
    void OnUpdate() override {
        if (manager) manager->Tick(DeltaTime());
    }
    REFLECT(PvETick, "Server.PvETick")
};

}  // namespace Server

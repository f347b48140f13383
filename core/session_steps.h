#pragma once
// The server's per-frame steps for the clock and the player registry.

#include "core/players.h"
#include "core/scheduler.h"
#include "core/steps.h"

namespace Server {

class SchedulerTick : public ManagerTickStep<Managers::Scheduler> {
public:
    void OnUpdate() override;
    REFLECT(SchedulerTick, "Server.SchedulerTick")
};

// The player registry's passes, then the parties' and the match lobby's.
class PlayersTick : public ManagerTickStep<Managers::Players> {
public:
    void OnUpdate() override;
    REFLECT(PlayersTick, "Server.PlayersTick")
};

}  // namespace Server

#include "core/session_steps.h"

#include "core/session_hooks.h"

namespace Server {

void SchedulerTick::OnUpdate() {
    if (manager) manager->Tick(DeltaTime());
}

void PlayersTick::OnUpdate() {
    if (manager) manager->Tick();
    auto& hooks = Sessions::SessionHooks();
    if (hooks.PartiesTick) hooks.PartiesTick();
    if (hooks.MatchLobbyTick) hooks.MatchLobbyTick();
}

}  // namespace Server

/*
 * Passes each update on to the managers; one that is absent is skipped without holding back those
 * after it.
 */
#include "core/session_steps.h"

#include "core/app.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/parties.h"

namespace Server {

void SchedulerTick::OnUpdate() {
    if (manager) manager->Tick(DeltaTime());
}

void PlayersTick::OnUpdate() {
    if (manager) manager->Tick();
    if (auto* parties = App::Manager<Managers::Parties>()) parties->Tick();
    if (auto* lobby = App::Manager<Managers::MatchLobby>()) lobby->Tick();
}

}  // namespace Server

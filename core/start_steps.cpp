/*
 * Starts the server or client role from graph steps. With the editor flag set, ServerStart ends at
 * once and HostStart does the starting.
 */
#include "core/start_steps.h"

#include "core/client.h"
#include "core/server.h"
#include "core/steps.h"
#include "core/tools.h"

namespace Server {

void ServerStart::OnExecute() {
    if (Tools::Platform().editor) {
        EndAction(true);
        return;
    }
    if (auto* server = ManagersContainer::Get<Managers::Server>()) server->Start();
}

}  // namespace Server

namespace Client {

void ClientStart::OnExecute() {
    if (auto* client = ManagersContainer::Get<Managers::Client>()) client->StartClient();
    EndAction(true);
}

void HostStart::OnUpdate() {
    if (!Tools::Platform().editor) return;
    bool definitionsReady = false;
    if (!ReadManagerFlag("Managers.Definitions", "ready", definitionsReady) || !definitionsReady) return;
    // Counts down only on updates where the definitions flag reads true: with a delay of 3 and
    // updates of 0.5, StartHost is called on the sixth.
    delay -= DeltaTime();
    if (delay > 0.0f) return;
    if (auto* client = ManagersContainer::Get<Managers::Client>()) client->StartHost();
    EndAction(true);
}

bool HostMode::OnCheck() { return Tools::Platform().editor; }

}  // namespace Client

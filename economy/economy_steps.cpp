/*
 * Passes updates of the server's steps on to the manager they hold, if there is one, and sends a
 * dialogue's statistic change to the server without awaiting an answer.
 */
#include "economy/economy_steps.h"

#include "core/app.h"
#include "core/client.h"
#include "economy/messages/statistics.h"

namespace Server {

void PowerTick::OnUpdate() {
    if (manager) manager->Tick(DeltaTime());
}

void ShopTick::OnUpdate() {
    if (manager) manager->Tick();
}

}  // namespace Server

namespace Client {

void ChangeStat::OnExecute() {
    if (auto* client = App::Client()) {
        SetStatisticCommand command;
        command.stat = stat;
        command.statValue = value;
        client->Send(command);
    }
    EndAction(true);
}

}  // namespace Client

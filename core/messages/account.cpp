/*
 * Answers an account request with the model of the sender's account, and refills and shows the
 * backpack window when a received answer asks for that.
 */
#include "core/messages/account.h"

#include "client/shell/gui.h"
#include "client/windows/backpack_window_controller.h"
#include "core/app.h"
#include "core/players.h"
#include "core/server.h"

void GetAccountCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto player = players ? players->GetPlayer(sender) : nullptr;
    if (!player || !player->Account) return;
    GetAccountEvent answer;
    // With the flag false the receiving Execute returns at its first check, so this answer
    // delivers the account without opening a window.
    answer.AutoOpenBackpack = false;
    answer.Account = player->Account->GetModel();
    if (auto* server = App::Server()) server->Send(sender, answer);
}

void GetAccountEvent::Execute() {
    if (!AutoOpenBackpack) return;
    auto* gui = App::GUI();
    if (!gui) return;
    auto& backpack = *gui->BackpackWindow;
    // Before a slot was ever chosen there is no grid to refill.
    if (!backpack.LastSlot) return;
    backpack.SetContent(backpack.LastSlot, false, -1);
    backpack.Show();
}

#include "diagnostics/messages/debug_requests.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "platform/log/log.h"
#include "pve/pve.h"

void DebugResetQuestsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !account->IsStuff || !pve) return;
    pve->ResetAllProgress(sender, account, account->CurrentCharacter());
}

void KillServerCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    if (!account || !account->IsStuff) return;
    Log::Info("KillServerCommand from {0}", account->Name);
}

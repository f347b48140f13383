/*
 * Runs two staff-only requests: a quest reset handed to the PvE manager, and a server stop. Both
 * pass StaffSender first, and a refused sender gets no reply.
 */
#include "diagnostics/messages/debug_requests.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "diagnostics/staff.h"
#include "platform/device/process.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/pve.h"

#include <string>

void DebugResetQuestsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = Diagnostics::StaffSender(sender, "DebugResetQuestsCommand");
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    Log::Info("DebugResetQuestsCommand from {0}", account->Name);
    pve->ResetAllProgress(sender, account, account->CurrentCharacter());
}

void KillServerCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = Diagnostics::StaffSender(sender, "KillServerCommand");
    if (!account) return;
    Log::Info("KillServerCommand from {0}", account->Name);
    // Without an AppController, the program name comes from a default-constructed Config.
    const std::string program =
        AppController::Instance ? AppController::Instance->Config.KillProgram : ::Config().KillProgram;
    std::string error;
    // A failed start is only logged and the stop below goes ahead, so the server can go down with
    // the cached definitions still in place.
    if (!Device::Process::Start(program, {"del", "definitions"}, &error))
        Log::Warning("KillServerCommand: {0} not started: {1}", program, error);
    // As on SIGTERM: the frame finishes and the managers stop in order, so
    // the database's pending writes and the log lines are not lost.
    Engine::Instance().Quit(0);
}

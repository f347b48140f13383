#include "diagnostics/messages/debug_requests.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/pve.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Drops the cached game data; its output goes nowhere. False when the
// client could not be started.
bool DropCachedDefinitions() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = "redis-cli";
    char verb[] = "del";
    char key[] = "definitions";
    char* argv[] = {program, verb, key, nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, KillServerCommand::StoreClient, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("KillServerCommand: {0} not started: {1}", KillServerCommand::StoreClient, std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace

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
    DropCachedDefinitions();
    Engine::Instance().Quit(0);
}

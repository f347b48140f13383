/*
 * Resolves a connection to its signed-in account and returns it only if the staff flag is set.
 * Refusals pass through a list of connections and commands already logged, which limits the
 * warnings.
 */
#include "diagnostics/staff.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"

#include <set>
#include <string>
#include <vector>

namespace Diagnostics {

namespace {

// The weak pointer lets a closed connection be freed while its entry remains.
struct Refused {
    std::weak_ptr<Net::Connection> connection;
    std::set<std::string, std::less<>> commands;
};
std::vector<Refused> refused;

// True the first time this connection is refused this command.
bool FirstRefusal(const Net::ConnectionPtr& sender, std::string_view command) {
    // Expired entries are dropped on each refusal, which keeps the list from growing with closed
    // connections.
    std::erase_if(refused, [](const Refused& r) { return r.connection.expired(); });
    for (auto& r : refused)
        if (r.connection.lock() == sender) return r.commands.emplace(command).second;
    refused.push_back({sender, {std::string(command)}});
    return true;
}

}  // namespace

std::shared_ptr<Entites::Account> StaffSender(const Net::ConnectionPtr& sender, std::string_view command) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players && sender ? players->GetAccount(sender) : nullptr;
    if (account && account->IsStuff) return account;
    // The null test comes first because both the list and the log line need a connection.
    if (sender && FirstRefusal(sender, command))
        Log::Warning("{0} refused: connection {1} ({2}) is not signed in as staff", command, sender->ConnectionId(),
                     account ? account->Name : std::string("no account"));
    return nullptr;
}

}  // namespace Diagnostics

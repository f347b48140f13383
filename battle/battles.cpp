#include "battle/battles.h"

#include "core/entities/account.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Managers {

void Battles::RemoveProxiesOf(int accountId) {
    std::erase_if(Proxies, [accountId](const auto& p) { return p && p->Account && p->Account->ID == accountId; });
}

bool Battles::ReconnectPlayerToBattle(const Net::ConnectionPtr&, const std::shared_ptr<Entites::Account>& account,
                                      bool& anyUnit) {
    Log::Info("RECONNECT: try to recconect");
    anyUnit = false;
    if (!account || !account->CurrentCharacter()) return false;
    // No battle room exists yet, so no battle holds a unit of the character.
    return false;
}

void Battles::RemovePlayerFromBattle(const Net::ConnectionPtr& connection, bool) {
    auto it = std::find_if(Proxies.begin(), Proxies.end(), [&](const auto& p) { return p && p->Connection == connection; });
    if (it == Proxies.end()) return;
    const auto proxy = *it;
    Proxies.erase(it);
    proxy->Reset();
}

}  // namespace Managers

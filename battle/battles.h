#pragma once
// The battle manager: every player's presence in a battle. The battle rooms
// themselves, their creation, joining, tick and end are not built yet.

#include "battle/entities/proxy.h"
#include "core/manager.h"

#include <memory>
#include <vector>

namespace Managers {

class Battles : public IManager {
public:
    void Init() override {}
    void Uninit() override { Proxies.clear(); }
    bool Ready() override { return true; }

    // Drops every proxy of the account: a proxy of a former connection
    // must no longer receive battle messages.
    void RemoveProxiesOf(int accountId);

    // True when a battle holds a player unit of the account's current
    // character and took the connection back; anyUnit tells whether any
    // battle holds a unit of it at all, as player or bot.
    bool ReconnectPlayerToBattle(const Net::ConnectionPtr& connection,
                                 const std::shared_ptr<Entites::Account>& account, bool& anyUnit);
    // Resets and drops the proxy on the connection; its unit stays in its
    // battle.
    void RemovePlayerFromBattle(const Net::ConnectionPtr& connection, bool checkEnd);

    // In the order added.
    std::vector<std::shared_ptr<Entites::Proxy>> Proxies;

    REFLECT(Battles, "Managers.Battles")
};

}  // namespace Managers

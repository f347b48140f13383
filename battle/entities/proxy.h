#pragma once
// One connected player's presence in one battle. Pending: the battle room
// and the messages the proxy sends for its units' notifications come with
// their own issues.

#include "platform/net/connection_fwd.h"

#include <memory>

namespace Entites {
class Account;
class Unit;
}  // namespace Entites
namespace Models {
class Battle;
}

namespace Entites {

class Proxy {
public:
    Proxy(Net::ConnectionPtr connection, std::shared_ptr<Entites::Account> account, std::weak_ptr<Unit> avatar,
          std::weak_ptr<Models::Battle> battle)
        : Connection(std::move(connection)),
          Account(std::move(account)),
          Avatar(std::move(avatar)),
          Battle(std::move(battle)) {}

    Net::ConnectionPtr Connection;  // a reconnect replaces it
    std::shared_ptr<Entites::Account> Account;
    // The unit and the room live in their own managers; a proxy is kept
    // after either may be gone.
    std::weak_ptr<Unit> Avatar;
    std::weak_ptr<Models::Battle> Battle;

    // Pending: the proxy's unit and battle handlers come with the battle
    // stream; until then there is nothing to detach or send again.
    void Reset() {}
    void LastResend() {}
};

}  // namespace Entites

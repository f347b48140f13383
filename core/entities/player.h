#pragma once
// One player entry: the connection that carries it, its live account and
// its state.

#include "core/entities/account.h"
#include "platform/net/connection_fwd.h"

#include <cstdint>
#include <memory>

namespace Entites {

class Player {
public:
    enum class States : std::int32_t { Active = 0, InBack = 1, Kicked = 2 };

    Player(Net::ConnectionPtr connection, std::shared_ptr<Entites::Account> account)
        : Connection(std::move(connection)), Account(std::move(account)) {}

    Net::ConnectionPtr Connection;
    std::shared_ptr<Entites::Account> Account;
    States State = States::Active;
};

}  // namespace Entites

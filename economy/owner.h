#pragma once
// The sender of an economy command: its account, its current character and
// that character's active inventory holder once loaded, each null when missing.

#include "economy/properties.h"
#include "platform/net/connection_fwd.h"

#include <memory>

namespace Entites {
class Account;
class Character;
}

namespace Economy {

struct Owner {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
    Managers::Properties* inventories = nullptr;
    Managers::Properties::Holder holder;
};

Owner OwnerOf(const Net::ConnectionPtr& sender);
// The same for a player looked up again by account ID; nothing when the
// player is gone or has no connection.
Owner OwnerOf(int accountId);

}  // namespace Economy

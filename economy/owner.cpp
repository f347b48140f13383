#include "economy/owner.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/players.h"

namespace Economy {

namespace {
void Complete(Owner& owner) {
    owner.character = owner.account ? owner.account->CurrentCharacter() : nullptr;
    owner.inventories = App::Manager<Managers::Properties>();
    // A holder still loading is not the sender's yet: its commands wait for
    // the inventory as the client does.
    if (owner.character && owner.inventories)
        if (auto holder = owner.inventories->GetHolder(owner.account->ID, owner.character->ID); holder && holder->Loaded)
            owner.holder = std::move(holder);
}
}  // namespace

Owner OwnerOf(const Net::ConnectionPtr& sender) {
    Owner owner;
    auto* players = App::Manager<Managers::Players>();
    owner.account = players ? players->GetAccount(sender) : nullptr;
    Complete(owner);
    return owner;
}

Owner OwnerOf(int accountId) {
    Owner owner;
    auto* players = App::Manager<Managers::Players>();
    if (!players || !players->GetConnectionByAccID(accountId)) return owner;
    owner.account = players->GetAccount(accountId);
    Complete(owner);
    return owner;
}

}  // namespace Economy

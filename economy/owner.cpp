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
    if (owner.character && owner.inventories)
        owner.holder = owner.inventories->GetHolder(owner.account->ID, owner.character->ID);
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

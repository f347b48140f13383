#include "economy/properties.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "economy/holder_lists.h"
#include "economy/messages/items.h"
#include "persistence/database.h"
#include "platform/log/log.h"

namespace Managers {

using Holder = Properties::Holder;

void Properties::RequestProperties(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account,
                                   std::function<void(const Holder&)> callback) {
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    if (auto existing = GetHolder(account->ID, character->ID)) {
        if (callback) callback(existing);
        Log::Info("PropertiesHolder with same owner already exists!");
        return;
    }
    auto holder = std::make_shared<Models::PropertiesHolder>(account->ID, character->ID);
    holders.push_back(holder);
    auto* db = App::Manager<Database>();
    if (!db) return;
    std::weak_ptr<Net::Connection> to = connection;
    db->GetCharacterInventory(character->ID, [holder, to, callback = std::move(callback)](
                                                 const std::vector<Models::Property>& items) {
        Loaded(holder, items, to, callback);
    });
}

void Properties::Loaded(const Holder& holder, const std::vector<Models::Property>& items,
                        const std::weak_ptr<Net::Connection>& to, const std::function<void(const Holder&)>& callback) {
    for (const auto& item : items) holder->AddProperty(std::make_shared<Models::Property>(item), false);
    SetProperiesEvent event;
    event.Properties = holder->properties;
    Characters::Send(to.lock(), event);
    Bind(*holder, to);
    if (callback) callback(holder);
}

void Properties::Bind(Models::PropertiesHolder& holder, const std::weak_ptr<Net::Connection>& to) {
    holder.OnChangeItem.Add([to](const Models::PropertiesHolder::Item& item) {
        if (item) Characters::Send(to.lock(), SetPropertyEvent(*item));
    });
    holder.OnRemoveItem.Add([to](const Models::PropertiesHolder::Item& item) {
        RemovePropertyEvent event;
        event.Property = item;
        Characters::Send(to.lock(), event);
    });
}

Holder Properties::GetHolder(int accountId, int characterId) const {
    return EconomyHolders::FindHolder(holders, accountId, characterId);
}

Holder Properties::GetHolderByCharacter(int characterId) const {
    for (const auto& h : holders)
        if (h->OwnerCharacter == characterId) return h;
    return nullptr;
}

void Properties::StoreHolder(int accountId, int characterId) {
    auto holder = EconomyHolders::TakeHolder(holders, accountId, characterId);
    if (!holder) return;
    holder->OnChangeItem.Clear();
    holder->OnRemoveItem.Clear();
    awaitingHolders.push_back(holder);
}

void Properties::RestoreHolder(int accountId, int characterId, const Net::ConnectionPtr& connection) {
    auto holder = EconomyHolders::TakeHolder(awaitingHolders, accountId, characterId);
    if (!holder) return;
    Bind(*holder, connection);
    holders.push_back(holder);
}

void Properties::RemoveHolder(int accountId, int characterId) { EconomyHolders::TakeHolder(holders, accountId, characterId); }

void Properties::RemoveAccountHolders(int accountId) {
    EconomyHolders::RemoveAccountHolders(holders, awaitingHolders, accountId);
}

void Properties::AccountChange(const Net::ConnectionPtr&, const std::shared_ptr<Entites::Account>& acc) {
    if (!acc) return;
    if (!acc->CurrentCharacter() && !acc->Characters.empty()) acc->SetCurrentCharacter(acc->Characters.front());
    const auto current = acc->CurrentCharacter();
    for (const auto& holder : holders) {
        if (!holder || holder->OwnerAccount != acc->ID) continue;
        const bool isCurrent = current && holder->OwnerCharacter == current->ID;
        for (const auto& item : holder->FindAll([](const Models::Property& p) { return p.Slot > 0; })) {
            if (isCurrent)
                holder->OnChangeItem.Invoke(item);
            else
                holder->OnRemoveItem.Invoke(item);
        }
    }
}

}  // namespace Managers

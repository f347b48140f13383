#pragma once
// The inventories of signed-in characters: one holder per character, loaded
// from the web back end when the character enters the game, an active list
// and a list stored aside while the player is away.

#include "core/manager.h"
#include "economy/models/properties_holder.h"
#include "platform/net/connection_fwd.h"

#include <functional>
#include <memory>
#include <vector>

namespace Entites {
class Account;
}

namespace Managers {

class Properties : public IManager {
public:
    using Holder = std::shared_ptr<Models::PropertiesHolder>;

    void Init() override {}
    void Uninit() override {
        holders.clear();
        awaitingHolders.clear();
    }
    bool Ready() override { return true; }

    // The holder of the account's current character: the existing one, or a
    // new one at once whose items follow from the web back end; the callback
    // runs once they were sent to the connection.
    void RequestProperties(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account,
                           std::function<void(const Holder&)> callback = {});
    Holder GetHolder(int accountId, int characterId) const;
    Holder GetHolderByCharacter(int characterId) const;
    void StoreHolder(int accountId, int characterId);
    void RestoreHolder(int accountId, int characterId, const Net::ConnectionPtr& connection);
    void RemoveHolder(int accountId, int characterId);
    void RemoveAccountHolders(int accountId);
    // After a character switch (the first character made current when none
    // is): the equipped items of the account's other characters are
    // announced removed, those of the current one changed.
    void AccountChange(const Net::ConnectionPtr& sender, const std::shared_ptr<Entites::Account>& acc);

    std::vector<Holder> holders;
    std::vector<Holder> awaitingHolders;

private:
    static void Loaded(const Holder& holder, const std::vector<Models::Property>& items,
                       const std::weak_ptr<Net::Connection>& to, const std::function<void(const Holder&)>& callback);
    // The holder's item changes and removals go to the connection from now on.
    static void Bind(Models::PropertiesHolder& holder, const std::weak_ptr<Net::Connection>& to);

    REFLECT(Properties, "Managers.Properties")
};

}  // namespace Managers

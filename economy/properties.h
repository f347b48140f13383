#pragma once
// The inventories of signed-in characters: one holder per character, loaded
// from the web back end when the character enters the game, an active list
// and a list stored aside while the player is away. Equipping, selling,
// the forge and synthesis act on the active holders; every payment and
// every move of pieces between items is settled all or nothing.

#include "core/manager.h"
#include "economy/models/properties_holder.h"
#include "platform/net/connection_fwd.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Entites {
class Account;
class Character;
}  // namespace Entites

namespace Managers {

class Properties : public IManager {
public:
    using Holder = std::shared_ptr<Models::PropertiesHolder>;
    using Item = Models::PropertiesHolder::Item;

    void Init() override {}
    void Uninit() override {
        holders.clear();
        awaitingHolders.clear();
        live.clear();
    }
    bool Ready() override { return true; }

    // The holder of the account's current character: the existing one, or a
    // new one at once whose items follow from the web back end; the callback
    // runs once they were sent to the connection.
    void RequestProperties(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account,
                           std::function<void(const Holder&)> callback = {});
    Holder GetHolder(int accountId, int characterId) const;
    Holder GetHolderByCharacter(int characterId) const;
    Holder CreateHolder(const std::shared_ptr<Entites::Account>& account,
                        const std::shared_ptr<Entites::Character>& character);
    // Sends the equipped items again after a reconnection.
    void AccountChange(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account);
    void StoreHolder(int accountId, int characterId);
    void RestoreHolder(int accountId, int characterId, const Net::ConnectionPtr& connection);
    void RemoveHolder(int accountId, int characterId);
    void RemoveAccountHolders(int accountId);
    bool CheckSlotFree(const std::shared_ptr<Entites::Account>& account,
                       const std::shared_ptr<Entites::Character>& character, int slot) const;

    // The command form: the item of that Index into the slot.
    void EquipItem(const std::shared_ptr<Entites::Account>& account,
                   const std::shared_ptr<Entites::Character>& character, int index, int slot, bool saveToDB);
    // The core, also used while loading.
    void EquipItem(const Holder& holder, const Item& property, int slot, bool saveToDB);
    void UnequipItem(const Holder& holder, int slot, bool saveToDb);
    void IncrementAttributes(Entites::Character& character, const Models::Property& property, bool increment,
                             bool saveToDB);
    // Hands a peaceful consumable over at loading; nothing uses it.
    void EquipPeacefull(const Holder&, const Item&) {}
    void RemoveItem(int accountId, int characterId, int index, int amount);
    void RemoveItemP(int accountId, int characterId, int prototype, int amount);
    void BreakItemGold(int accountId, int characterId, int index, bool sendBack, const Net::ConnectionPtr& sender);
    // One forge action; the result, and for an upgrade the result code
    // and amount. Settled later: then, when given, runs with the result.
    int ShankItem(int accountId, int characterId, int index, int& item, int& amount,
                  std::function<void(int result, int item, int amount)> then = {});
    // Synthesis of two items of the current character.
    void MakeSintez(const Net::ConnectionPtr& sender, int index1, int index2, bool useEmp, bool useShank);

    // The gold one piece sells for.
    static int SellingGold(const Models::Property& item);
    // The live character of an owner (also after it left its connection).
    static std::shared_ptr<Entites::Character> CharacterOf(int accountId, int characterId);

    std::vector<Holder> holders;
    std::vector<Holder> awaitingHolders;
    // Every holder still alive by character, also one only an operation
    // being stored keeps: a new selection takes it over instead of reading
    // the web back end, which may not have that operation's stores yet.
    Holder LiveHolder(int accountId, int characterId);

    // Takes the back end's answer in: the items, the stored equipment put
    // on, the list sent, the callbacks bound.
    static void Loaded(const Holder& holder, const std::vector<Models::Property>& items,
                       const std::weak_ptr<Net::Connection>& to, const std::function<void(const Holder&)>& callback);

private:
    // The holder's items, the stored equipment put on, sent as one list;
    // its changes go to the connection from now on.
    static void Present(const Holder& holder, const std::weak_ptr<Net::Connection>& to,
                        const std::function<void(const Holder&)>& callback);
    std::unordered_map<int, std::weak_ptr<Models::PropertiesHolder>> live;
    // The holder's item changes and removals go to the connection from now on.
    static void Bind(Models::PropertiesHolder& holder, const std::weak_ptr<Net::Connection>& to);
    // The slot's effect on the character: attributes, capability, weapon data.
    void PutOn(Entites::Character& character, const Models::Property& item, int slot, bool saveToDB);
    void TakeOff(Entites::Character& character, const Models::Property& item, int slot, bool saveToDB);
    // Equipping; an item worn in previousSlot leaves it in the same store.
    void EquipCore(const Holder& holder, const Item& property, int slot, bool saveToDB, int previousSlot);

    REFLECT(Properties, "Managers.Properties")
};

}  // namespace Managers

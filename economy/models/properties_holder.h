#pragma once
// One character's inventory while it is signed in. Items are stored through
// the web back end; the answer gives a new item its database ID.

#include "economy/models/property.h"
#include "platform/event/multicast.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Models {

class PropertiesHolder : public std::enable_shared_from_this<PropertiesHolder> {
public:
    using Item = std::shared_ptr<Property>;
    using Predicate = std::function<bool(const Property&)>;

    PropertiesHolder(int ownerAccount, int ownerCharacter) : OwnerAccount(ownerAccount), OwnerCharacter(ownerCharacter) {}

    Multicast<const Item&> OnChangeItem;
    Multicast<const Item&> OnRemoveItem;
    // The connection's own handlers of the two, replaced when it changes.
    SubscriptionId clientChange = 0, clientRemove = 0;
    const int OwnerAccount;    // account ID
    const int OwnerCharacter;  // character ID
    std::vector<Item> properties;
    int autoIndex = 0;
    // Its stored items are in: until then a grant would miss the stored
    // stacks, and a row stored meanwhile could be taken in twice.
    bool Loaded = false;

    // A bag stack of a stackable type grows; otherwise a new item is made.
    // The callback gets the item once storage answered.
    void AddPropertys(int prototype, std::function<void(const Item&)> callback = {}, int amount = 1, int shank = 0,
                      int idx = 0, const std::vector<int>* overridedBonuses = nullptr, bool addBonus = false);
    // Entries [prototype, amount, shank]; the callback gets the items in
    // the order their stores answered, never for an empty batch.
    void AddProperties(const std::vector<std::vector<int>>& entries,
                       std::function<void(const std::vector<Item>&)> callback = {});
    // Takes in an item loaded from storage; a row the holder already holds
    // (stored by this holder while the load was on its way) is not taken twice.
    void AddProperty(const Item& item, bool saveToDB);
    void RemoveProperty(const Item& item, int amount);
    // Tops the battle slots up from the bag after a battle.
    void CheckBattleConsumables();
    int CalculateMaxShankLevel() const;

    Item GetProperty(int index) const;
    Item GetPropertyP(int prototype) const;
    Item Find(const Predicate& predicate) const;
    std::vector<Item> FindAll(const Predicate& predicate) const;

    // The item whose every grant "totalEarnedBloodCrystals" counts.
    static constexpr int BloodCrystals = 38;
    // The four stackable type words.
    static bool Stackable(int prototype);
    // The first bag item of the prototype.
    Item BagStack(int prototype) const;
    // A new item in the list (next Index, owner, random enhancement), not stored.
    Item NewItem(int prototype, int amount, int shank);
    static void MakeStoreKey(Property& item);
    // A fresh one-time key (32 hex digits) for an insert or an amount change.
    static std::string NewKey();
    // The group a bonus roll r (0..99) draws from: 0 strong, 1 normal,
    // 2 weak; an empty group gives way to the nearest non-empty one; -1
    // when all are empty.
    static int BonusGroup(int r, const bool nonEmpty[3]);
    // Rolls a new item's random bonuses into its list.
    void RollBonuses(Property& item, const std::vector<int>* overridedBonuses, bool addBonus) const;

private:
    // Stores an item; then runs once storage answered. A new item is
    // inserted with its amount, a stored one moves by delta. A change of a
    // new item waits for the insert's answer, so the row is inserted once.
    void Store(const Item& item, int delta, std::function<void()> then);
    // A new row goes to the holder that replaced this one, if any.
    void HandOver(const Item& item);
    // False when the item was removed meanwhile.
    bool Stored(const Item& item, int id);

    struct Pending {
        bool again = false;
        int delta = 0;  // amount changes made while the insert was on its way
        bool removed = false;  // deleted once its ID is known
        std::vector<std::function<void()>> then;
    };
    std::map<const Property*, Pending> inserting_;
};

}  // namespace Models

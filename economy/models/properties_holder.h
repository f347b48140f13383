#pragma once
// One character's inventory while it is signed in. Items are stored through
// the web back end; the answer gives a new item its database ID.

#include "economy/models/property.h"
#include "platform/event/multicast.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Models {

class PropertiesHolder : public std::enable_shared_from_this<PropertiesHolder> {
public:
    using Item = std::shared_ptr<Property>;
    using Predicate = std::function<bool(const Property&)>;

    PropertiesHolder(int ownerAccount, int ownerCharacter) : OwnerAccount(ownerAccount), OwnerCharacter(ownerCharacter) {}

    Multicast<const Item&> OnChangeItem;
    Multicast<const Item&> OnRemoveItem;
    const int OwnerAccount;    // account ID
    const int OwnerCharacter;  // character ID
    std::vector<Item> properties;
    int autoIndex = 0;

    // A bag stack of a stackable type grows; otherwise a new item is made.
    // The callback gets the item once storage answered.
    void AddPropertys(int prototype, std::function<void(const Item&)> callback = {}, int amount = 1, int shank = 0,
                      int idx = 0, const std::vector<int>* overridedBonuses = nullptr, bool addBonus = false,
                      bool fromSint = false);
    // Takes in an item loaded from storage; a row the holder already holds
    // (stored by this holder while the load was on its way) is not taken twice.
    void AddProperty(const Item& item, bool saveToDB);
    void RemoveProperty(const Item& item, int amount);

    Item Find(const Predicate& predicate) const;
    std::vector<Item> FindAll(const Predicate& predicate) const;

private:
    // Stores an item; then runs once storage answered. A second store of a
    // new item waits for the first answer, so the row is inserted once.
    void Store(const Item& item, std::function<void()> then);
    // A new row goes to the holder that replaced this one, if any.
    void HandOver(const Item& item);
    // False when the item was removed meanwhile.
    bool Stored(const Item& item, int id);

    struct Pending {
        bool again = false;
        bool removed = false;  // deleted once its ID is known
        std::vector<std::function<void()>> then;
    };
    std::map<const Property*, Pending> inserting_;
};

}  // namespace Models

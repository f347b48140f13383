#pragma once
// One signed-in character's statistic counters, in the order the rows were
// loaded; the live character's list shares these entries.

#include "core/models/character_statistic.h"
#include "platform/event/multicast.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Models {

class PropertiesHolder;

class StatisticsHolder {
public:
    using Entry = std::shared_ptr<CharacterStatistic>;
    using List = std::vector<Entry>;

    StatisticsHolder(int ownerAccount, int ownerCharacter) : OwnerAccount(ownerAccount), OwnerCharacter(ownerCharacter) {}

    // Raised after a stored set or create.
    Multicast<const Entry&> OnChangeStatisctic;
    const int OwnerAccount;    // account ID
    const int OwnerCharacter;  // character ID
    List Statistics;

    // The flag is not read: every change is stored when it is made.
    void AddStatistic(Entry entry, bool save = false);
    // The first entry with the key, or null.
    Entry GetStatistic(const std::string& key) const;
    // In memory only; null (and logged) for a missing key. In a production
    // build the first and fifth finished quest are reported first.
    Entry SetStatictic(const std::string& key, int value);
    const List& GetAllStatictics() const { return Statistics; }

    // The inventory holder it watches for the equipped enchant levels.
    void Watch(const std::shared_ptr<PropertiesHolder>& inventory);

    ~StatisticsHolder();

private:
    // Lookups by key, rebuilt when the list grew; the first entry of a key wins.
    mutable std::unordered_map<std::string, Entry> index;
    mutable std::size_t indexed = 0;
    std::weak_ptr<PropertiesHolder> watched;
    SubscriptionId changeId = 0, removeId = 0;
    void Unwatch();
};

}  // namespace Models

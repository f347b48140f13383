#pragma once
// The statistic counters of signed-in characters: one holder per
// character, filled from the stored rows and written back on every change.

#include "core/manager.h"
#include "economy/models/statistics_holder.h"
#include "platform/net/connection_fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace Models {
class PropertiesHolder;
}

namespace Managers {

class Statistics : public IManager {
public:
    using List = Models::StatisticsHolder::List;
    using Holder = std::shared_ptr<Models::StatisticsHolder>;

    void Init() override {}
    void Uninit() override {
        holders.clear();
        awaitingHolders.clear();
    }
    bool Ready() override { return true; }

    // 0 without an active holder or entry.
    int GetStatitic(int accountId, int characterId, const std::string& key);
    void SetStatistic(int accountId, int characterId, const std::string& key, int value);
    // Announces the achievement levels the change reaches or leaves, stores
    // and checks; the new value (0 without an active holder).
    int IncrementStatistic(int accountId, int characterId, const std::string& key, int amount);
    // Stores only a strictly greater value.
    void BestStatictic(int accountId, int characterId, const std::string& key, int value);
    void CreateStatistic(int accountId, int characterId, const std::string& key, int value);
    void RequestStatistics(int accountId, int characterId);
    List GetAllStatistics(int accountId, int characterId);
    Holder GetHolder(int accountId, int characterId) const;
    Holder CreateHolder(int accountId, int characterId);
    // A disconnected character's statistics wait aside (neither read nor
    // changed) until it comes back or its wait ends.
    void StoreHolder(int accId, int chID);
    void RestoreHolder(int acc, int ch, const Net::ConnectionPtr& connection);
    void RemoveHolder(int accountId, int characterId);
    void RemoveAccountHolders(int accountId);
    // Nothing: every change is stored when it is made.
    void SaveToDB(int, int) {}
    void CheckMaximumShankLevel(const Models::PropertiesHolder& inventory, int accountId, int characterId);

    std::vector<Holder> holders;
    std::vector<Holder> awaitingHolders;

private:
    void WatchInventory(const Holder& holder);

    REFLECT(Statistics, "Managers.Statistics")
};

}  // namespace Managers

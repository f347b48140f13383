#pragma once
// The statistic counters of signed-in characters: one holder per
// character, filled from the stored rows and written back on every change.
// Only what character creation, selection and progression use so far.

#include "core/manager.h"
#include "core/models/character_statistic.h"
#include "platform/net/connection_fwd.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Managers {

class Statistics : public IManager {
public:
    using List = std::vector<std::shared_ptr<Models::CharacterStatistic>>;

    void Init() override {}
    void Uninit() override {
        holders.clear();
        awaitingHolders.clear();
    }
    bool Ready() override { return true; }

    void RequestStatistics(int accountId, int characterId);
    int GetStatitic(int accountId, int characterId, const std::string& key);
    void SetStatistic(int accountId, int characterId, const std::string& key, int value);
    bool IncrementStatistic(int accountId, int characterId, const std::string& key, int amount);
    void CreateStatistic(int accountId, int characterId, const std::string& key, int value);
    List GetAllStatistics(int accountId, int characterId);
    // Keeps the larger of the stored value and this one.
    void BestStatictic(int accountId, int characterId, const std::string& key, int value);
    // Writes every counter of the holder.
    void SaveToDB(int accountId, int characterId);
    // A disconnected character's statistics wait aside until it comes back
    // or its wait ends. Pending: the restore relinks the holder to the
    // inventory and achievements once those notify statistics.
    void StoreHolder(int accId, int chID);
    void RestoreHolder(int acc, int ch, const Net::ConnectionPtr& connection);
    void RemoveHolder(int accountId, int characterId);
    void RemoveAccountHolders(int accountId);

    // Holders by (account ID, character ID), and those set aside.
    std::map<std::pair<int, int>, List> holders;
    std::map<std::pair<int, int>, List> awaitingHolders;

private:
    std::shared_ptr<Models::CharacterStatistic> Find(List& list, const std::string& key);

    REFLECT(Statistics, "Managers.Statistics")
};

}  // namespace Managers

#pragma once
// The PvE campaign's per-character map progress holders: one online per
// selected character, parked aside while its player is disconnected. The
// map, quests, level runs and town assaults are not built yet.

#include "core/manager.h"
#include "persistence/models/pve_progress.h"
#include "platform/net/connection_fwd.h"
#include "pve/models/quests_holder.h"

#include <memory>
#include <vector>

namespace Entites {
class Account;
class Character;
}  // namespace Entites

namespace Managers {

class PvE : public IManager {
public:
    using Holder = std::shared_ptr<Models::QuestsHolder>;

    void Init() override {}
    void Uninit() override;
    bool Ready() override { return true; }

    // (Re)loads the holder of this account and character from the web back end.
    void CreateHolder(const std::shared_ptr<Entites::Account>& acc, const std::shared_ptr<Entites::Character>& chr);
    // The answer of "pveprogress/get/".
    void ResponceHandler(Models::QuestsResponse responce, const std::shared_ptr<Entites::Account>& acc,
                         const std::shared_ptr<Entites::Character>& chr);
    // Posts the online holder's locations to "pveprogress/set/".
    void SaveHolder(const std::shared_ptr<Entites::Account>& acc, const std::shared_ptr<Entites::Character>& chr);
    void StoreHolder(int accId, int chId);
    void RestoreHolder(int accId, int chId, const Net::ConnectionPtr& connection);
    void RemoveHolder(int acc, int chr);
    // Online and parked holders alike.
    void RemoveAccountHolders(int acc);

    std::vector<Holder> holders;
    std::vector<Holder> awaitingHolders;

    REFLECT(PvE, "Managers.PvE")
};

}  // namespace Managers

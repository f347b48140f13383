#pragma once
// The PvE campaign's per-character map progress holders: one online per
// selected character, parked aside while its player is disconnected. The
// map, quests, town assaults and the level runs beyond their members are
// not built yet.

#include "core/manager.h"
#include "persistence/definitions/world.h"
#include "persistence/models/pve_progress.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"
#include "pve/models/quests_holder.h"

#include <map>
#include <memory>
#include <vector>

namespace Entites {
class Account;
class Character;
class Unit;
}  // namespace Entites
namespace Models {
class Battle;
}

namespace Managers {

class PvE : public IManager {
public:
    using Holder = std::shared_ptr<Models::QuestsHolder>;

    // One trigger of a room. Pending: firing comes with the room engine.
    class RoomTrigger {
    public:
        ::Definitions::BattleTrigger Definition;
        bool Unactive = false;
    };

    // One room of a run. Pending: its transitions and completion come
    // with the room engine; the battle start reads these two.
    class RoomProgress {
    public:
        std::vector<std::shared_ptr<RoomTrigger>> Triggers;
        std::weak_ptr<Models::Battle> Battle;
        bool Completed = false;
        // Pending the trigger engine: records each firing for its reader.
        void TriggerHandler(::BattleTriggerType type, int, int) { Fired.push_back(type); }
        std::vector<::BattleTriggerType> Fired;
        // Raised when the room is completed.
        Multicast<> OnComplete;
    };
    using Rooms = std::vector<std::shared_ptr<RoomProgress>>;

    // One map-level run: its owner and up to two allies with their units.
    // Its goals and clock are not built yet.
    class MapLevelProgress {
    public:
        std::shared_ptr<Entites::Account> Owner;
        std::shared_ptr<Entites::Account> Acc1;
        std::shared_ptr<Entites::Account> Acc2;
        std::weak_ptr<Entites::Unit> Avatar;
        std::weak_ptr<Entites::Unit> Ally1;
        std::weak_ptr<Entites::Unit> Ally2;
        // The connections of the owner and the two allies.
        Net::ConnectionPtr Connection;
        Net::ConnectionPtr Connection1;
        Net::ConnectionPtr Connection2;
        std::shared_ptr<RoomProgress> CurrentRoom;
        Rooms rooms;
    };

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
    // Ends whatever run the account was still in (owner or ally).
    void HandleClearLevel(const Net::ConnectionPtr& sender, const std::shared_ptr<Entites::Account>& acc);

    // Whether the run owned by the account whose current character is this
    // one has, in its current room, an active trigger of the type with a
    // non-zero amount.
    bool HasActiveTrigger(int ownerCharacterId, ::BattleTriggerType type) const;
    // Whether the account takes part in a running map-level run, as its
    // owner or either companion (pending: nothing starts a run yet).
    bool InLevelRun(int accountId) const;
    // The run the account takes part in, as owner or either companion.
    std::shared_ptr<MapLevelProgress> LevelOf(int accountId) const;
    // The rooms of the run whose current room is fought in that battle
    // (same battle ID), or null.
    const Rooms* GetCurrentRoom(const Models::Battle& battle) const;

    std::vector<Holder> holders;
    std::vector<std::shared_ptr<MapLevelProgress>> levels;
    std::vector<Holder> awaitingHolders;
    // Account ID -> 1 once the client reported its battle scene, 0 before.
    std::map<int, int> curQueryRooms;

    REFLECT(PvE, "Managers.PvE")
};

}  // namespace Managers

#pragma once
// What the character code of core needs of the layers above it: storage and
// the web back end (persistence), the per-character holders of economy, PvE,
// matchmaking and battles, and the client shell. Each layer registers its
// part when it is linked in; an unregistered part answers the neutral value,
// so core and its tests run without them.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/sys_types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Models {
class CharacterStatistic;
class SkillInfo;
}  // namespace Models

namespace CharacterServices {

using SkillList = std::vector<std::shared_ptr<Models::SkillInfo>>;
using EquipMap = Sys::Dictionary<int, std::shared_ptr<CompactEquip>>;

// Storage, the web back end and the game data.
class Storage {
public:
    virtual ~Storage() = default;
    virtual const Models::DefinitionsHolder* Definitions() { return nullptr; }
    virtual std::string AttributeName(const Definitions::Attribute&) { return {}; }
    virtual std::string AttributeHint(const Definitions::Attribute&) { return {}; }

    virtual void CreateCharacter(const Models::Character&, int /*accountId*/, const std::function<void(int)>& callback) {
        if (callback) callback(0);
    }
    virtual std::shared_ptr<Models::Character> GetCharacterByName(const std::string&) { return nullptr; }
    virtual void SetCharacter(const Models::Character&) {}
    virtual SkillList GetCharacterSkills(int /*characterId*/) { return {}; }
    virtual void SetSkill(const Models::SkillInfo&, int /*characterId*/) {}
    virtual void ResetCharacterSkills(int /*characterId*/) {}

    // "character/delete/" and "character/notify/": done runs when the
    // answer arrives, whatever it says.
    virtual void PostCharacterDelete(int /*characterId*/, std::function<void()> /*done*/) {}
    virtual void PostCharacterNotify(int /*characterId*/, std::function<void()> /*done*/) {}
    // "characters/get_compact_equip/" with the IDs joined by ",".
    virtual void PostCompactEquip(const std::string& /*ids*/, std::function<void(EquipMap)> /*done*/) {}
};

// The per-character holders of the economy.
class Economy {
public:
    virtual ~Economy() = default;
    // Statistics.
    virtual bool IncrementStatistic(int /*accountId*/, int /*characterId*/, const std::string&, int) { return false; }
    virtual int GetStatitic(int /*accountId*/, int /*characterId*/, const std::string&) { return 0; }
    virtual void SetStatistic(int /*accountId*/, int /*characterId*/, const std::string&, int) {}
    virtual void CreateStatistic(int /*accountId*/, int /*characterId*/, const std::string&, int) {}
    virtual void RemoveStatisticsHolder(int /*accountId*/, int /*characterId*/) {}
    virtual void RequestStatistics(int /*accountId*/, int /*characterId*/) {}
    virtual std::vector<std::shared_ptr<Models::CharacterStatistic>> GetAllStatistics(int /*accountId*/,
                                                                                        int /*characterId*/) {
        return {};
    }
    // Inventory: done runs once the holder exists and its items were sent.
    virtual void RequestProperties(const Net::ConnectionPtr&, int /*accountId*/, std::function<void()> done) {
        if (done) done();
    }
    virtual bool HasInventory(int /*accountId*/, int /*characterId*/) { return false; }
    virtual void AddItems(int /*accountId*/, int /*characterId*/, int /*prototype*/, int /*amount*/) {}
    // The amount of the first item of a prototype; 0 without holder or item.
    virtual int FirstItemAmount(int /*accountId*/, int /*characterId*/, int /*prototype*/) { return 0; }
    virtual void RemoveFromFirstItem(int /*accountId*/, int /*characterId*/, int /*prototype*/, int /*amount*/) {}
    // Logout: equipped items taken off without a write, then the holder dropped.
    virtual void UnequipAll(int /*accountId*/, int /*characterId*/) {}
    virtual void RemovePropertiesHolder(int /*accountId*/, int /*characterId*/) {}
    // Holders of one account: inventory, statistics, achievements.
    virtual void RemovePropertiesHolders(int /*accountId*/) {}
    virtual void RemoveStatisticsHolders(int /*accountId*/) {}
    virtual void RemoveAchievementsHolders(int /*accountId*/) {}
    // Achievements.
    virtual void AddAchievement(const Models::Character&, int /*achievementId*/) {}
    virtual void RequestAchievements(int /*accountId*/, int /*characterId*/) {}
    // Sends GetAchievementsProgressEvent when the character has a holder.
    virtual void SendAchievementsProgress(const Net::ConnectionPtr&, int /*accountId*/, int /*characterId*/) {}
    // Shop, promotions, ratings ("wins" 0, "strength" 1, "rank" 2), power.
    virtual void CreateShop(int /*accountId*/) {}
    virtual void CreatePromoHolder(int /*accountId*/) {}
    virtual void SetRating(int /*characterId*/, int /*type*/, int /*value*/) {}
    virtual void QueueCharacterRecalculate(int /*characterId*/) {}
};

// PvE progress holders.
class PvE {
public:
    virtual ~PvE() = default;
    virtual void CreateHolder(int /*accountId*/, int /*characterId*/) {}
    virtual void RemoveAccountHolders(int /*accountId*/) {}
    virtual void RemoveHolder(int /*accountId*/, int /*characterId*/) {}
};

// Battles and bots.
class Battles {
public:
    virtual ~Battles() = default;
    virtual void CreateOrUpdateBot(const Models::Character&) {}
    virtual void RemoveProxiesOf(int /*accountId*/) {}
    struct Reattach {
        bool asPlayer = false;  // a battle holds a player unit of the character (and took the sender back)
        bool anyUnit = false;   // some battle holds a unit of it, as player or bot
    };
    virtual Reattach ReconnectPlayerToBattle(const Net::ConnectionPtr&, int /*accountId*/) { return {}; }
};

// Duel lobby and tournament.
class Matchmaking {
public:
    virtual ~Matchmaking() = default;
    // JoinLobbyEvent to every human place of the character's running duel lobby.
    virtual void RejoinDuelLobby(int /*characterId*/) {}
    // The tournament step of selection.
    virtual void ReattachTournament(const Net::ConnectionPtr&, int /*characterId*/, bool /*heldByBattle*/) {}
};

Storage& Store();
Economy& Eco();
PvE& Pve();
Battles& Battle();
Matchmaking& Match();

// Each takes ownership; null goes back to the neutral part.
void Register(std::unique_ptr<Storage>);
void Register(std::unique_ptr<Economy>);
void Register(std::unique_ptr<PvE>);
void Register(std::unique_ptr<Battles>);
void Register(std::unique_ptr<Matchmaking>);

}  // namespace CharacterServices

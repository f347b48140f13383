#pragma once
// The PvE campaign of the server: one map progress holder per selected
// character (parked aside while its player is disconnected), the running
// map-level runs with their clocks, their starts and finishes, bought
// locations, opened regions, story chapters and the payouts of held towns.

#include "battle/battles.h"
#include "core/manager.h"
#include "persistence/definitions/world.h"
#include "persistence/models/pve_progress.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/sys_types.h"
#include "platform/routine/task.h"
#include "pve/models/quests_holder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TBattle;
namespace Entites {
class Account;
class Character;
class Player;
class Proxy;
class Unit;
}  // namespace Entites
namespace Models {
class Battle;
class Effect;
}  // namespace Models

namespace Managers {

class PvE : public IManager {
public:
    using Holder = std::shared_ptr<Models::QuestsHolder>;
    using AccountPtr = std::shared_ptr<Entites::Account>;
    using CharacterPtr = std::shared_ptr<Entites::Character>;
    class MapLevelProgress;

    // One trigger of a room. Pending: firing comes with the room engine.
    class RoomTrigger {
    public:
        ::Definitions::BattleTrigger Definition;
        int CurrentAmount = 0;
        bool Unactive = false;
    };

    // The level goal of a run. Pending: its counting and finish come with
    // the level goals; the run only holds it and hands it the events.
    class GoalProgress {
    public:
        explicit GoalProgress(const ::Definitions::MapLevelGoal& definition)
            : Definition(definition), Left(definition.Amount) {}
        ::Definitions::MapLevelGoal Definition;
        int Left = 0;
        // The goal events the run reported, kind and ID, oldest first.
        std::vector<std::pair<std::string, int>> Events;
        void Event(const std::string& kind, int id) { Events.emplace_back(kind, id); }
    };

    // One room of a run. Pending: waves, triggers, rewards and exits come
    // with the room engine; this holds what the start, the run and the
    // finish use: the entry up to the battle's start and the leave.
    class RoomProgress : public std::enable_shared_from_this<RoomProgress> {
    public:
        RoomProgress() = default;
        RoomProgress(const ::Definitions::Room* definition, const std::shared_ptr<MapLevelProgress>& level,
                     const ::Definitions::RoomTransitions& transitions);

        std::shared_ptr<const ::Definitions::Room> Definition;
        std::string RoomBackground;
        std::vector<int> RoomEffects;
        // Effects an effect behaviour added for the rest of the run; the
        // finish takes them out of RoomEffects again.
        std::vector<int> effToRemove;
        ::Definitions::RoomTransitions Transitions;
        bool Completed = false;
        Multicast<> OnComplete;
        Multicast<> OnLeave;
        bool RewardSelected = false;
        std::map<int, int> OfferedRewards;
        int WaveIndex = 0;
        // The battles manager owns the room's battle.
        std::weak_ptr<Models::Battle> Battle;
        std::weak_ptr<MapLevelProgress> Level;
        std::vector<std::shared_ptr<RoomTrigger>> Triggers;
        int bgNum = -1;
        int LastDialogue = 0;
        bool HasObject = false;
        // The dialogue a trigger opened: state 1 running, 2 ended.
        class RoomDialogue {
        public:
            int state = 0;
            int dialogue = 0;
        };
        std::shared_ptr<RoomDialogue> roomCurDialogue;

        // The party enters: a new battle, the owner attached, the opening
        // sent; the rest follows in the delayed entry.
        void Enter(bool firstRoom, int aco);
        void Leave();
        // Pending the trigger engine: records each firing for its reader.
        void TriggerHandler(::BattleTriggerType type, int, int) { Fired.push_back(type); }
        std::vector<::BattleTriggerType> Fired;

        static Task DelayedEntry(std::weak_ptr<RoomProgress> self, bool firstRoom, int aco);
    };
    using Rooms = std::vector<std::shared_ptr<RoomProgress>>;

    // One map-level run: its owner and up to two allies with their units,
    // connections and proxies, its rooms, clock and time goals.
    class MapLevelProgress : public std::enable_shared_from_this<MapLevelProgress> {
    public:
        class AppliedEffect {
        public:
            ::Definitions::RoomEffect Definition;
            std::shared_ptr<Models::Effect> Effect;
            int Level = 1;
            int forAccount = 0;  // negative: the owner
        };

        MapLevelProgress() = default;
        ~MapLevelProgress();
        // One player, with a quest's ally line-up or none. Call Build next:
        // the rooms and handlers need the run's own handle.
        static std::shared_ptr<MapLevelProgress> Create(const Net::ConnectionPtr& conn, const AccountPtr& owner,
                                                        const ::Definitions::MapLevel& definition,
                                                        const std::shared_ptr<::TBattle>& over);
        // A matched group of three, the first a connected player.
        static std::shared_ptr<MapLevelProgress> Create(const Battles::BattleGroup& bg,
                                                        const ::Definitions::MapLevel& definition,
                                                        const std::shared_ptr<::TBattle>& over);

        AccountPtr Owner;
        AccountPtr Acc1;
        AccountPtr Acc2;
        int QuestID = 0;
        Net::ConnectionPtr Connection;
        Net::ConnectionPtr Connection1;
        Net::ConnectionPtr Connection2;
        std::weak_ptr<Entites::Unit> Avatar;
        std::weak_ptr<Entites::Unit> Ally1;
        std::weak_ptr<Entites::Unit> Ally2;
        std::shared_ptr<const ::Definitions::MapLevel> Definition;
        Rooms rooms;
        std::shared_ptr<RoomProgress> CurrentRoom;
        bool IsPlot = false;
        Sys::Decimal CurrentTime = Sys::Decimal::FromInt(-5);
        int LastSendTimer = 0;
        Sys::Decimal TimeGoalExcellent, TimeGoalPerfect, TimeGoalGood;
        Sys::Decimal StartTime;
        bool Updated = false;
        Sys::Decimal UpdateDelay = Sys::Decimal::FromInt(5);
        std::shared_ptr<Entites::Proxy> Proxy;
        std::shared_ptr<Entites::Proxy> Proxy1;
        std::shared_ptr<Entites::Proxy> Proxy2;
        std::vector<AppliedEffect> AppliedEffects;
        std::shared_ptr<GoalProgress> Goals;

        void AddRewardEffect(const ::Definitions::RoomEffect& definition, int accID);
        // Step one of the manager's tick: the clock and its timer messages.
        void Tick(float delta) { Tick(Sys::Decimal::FromFloat(delta)); }
        void Tick(const Sys::Decimal& delta);
        // Sets the time goals and the clock from now and the level's
        // average time; TimerDelay seconds of clock before the start.
        void SetClock(std::int64_t now, int timerDelay);
        // Every present connection of the run, in slot order.
        std::vector<Net::ConnectionPtr> Connections() const;
        // Whether the account is the owner or an ally of this run.
        bool Has(int accountId) const;
        // The run's unit of that account, or null.
        std::shared_ptr<Entites::Unit> UnitOf(int accountId) const;

    private:
        void BuildRooms();
        void SubscribeGoals(const std::shared_ptr<Entites::Unit>& unit);
        void SendTimer() const;
        std::vector<std::pair<std::weak_ptr<Entites::Unit>, std::vector<SubscriptionId>>> goalSubs;
    };

    PvE();
    void Init() override {}
    void Uninit() override;
    bool Ready() override { return true; }

    // ---- holders ----
    // (Re)loads the holder of this account and character from the web back end.
    void CreateHolder(const AccountPtr& acc, const CharacterPtr& chr);
    // The answer of "pveprogress/get/".
    void ResponceHandler(Models::QuestsResponse responce, const AccountPtr& acc, const CharacterPtr& chr);
    // Posts the online holder's locations to "pveprogress/set/".
    void SaveHolder(const AccountPtr& acc, const CharacterPtr& chr);
    void StoreHolder(int accId, int chId);
    // Binds the returning connection into the run slots held by the
    // account's proxy and brings the holder back.
    void RestoreHolder(int accId, int chId, const Net::ConnectionPtr& connection);
    void RemoveHolder(int acc, int chr);
    // Online and parked holders alike.
    void RemoveAccountHolders(int acc);
    void ResetAllProgress(const Net::ConnectionPtr& sender, const AccountPtr& acc, const CharacterPtr& chr);
    // Ends whatever run the account was still in (owner or ally).
    void HandleClearLevel(const Net::ConnectionPtr& sender, const AccountPtr& acc);
    // A sign-in again forgets the first room's wait for the scene.
    void ForgetRoomQuery(int accountId) { curQueryRooms.erase(accountId); }
    Holder GetQuest(const AccountPtr& acc, const CharacterPtr& chr) const;
    Holder GetQuest(int acc, int chr) const;
    // Rebuilds every location's slots, saves the holder and sends each
    // location and the content lock.
    void UpdateMap(const AccountPtr& acc, const CharacterPtr& chr, bool forced);

    // ---- starts ----
    void StartLevel(const Net::ConnectionPtr& sender, const AccountPtr& acc, const ::Definitions::MapLevel* level,
                    int quest, const std::shared_ptr<::TBattle>& over);
    void StartLevelPvP(const Battles::BattleGroup& bg, const ::Definitions::MapLevel* level);
    void StartBoss(const Net::ConnectionPtr& sender, int acc, int character, int lvl);
    // False when nothing started: a member without a holder, a card or a
    // free hand; the cards are then all kept.
    bool StartBossPvP(const Battles::BattleGroup& bg, int lvl);

    // ---- runs ----
    std::shared_ptr<MapLevelProgress> GetProgress(int acc) const;
    std::shared_ptr<MapLevelProgress> GetProgressAny(int acc) const;
    // The rooms of the run whose current room is fought in that battle, or null.
    const Rooms* GetCurrentRoom(const Models::Battle& battle) const;
    // Whether the run owned by the account whose current character is this
    // one has, in its current room, an active trigger of the type with a
    // non-zero amount.
    bool HasActiveTrigger(int ownerCharacterId, ::BattleTriggerType type) const;
    bool InLevelRun(int accountId) const { return LevelOf(accountId) != nullptr; }
    std::shared_ptr<MapLevelProgress> LevelOf(int accountId) const { return GetProgressAny(accountId); }
    // A member whose reconnection wait ran out is gone for good; once no
    // player member of its run is left, the run is taken apart.
    void PlayerGone(int accountId);

    // ---- finish ----
    void FinishLevel(int acc, bool winner, bool leave, const Net::ConnectionPtr& ncon);
    void SaveUnitResults(const std::shared_ptr<Entites::Proxy>& proxy);
    static Task SendStat(std::weak_ptr<Entites::Player> player);
    static Task DoRequest(int character, int level, int value);

    // ---- locations, regions, chapters ----
    void UnlockLocation(const Net::ConnectionPtr& sender, const AccountPtr& acc, const CharacterPtr& chr,
                        int location);
    static Task OpenLocation(int location, int account, int character);
    static Task GetRegionsProgress(int account, int character);
    // Grants a chapter's reward once; a claim in flight blocks a second.
    void TakeChapterReward(const Net::ConnectionPtr& sender, int chapter);

    // ---- map quests (quests.cpp) ----
    // The daily quest draw of a location: stored as its CurrentDaily.
    std::shared_ptr<Models::Quest> GetMapQuest(int acc, int chr, int lid);
    std::shared_ptr<Models::Quest> GetMapQuest(const AccountPtr& acc, const CharacterPtr& chr, int lid);
    // The slots of one location of the holder from its mask and statistics.
    void RebuildSlots(const Models::QuestsHolder& holder, Models::Location& location);
    void RefreshMap(const AccountPtr& acc, const CharacterPtr& chr);
    // lvl repeats level and is not read.
    void StartQuest(const Net::ConnectionPtr& sender, int acc, int chr, int level, int quest, int location, int lvl,
                    const std::shared_ptr<::TBattle>& over);
    void CompleteQuest(const Net::ConnectionPtr& sender, const AccountPtr& acc, const CharacterPtr& chr,
                       int location);

    // ---- tick and towns ----
    void Tick(float delta);
    static std::string GetReward(const std::string& nm, int level);

    // ---- town assaults (assaults.cpp) ----
    // An attacking character's last town assault whose battle has ended.
    class AssaultRecord {
    public:
        std::string town;
        std::shared_ptr<::TBattle> lineUp;
        std::vector<std::string> holders;  // the town's three holders then
        bool won = false;
        bool conquestTaken = false;
        bool rewardTaken = false;
    };
    // At most two allies, the sender and repeats dropped, the gaps filled
    // with mercenaries; the assault logs each draw.
    void CompleteMercs(::TBattle& btl, const Entites::Character& sender, bool assault);
    void Assault(const Net::ConnectionPtr& sender, const std::shared_ptr<::TBattle>& btl);
    // The end of a battle with a town line-up; team 0 when nobody won.
    void RecordAssault(const Models::Battle& battle, int winningTeam);
    // FriendsCommand type 4.
    void TakeConquest(const Net::ConnectionPtr& sender, const std::string& town);
    // The town operations of the friend command: 4 records a conquest, 5
    // resets every town's assault lock, 7 adds the test towns (staff only).
    void TownOperation(const Net::ConnectionPtr& sender, int type, const std::string& town);
    void TowerReward(const Net::ConnectionPtr& sender, const std::string& town);
    void FullTowns(const Net::ConnectionPtr& sender);
    std::map<int, AssaultRecord> assaults;  // by the attacker's character ID

    std::vector<Holder> holders;
    std::vector<std::shared_ptr<MapLevelProgress>> levels;
    std::vector<Holder> awaitingHolders;
    std::map<int, int> locationBridge;
    int TimerDelay = 5;
    float tTower = 60.0f;
    float TMaxTower = 60.0f;
    // Account ID -> 1 once the client reported its battle scene, 0 before.
    std::map<int, int> curQueryRooms;
    // Chapter claims whose grant has not come back yet: (character, chapter).
    std::vector<std::pair<int, int>> chapterClaims;

    REFLECT(PvE, "Managers.PvE")

private:
    void PayTowns();
    class RunningAssault {
    public:
        std::weak_ptr<Models::Battle> battle;
        int attacker = 0;
        std::vector<std::string> holders;
    };
    std::vector<RunningAssault> runningAssaults;
    // Takes the run apart for its last player: bots, battle, list entry.
    void DropRun(const std::shared_ptr<MapLevelProgress>& run);
};

}  // namespace Managers

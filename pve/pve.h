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

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class Random;
class TBattle;
class ShowRoomObjectEvent;
namespace Entites {
class IUsable;
class Account;
class Character;
class Player;
class Proxy;
class Unit;
}  // namespace Entites
namespace Models {
class Battle;
class Effect;
class RoomInteractableObject;
}  // namespace Models

namespace Graph {
struct DialogueNode;
}

namespace Managers {

// Walks dialogue files as the web back end serves them, from the first
// dialogues through the dialogues they switch to, until a step stops it.
class DialogueWalk : public std::enable_shared_from_this<DialogueWalk> {
public:
    static constexpr std::size_t MaxFiles = 8;
    using Stop = std::function<bool(const Graph::DialogueNode&)>;

    DialogueWalk(std::vector<int> first, Stop stop, std::function<void()> found);
    void Next();
    // found runs once a file of the walk switches to target.
    static void Reach(std::vector<int> first, int target, std::function<void()> found);
    // The dialogue a switch step goes to; 0 for any other step.
    static int SwitchTarget(const Graph::DialogueNode& node);

private:
    void Read(const std::string& text);
    Stop stop_;
    std::function<void()> found_;
    std::vector<int> queue_;
    std::set<int> seen_;
};

class PvE : public IManager {
public:
    using Holder = std::shared_ptr<Models::QuestsHolder>;
    using AccountPtr = std::shared_ptr<Entites::Account>;
    using CharacterPtr = std::shared_ptr<Entites::Character>;
    class MapLevelProgress;

    // One trigger of a room: it counts its events and fires once per run.
    class RoomTrigger {
    public:
        ::Definitions::BattleTrigger Definition;
        int CurrentAmount = 0;
        bool Unactive = false;
    };

    // The level goal of a run: counts the matching events down and wins the
    // level once used up (goals.cpp).
    class GoalProgress {
    public:
        enum class GoalEventType : std::int32_t {
            KillMonsters = 0,
            ClearRoom = 1,
            UseSkill = 2,
            UseRoomSkill = 3,
            DialogueFinished = 4
        };
        GoalProgress(const std::shared_ptr<MapLevelProgress>& level, const ::Definitions::MapLevelGoal& definition);
        explicit GoalProgress(const ::Definitions::MapLevelGoal& definition) : GoalProgress(nullptr, definition) {}

        std::weak_ptr<MapLevelProgress> Level;
        ::Definitions::MapLevelGoal Definition;
        std::string Key;
        std::int16_t Left = 0;
        // The winning finish has been started once.
        bool Finishing = false;

        void GoalEventHandler(GoalEventType type, int id);
        // The same, by the event type's name; unknown names count nothing.
        void Event(const std::string& kind, int id);
        static bool CheckForRoomSkill(int id);
        static const char* Name(GoalEventType type);
        static Task FinishCoroutine(std::weak_ptr<MapLevelProgress> level, bool winner, Net::ConnectionPtr ncon);

    private:
        void Count();
    };

    // One room of a run: its waves, triggers, effects, object and exits
    // (rooms.cpp, room_triggers.cpp, room_effects.cpp, room_exits.cpp).
    class RoomProgress : public std::enable_shared_from_this<RoomProgress> {
    public:
        class RoomDialogue {
        public:
            int state = 1;  // 1 running, 2 ended
            int dialogue = 0;
            // Dialogues its file was seen to switch to, and the steps the
            // client has reported so far.
            std::set<int> reached;
            int asked = 0;
        };

        RoomProgress() = default;
        RoomProgress(const ::Definitions::Room* definition, const std::shared_ptr<MapLevelProgress>& level,
                     const ::Definitions::RoomTransitions& transitions);
        ~RoomProgress();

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
        std::shared_ptr<Models::RoomInteractableObject> RoomObject;
        // Null entries are missing wave rows: they end the waves.
        std::vector<std::shared_ptr<const ::Definitions::Wave>> Waves;
        std::vector<std::shared_ptr<Models::Effect>> Effects;
        std::vector<std::shared_ptr<RoomTrigger>> Triggers;
        std::shared_ptr<RoomDialogue> roomCurDialogue;
        int bgNum = -1;
        int LastDialogue = 0;
        bool HasObject = false;

        // The party enters: a new battle, the owner attached, the opening
        // sent; the rest follows in the delayed entry.
        void Enter(bool firstRoom, int aco);
        void Leave();
        void CompleteRoom();
        void CheckWaves(bool firstRoom);
        std::shared_ptr<Entites::Unit> GetMonsterUnit(const ::Definitions::Monster& mob, float hpScale,
                                                      float dmgScale) const;
        void AttachUnitToBattle(int character, const std::shared_ptr<Entites::Unit>& unit, std::uint8_t team,
                                bool bot, bool firstRoom);
        void OnTeamKill(Models::Battle& battle, std::uint8_t team);
        void OnUnitDeath(Entites::Unit& unit);
        void OnHealthChanged(Entites::Unit& unit, int currentReceived, Entites::Unit* author,
                             std::uint8_t type);
        void OnUseAction(const std::shared_ptr<Entites::IUsable>& skill);
        // The room's health handler on the unit (once).
        void Subscribe(const std::shared_ptr<Entites::Unit>& unit);
        // Active, once the battle's countdown has ended: before it, the
        // battle manager would see an Active battle past a deadline of 0 and
        // end it; the countdown itself sets it Active.
        static void Activate(Models::Battle& battle);
        // Health left in percent, rounded up; 0 for a unit without health.
        static int HealthPercent(const Entites::Unit& unit);
        static Task FinishCoroutine(std::weak_ptr<RoomProgress> self, bool winner);
        static Task DelayedEntry(std::weak_ptr<RoomProgress> self, bool firstRoom, int aco);

        // ---- triggers ----
        void TriggerHandler(::BattleTriggerType type, int target, int amount);
        static Task UnitLeaveBattleCoroutine(std::weak_ptr<RoomProgress> self, std::weak_ptr<Entites::Unit> unit);
        static Task ReturnComebackDelay(std::weak_ptr<Models::Battle> battle);

        // ---- effects and rewards ----
        void ApplyRoomEffects(const std::shared_ptr<Entites::Unit>& unit);
        void ApplyEffects(const std::shared_ptr<Entites::Unit>& unit, const std::vector<int>& effects);
        void CancelRoomEffects(const std::shared_ptr<Entites::Unit>& unit);
        // The run's applied effects on the owner's unit, built anew.
        void ApplyAppliedEffects();
        static Task SelectRewardCoroutine(std::weak_ptr<RoomProgress> self);

        // ---- object ----
        // Makes the object of that row the room's and the battle's.
        void PlaceObject(const ::Definitions::RoomObject& row);
        void OnInteractObject();
        void SendShowRoomObject() const;
        ShowRoomObjectEvent RoomObjectShown() const;

        // Every connection of the run, in slot order.
        std::vector<Net::ConnectionPtr> Participants() const;
        // The shown background index: drawn once, then kept for the run.
        int ChooseBackground(::Random& random);

        // The exit's row ID: 3 left, 2 bottom, 1 right, anything else top.
        int Exit(std::uint8_t direction) const;
        // Completed, with its graph row and its reward settled.
        bool ExitsOpen() const;

    private:
        // A fired trigger's actions, in their fixed order.
        void Fire(const ::Definitions::BattleTrigger& row);
        void LeaveBattle(const std::shared_ptr<Entites::Unit>& unit);
        void AlliesLeave(const ::Definitions::BattleTrigger& row, MapLevelProgress& run, Models::Battle& battle);
        void EnemiesLeave(const ::Definitions::BattleTrigger& row, Models::Battle& battle);
        void ReplaceRoomEffects(const ::Definitions::BattleTrigger& row, const MapLevelProgress& run,
                                Models::Battle& battle);
        void TurnOrBringEnemies(const ::Definitions::BattleTrigger& row, MapLevelProgress& run,
                                Models::Battle& battle);
        void TurnOrBringAllies(const ::Definitions::BattleTrigger& row, MapLevelProgress& run,
                               Models::Battle& battle);
        void NextWaveIfCleared(Models::Battle& battle);
        void ChangeBackground(const ::Definitions::BattleTrigger& row);
        void StartDialogue(const ::Definitions::BattleTrigger& row, const MapLevelProgress& run,
                           Models::Battle& battle);
        void PlaceNewObject(const ::Definitions::BattleTrigger& row);
        void AddRoomEffects(const ::Definitions::BattleTrigger& row, MapLevelProgress& run, Models::Battle& battle);
        // A monster of that row into the battle, as a wave or a trigger brings it.
        std::shared_ptr<Entites::Unit> Spawn(int monsterId, std::uint8_t team, bool firstRoom, float offset, bool coming,
                                             bool onlySubscribed);
        void Unsubscribe(const Entites::Unit& unit);
        void ReopenIfCompleted();
        std::vector<std::pair<std::weak_ptr<Entites::Unit>, SubscriptionId>> healthSubs;
        std::pair<std::weak_ptr<Entites::Unit>, SubscriptionId> actionSub;
        std::pair<std::weak_ptr<Models::Battle>, std::vector<SubscriptionId>> battleSubs;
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
        // One member's four handles in the run: an ally's, else the owner's.
        struct Slot {
            std::weak_ptr<Entites::Unit>* unit;
            AccountPtr* account;
            Net::ConnectionPtr* connection;
            std::shared_ptr<Entites::Proxy>* proxy;
        };
        Slot SlotOf(int accountId);
        // Effect ID -> level of the applied effects that account sees: its
        // own choices and the owner's.
        std::map<int, int> RewardLevels(int accountId) const;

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
    // A proxy made anew for a member standing in its run's current room
    // takes the member's slot, so the rooms after it reach the player.
    void TakeProxy(const std::shared_ptr<Entites::Proxy>& proxy);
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
    // A member reconnected into its run: the room as it stands goes to the
    // new connection (kept: its proxy is back in the room battle; resumed:
    // that battle runs again), and a lost or used-up level finishes.
    void ResumeRun(const Net::ConnectionPtr& sender, const std::shared_ptr<MapLevelProgress>& run, bool kept,
                   bool resumed, bool enemyAlive, bool ownAlive);

    // ---- finish ----
    void FinishLevel(int acc, bool winner, bool leave, const Net::ConnectionPtr& ncon);
    // Finishes the level for every member still in the run, once: a run
    // already taken apart awards nobody again.
    void FinishMembers(const std::shared_ptr<MapLevelProgress>& run, bool winner, const Net::ConnectionPtr& ncon);
    // Moves the account's party through an exit of its finished room.
    void SwitchRoom(int acc, std::uint8_t direction);
    // The room of the run behind that exit of its current room, or null.
    static std::shared_ptr<RoomProgress> NextRoom(const MapLevelProgress& run, std::uint8_t direction);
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
    // Whether a quest on the character's map runs that level.
    bool OffersLevel(int acc, int chr, int level) const;
    // Whether the character has won that level before (the stored list).
    bool HasWon(const Entites::Character& character, int level) const;
    // The level the intro video starts for a new character.
    static constexpr int FirstStoryLevel = 39;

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
        std::set<std::string> noticesTaken;  // holders that already got the town notice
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
    // The member's proxy and unit leave the battle, its slot empties.
    void TakeOutOfRun(const std::shared_ptr<MapLevelProgress>& run, int acc, std::shared_ptr<Entites::Proxy>* slotProxy,
                      const std::shared_ptr<Entites::Proxy>& proxy, const std::shared_ptr<Entites::Unit>& unit,
                      const Net::ConnectionPtr& target);
    // Takes the run apart for its last player: bots, battle, list entry.
    void DropRun(const std::shared_ptr<MapLevelProgress>& run);
};

}  // namespace Managers

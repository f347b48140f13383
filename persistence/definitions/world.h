/*
 * Holds the campaign's records as plain public data, with a few const methods that interpret it.
 * Records mostly point at one another through int members and lists, while wave orders and monster
 * attributes are stored inside their owner. The methods remember nothing between calls, so the
 * caller supplies statistics, draws and running totals. For a trigger, Matches picks the events
 * that concern it, Accumulates tells whether to sum their amounts, and Fires judges the result;
 * goals work the same way through Counts and IsMet. Data members are listed again in their class's
 * REFLECT line, in declaration order.
 */
#pragma once
// Game data of the PvE campaign: the world map, quests, chapters, map
// levels with their goals, rooms, waves, room effects and objects, scripted
// triggers, monsters and dialogues.

#include "persistence/definitions/battles.h"
#include "persistence/definitions/definition.h"
#include "persistence/definitions/enums.h"

#include <array>
#include <string>
#include <vector>

namespace Definitions {

class MapLocation : public Definition {
public:
    std::string Name;
    int Cost = 0;
    std::vector<int> Quests;
    REFLECT_DERIVED(MapLocation, Definition, "Definitions.MapLocation", FIELD(Name), FIELD(Cost), FIELD(Quests))
};

class OpeningLocation : public Definition {
public:
    // No other derived record here lists an ID among its own fields.
    std::int32_t ID = 0;  // its own
    int Order = 0;
    std::string Name;
    int Stage1 = 0;
    std::vector<int> Neighbors;
    REFLECT_DERIVED(OpeningLocation, Definition, "Definitions.OpeningLocation", FIELD(ID), FIELD(Order),
                    FIELD(Name), FIELD(Stage1), FIELD(Neighbors))
};

class Quest : public Definition {
public:
    std::string Name;
    std::string AvaliableIcon;
    std::string UnavaliableIcon;
    int Dialogue = 0;
    std::vector<int> Levels;
    bool IsPlot = false;
    int Delay = 0;
    // Unlike QuestCategory, a quest has no condition text beside its statistic and amount.
    std::string Statistic;
    int StatisticAmount = 0;
    int PlotLocation = 0;
    int Difficulty = 0;
    REFLECT_DERIVED(Quest, Definition, "Definitions.Quest", FIELD(Name), FIELD(AvaliableIcon),
                    FIELD(UnavaliableIcon), FIELD(Dialogue), FIELD(Levels), FIELD(IsPlot), FIELD(Delay),
                    FIELD(Statistic), FIELD(StatisticAmount), FIELD(PlotLocation), FIELD(Difficulty))
};

// Offers its quests under up to two statistic conditions, which must both hold. A category with a
// single condition sets the other key to "0".
class QuestCategory : public Definition {
public:
    int Location = 0;
    std::string Statistic;
    // Passed to ConditionHolds with the character's value first and StatisticAmount second.
    std::string StatisticCondition;
    int StatisticAmount = 0;
    std::string SecondStatistic;
    std::string SecondStatisticCondition;
    int SecondStatisticAmount = 0;
    int QuestsFrequency = 0;
    std::vector<int> Quests;

    // Both statistic conditions hold; a key of "0" is no condition.
    // statistic(key) gives the character's value of a statistic.
    bool Holds(const std::function<int(const std::string&)>& statistic) const;

    REFLECT_DERIVED(QuestCategory, Definition, "Definitions.QuestCategory", FIELD(Location), FIELD(Statistic),
                    FIELD(StatisticCondition), FIELD(StatisticAmount), FIELD(SecondStatistic),
                    FIELD(SecondStatisticCondition), FIELD(SecondStatisticAmount), FIELD(QuestsFrequency),
                    FIELD(Quests))
};

// A story chapter.
class MapCharacter : public Definition {
public:
    std::string Name;
    std::string GoalTextShort;
    std::string GoalTextFull;
    std::string GoalTextCompleted;
    int Sorting = 0;
    std::string Icon;
    std::string GoalStatistic;
    // The same spelling is used in the FIELD list below, so a rename has to change both.
    int GoalStaticticAmount = 0;
    std::vector<int> GoalLevels;
    int GoalAmount = 0;
    int RewardItem = 0;
    int RewardAmount = 0;
    std::string Video;
    REFLECT_DERIVED(MapCharacter, Definition, "Definitions.MapCharacter", FIELD(Name), FIELD(GoalTextShort),
                    FIELD(GoalTextFull), FIELD(GoalTextCompleted), FIELD(Sorting), FIELD(Icon),
                    FIELD(GoalStatistic), FIELD(GoalStaticticAmount), FIELD(GoalLevels), FIELD(GoalAmount),
                    FIELD(RewardItem), FIELD(RewardAmount), FIELD(Video))
};

class MapCheckoutAtlas : public Definition {
public:
    int LevelNumber = 0;
    int Level = 0;
    int Requirement = 0;
    int Reward = 0;
    std::string Icon;
    REFLECT_DERIVED(MapCheckoutAtlas, Definition, "Definitions.MapCheckoutAtlas", FIELD(LevelNumber), FIELD(Level),
                    FIELD(Requirement), FIELD(Reward), FIELD(Icon))
};

class NPC : public Definition {
public:
    std::string Image;
    std::string Name;
    REFLECT_DERIVED(NPC, Definition, "Definitions.NPC", FIELD(Image), FIELD(Name))
};

class Dialogue : public Definition {
public:
    // FileFor returns this unchanged for a language other than "en". For "en" it cuts the ending
    // by length without looking at it, so the name should end in a three-character extension such
    // as ".DT".
    std::string DtFile;
    std::string Name;

    // The file to fetch for a client language: "en" swaps the last three
    // characters for "_en.DT".
    std::string FileFor(const std::string& language) const;

    REFLECT_DERIVED(Dialogue, Definition, "Definitions.Dialogue", FIELD(DtFile), FIELD(Name))
};

class MapLevel : public Definition {
public:
    std::string Name;
    std::vector<int> LevelEffects;
    std::vector<int> Transitions;
    int Goal = 0;
    int RewardExp = 0;
    int RewardChest = 0;
    bool LimitedTime = false;
    // In seconds, the base of TimeGoals; at 0 all three goals end at the start time itself.
    int AverageTime = 0;
    int RewardChest4 = 0, RewardChest3 = 0, RewardChest2 = 0;
    std::string RewardStatistic;
    int RewardStatisticSet = 0;
    int TopAlly = 0, BottomAlly = 0;
    bool isBoss = false;
    std::string bossName;
    std::string bossBack;
    int bossPower = 0;
    int unlockItem = 0;
    // The default is 0, not 1. A factor of 0 given to ScaledStats brings the stats it multiplies
    // down to 0, so a level needs a real value here before it is used that way.
    float MobHPmod = 0;
    float MobDMGmod = 0;

    // The ends of the three time goals after a start time (seconds).
    std::array<double, 3> TimeGoals(double start) const;

    REFLECT_DERIVED(MapLevel, Definition, "Definitions.MapLevel", FIELD(Name), FIELD(LevelEffects),
                    FIELD(Transitions), FIELD(Goal), FIELD(RewardExp), FIELD(RewardChest), FIELD(LimitedTime),
                    FIELD(AverageTime), FIELD(RewardChest4), FIELD(RewardChest3), FIELD(RewardChest2),
                    FIELD(RewardStatistic), FIELD(RewardStatisticSet), FIELD(TopAlly), FIELD(BottomAlly),
                    FIELD(isBoss), FIELD(bossName), FIELD(bossBack), FIELD(bossPower), FIELD(unlockItem),
                    FIELD(MobHPmod), FIELD(MobDMGmod))
};

class MapLevelGoal : public Definition {
public:
    // Compared directly with the event kind, except "endDialogue", which waits for
    // "DialogueFinished" events.
    std::string GoalType;
    std::string Name;
    std::string Description;
    // An empty list accepts any ID of the right event kind, but an "endDialogue" goal needs its
    // dialogue listed.
    std::vector<int> GoalIds;
    // Held in 16 bits, so a goal cannot ask for more than 32767. An Amount of 0 is met before any
    // event has counted.
    std::int16_t Amount = 0;

    // Whether a goal event of a kind ("KillMonsters", "ClearRoom",
    // "UseSkill", "UseRoomSkill", "DialogueFinished") and ID counts.
    bool Counts(const std::string& eventKind, int id) const;
    // Takes the caller's tally of events that Counts accepted. With Amount 5, a tally of 4 is not
    // enough, while 5 and anything above it is.
    bool IsMet(int counted) const { return counted >= Amount; }

    REFLECT_DERIVED(MapLevelGoal, Definition, "Definitions.MapLevelGoal", FIELD(GoalType), FIELD(Name),
                    FIELD(Description), FIELD(GoalIds), FIELD(Amount))
};

class RoomTransitions : public Definition {
public:
    int FromRoom = 0;
    bool StartRoom = false;
    int ToTop = 0, ToBottom = 0, ToLeft = 0, ToRight = 0;
    std::string Icon;
    std::string EnterType;
    REFLECT_DERIVED(RoomTransitions, Definition, "Definitions.RoomTransitions", FIELD(FromRoom), FIELD(StartRoom),
                    FIELD(ToTop), FIELD(ToBottom), FIELD(ToLeft), FIELD(ToRight), FIELD(Icon), FIELD(EnterType))
};

// One entry of a room's wave plan; no ID of its own.
class WaveOrder {
public:
    // Needs to be neither consecutive nor unique: WavePlan only sorts by it, and entries with
    // equal values stay as listed.
    int Order = 0;
    int Wave = 0;
    REFLECT(WaveOrder, "Definitions.WaveOrder", FIELD(Order), FIELD(Wave))
};

class Room : public Definition {
public:
    std::string Icon;
    std::string Name;
    std::string Skin;
    int Appearance = 0;
    int Object = 0;
    int ObjectChance = 0;
    int RewardEffectsChance = 0;
    std::vector<int> Effects;
    std::vector<int> RewardEffects;
    std::vector<int> Triggers;
    // Alternative plans for the same room: index 0 selects RoomWaves and index 4 RoomWaves5. A
    // further plan also needs an entry in WavePlan's table and a wider index check there.
    std::vector<WaveOrder> RoomWaves, RoomWaves2, RoomWaves3, RoomWaves4, RoomWaves5;

    // The wave plan of a draw 0..4, ordered by Order.
    std::vector<WaveOrder> WavePlan(int index) const;
    // The object is present for a draw in 0..100 below ObjectChance.
    bool ObjectPresent(int draw) const { return draw < ObjectChance; }

    REFLECT_DERIVED(Room, Definition, "Definitions.Room", FIELD(Icon), FIELD(Name), FIELD(Skin), FIELD(Appearance),
                    FIELD(Object), FIELD(ObjectChance), FIELD(RewardEffectsChance), FIELD(Effects),
                    FIELD(RewardEffects), FIELD(Triggers), FIELD(RoomWaves), FIELD(RoomWaves2), FIELD(RoomWaves3),
                    FIELD(RoomWaves4), FIELD(RoomWaves5))
};

class Wave : public Definition {
public:
    // A list, not a set, so one monster number may appear several times in a wave.
    std::vector<int> Monsters;
    REFLECT_DERIVED(Wave, Definition, "Definitions.Wave", FIELD(Monsters))
};

// Repeats many of MonsterSkill's fields and adds AllowUsers. The two share no base beyond
// Definition, so a change to the common fields has to be made in both.
class RoomEffect : public Definition {
public:
    std::string IconSmall;
    std::string IconBig;
    std::string Name;
    std::string Description;
    bool Passive = false;
    std::vector<ElementCode> Elements;
    int Characteristic = 0;
    DamageCode DamageType = DamageCode::None;
    int Effect = 0;
    std::vector<TargetCode> Targets;
    std::vector<SkillUsersCode> AllowUsers;
    std::string Range;
    REFLECT_DERIVED(RoomEffect, Definition, "Definitions.RoomEffect", FIELD(IconSmall), FIELD(IconBig), FIELD(Name),
                    FIELD(Description), FIELD(Passive), FIELD(Elements), FIELD(Characteristic), FIELD(DamageType),
                    FIELD(Effect), FIELD(Targets), FIELD(AllowUsers), FIELD(Range))
};

class RoomObject : public Definition {
public:
    std::string Name;
    std::string Key;
    std::vector<std::string> UsableStates;
    std::string UsingType;
    int UseCount = 0;
    int Skill = 0;
    float PosX = 0;
    float PosY = 0;
    bool Enabled = false;

    // "Battle/RoomObjects/" followed by the key.
    std::string TemplatePath() const { return "Battle/RoomObjects/" + Key; }

    REFLECT_DERIVED(RoomObject, Definition, "Definitions.RoomObject", FIELD(Name), FIELD(Key), FIELD(UsableStates),
                    FIELD(UsingType), FIELD(UseCount), FIELD(Skill), FIELD(PosX), FIELD(PosY), FIELD(Enabled))
};

class BattleTrigger : public Definition {
public:
    ::BattleTriggerType Type = ::BattleTriggerType::unit_in_default_position;
    // Compared for equality in Matches, so 0 is no wildcard: it matches only events whose target
    // is 0.
    int TargetID = 0;
    // Fires reads this by Type: an upper limit for the two hp_lte types, an exact value for
    // room_effect_level and object_use_all, and a lower limit for the rest.
    int Amount = 0;
    int Dialogue = 0;
    std::vector<int> Allies;
    std::vector<int> Enemies;
    std::vector<int> Effects;
    // Separate from the ClearAllies list; nothing in this class makes one override the other.
    bool ClearAllAllies = false;
    std::vector<int> ClearAllies;
    bool ClearAllEnemies = false;
    std::vector<int> ClearEnemies;
    bool ClearEffects = false;
    std::string Background;
    int Object = 0;

    // Whether an event of this type and target concerns the trigger.
    bool Matches(::BattleTriggerType type, int target) const { return type == Type && target == TargetID; }
    // Used-effect and used-ability events add their amounts up.
    bool Accumulates() const;
    // Whether the (summed) amount fires it; for object_use_all the amount is
    // the count gathered over the level's rooms.
    bool Fires(int amount) const;

    REFLECT_DERIVED(BattleTrigger, Definition, "Definitions.BattleTrigger", FIELD(Type), FIELD(TargetID),
                    FIELD(Amount), FIELD(Dialogue), FIELD(Allies), FIELD(Enemies), FIELD(Effects),
                    FIELD(ClearAllAllies), FIELD(ClearAllies), FIELD(ClearAllEnemies), FIELD(ClearEnemies),
                    FIELD(ClearEffects), FIELD(Background), FIELD(Object))
};

class MonsterAttribute : public Definition {
public:
    int Bonus = 0;  // a Definitions::Attribute ID
    int Amount = 0;
    REFLECT_DERIVED(MonsterAttribute, Definition, "Definitions.MonsterAttribute", FIELD(Bonus), FIELD(Amount))
};

// A plain result value for ScaledStats, not reflected like the records; two are equal when all
// three stats are.
struct MonsterStats {
    int Strength = 0, Intelligence = 0, Constitution = 0;
    bool operator==(const MonsterStats&) const = default;
};

class Monster : public Definition {
public:
    std::string Skin;
    int Tier = 0;
    int Face = 0;
    std::string GameName;
    // Not read by ScaledStats, which applies the health factor to Constitution instead.
    int Health = 0;
    int Strength = 0, Intelligence = 0, Constitution = 0;
    // Shares of three times the scale power, used only when the scaled base stats add up to less
    // than that. Nothing normalises them, so percentages adding up to more than 100 exceed the
    // target.
    int StrengthPercent = 0, IntelligencePercent = 0, ConstitutionPercent = 0;
    std::vector<MonsterAttribute> Bonuses;
    std::vector<int> Skills;
    std::string Type;

    // "Battle/Monsters/" followed by the skin without its spaces.
    std::string TemplatePath() const;
    // The stats of a unit of this monster scaled to a power and a level's
    // health and damage factors.
    MonsterStats ScaledStats(int scalePower, float hpScale, float dmgScale) const;

    REFLECT_DERIVED(Monster, Definition, "Definitions.Monster", FIELD(Skin), FIELD(Tier), FIELD(Face),
                    FIELD(GameName), FIELD(Health), FIELD(Strength), FIELD(Intelligence), FIELD(Constitution),
                    FIELD(StrengthPercent), FIELD(IntelligencePercent), FIELD(ConstitutionPercent), FIELD(Bonuses),
                    FIELD(Skills), FIELD(Type))
};

class MonsterSkill : public Definition {
public:
    std::string Icon;
    std::string Name;
    std::string Range;
    bool Passive = false;
    std::vector<ElementCode> Elements;
    int Characteristic = 0;
    DamageCode DamageType = DamageCode::None;
    int Effect = 0;
    std::vector<TargetCode> Targets;
    // A list, so one skill can carry several triggers; RoomEffect has no counterpart.
    std::vector<SkillTrigger> Trigger;
    REFLECT_DERIVED(MonsterSkill, Definition, "Definitions.MonsterSkill", FIELD(Icon), FIELD(Name), FIELD(Range),
                    FIELD(Passive), FIELD(Elements), FIELD(Characteristic), FIELD(DamageType), FIELD(Effect),
                    FIELD(Targets), FIELD(Trigger))
};

}  // namespace Definitions

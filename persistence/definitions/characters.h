/*
 * Declares records whose public fields are listed a second time in REFLECT_DERIVED, so a new field
 * must be added in both places to be reflected. Many records refer to others by number instead of
 * by pointer, and the caller looks the number up in the matching list. Parts such as class
 * rewards, forge outcomes and drop categories are held by value in vectors of their owner, so
 * pointers to them last only as long as that vector is unchanged. The methods are const and draw
 * no random numbers themselves; a roll comes in as an argument.
 */
#pragma once
// Game data of characters and what they own: attributes, classes, levels,
// leagues, item prototypes, slots, bonuses, enchantment, chests,
// statistics, achievements, buildings and configuration rows.

#include "persistence/definitions/definition.h"
#include "persistence/definitions/enums.h"

#include <string>
#include <vector>

namespace Definitions {

class Attribute : public Definition {
public:
    // This line introduces AttributeType, so it has to stand above the Type field that uses it.
    REFLECT_NESTED_ENUM(AttributeType, std::uint8_t, "Definitions.Attribute+AttributeType", Base, Battle)

    AttributeCode Key = AttributeCode::StrengthCoefficient;
    AttributeType Type = AttributeType::Base;
    int MaxValue = 0;
    bool Fixed = false;

    std::string Name() const;
    std::string Hint() const;

    REFLECT_DERIVED(Attribute, Definition, "Definitions.Attribute", FIELD(Key), FIELD(Type), FIELD(MaxValue),
                    FIELD(Fixed))
};

class Bonus : public Definition {
public:
    int Attribute = 0;  // a Definitions::Attribute ID
    int Amount = 0;
    std::string Type;   // "weak", "normal" or "strong"
    REFLECT_DERIVED(Bonus, Definition, "Definitions.Bonus", FIELD(Attribute), FIELD(Amount), FIELD(Type))
};

// The range includes both ends, as Class::RewardFor tests it. A row left at its defaults matches
// only the number 0, and one with MinLevel above MaxLevel matches nothing.
class ClassReward : public Definition {
public:
    int MinLevel = 0;
    int MaxLevel = 0;
    int Chest = 0;
    REFLECT_DERIVED(ClassReward, Definition, "Definitions.ClassReward", FIELD(MinLevel), FIELD(MaxLevel),
                    FIELD(Chest))
};

class Class : public Definition {
public:
    std::string Key;
    std::string Name;
    int Strength = 0;
    int Intelligence = 0;
    int Constitution = 0;
    int Health = 0;
    std::vector<Bonus> Bonuses;
    std::vector<ClassReward> ClassRewards;
    std::vector<std::string> AvalibleItemtypes;

    // The first class reward whose level range holds number.
    const ClassReward* RewardFor(int number) const;

    REFLECT_DERIVED(Class, Definition, "Definitions.Class", FIELD(Key), FIELD(Name), FIELD(Strength),
                    FIELD(Intelligence), FIELD(Constitution), FIELD(Health), FIELD(Bonuses), FIELD(ClassRewards),
                    FIELD(AvalibleItemtypes))
};

class Level : public Definition {
public:
    int Experience = 0;
    int Points = 0;
    REFLECT_DERIVED(Level, Definition, "Definitions.Level", FIELD(Experience), FIELD(Points))
};

class League : public Definition {
public:
    std::string Key;
    int Tier = 0;
    // The lowest glory that belongs to the league. DefinitionsHolder::LeagueFor keeps the last row
    // it finds at or below the given glory, so the rows must be stored by rising Glory: with 0,
    // 100 and 300, a glory of 150 gives the row of 100.
    int Glory = 0;
    std::string Name;
    REFLECT_DERIVED(League, Definition, "Definitions.League", FIELD(Key), FIELD(Tier), FIELD(Glory), FIELD(Name))
};

class ItemTypeForgeUpgrade : public Definition {
public:
    int Parent = 0;
    int Target = 0;  // 89: gold
    int Amount = 0;
    int Chance = 0;  // percent
    REFLECT_DERIVED(ItemTypeForgeUpgrade, Definition, "Definitions.ItemTypeForgeUpgrade", FIELD(Parent),
                    FIELD(Target), FIELD(Amount), FIELD(Chance))
};

// Overrides ItemType::Reward for a span of character levels, both ends included. Where spans
// overlap, ChestFor takes the later row, whereas Class::RewardFor takes the earlier one.
class ItemTypeLevelReward : public Definition {
public:
    int MinLevel = 0;
    int MaxLevel = 0;
    int Reward = 0;  // a Definitions::Chest ID
    REFLECT_DERIVED(ItemTypeLevelReward, Definition, "Definitions.ItemTypeLevelReward", FIELD(MinLevel),
                    FIELD(MaxLevel), FIELD(Reward))
};

class ItemType : public Definition {
public:
    // The same 89 that ItemTypeForgeUpgrade::Target carries for gold; the constant and the data
    // have to agree.
    static constexpr int Gold = 89;
    static constexpr int Crystals = 91;

    std::string Icon;
    std::string Background;
    std::string Itemtype;
    std::string Rarity;
    std::string Skin;
    // GetTier turns only 1 to 12 into text, so the default 0 shows as an empty string.
    int Tier = 0;
    int Level = 0;
    int StackSize = 0;
    bool FreeBuy = false;
    int CrystalCost = 0;
    int Sorting = 0;
    // The fallback of ChestFor, returned for a level that no entry of Rewards covers; left at 0,
    // the answer is then 0.
    int Reward = 0;
    std::vector<ItemTypeLevelReward> Rewards;
    int WarlockMorph = 0;
    int SynthesisCost = 0;
    int SellingPrice = 0;
    int Strength = 0;
    int Intelligence = 0;
    int Constitution = 0;
    bool RandomEnhancement = false;
    int MinEnhancement = 0;
    int MaxEnhancement = 0;
    std::vector<int> Slots;
    std::vector<int> PossibleBonuses;
    int Skill = 0;
    int SkillLevel = 0;
    bool ForgeUpgradable = false;
    int ForgeUpgradeCost = 0;
    int Catalyst = 0;
    // The order matters, because ForgeOutcome adds up the chances from the front. With chances 30
    // and 50, a roll of 20 stops at the first, 60 at the second, and 90 lies past the sum of 80
    // and gives null.
    std::vector<ItemTypeForgeUpgrade> ForgeUpgrade;

    std::string Name() const;
    std::string Description() const;
    std::string ShortDescription() const;

    // "1" to "12"; empty for any other tier.
    std::string GetTier() const;
    // The chest a chest item opens at a character level: the last matching
    // level reward, otherwise Reward.
    int ChestFor(int characterLevel) const;
    // The forge outcome for a roll in 0..99: the first at which the running
    // sum of chances reaches the roll; null past the end.
    const ItemTypeForgeUpgrade* ForgeOutcome(int roll) const;

    REFLECT_DERIVED(ItemType, Definition, "Definitions.ItemType", FIELD(Icon), FIELD(Background), FIELD(Itemtype),
                    FIELD(Rarity), FIELD(Skin), FIELD(Tier), FIELD(Level), FIELD(StackSize), FIELD(FreeBuy),
                    FIELD(CrystalCost), FIELD(Sorting), FIELD(Reward), FIELD(Rewards), FIELD(WarlockMorph),
                    FIELD(SynthesisCost), FIELD(SellingPrice), FIELD(Strength), FIELD(Intelligence),
                    FIELD(Constitution), FIELD(RandomEnhancement), FIELD(MinEnhancement), FIELD(MaxEnhancement),
                    FIELD(Slots), FIELD(PossibleBonuses), FIELD(Skill), FIELD(SkillLevel), FIELD(ForgeUpgradable),
                    FIELD(ForgeUpgradeCost), FIELD(Catalyst), FIELD(ForgeUpgrade))
};

class Slot : public Definition {
public:
    int Position = 0;
    std::string Name;
    // Names the attribute by its code, whereas Bonus::Attribute holds a definition ID;
    // DefinitionsHolder::AttributeFor leads from a code to the record. The default is a real
    // attribute, not None, so a slot left unset still points at one.
    AttributeCode Capability = AttributeCode::StrengthCoefficient;
    int Level = 0;
    std::string Hint;
    bool IsBattleSlot = false;
    REFLECT_DERIVED(Slot, Definition, "Definitions.Slot", FIELD(Position), FIELD(Name), FIELD(Capability),
                    FIELD(Level), FIELD(Hint), FIELD(IsBattleSlot))
};

class Shank : public Definition {
public:
    // The level a step leads to, not the one it starts from: DefinitionsHolder::ShankFor(4) looks
    // for the row with Level 5.
    int Level = 0;
    float Chance = 0;
    REFLECT_DERIVED(Shank, Definition, "Definitions.Shank", FIELD(Level), FIELD(Chance))
};

// The chances are fractions compared directly with r, so a quarter is 0.25 here, while
// ItemTypeForgeUpgrade::Chance would hold 25. The Up fields serve a success and the Down fields a
// failure, with the digit 0 standing for a move of one.
class ShankChances : public Definition {
public:
    float ChanceUp0 = 0, ChanceUp1 = 0, ChanceUp2 = 0;
    float ChanceDown0 = 0, ChanceDown1 = 0, ChanceDown2 = 0;

    // How far an enchantment moves for the second roll r in 0..1: +1 to +3
    // on success, -1 to -3 on failure.
    int Step(bool success, float r) const;

    REFLECT_DERIVED(ShankChances, Definition, "Definitions.ShankChances", FIELD(ChanceUp0), FIELD(ChanceUp1),
                    FIELD(ChanceUp2), FIELD(ChanceDown0), FIELD(ChanceDown1), FIELD(ChanceDown2))
};

// Not what ItemType::Reward refers to: that number is a Chest ID, and the chest reaches these rows
// through the Items of its drop categories.
class Reward : public Definition {
public:
    int Item = 0;
    int MinAmount = 0;
    int MaxAmount = 0;
    int MinEnhance = 0;
    int MaxEnhance = 0;  // exclusive; 0 or less: no enhancement
    REFLECT_DERIVED(Reward, Definition, "Definitions.Reward", FIELD(Item), FIELD(MinAmount), FIELD(MaxAmount),
                    FIELD(MinEnhance), FIELD(MaxEnhance))
};

class DropCategory : public Definition {
public:
    // A fraction, so 0.25 takes 25 lots. Each category is rounded up by itself, so the lots of a
    // chest can add up to more than 100: three at 0.333 take 34 each, 102 together.
    float Chance = 0;
    int ArenaChest = 0;
    std::vector<Reward> Items;
    std::string Rarity;

    // The lots the category takes in a draw: ceil(Chance x 100).
    int Lots() const;

    REFLECT_DERIVED(DropCategory, Definition, "Definitions.DropCategory", FIELD(Chance), FIELD(ArenaChest),
                    FIELD(Items), FIELD(Rarity))
};

class Chest : public Definition {
public:
    int Min_Reward = 0;
    int Max_Reward = 0;
    // The type is written with its namespace because the field has the same name; unqualified, the
    // name would change its meaning inside the class.
    std::vector<Definitions::DropCategory> DropCategory;
    REFLECT_DERIVED(Chest, Definition, "Definitions.Chest", FIELD(Min_Reward), FIELD(Max_Reward),
                    FIELD(DropCategory))
};

class Statistic : public Definition {
public:
    std::string Key;
    int StartValue = 0;
    REFLECT_DERIVED(Statistic, Definition, "Definitions.Statistic", FIELD(Key), FIELD(StartValue))
};

// DefinitionsList::Get compares the ID of the Definition base, which this class hides with its
// own, so an achievement has to be found with Find and a predicate on ID.
class Achievement : public Definition {
public:
    std::int32_t ID = 0;  // its own, in place of the inherited one
    std::string Icon;
    int Level = 0;
    AchievementType Type = AchievementType::battle;
    std::string Parameter;
    bool isHidden = false;

    std::string Name() const;
    std::string Description() const;

    REFLECT_DERIVED(Achievement, Definition, "Definitions.Achievement", FIELD(ID), FIELD(Icon), FIELD(Level),
                    FIELD(Type), FIELD(Parameter), FIELD(isHidden))
};

class AchievementLevel : public Definition {
public:
    int Achievement = 0;
    int Level = 0;
    int StatAmount = 0;
    int Reward1 = 0, Amount1 = 0, Reward2 = 0, Amount2 = 0;
    REFLECT_DERIVED(AchievementLevel, Definition, "Definitions.AchievementLevel", FIELD(Achievement), FIELD(Level),
                    FIELD(StatAmount), FIELD(Reward1), FIELD(Amount1), FIELD(Reward2), FIELD(Amount2))
};

// Carries two IDs, as Achievement does: code that holds a Building reads the one declared here,
// code that holds a Definition reference reads the inherited one.
class Building : public Definition {
public:
    std::int32_t ID = 0;  // its own
    std::string Name;
    std::string Image;
    std::string Description;
    int LevelOpen = 0;
    REFLECT_DERIVED(Building, Definition, "Definitions.Building", FIELD(ID), FIELD(Name), FIELD(Image),
                    FIELD(Description), FIELD(LevelOpen))
};

class Config : public Definition {
public:
    std::string Code;
    // Kept as a decimal, but both accessors go through double, so a fraction such as 0.1 is no
    // longer exact once read. The row does not say which accessor fits; the caller has to know.
    Sys::Decimal Value;

    int Int() const;  // truncated toward zero
    float Float() const;

    REFLECT_DERIVED(Config, Definition, "Definitions.Config", FIELD(Code), FIELD(Value))
};

}  // namespace Definitions

#pragma once
// The whole game-data document: one flag, fifty lists and the enchantment
// chances, read-only once loaded. Reached through App::Definitions().

#include "persistence/definitions/battles.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/lang.h"
#include "persistence/definitions/shop.h"
#include "persistence/definitions/world.h"

#include <functional>
#include <string>

namespace Models {

class DefinitionsHolder {
public:
    bool Loading = false;
    DefinitionsList<Definitions::Attribute> Attributes;
    DefinitionsList<Definitions::Level> Levels;
    DefinitionsList<Definitions::League> Leagues;
    DefinitionsList<Definitions::Class> Classes;
    DefinitionsList<Definitions::Chest> Rewards;
    DefinitionsList<Definitions::Config> Configs;
    DefinitionsList<Definitions::Effect> Effects;
    DefinitionsList<Definitions::Gift> Gifts;
    DefinitionsList<Definitions::SkillLevels> SkillLevels;
    DefinitionsList<Definitions::RatingReward> RatingRewards;
    DefinitionsList<Definitions::Skill> Skills;
    DefinitionsList<Definitions::Trigger> Triggers;
    DefinitionsList<Definitions::TriggerTarget> TriggerTargets;
    DefinitionsList<Definitions::ItemType> ItemTypes;
    DefinitionsList<Definitions::Bonus> Bonuses;
    DefinitionsList<Definitions::Slot> Slots;
    DefinitionsList<Definitions::Battleconfig> Battleconfig;
    DefinitionsList<Definitions::Lang> Lang;
    DefinitionsList<Definitions::Shank> Shanks;
    Definitions::ShankChances ShankChances;
    DefinitionsList<Definitions::Quest> MapQuests;
    DefinitionsList<Definitions::SkillArea> SkillAreas;
    DefinitionsList<Definitions::Dialogue> Dialogs;
    DefinitionsList<Definitions::NPC> Npc;
    DefinitionsList<Definitions::RoomEffect> MapLevelEffects;
    DefinitionsList<Definitions::SkillLevels> MapLevelEffectLevels;
    DefinitionsList<Definitions::QuestCategory> MapQuestsCategories;
    DefinitionsList<Definitions::MapLocation> MapLocations;
    DefinitionsList<Definitions::OpeningLocation> MapOpeningLocations;
    DefinitionsList<Definitions::Room> MapRooms;
    DefinitionsList<Definitions::MapLevel> MapLevels;
    DefinitionsList<Definitions::Wave> MapWaves;
    DefinitionsList<Definitions::Monster> MapMonsters;
    DefinitionsList<Definitions::MonsterSkill> MapMonsterSkills;
    DefinitionsList<Definitions::SkillLevels> MapMonsterSkillLevels;
    DefinitionsList<Definitions::RoomTransitions> MapRoomTransitions;
    DefinitionsList<Definitions::MapLevelGoal> MapLevelsGoals;
    DefinitionsList<Definitions::RoomObject> MapRoomObjects;
    DefinitionsList<Definitions::MapCharacter> MapChapter;
    DefinitionsList<Definitions::MapCheckoutAtlas> MapCheckoutAtlases;
    DefinitionsList<Definitions::Achievement> Achievements;
    DefinitionsList<Definitions::AchievementLevel> AchievementLevels;
    DefinitionsList<Definitions::Statistic> Statistics;
    DefinitionsList<Definitions::BattleTrigger> BattleTriggers;
    DefinitionsList<Definitions::VipCategory> VipCategories;
    DefinitionsList<Definitions::VipProperty> VipProperties;
    DefinitionsList<Definitions::VipProduct> VipProducts;
    DefinitionsList<Definitions::Promo> Promo;
    DefinitionsList<Definitions::PromoItem> PromoItems;
    DefinitionsList<Definitions::Building> Buildings;
    DefinitionsList<Definitions::GloryLevels> GloryLevels;

    // ---- rules shared by the readers of the document ----

    // The first text record with this key (exact), or null.
    const Definitions::Lang* FindLang(const std::string& key) const;
    // The first attribute definition of a code, or null.
    const Definitions::Attribute* AttributeFor(Definitions::AttributeCode code) const;
    // The code that a Characteristic (an attribute definition ID) scales
    // with; None for 0 or an ID no definition has.
    Definitions::AttributeCode CharacteristicOf(int characteristic) const;
    // The first effect of that ID, or null; the first of that UID (ordinal).
    const Definitions::Effect* EffectOf(int effectId) const { return Effects.Get(effectId); }
    const Definitions::Effect* EffectByUID(const std::string& uid) const;

    // Values at a level: a player skill falls back on its own values, a
    // monster skill and a room effect on zeros.
    Definitions::LevelValues SkillValues(const Definitions::Skill& skill, int level) const;
    Definitions::LevelValues MonsterSkillValues(const Definitions::MonsterSkill& skill, int level) const;
    Definitions::LevelValues RoomEffectValues(const Definitions::RoomEffect& effect, int level) const;
    // The highest level among the skill's rows; 0 without rows.
    int SkillMaxLevel(int skillId) const;
    // When a prerequisite names an existing skill, at least one named
    // existing skill must have reached its level; levelOf gives a learnt
    // skill's level (0 when not learnt).
    bool PrerequisitesMet(const Definitions::Skill& skill, const std::function<int(int skillId)>& levelOf) const;

    // The league of a glory: the last whose Glory is at most it; null below
    // the first.
    const Definitions::League* LeagueFor(int glory) const;
    // The enchantment step from level: the first leading to level + 1, else
    // the last row; null without rows.
    const Definitions::Shank* ShankFor(int level) const;
    // The first gift whose level range holds the level.
    const Definitions::Gift* GiftFor(int level) const;
    // A VIP category is open when every property (found by its own ID)
    // holds; a missing property never holds. statistic(key) gives the value.
    bool IsCategoryOpen(const Definitions::VipCategory& category,
                        const std::function<int(const std::string&)>& statistic) const;

    REFLECT(DefinitionsHolder, "Models.DefinitionsHolder", FIELD(Loading), FIELD(Attributes), FIELD(Levels),
            FIELD(Leagues), FIELD(Classes), FIELD(Rewards), FIELD(Configs), FIELD(Effects), FIELD(Gifts),
            FIELD(SkillLevels), FIELD(RatingRewards), FIELD(Skills), FIELD(Triggers), FIELD(TriggerTargets),
            FIELD(ItemTypes), FIELD(Bonuses), FIELD(Slots), FIELD(Battleconfig), FIELD(Lang), FIELD(Shanks),
            FIELD(ShankChances), FIELD(MapQuests), FIELD(SkillAreas), FIELD(Dialogs), FIELD(Npc),
            FIELD(MapLevelEffects), FIELD(MapLevelEffectLevels), FIELD(MapQuestsCategories), FIELD(MapLocations),
            FIELD(MapOpeningLocations), FIELD(MapRooms), FIELD(MapLevels), FIELD(MapWaves), FIELD(MapMonsters),
            FIELD(MapMonsterSkills), FIELD(MapMonsterSkillLevels), FIELD(MapRoomTransitions),
            FIELD(MapLevelsGoals), FIELD(MapRoomObjects), FIELD(MapChapter), FIELD(MapCheckoutAtlases),
            FIELD(Achievements), FIELD(AchievementLevels), FIELD(Statistics), FIELD(BattleTriggers),
            FIELD(VipCategories), FIELD(VipProperties), FIELD(VipProducts), FIELD(Promo), FIELD(PromoItems),
            FIELD(Buildings), FIELD(GloryLevels))
};

}  // namespace Models

// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "persistence/definitions/battles.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/definition.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/lang.h"
#include "persistence/definitions/shop.h"
#include "persistence/definitions/world.h"

// persistence/definitions/battles.h
REFLECT_DEFINE(Definitions::SkillChange)
REFLECT_DEFINE(Definitions::SkillTrigger)
REFLECT_DEFINE(Definitions::Skill)
REFLECT_DEFINE(Definitions::SkillLevels)
REFLECT_DEFINE(Definitions::Trigger)
REFLECT_DEFINE(Definitions::TriggerTarget)
REFLECT_DEFINE(Definitions::Effect)
REFLECT_DEFINE(Definitions::SkillArea)
REFLECT_DEFINE(Definitions::Element)
REFLECT_DEFINE(Definitions::DamageType)
REFLECT_DEFINE(Definitions::Targets)
REFLECT_DEFINE(Models::SpawnPoint)
REFLECT_DEFINE(Definitions::Battleconfig)

// persistence/definitions/characters.h
REFLECT_DEFINE(Definitions::Attribute)
REFLECT_DEFINE(Definitions::Bonus)
REFLECT_DEFINE(Definitions::ClassReward)
REFLECT_DEFINE(Definitions::Class)
REFLECT_DEFINE(Definitions::Level)
REFLECT_DEFINE(Definitions::League)
REFLECT_DEFINE(Definitions::ItemTypeForgeUpgrade)
REFLECT_DEFINE(Definitions::ItemTypeLevelReward)
REFLECT_DEFINE(Definitions::ItemType)
REFLECT_DEFINE(Definitions::Slot)
REFLECT_DEFINE(Definitions::Shank)
REFLECT_DEFINE(Definitions::ShankChances)
REFLECT_DEFINE(Definitions::Reward)
REFLECT_DEFINE(Definitions::DropCategory)
REFLECT_DEFINE(Definitions::Chest)
REFLECT_DEFINE(Definitions::Statistic)
REFLECT_DEFINE(Definitions::Achievement)
REFLECT_DEFINE(Definitions::AchievementLevel)
REFLECT_DEFINE(Definitions::Building)
REFLECT_DEFINE(Definitions::Config)

// persistence/definitions/definition.h
REFLECT_DEFINE(Definitions::Definition)

// persistence/definitions/definitions_holder.h
REFLECT_DEFINE(Models::DefinitionsHolder)

// persistence/definitions/lang.h
REFLECT_DEFINE(Definitions::Lang)

// persistence/definitions/shop.h
REFLECT_DEFINE(Definitions::GiftTierReward)
REFLECT_DEFINE(Definitions::GiftTier)
REFLECT_DEFINE(Definitions::Gift)
REFLECT_DEFINE(Definitions::VipCategory)
REFLECT_DEFINE(Definitions::VipProperty)
REFLECT_DEFINE(Definitions::VipProduct)
REFLECT_DEFINE(Definitions::PromoCondition)
REFLECT_DEFINE(Definitions::Promo)
REFLECT_DEFINE(Definitions::PromoItem)
REFLECT_DEFINE(Definitions::RatingRange)
REFLECT_DEFINE(Definitions::RatingReward)
REFLECT_DEFINE(Definitions::GloryLevels)

// persistence/definitions/world.h
REFLECT_DEFINE(Definitions::MapLocation)
REFLECT_DEFINE(Definitions::OpeningLocation)
REFLECT_DEFINE(Definitions::Quest)
REFLECT_DEFINE(Definitions::QuestCategory)
REFLECT_DEFINE(Definitions::MapCharacter)
REFLECT_DEFINE(Definitions::MapCheckoutAtlas)
REFLECT_DEFINE(Definitions::NPC)
REFLECT_DEFINE(Definitions::Dialogue)
REFLECT_DEFINE(Definitions::MapLevel)
REFLECT_DEFINE(Definitions::MapLevelGoal)
REFLECT_DEFINE(Definitions::RoomTransitions)
REFLECT_DEFINE(Definitions::WaveOrder)
REFLECT_DEFINE(Definitions::Room)
REFLECT_DEFINE(Definitions::Wave)
REFLECT_DEFINE(Definitions::RoomEffect)
REFLECT_DEFINE(Definitions::RoomObject)
REFLECT_DEFINE(Definitions::BattleTrigger)
REFLECT_DEFINE(Definitions::MonsterAttribute)
REFLECT_DEFINE(Definitions::Monster)
REFLECT_DEFINE(Definitions::MonsterSkill)

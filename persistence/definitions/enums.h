/*
 * Declares the closed sets of codes that game data, battles and PvE levels use. Every REFLECT_ENUM
 * takes an underlying type, a registered name and the enumerators, and the result can be walked at
 * run time: the validator loops over ReflectEnum(...).values and turns numbers back into text with
 * NameOf. The spelling of an enumerator is therefore visible outside the code as well as its
 * number. No enumerator is given a number here, so its place in the list decides it, and a new one
 * belongs at the end.
 */
#pragma once
// The enumerations the game data shares with the battle, character and PvE
// code. Numbers and widths travel in the document and in messages, so every
// value keeps its number.

#include "platform/reflect/reflect.h"

#include <cstdint>

namespace Definitions {

// Adding an enumerator has a cost in data: the validator asks for a definition in Attributes for
// each name here, None included. The names also serve as picture names of equipment slots. Entries
// such as _strength and Strength are two separate codes, not two spellings of one.
REFLECT_ENUM(AttributeCode, std::uint8_t, "Definitions.AttributeCode",
             StrengthCoefficient, None, Name, Level, Points, Experience, Power, FromItems, Victories, Glory,
             WinsToday, SeasonVictories, _strength, Strength, _intelligence, Intelligence, _constitution,
             Constitution, WeaponCritChance, MagicCritChance, MagicCritPower, WeaponCritPower, PhysicalResistance,
             MagicResistance, PhysicalAmplify, MagicAmplify, HealAmplify, BlockChance, BlockPower, MagicDodge,
             PhysicalDodge, Health, Thorns, DarkDamageAmplify, HolyDamageAmplify, FrostDamageAmplify,
             FireDamageAmplify, SelfHealAmplify, HolyDamageResistance, DarkDamageResistance, FireDamageResistance,
             FrostDamageResistance, FrontBlock, AllBlock, FatMonster, Reverse, Immortal, DecayMask, Ignored, Chrono,
             Lamp, Gender, FaceType, FaceColor, HairColor, HairType, Tatoo, BeardType, Right_Hand, Left_Hand, Boots,
             Legs, Chest, Gloves, Trophy, NonBattle, Neck, WeaponShank, WeaponShankType, Pattern_miracle, Scaling,
             dophealth, Fix)

REFLECT_ENUM(CombatAttributeCode, std::int16_t, "Definitions.CombatAttributeCode",
             Damage, Shield, AddDamageForStunned, AddBackstabDamage, AddDamageForMoreThan50pp, DamageWhileBleeding,
             BladeOfInquisitorValue, BladeOfInquisitorDuration, BloodsuckerPassive, HeraldOfLightPassive,
             BloodyContractValue, HeartOfLightValue, AddDamageWhileCrushingGush, AddHealingShieldValue,
             LifestealValue, BrutalGripValue, BrutalGripDuration, AddSpearmanDamageBonus, ShadowBladeDamageBonus,
             AddJailerBoneCageExplosionDamage, AddSadizmDamageBonus, AddMosquitoDmg, WeaponsDarknessChance,
             WeaponsDarknessValue, WeaponsDarknessDuration, FixedBonusHeal, FreezeEffectBonusDuration,
             FreezeEffectPenaltyDuration)

REFLECT_ENUM(DamageCode, std::uint8_t, "Definitions.DamageCode", None, Physical, Magical)

REFLECT_ENUM(ElementCode, std::uint8_t, "Definitions.ElementCode", None, Dark, Fire, Frost, Light)

REFLECT_ENUM(TargetCode, std::uint8_t, "Definitions.TargetCode", Enemies, Friends, Instantly, Self, Point)

REFLECT_ENUM(SkillUsersCode, std::int32_t, "Definitions.SkillUsersCode", AllyPlayers, AllyBots, Leader, Enemies)

}  // namespace Definitions

// From here on the enums stand in the global namespace and are registered without the
// "Definitions." prefix, which is why the validator writes ::BattleTriggerType.
REFLECT_ENUM(AchievementType, std::uint8_t, "AchievementType", battle, peaceful, epic)

REFLECT_ENUM(BattleTriggerType, std::uint8_t, "BattleTriggerType",
             unit_in_default_position, room_effect_level, room_cleared, player_on_start_point, player_used_effect_n,
             player_used_ability_n, player_hp_lte, player_enter_room, monster_hp_lte, monster_enter_room,
             dialogue_ended, object_use_all)

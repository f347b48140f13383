#pragma once
// The rows of the table of outcomes: for each behaviour UID, the set-up of
// its battle and the outcomes that prove it acted. Amounts come from the
// carrier's values and the author's attributes, as the behaviour reads them.

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/tags.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OutcomeTable {

// Whose state a check reads: the knight who uses the carrier, the first
// enemy bot it aims at, the first allied bot, the second and third enemy
// bots, or any of the three enemies.
enum class Who : std::uint8_t { Author, Target, Ally, OtherEnemy, ThirdEnemy, AnyEnemy };

enum class What : std::uint8_t {
    Hurt,
    Healed,
    Shielded,
    Stunned,
    Immobile,
    Immortal,
    Caged,
    Ignored,
    Dead,
    Tagged,
    Attribute,
    Combat,
    Moved,
    Slowed,
    Hastened,
    Field,
    Summoned,
    Message,
    Untouched,
    StrikeGrew
};

// Set-up bits of a row.
enum Setup : unsigned {
    None = 0,
    Near = 1,                // the enemy stands 1.5 units in front of the author
    Wounded = 2,             // the author has lost half its health
    AllyWounded = 4,         // so has the first allied bot
    Strikes = 8,             // the author strikes the enemy with a base hit after 1 s
    Struck = 16,             // the author is struck down to a tenth of its health after 1 s
    Killed = 32,             // the author takes twice its health after 1 s
    TargetBleeding = 64,     // the enemy bleeds before the use
    TargetStunned = 128,     // the enemy is stunned before the use
    OnAlly = 256,            // the carrier is used on the first allied bot
    Behind = 512,            // the enemy turns its back on the author
    ShieldedFirst = 1024,    // the author holds a shield of 50 before the use
    BuildsTurret = 2048,     // the author builds the room's turret first
    UsedConsumables = 4096,  // the author used two consumables just now, after 0.5 s
    Attacked = 8192,         // the enemy strikes the author with a base hit after 1 s
};
constexpr Setup operator|(Setup a, Setup b) { return static_cast<Setup>(static_cast<unsigned>(a) | b); }

struct Context {
    std::shared_ptr<Entites::Unit> author, target;
    std::shared_ptr<Entites::IUsable> usable;
};

using Amount = std::int32_t (*)(const Context&);

struct Check {
    What what;
    Who who = Who::Author;
    int code = 0;  // attribute, combat attribute, tag or field
    int sign = 1;  // for attributes: up or down
    Amount amount = nullptr;
    bool restored = false;  // for attributes: back at the end
    const char* message = "";
};

struct Row {
    std::string uid;
    Setup setup = None;
    std::vector<Check> checks;
    std::int32_t level = 1;
    // What the author strikes with under Strikes.
    std::string strikeWith = "BaseHitEffect";
};

inline const char* WhoName(Who w) {
    switch (w) {
        case Who::Author:
            return "the author";
        case Who::Target:
            return "the target";
        case Who::Ally:
            return "the ally";
        case Who::OtherEnemy:
            return "the other enemy";
        case Who::ThirdEnemy:
            return "the third enemy";
        case Who::AnyEnemy:
            return "an enemy";
    }
    return "";
}

inline std::string Describe(const Check& c, const Context& ctx) {
    static const char* names[] = {"hurt",
                                  "healed",
                                  "shielded",
                                  "stunned",
                                  "immobilized",
                                  "immortal",
                                  "caged",
                                  "ignored",
                                  "dead",
                                  "tagged",
                                  "attribute",
                                  "combat attribute",
                                  "moved",
                                  "slowed",
                                  "hastened",
                                  "field",
                                  "a unit summoned",
                                  "a message",
                                  "untouched",
                                  "the strike's value grown"};
    std::string s = fmt::format("{} {}", WhoName(c.who), names[static_cast<int>(c.what)]);
    if (c.what == What::Tagged || c.what == What::Attribute || c.what == What::Combat || c.what == What::Field)
        s += fmt::format(" {}", c.code);
    if (c.what == What::Attribute) s += c.sign > 0 ? " up" : " down";
    if (c.amount && ctx.author) s += fmt::format(" by {}", c.amount(ctx));
    if (c.restored) s += " and restored";
    if (c.what == What::Message) s += fmt::format(" {}", c.message);
    return s;
}

// Check builders.
inline Check Hurt(Who w, Amount a = nullptr) { return {What::Hurt, w, 0, 1, a}; }
inline Check Healed(Who w, Amount a = nullptr) { return {What::Healed, w, 0, 1, a}; }
inline Check Shielded(Who w, Amount a = nullptr) { return {What::Shielded, w, 0, 1, a}; }
inline Check Stunned(Who w) { return {What::Stunned, w}; }
inline Check Immobile(Who w) { return {What::Immobile, w}; }
inline Check Immortal(Who w) { return {What::Immortal, w}; }
inline Check Caged(Who w) { return {What::Caged, w}; }
inline Check Ignored(Who w) { return {What::Ignored, w}; }
inline Check Dead(Who w) { return {What::Dead, w}; }
inline Check Moved(Who w) { return {What::Moved, w}; }
inline Check Slowed(Who w) { return {What::Slowed, w}; }
inline Check Hastened(Who w) { return {What::Hastened, w}; }
inline Check Summoned() { return {What::Summoned}; }
inline Check Untouched(Who w) { return {What::Untouched, w}; }
inline Check StrikeGrew() { return {What::StrikeGrew}; }
inline Check Message(const char* name) { return {What::Message, Who::Author, 0, 1, nullptr, false, name}; }
inline Check Tagged(Who w, Models::Tags t) { return {What::Tagged, w, static_cast<int>(t)}; }
inline Check Raised(Who w, Definitions::AttributeCode c, Amount a = nullptr, bool restored = true) {
    return {What::Attribute, w, static_cast<int>(c), 1, a, restored};
}
inline Check Lowered(Who w, Definitions::AttributeCode c, Amount a = nullptr, bool restored = true) {
    return {What::Attribute, w, static_cast<int>(c), -1, a, restored};
}
inline Check Combat(Who w, Definitions::CombatAttributeCode c, Amount a = nullptr) {
    return {What::Combat, w, static_cast<int>(c), 1, a};
}
// Fields of the unit: 0 extra experience, 1 extra reward, 2 the one-second
// control, 3 the damage it takes amplified, 4 the heal it gets cut, 5 the
// consumables used in a row.
inline Check Field(Who w, int field, Amount a = nullptr) { return {What::Field, w, field, 1, a}; }

// Amounts.
inline std::int32_t Value(const Context& c) { return c.usable->Value; }
inline std::int32_t SecondValue(const Context& c) { return c.usable->SecondValue; }
// Value percent of the author's characteristic, rounded up in single precision.
inline std::int32_t ShareOfValue(const Context& c) {
    const float share = static_cast<float>(c.usable->Value) / 100.0f *
                        static_cast<float>(c.author->Attribute(c.usable->Characteristic));
    return static_cast<std::int32_t>(std::ceil(share));
}
inline std::int32_t ShareOfSecondValue(const Context& c) {
    const float share = static_cast<float>(c.usable->SecondValue) / 100.0f *
                        static_cast<float>(c.author->Attribute(c.usable->Characteristic));
    return static_cast<std::int32_t>(std::ceil(share));
}
inline std::int32_t ShareOfValueLess1(const Context& c) { return ShareOfValue(c) - 1; }
inline std::int32_t ValueTimesShare(const Context& c) {
    return c.usable->Value * c.author->Attribute(c.usable->Characteristic) / 100;
}
// Value percent of the characteristic rounded up in whole arithmetic.
inline std::int32_t CeilValueTimesShare(const Context& c) {
    return (c.usable->Value * c.author->Attribute(c.usable->Characteristic) + 99) / 100;
}
inline std::int32_t One(const Context&) { return 1; }
inline std::int32_t DurationUp(const Context& c) { return static_cast<std::int32_t>(std::ceil(c.usable->Duration)); }

using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;
using T = Models::Tags;

inline const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // Damage over time: the first tick at once, a mark while it lasts.
        {"BleedingEffect", Wounded, {Hurt(Who::Target), Tagged(Who::Target, T::Bleeding)}},
        {"BurningEffect", Wounded, {Hurt(Who::Target), Tagged(Who::Target, T::Burning)}},
        // The swarm's later ticks are left to its own tests: the sting and the healing cut show here.
        {"SwarmEffect", Wounded, {Hurt(Who::Target), Lowered(Who::Target, A::SelfHealAmplify, SecondValue, false)}},
        {"MosquitoesSwarmEffect", Wounded, {Hurt(Who::Target), Lowered(Who::Target, A::SelfHealAmplify)}},
        {"PoisonFogEffect", Wounded, {Hurt(Who::Target)}},
        {"BurningArenaEffect", Wounded, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        // Attribute modifiers: the change by Value while they last, taken back at the end.
        {"IncreasePhysDamageEffect", None, {Raised(Who::Author, A::PhysicalAmplify, Value)}},
        {"DecreasePhysDamageEffect", None, {Lowered(Who::Target, A::PhysicalAmplify, Value)}},
        {"IncreaseMagDamageEffect", None, {Raised(Who::Author, A::MagicAmplify, Value)}},
        {"DecreaseMagDamageEffect", None, {Lowered(Who::Target, A::MagicAmplify, Value)}},
        {"IncreasePhysResistEffect", None, {Raised(Who::Author, A::PhysicalResistance, Value)}},
        {"DecreasePhysResistEffect", None, {Lowered(Who::Target, A::PhysicalResistance, Value)}},
        {"IncreaseMagResistEffect", None, {Raised(Who::Author, A::MagicResistance, Value)}},
        {"DecreaseMagResistEffect", None, {Lowered(Who::Target, A::MagicResistance, Value)}},
        {"IncreaseFireDamageEffect", None, {Raised(Who::Author, A::FireDamageAmplify, Value)}},
        {"DecreaseFireDamageEffect", None, {Lowered(Who::Target, A::FireDamageAmplify, Value)}},
        {"IncreaseFrostDamageEffect", None, {Raised(Who::Author, A::FrostDamageAmplify, Value)}},
        {"DecreaseFrostDamageEffect", None, {Lowered(Who::Target, A::FrostDamageAmplify, Value)}},
        {"IncreaseHolyDamageEffect", None, {Raised(Who::Author, A::HolyDamageAmplify, Value)}},
        {"DecreaseHolyDamageEffect", None, {Lowered(Who::Target, A::HolyDamageAmplify, Value)}},
        {"IncreaseDarkDamageEffect", None, {Raised(Who::Author, A::DarkDamageAmplify, Value)}},
        {"DecreaseDarkDamageEffect", None, {Lowered(Who::Target, A::DarkDamageAmplify, Value)}},
        {"IncreaseFireResistanceEffect", None, {Raised(Who::Author, A::FireDamageResistance, Value)}},
        {"DecreaseFireResistanceEffect", None, {Lowered(Who::Target, A::FireDamageResistance, Value)}},
        {"IncreaseFrostResistanceEffect", None, {Raised(Who::Author, A::FrostDamageResistance, Value)}},
        {"DecreaseFrostResistanceEffect", None, {Lowered(Who::Target, A::FrostDamageResistance, Value)}},
        {"IncreaseHolyResistanceEffect", None, {Raised(Who::Author, A::HolyDamageResistance, Value)}},
        {"DecreaseHolyResistanceEffect", None, {Lowered(Who::Target, A::HolyDamageResistance, Value)}},
        {"IncreaseDarkResistanceEffect", None, {Raised(Who::Author, A::DarkDamageResistance, Value)}},
        {"DecreaseDarkResistanceEffect", None, {Lowered(Who::Target, A::DarkDamageResistance, Value)}},
        {"CurseEffect",
         None,
         {Lowered(Who::Target, A::PhysicalResistance, Value), Lowered(Who::Target, A::MagicResistance, Value),
          Tagged(Who::Target, T::Cursed)}},
        {"BlessingEffect",
         None,
         {Raised(Who::Author, A::PhysicalResistance, Value), Raised(Who::Author, A::MagicResistance, Value),
          Tagged(Who::Author, T::Blessed)}},
        // The boost's restore is left to its own tests: the raise shows here.
        {"IncreaseCharEffect",
         None,
         {Raised(Who::Author, A::Strength, nullptr, false), Raised(Who::Author, A::Constitution, nullptr, false)}},
        // Control and timed self-buffs.
        {"StunEffect", None, {Stunned(Who::Target), Tagged(Who::Target, T::Stunned)}},
        {"FreezingEffect", None, {Immobile(Who::Target), Slowed(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"ImmortalEffect", None, {Immortal(Who::Author)}},
        {"SpeedEffect", None, {Hastened(Who::Author)}},
        {"ReverseEffect", None, {Hastened(Who::Author), Raised(Who::Author, A::Reverse, One, false)}},
        {"GoingToShadowEffect", Near, {Moved(Who::Author), Lowered(Who::Target, A::PhysicalResistance)}},
        {"PreyEffect", Near, {Hurt(Who::Target), Raised(Who::Author, A::PhysicalAmplify, nullptr, false)}},
        // Passives that write a combat attribute of their author, by the data's share.
        {"LifestealEffect", None, {Combat(Who::Author, C::LifestealValue, ShareOfValue)}},
        {"KillerOfGiantsEffect", None, {Combat(Who::Author, C::AddDamageForMoreThan50pp, ShareOfValue)}},
        {"IgnoredEffect", None, {Ignored(Who::Author)}},
        {"DamageWhileBleeding", None, {Combat(Who::Author, C::DamageWhileBleeding, ShareOfValue)}},
        {"BrutalGripEffect",
         None,
         {Combat(Who::Author, C::BrutalGripValue, ShareOfValue),
          Combat(Who::Author, C::BrutalGripDuration, DurationUp)}},
        {"BladeOfInquisitorEffect",
         None,
         {Combat(Who::Author, C::BladeOfInquisitorValue),
          Combat(Who::Author, C::BladeOfInquisitorDuration, DurationUp)}},
        // The contract takes its toll when its author, unhurt, uses a usable.
        {"Bloody\u0421ontractEffect",
         Near | Strikes,
         {Combat(Who::Author, C::BloodyContractValue, ShareOfValue), Hurt(Who::Author)}},
        {"SteelWarriorEffect",
         None,
         {Raised(Who::Author, A::PhysicalResistance, ShareOfSecondValue, false),
          Raised(Who::Author, A::MagicResistance, ShareOfSecondValue, false),
          Lowered(Who::Author, A::HealAmplify, ShareOfValue, false)}},
        {"WeaponsDarknessEffect",
         None,
         {Combat(Who::Author, C::WeaponsDarknessChance, SecondValue), Combat(Who::Author, C::WeaponsDarknessValue),
          Combat(Who::Author, C::WeaponsDarknessDuration, DurationUp)}},
        {"SadizmEffect", None, {Combat(Who::Author, C::AddSadizmDamageBonus, ValueTimesShare)}},
        {"DeadlyShadowEffect",
         None,
         {Combat(Who::Author, C::AddBackstabDamage, ShareOfValue),
          Lowered(Who::Author, A::PhysicalResistance, SecondValue, false)}},
        {"OneSecondControlEffect", None, {Field(Who::Author, 2, One)}},
        {"FatMonsterEffect", None, {Raised(Who::Author, A::FatMonster, One, false)}},
        {"JailerEffect", None, {Combat(Who::Author, C::AddJailerBoneCageExplosionDamage, Value)}},
        {"MasterOfFliesEffect", None, {Combat(Who::Author, C::AddMosquitoDmg, Value)}},
        // Each use of the insect swarm makes the next one stronger.
        {"LordOfFliesEffect", Near | Strikes, {StrikeGrew()}, 1, "SwarmEffect"},
        {"CrushingGushEffect", None, {Combat(Who::Author, C::AddDamageWhileCrushingGush, Value)}},
        {"IncreaseExpEffect", None, {Field(Who::Author, 0, Value)}},
        {"IncreaseRewardEffect", None, {Field(Who::Author, 1, Value)}},
        {"OctopusBottle", None, {Combat(Who::Author, C::FixedBonusHeal, ShareOfValue)}},
        {"FrozenEmbrace",
         None,
         {Combat(Who::Author, C::FreezeEffectPenaltyDuration, Value),
          Combat(Who::Author, C::FreezeEffectBonusDuration, SecondValue)}},
        {"ChronometerEffect", None, {Raised(Who::Author, A::Chrono, Value, false)}},
        {"DecayMaskEffect", None, {Raised(Who::Author, A::DecayMask, Value, false)}},
        {"AuraDecayEffect", None, {Field(Who::Target, 4, Value), Field(Who::OtherEnemy, 4, Value)}},
        {"AuraPainEffect", None, {Field(Who::Target, 3, Value), Field(Who::OtherEnemy, 3, Value)}},
        {"SuppressionEffect", None, {Combat(Who::Author, C::AddDamageForStunned, ShareOfValueLess1)}},
        {"ProtectiveLampEffect", None, {Raised(Who::Author, A::Lamp, ShareOfValue, false)}},
        {"TowerDefEffect", None, {Field(Who::Target, 3, Value), Field(Who::ThirdEnemy, 3, Value)}},
        {"ShadowBladeEffect", None, {Combat(Who::Author, C::ShadowBladeDamageBonus, Value)}},
        // A behaviour that does nothing: the battle stays as it was.
        {"RoomSpikeEffect", None, {Untouched(Who::Author), Untouched(Who::Target)}},
        {"AnotherWorldEffect", None, {Message("ShowAreaEffectEvent")}},
        {"FireAreaEffect", None, {Message("ShowAreaEffectEvent")}},
        {"VisuallTir2Effect", None, {Message("ShowTierEvent")}},
        // Melee hits.
        {"BaseHitEffect", Near, {Hurt(Who::Target)}},
        {"RhinoRunEffect", Near, {Hurt(Who::Target)}},
        {"TeleportEffect", Near, {Hurt(Who::Target)}},
        {"RatBiteBleeding", Near, {Hurt(Who::Target), Tagged(Who::Target, T::Bleeding)}},
        {"ShieldPunchEffect", Near, {Hurt(Who::Target), Stunned(Who::Target), Tagged(Who::Target, T::Stunned)}},
        {"ProtectorSheildHitEffect", Near, {Hurt(Who::Target), Stunned(Who::Target)}},
        {"ShockOfDarknessEffect", Near, {Hurt(Who::Target)}},
        {"DoubleHitEffect", Near, {Hurt(Who::Target)}},
        {"DoubleHitEffect2", Near, {Hurt(Who::Target)}},
        {"DoubleStrikeWrathEffect", Near, {Hurt(Who::Target)}},
        {"LucasDoubleHitEffect", Near, {Hurt(Who::Target)}},
        {"HammerBlacksmithEffect", Near, {Hurt(Who::Target)}},
        // Wind-up strikes.
        {"CrabHitEffect", Near, {Hurt(Who::Target)}},
        {"RobotBiteEffect", Near, {Hurt(Who::Target)}},
        {"RobotSawingEffect", Near, {Hurt(Who::Target)}},
        {"WarriorSkeletonHitSwordsEffect", Near, {Hurt(Who::Target)}},
        {"BatVampireBiteEffect", Near | Wounded, {Hurt(Who::Target), Healed(Who::Author)}},
        {"BurnsSkinEffect", Near, {Hurt(Who::Target)}},
        {"FireFlashEffect", Near, {Hurt(Who::Target)}},
        {"FireWhipEffect", Near, {Hurt(Who::Target)}},
        {"KickThugEffect", Near, {Hurt(Who::Target)}},
        {"LanceHitEffect", Near, {Hurt(Who::Target)}},
        {"ProtectorLungeEffect", Near, {Hurt(Who::Target)}},
        {"QuickSpikeEffect", Near, {Hurt(Who::Target)}},
        // Grips: the victim held, hurt or drained.
        {"EviscerationEffect", Near, {Hurt(Who::Target), Stunned(Who::Target)}},
        {"EricEviscerationEffect", Near, {Hurt(Who::Target), Stunned(Who::Target)}},
        {"PhantomGripEffect", Near | Wounded, {Healed(Who::Author), Stunned(Who::Target)}},
        {"BloodyBansheeEviscerationEffect", Near, {Hurt(Who::Target), Stunned(Who::Target)}},
        // Leaps, pulls and shadow steps.
        {"AttractionEffect", Near, {Stunned(Who::Target), Moved(Who::Target)}},
        {"IceJumpEffect", Near, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"AlizeJumpEffect", Near, {Hurt(Who::Target)}},
        {"ShadowStrikeEffect", Near, {Moved(Who::Author), Hurt(Who::Target)}},
        // Strikes around the caster; the stance answers a blow.
        {"RoundAboutEffect", Near, {Hurt(Who::Target)}},
        {"AlizeHitEffect", Near, {Hurt(Who::Target)}},
        {"PowerOverwhelmingEffect", Near | Attacked, {Hurt(Who::Target)}},
        // Aimed projectiles.
        {"SpearOfLightEffect", None, {Hurt(Who::Target)}},
        {"LucasSpearOfLightEffect", None, {Hurt(Who::Target)}},
        {"SpearWrathEffect", None, {Hurt(Who::Target)}},
        {"SpearOfDarknessEffect", None, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"IceShotEffect", None, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"SimetraIceBowShotEffect", None, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"SimetraBowShotEffect", None, {Hurt(Who::Target)}},
        {"ArcherSkeletonShotEffect", None, {Hurt(Who::Target)}},
        {"CorsairMacedonianShootEffect", None, {Hurt(Who::Target)}},
        {"BallistaEffect", None, {Hurt(Who::Target)}},
        // Thrown projectiles.
        {"LightTwisterEffect", None, {Hurt(Who::Target), Stunned(Who::Target), Tagged(Who::Target, T::Stunned)}},
        {"MonsterLightTwisterEffect", None, {Hurt(Who::Target), Stunned(Who::Target), Tagged(Who::Target, T::Stunned)}},
        {"BansheeHitEffect", None, {Hurt(Who::Target)}},
        {"BatArrowDarknessEffect", None, {Hurt(Who::Target)}},
        {"SurikenEffect", None, {Hurt(Who::Target)}},
        {"ThrowBoomerangEffect", None, {Hurt(Who::Target)}},
        // The thrown consumable shows its item and deals nothing.
        {"ThrowItemEffect", None, {Message("ShowProjectileEvent"), Untouched(Who::Target)}},
        {"CheapShotEffect", None, {Hurt(Who::Target), Stunned(Who::Target), Tagged(Who::Target, T::Stunned)}},
        {"FireBatSpittleEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Burning)}},
        {"JungleMotherFireBreathEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Burning)}},
        {"EricThrowingDaggersEffect", None, {Hurt(Who::Target)}},
        {"RobotSawShotEffect", None, {Hurt(Who::Target)}},
        {"ThrowCoconutEffect", None, {Hurt(Who::Target)}},
        {"ThrowIceCoconutEffect", None, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"ThrowHarpoonEffect", None, {Hurt(Who::Target)}},
        // The trophy hardens its bearer once it has lost most of its health.
        {"HarpoonTrophyEffect",
         Struck,
         {Raised(Who::Author, A::PhysicalResistance, Value, false),
          Raised(Who::Author, A::MagicResistance, Value, false)}},
        // Area strikes, rains, bombs and grenades over the enemy half.
        {"RainOfArrowsEffect", None, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        {"SeaArrowSkyEffect", None, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        {"RiftOfLightEffect",
         None,
         {Hurt(Who::Target), Hurt(Who::OtherEnemy), Stunned(Who::Target), Moved(Who::Target)}},
        {"StunningBlacksmithEffect",
         None,
         {Hurt(Who::Target), Hurt(Who::OtherEnemy), Stunned(Who::Target), Stunned(Who::OtherEnemy)}},
        {"StunningRiftEffect",
         None,
         {Hurt(Who::Target), Hurt(Who::OtherEnemy), Stunned(Who::Target), Stunned(Who::OtherEnemy)}},
        {"FireRainEffect", None, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        {"FireBatRainEffect", None, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        {"SeaAngerEffect", None, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        {"AreaBleedingEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Bleeding)}},
        {"AreaBurningEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Burning)}},
        {"AreaFreezingEffect", None, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"MonsterAreaBleedingEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Bleeding)}},
        {"MonsterAreaBurningEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Burning)}},
        {"MonsterAreaFreezingEffect", None, {Hurt(Who::Target), Immobile(Who::Target), Tagged(Who::Target, T::Frozen)}},
        {"ThrowGrenadeEffect",
         None,
         {Hurt(Who::Target), Hurt(Who::OtherEnemy), Stunned(Who::Target), Tagged(Who::Target, T::Stunned)}},
        {"CreatorBombardmentEffect", None, {Hurt(Who::Target), Hurt(Who::OtherEnemy)}},
        // Sweeps and quakes in front of and around the caster.
        {"SeaOfSwordsEffect", Near, {Hurt(Who::Target)}},
        {"WarriorSkeletonSeaSwordsEffect", Near, {Hurt(Who::Target)}},
        {"JungleMotherEarthquakeEffect", Near, {Hurt(Who::Target)}},
        // Curses.
        {"MassCurseEffect",
         None,
         {Hurt(Who::Target), Hurt(Who::OtherEnemy), Lowered(Who::Target, A::PhysicalResistance),
          Lowered(Who::OtherEnemy, A::MagicResistance), Tagged(Who::Target, T::Cursed)}},
        {"AuraOfCurseEffect", None, {Lowered(Who::Target, A::PhysicalResistance), Tagged(Who::Target, T::Cursed)}},
        // Chains and beams; the warlock's chain passes on what its caster loses.
        {"ChainsOfPainEffect", None, {Hurt(Who::Target), Stunned(Who::Target), Moved(Who::Target)}},
        {"ChainsOfPainWarlockEffect", Struck, {Hurt(Who::Target)}},
        {"DestructiveBeamEffect", None, {Hurt(Who::Target)}},
        // Potions and bandages on the wounded author.
        {"HealPotionEffect", Wounded, {Healed(Who::Author)}},
        {"MonsterHealPotionEffect", Wounded, {Healed(Who::Author)}},
        {"PurifyingPotionEffect", Wounded, {Healed(Who::Author)}},
        {"BandageEffect", Wounded, {Healed(Who::Author)}},
        {"RegenerationEffect", Wounded, {Healed(Who::Author)}},
        {"CrabHealingEffect", Wounded, {Healed(Who::Author)}},
        {"BottomlessBottleEffect", Wounded, {Healed(Who::Author)}},
        // Cast heals and blessings.
        {"MassHealEffect", Wounded, {Healed(Who::Author)}},
        {"GiftOfLightEffect",
         Wounded,
         {Healed(Who::Author), Raised(Who::Author, A::PhysicalResistance), Tagged(Who::Author, T::Blessed)}},
        {"BansheeBlessingEffect",
         Wounded,
         {Healed(Who::Author), Raised(Who::Author, A::PhysicalResistance), Tagged(Who::Author, T::Blessed)}},
        {"LucasHealingRayEffect", Wounded, {Healed(Who::Author)}},
        // Passives that answer their author's actions.
        // The light heals go to the most wounded ally after a light cast, the
        // healing shield's after the regeneration, the spearman marks the
        // dark spear's throw, the bloodsucker drinks from every hit.
        {"HeraldOfLightEffect",
         AllyWounded | Strikes,
         {Combat(Who::Author, C::HeraldOfLightPassive, CeilValueTimesShare), Healed(Who::Ally)},
         1,
         "GiftOfLightEffect"},
        {"HealingShield",
         AllyWounded | Strikes,
         {Combat(Who::Author, C::AddHealingShieldValue), Healed(Who::Ally)},
         1,
         "RegenerationEffect"},
        {"SpearmanEffect",
         Strikes,
         {Combat(Who::Author, C::AddSpearmanDamageBonus, Value), Tagged(Who::Author, T::Spearman),
          Tagged(Who::Author, T::ThrowedDarkSpear)},
         1,
         "SpearOfDarknessEffect"},
        {"BloodsuckerEffect",
         Wounded | Near | Strikes | TargetBleeding,
         {Combat(Who::Author, C::BloodsuckerPassive), Healed(Who::Author)}},
        // Shields.
        {"TemporaryShieldEffect", None, {Shielded(Who::Author, Value)}},
        {"RaiseShieldEffect", None, {Shielded(Who::Author)}},
        {"LucasSheildProtectionEffect", None, {Shielded(Who::Author)}},
        {"PharmacistShieldEffect", None, {Shielded(Who::Author)}},
        {"DivineShieldEffect", None, {Shielded(Who::Author), Shielded(Who::Ally)}},
        // The shield blows up on the enemies near it when it breaks.
        {"ExplosionShieldEffect", Near | ShieldedFirst | Struck, {Hurt(Who::Target)}},
        {"DoubleShieldEffect", None, {Message("ShieldAccEvent")}},
        // Block stances.
        {"IceSkinEffect", None, {Raised(Who::Author, A::AllBlock, One)}},
        {"ProtectorSheildUpEffect", None, {Raised(Who::Author, A::FrontBlock, One)}},
        {"ThugProtectivePositionEffect", None, {Raised(Who::Author, A::FrontBlock, One)}},
        {"ProtectiveAuraEffect", None, {Raised(Who::Author, A::PhysicalResistance, nullptr, false)}},
        // Survival heals and low-health buffs, once the author is struck.
        // The revival's flag is left to its own tests: the saving shows here.
        {"SecondLifeEffect", Killed, {Immortal(Who::Author)}},
        {"SecondWindEffect", Killed, {Healed(Who::Author)}},  // inside the blow it answers
        {"DemonicProtectionEffect", Struck, {Healed(Who::Author)}},
        {"HeartOfLightEffect", Struck, {Raised(Who::Author, A::HealAmplify, nullptr, false)}},
        {"PowerOfDarknessEffect", Struck, {Raised(Who::Author, A::DarkDamageAmplify, nullptr, false)}},
        {"DemonicPowerEffect",
         Struck,
         {Raised(Who::Author, A::MagicAmplify, CeilValueTimesShare),
          Raised(Who::Author, A::PhysicalAmplify, CeilValueTimesShare)}},
        // Summons; their fight is left to their own tests: the arrival shows here.
        {"MonsterAllyEffect", None, {Summoned()}},
        {"MonsterAllyEffect2", None, {Summoned()}},
        {"CageEffect", None, {Summoned()}},
        {"CreatorBoxEffect", None, {Message("BoxCreationEvent")}},
        // The room object and the turret.
        {"InteractWithObjectEffect", None, {Moved(Who::Author)}},
        {"TurretCreationEffect", None, {Moved(Who::Author)}},
        {"TurretEffect", None, {Hurt(Who::Target)}},
        {"GlobalEffect", BuildsTurret, {Hurt(Who::AnyEnemy), Message("RoomObjAnimationEvent")}},
        // Room encounters.
        {"DarkOrchidEffect", None, {Message("RoomObjAnimationEvent")}},
        {"HealingBushEffect", OnAlly | AllyWounded, {Healed(Who::Ally), Message("RoomObjAnimationEvent")}},
        {"RipGraveEffect", None, {Tagged(Who::Author, T::Cursed), Lowered(Who::Author, A::PhysicalResistance)}},
        {"ShipWreckageEffect", None, {Hurt(Who::Target), Tagged(Who::Target, T::Bleeding)}},
        {"RogueEquipmentEffect", None, {Raised(Who::Author, A::Strength), Raised(Who::Author, A::Intelligence)}},
        // Chests, the black box and the toolkit.
        {"ChestBattleHealEffect", None, {Message("SetRoomEffectsEvent")}},
        {"ChestBattleHealEffect_old", None, {Message("AddConsumableEvent")}},
        {"ChestBombEffect", None, {Hurt(Who::Target), Stunned(Who::Target)}},
        {"BlackBoxEffect", Struck, {Tagged(Who::Target, T::Cursed), Lowered(Who::Target, A::PhysicalResistance)}},
        {"ToolkitEffect",
         UsedConsumables,
         {Raised(Who::Author, A::PhysicalAmplify, nullptr, false),
          Raised(Who::Author, A::MagicAmplify, nullptr, false)}},
        // Bosses.
        {"ItWillNotDieEffect", Struck, {Immortal(Who::Author), Stunned(Who::Author)}},
        {"BossMonsterEffect", None, {Message("BossMusicEvent")}},
        {"TotemCurseEffect",
         None,
         {Hurt(Who::Target), Hurt(Who::OtherEnemy), Lowered(Who::Target, A::PhysicalResistance),
          Tagged(Who::Target, T::Cursed)}},
        {"BoneCellEffect", None, {Hurt(Who::Target), Caged(Who::Target), Immortal(Who::Target)}},
        {"TransformationEffect", Struck, {Healed(Who::Author), Lowered(Who::Author, A::Strength, nullptr, false)}},
    };
    return rows;
}

}  // namespace OutcomeTable

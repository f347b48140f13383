/*
 * Checks how effect UIDs are turned into behaviour objects and which event handlers those objects
 * ask for. A name goes to Create, either bare or with the "Controllers.Effects." prefix, or to the
 * general AppController lookup with the prefix; an unknown name gives null. Several UIDs may share
 * one class, which the tests confirm by comparing dynamic types. The sample document and the
 * validator's list are then held against the registry, so a new effect row has to be known in all
 * three places.
 */
#include "effects/registry.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "core/app_controller.h"
#include "effects/melee_hits.h"
#include "persistence/definitions/validator.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Controllers::EffectController;

// Overrides nothing, as it serves only to be found under a name. Both probes are registered by the
// initializer of a namespace constant below, which runs before the tests do; the && there means
// the second is registered only if the first succeeds.
class ContractProbe : public EffectController {};
// Overrides a single handler with an empty body, which lets the last test see that exactly this
// one is reported in Handlers.
class HealProbe : public EffectController {
public:
    void OnHealHandler(const UnitPtr&, const UnitPtr&, Definitions::DamageCode,
                       const std::vector<Definitions::ElementCode>&) override {}
};

// A name with a Cyrillic letter and one without the usual ending.
[[maybe_unused]] const bool registered =
    Controllers::Effects::Register<ContractProbe>("Bloody\u0421ontractProbe") &&
    Controllers::Effects::Register<HealProbe>("HealingProbe");

TEST(EffectRegistry, NamesResolveLetterForLetter) {
    for (const char* uid : {"BaseHitEffect", "RhinoRunEffect", "TeleportEffect", "RatBiteBleeding", "ShieldPunchEffect",
                            "ProtectorSheildHitEffect", "ShockOfDarknessEffect", "DoubleHitEffect",
                            "DoubleStrikeWrathEffect", "LucasDoubleHitEffect", "DoubleHitEffect2",
                            "HammerBlacksmithEffect", "Bloody\u0421ontractProbe", "HealingProbe"}) {
        // The lookup by full name returns a general type, so the cast also proves that the object
        // is an effect controller.
        EXPECT_NE(std::dynamic_pointer_cast<EffectController>(
                      AppController::GetInstance(std::string("Controllers.Effects.") + uid)),
                  nullptr)
            << uid;
        EXPECT_NE(Controllers::Effects::Create(uid), nullptr) << "bare " << uid;
    }
    // Matching is exact: a Latin C in place of the Cyrillic letter, lower case, a trailing space
    // or a prefix with nothing after it must not find anything.
    for (const char* missing : {"Controllers.Effects.BloodyContractProbe", "Controllers.Effects.basehiteffect",
                                "Controllers.Effects.Freezing11Effect", "Controllers.Effects.BleedingEffect ",
                                "Controllers.Effects.", "Managers.Effects"})
        EXPECT_EQ(Controllers::Effects::Create(missing), nullptr) << missing;
    // A class of another kind under an effect's full name counts as missing.
    EXPECT_EQ(std::dynamic_pointer_cast<EffectController>(AppController::GetInstance("Managers.Effects")), nullptr);
    // Checks the class behind a shared UID. The pointer taken with get() stays valid for the
    // comparison, because the temporary that owns the object lives until the end of the full
    // expression.
    EXPECT_NE(dynamic_cast<Controllers::Effects::DoubleHitEffect*>(
                  Controllers::Effects::Create("LucasDoubleHitEffect").get()),
              nullptr);
}

// Every status, passive and close-range behaviour, and the UIDs that share
// one behaviour.
TEST(EffectRegistry, StatusesPassivesAndCloseRangeStrikesResolve) {
    for (const char* uid :
         {"BleedingEffect", "BurningEffect", "SwarmEffect", "PoisonFogEffect", "BurningArenaEffect",
          "MosquitoesSwarmEffect", "IncreasePhysDamageEffect", "DecreasePhysDamageEffect", "IncreaseMagDamageEffect",
          "DecreaseMagDamageEffect", "IncreasePhysResistEffect", "DecreasePhysResistEffect", "IncreaseMagResistEffect",
          "DecreaseMagResistEffect", "IncreaseFireDamageEffect", "DecreaseFireDamageEffect", "IncreaseFrostDamageEffect",
          "DecreaseFrostDamageEffect", "IncreaseHolyDamageEffect", "DecreaseHolyDamageEffect",
          "IncreaseDarkDamageEffect", "DecreaseDarkDamageEffect", "IncreaseFireResistanceEffect",
          "DecreaseFireResistanceEffect", "IncreaseFrostResistanceEffect", "DecreaseFrostResistanceEffect",
          "IncreaseHolyResistanceEffect", "DecreaseHolyResistanceEffect", "IncreaseDarkResistanceEffect",
          "DecreaseDarkResistanceEffect", "CurseEffect", "BlessingEffect", "IncreaseCharEffect", "StunEffect",
          "FreezingEffect", "ImmortalEffect", "SpeedEffect", "ReverseEffect", "GoingToShadowEffect", "PreyEffect",
          "LifestealEffect", "KillerOfGiantsEffect", "DamageWhileBleeding", "SuppressionEffect", "SadizmEffect",
          "DeadlyShadowEffect", "BrutalGripEffect", "BladeOfInquisitorEffect", "WeaponsDarknessEffect",
          "OctopusBottle", "MasterOfFliesEffect", "CrushingGushEffect", "JailerEffect", "FrozenEmbrace",
          "SteelWarriorEffect", "FatMonsterEffect", "DecayMaskEffect", "ChronometerEffect", "ProtectiveLampEffect",
          "OneSecondControlEffect", "IgnoredEffect", "IncreaseExpEffect", "IncreaseRewardEffect", "AuraPainEffect",
          "TowerDefEffect", "AuraDecayEffect", "Bloody\u0421ontractEffect", "LordOfFliesEffect", "ShadowBladeEffect",
          "RoomSpikeEffect", "FireAreaEffect", "AnotherWorldEffect", "VisuallTir2Effect", "CrabHitEffect",
          "RobotBiteEffect", "RobotSawingEffect", "WarriorSkeletonHitSwordsEffect", "KickThugEffect",
          "ProtectorLungeEffect", "FireWhipEffect", "FireFlashEffect", "LanceHitEffect", "QuickSpikeEffect",
          "BatVampireBiteEffect", "BurnsSkinEffect", "EviscerationEffect", "EricEviscerationEffect",
          "PhantomGripEffect", "BloodyBansheeEviscerationEffect", "AttractionEffect", "IceJumpEffect",
          "AlizeJumpEffect", "ShadowStrikeEffect", "RoundAboutEffect", "AlizeHitEffect", "PowerOverwhelmingEffect"})
        EXPECT_NE(Controllers::Effects::Create(std::string("Controllers.Effects.") + uid), nullptr) << uid;
    EXPECT_EQ(Controllers::Effects::Create("BloodyContractEffect"), nullptr) << "the Latin spelling names nothing";
    // Compares the dynamic types of two freshly created objects. The null checks come first
    // because the pointers are dereferenced, so a name that does not resolve gives false.
    const auto same = [](const char* a, const char* b) {
        auto x = Controllers::Effects::Create(a), y = Controllers::Effects::Create(b);
        return x && y && typeid(*x) == typeid(*y);
    };
    EXPECT_TRUE(same("TowerDefEffect", "AuraPainEffect"));
    EXPECT_TRUE(same("AlizeHitEffect", "RoundAboutEffect"));
    for (const char* uid : {"RobotBiteEffect", "RobotSawingEffect", "WarriorSkeletonHitSwordsEffect"})
        EXPECT_TRUE(same(uid, "CrabHitEffect")) << uid;
    // A missing name would make this pass too, but both names are in the list above, which already
    // requires that they resolve.
    EXPECT_FALSE(same("IncreasePhysDamageEffect", "DecreasePhysDamageEffect"));
    using C = EffectController;
    // Handlers is a set of bit flags compared for equality, so an extra handler fails the test
    // just as a missing one does. BleedingEffect attaches none.
    EXPECT_EQ(Controllers::Effects::Create("ShadowBladeEffect")->Handlers, C::ApplyEffect);
    EXPECT_EQ(Controllers::Effects::Create("EricEviscerationEffect")->Handlers, C::DealDamage);
    EXPECT_EQ(Controllers::Effects::Create("BleedingEffect")->Handlers, 0);
}

// The heals, shields, survival passives, summons, room objects and bosses
// complete the game data: every row of the sample resolves, and the rows
// and the validator's list name the same behaviours.
TEST(EffectRegistry, EveryEffectRowOfTheSampleResolves) {
    const auto document = SampleDocument::Holder();
    // Stops the test here if there is no document, since the lines below dereference it.
    ASSERT_TRUE(document);
    // Both calls to EffectBehaviourUIDs have to return the same container, because begin and end
    // must belong to one range.
    std::set<std::string> rows, listed(Definitions::EffectBehaviourUIDs().begin(),
                                       Definitions::EffectBehaviourUIDs().end());
    // Rows may repeat a UID; the set keeps it once, so the 213 below counts distinct behaviours
    // and not rows.
    for (const auto& row : document->Effects) {
        rows.insert(row.UID);
        EXPECT_NE(Controllers::Effects::Create(row.UID), nullptr) << row.UID;
    }
    EXPECT_EQ(rows.size(), 213u);
    // Equality works both ways: a UID used by a row but absent from the validator's list fails,
    // and so does a listed UID that no row uses.
    EXPECT_EQ(rows, listed);
    const auto same = [](const char* a, const char* b) {
        auto x = Controllers::Effects::Create(a), y = Controllers::Effects::Create(b);
        return x && y && typeid(*x) == typeid(*y);
    };
    EXPECT_TRUE(same("RaiseShieldEffect", "LucasSheildProtectionEffect"));
    EXPECT_TRUE(same("ProtectorSheildUpEffect", "ThugProtectivePositionEffect"));
    EXPECT_TRUE(same("MonsterAllyEffect", "MonsterAllyEffect2"));
    // The two names differ only in their ending, yet must lead to different classes, so the suffix
    // may not be dropped when names are matched.
    EXPECT_FALSE(same("ChestBattleHealEffect", "ChestBattleHealEffect_old"));
    using C = EffectController;
    // BloodsuckerEffect listens to two events, so its flags are joined with a bitwise or.
    EXPECT_EQ(Controllers::Effects::Create("BloodsuckerEffect")->Handlers, C::DealDamage | C::DealMassDamage);
    EXPECT_EQ(Controllers::Effects::Create("HeraldOfLightEffect")->Handlers, C::ApplyEffect);
}

TEST(EffectRegistry, OnlyOverriddenHandlersAreAttached) {
    using C = EffectController;
    EXPECT_EQ(Controllers::Effects::Create("BaseHitEffect")->Handlers, 0);
    EXPECT_EQ(Controllers::Effects::Create("HealingProbe")->Handlers, C::Heal);
    // An object made directly, without the registry, keeps the default of all handlers. The
    // smaller sets above come from objects obtained through Create.
    EXPECT_EQ(std::make_shared<C>()->Handlers, C::AllHandlers);
}

}  // namespace

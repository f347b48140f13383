// The sample game data holds what the first behaviours and target rules
// need, and every name in it resolves letter for letter.

#include "battle/models/target_trigger.h"
#include "effects/registry.h"
#include "platform/log/log.h"
#include "tests/persistence/definitions/sample.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Follows names from the data into the code: trigger rows to their target rules, skills to
// effects, and effects to the registry that creates behaviours.
TEST(EffectSampleData, RulesSkillsAndLevelsResolve) {
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    // Must exist before the loop, because a rule that finds no method reports it in the log while
    // the triggers are being built.
    Log::Capture log;
    for (const auto& row : document->TriggerTargets)
        EXPECT_TRUE(Models::TargetTrigger(row.ID, row.UID).Bound()) << row.UID;
    EXPECT_FALSE(log.Contains("Method is null"));
    // The seventh visible letter is written as an escape because it is a Cyrillic capital that
    // looks like a Latin C. Retyping it in Latin would look the same and no longer match the row.
    // The escape takes exactly four digits, so the "a" after it stays part of the name.
    EXPECT_NE(document->TriggerTargets.Find([](const auto& r) { return r.UID == "TNearest\u0421asting"; }), nullptr);

    // Skills hold an effect's id, not its name. An id without a row gives an empty name, which
    // equals neither uid searched for, so the lookup passes over such a skill instead of reading
    // through a null pointer.
    auto effectOf = [&](int effectId) {
        const auto* effect = document->EffectOf(effectId);
        return effect ? effect->UID : std::string();
    };
    // Both names need a player skill and a monster skill that carry them, as well as a behaviour
    // in the registry.
    for (const char* uid : {"BaseHitEffect", "RatBiteBleeding"}) {
        const auto skill = document->Skills.Find([&](const auto& s) { return effectOf(s.Effect) == uid; });
        const auto monster = document->MapMonsterSkills.Find([&](const auto& s) { return effectOf(s.Effect) == uid; });
        EXPECT_NE(skill, nullptr) << uid;
        EXPECT_NE(monster, nullptr) << uid;
        EXPECT_NE(Controllers::Effects::Create(uid), nullptr) << uid;
    }
    // Nine rows in all: three skills at levels 1 to 3.
    for (int skill : {5, 23, 17})
        for (int level = 1; level <= 3; ++level)
            EXPECT_NE(document->SkillLevels.Find([&](const auto& r) { return r.Skill == skill && r.Level == level; }),
                      nullptr)
                << skill << " " << level;
    // Guards an absence: a row by this name would make the test fail.
    EXPECT_EQ(document->EffectByUID("Freezing11Effect"), nullptr);
}

// What each family's carrier in the sample needs so that it acts in a
// battle: the length of statuses and grips, passives on passive carriers,
// amounts above 0.
TEST(EffectSampleData, EveryStatusPassiveAndCloseRangeBehaviourHasACarrierThatActs) {
    // The check on the next line stops the test if there is no sample, since everything after it
    // reads through this holder.
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    // Chooses which checks a carrier's values get in the switch below. The names are local to this
    // test; the ranged test further down has its own Status with other bounds.
    enum Kind { Status, Grip, Passive, Strike, Flag, Pull };
    struct Case {
        const char* uid;
        Kind kind;
    };
    // A case keeps a bare pointer to its name. Growing a deque at its end leaves the elements
    // where they are, whereas a vector would move them, and a short string's characters may move
    // along with it.
    std::deque<std::string> names;  // stable while the cases point into it
    // The list holds literals, which live as long as the program; the names built by the loops
    // after it are kept alive by the deque.
    std::vector<Case> cases = {
        {"BleedingEffect", Status}, {"BurningEffect", Status}, {"SwarmEffect", Status}, {"PoisonFogEffect", Status},
        {"BurningArenaEffect", Status}, {"MosquitoesSwarmEffect", Status}, {"CurseEffect", Status},
        {"BlessingEffect", Status}, {"IncreaseCharEffect", Status}, {"StunEffect", Status}, {"FreezingEffect", Status},
        {"ImmortalEffect", Status}, {"GoingToShadowEffect", Status}, {"PreyEffect", Status},
        {"EviscerationEffect", Grip}, {"EricEviscerationEffect", Grip}, {"PhantomGripEffect", Grip},
        {"BloodyBansheeEviscerationEffect", Grip}, {"FrozenEmbrace", Passive}, {"BrutalGripEffect", Passive},
        {"WeaponsDarknessEffect", Passive}, {"BladeOfInquisitorEffect", Passive}, {"MasterOfFliesEffect", Passive},
        {"LifestealEffect", Passive}, {"Bloody\u0421ontractEffect", Passive}, {"AuraPainEffect", Passive},
        {"TowerDefEffect", Passive}, {"IncreaseExpEffect", Passive}, {"CrabHitEffect", Strike},
        {"LanceHitEffect", Strike}, {"BatVampireBiteEffect", Strike}, {"IceJumpEffect", Strike},
        {"RoundAboutEffect", Strike}, {"ShadowStrikeEffect", Strike}, {"RhinoRunEffect", Strike},
        {"HammerBlacksmithEffect", Strike}, {"SpeedEffect", Status}, {"ReverseEffect", Status},
        {"KillerOfGiantsEffect", Passive}, {"DamageWhileBleeding", Passive}, {"SuppressionEffect", Passive},
        {"SadizmEffect", Passive}, {"DeadlyShadowEffect", Passive}, {"OctopusBottle", Passive},
        {"CrushingGushEffect", Passive}, {"JailerEffect", Passive}, {"SteelWarriorEffect", Passive},
        {"DecayMaskEffect", Passive}, {"ChronometerEffect", Passive}, {"ProtectiveLampEffect", Passive},
        {"IncreaseRewardEffect", Passive}, {"AuraDecayEffect", Passive}, {"LordOfFliesEffect", Passive},
        {"ShadowBladeEffect", Passive}, {"FatMonsterEffect", Flag}, {"OneSecondControlEffect", Flag},
        {"IgnoredEffect", Flag}, {"RoomSpikeEffect", Flag}, {"FireAreaEffect", Flag},
        {"AnotherWorldEffect", Flag}, {"VisuallTir2Effect", Flag}, {"RobotBiteEffect", Strike},
        {"RobotSawingEffect", Strike}, {"WarriorSkeletonHitSwordsEffect", Strike}, {"KickThugEffect", Strike},
        {"ProtectorLungeEffect", Strike}, {"FireWhipEffect", Strike}, {"FireFlashEffect", Strike},
        {"QuickSpikeEffect", Strike}, {"BurnsSkinEffect", Strike}, {"AlizeJumpEffect", Strike},
        {"AlizeHitEffect", Strike}, {"PowerOverwhelmingEffect", Strike}, {"AttractionEffect", Pull},
    };
    // Adds 2 x 12 = 24 names, such as "Increase" + "PhysDamage" + "Effect", all held to the Status
    // checks.
    for (const auto* prefix : {"Increase", "Decrease"})
        for (const auto* what : {"PhysDamage", "MagDamage", "PhysResist", "MagResist", "FireDamage", "FrostDamage",
                                 "HolyDamage", "DarkDamage", "FireResistance", "FrostResistance", "HolyResistance",
                                 "DarkResistance"})
            cases.push_back({names.emplace_back(std::string(prefix) + what + "Effect").c_str(), Status});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto* effect = document->EffectByUID(c.uid);
        // A failed assertion leaves the whole test, not just this round, so the cases after a
        // missing row are not looked at. It has to stop here because the row's id is read below.
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(Controllers::Effects::Create(c.uid), nullptr);
        Definitions::LevelValues values;
        // Without found, a behaviour that nobody carries would be judged by values that were never
        // filled in.
        bool passive = false, found = false;
        std::int32_t characteristic = 0;
        // The newest carrier: the one laid out for the behaviour.
        for (const auto& skill : document->Skills)
            if (skill.Effect == effect->ID)
                found = true, values = document->SkillValues(skill, 1), passive = skill.Passive,
                characteristic = skill.Characteristic;
        // Neither loop breaks at a match, so the last matching row wins, and a monster skill
        // replaces any player skill found before. The assignments are joined by commas to form one
        // statement under the if; a semicolon between them would make the rest run for every row.
        for (const auto& skill : document->MapMonsterSkills)
            if (skill.Effect == effect->ID)
                found = true, values = document->MonsterSkillValues(skill, 1), passive = skill.Passive,
                characteristic = skill.Characteristic;
        ASSERT_TRUE(found) << "a skill or monster skill carries it";
        // Only level 1 is judged, as both loops ask for the values of that level.
        switch (c.kind) {
            // With 5 s taken off, the lower bound of 6 still leaves 1 s and the upper bound of 9
            // leaves 4.
            case Status:  // a bleeding or burning keeps what lies above 5 s
                EXPECT_GE(values.Duration, 6.0f);
                EXPECT_LE(values.Duration, 9.0f);
                EXPECT_FALSE(passive);
                break;
            // A grip needs an amount as well as a length, and whether its carrier is passive is
            // left open.
            case Grip:
                EXPECT_GE(values.Duration, 4.0f);
                EXPECT_LE(values.Duration, 6.0f);
                EXPECT_GT(values.Value, 0);
                break;
            // The amount is a share of an attribute, so a characteristic of 0 would leave nothing
            // to scale by.
            case Passive:
                EXPECT_TRUE(passive);
                EXPECT_GT(values.Value, 0);
                EXPECT_NE(characteristic, 0) << "the bonus scales by an attribute";
                break;
            // A strike has no bound on its duration, unlike a status or a grip.
            case Strike:
                EXPECT_FALSE(passive);
                EXPECT_GT(values.Value, 0);
                break;
            case Flag:  // a passive that sets a flag or shows a visual: carried, whatever its values
                EXPECT_TRUE(passive);
                break;
            case Pull:  // moves its target for a while, deals nothing
                EXPECT_FALSE(passive);
                EXPECT_GT(values.Duration, 0.0f);
                break;
        }
    }
}

// The ranged and area behaviours' carriers: rains, grenades and beams last
// about 5 s, shots, throws and bombs that stun, freeze, bleed or burn 3 to
// 6 s, the ballista winds up, every amount is above 0; the thrown
// consumables show their own item.
TEST(EffectSampleData, EveryRangedAndAreaBehaviourHasACarrierThatActs) {
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    // Wound has the range that Status has in the test above, 6 to 9 s, while Status here means 3
    // to 6 s. A behaviour that bleeds or burns belongs under Wound, or its length may be used up
    // by the 5 s that are taken off.
    enum Kind { Lasting, Status, Hit, Wound };
    const struct {
        const char* uid;
        Kind kind;
    } cases[] = {
        {"SpearOfLightEffect", Hit}, {"LucasSpearOfLightEffect", Hit}, {"SpearWrathEffect", Hit},
        {"SpearOfDarknessEffect", Status}, {"IceShotEffect", Status}, {"SimetraIceBowShotEffect", Status},
        {"SimetraBowShotEffect", Hit}, {"ArcherSkeletonShotEffect", Hit}, {"CorsairMacedonianShootEffect", Hit},
        {"BallistaEffect", Hit}, {"LightTwisterEffect", Status}, {"MonsterLightTwisterEffect", Status},
        {"BansheeHitEffect", Hit}, {"BatArrowDarknessEffect", Hit}, {"SurikenEffect", Hit},
        {"ThrowBoomerangEffect", Hit}, {"ThrowItemEffect", Hit}, {"CheapShotEffect", Status},
        {"FireBatSpittleEffect", Wound}, {"JungleMotherFireBreathEffect", Wound}, {"EricThrowingDaggersEffect", Hit},
        {"RobotSawShotEffect", Hit}, {"ThrowCoconutEffect", Hit}, {"ThrowIceCoconutEffect", Status},
        {"ThrowHarpoonEffect", Hit}, {"HarpoonTrophyEffect", Hit}, {"AreaBleedingEffect", Wound},
        {"AreaBurningEffect", Wound}, {"AreaFreezingEffect", Status}, {"MonsterAreaBleedingEffect", Wound},
        {"MonsterAreaBurningEffect", Wound}, {"MonsterAreaFreezingEffect", Status}, {"RainOfArrowsEffect", Hit},
        {"SeaArrowSkyEffect", Hit}, {"RiftOfLightEffect", Hit}, {"StunningBlacksmithEffect", Status},
        {"StunningRiftEffect", Status}, {"FireRainEffect", Lasting}, {"FireBatRainEffect", Lasting},
        {"SeaAngerEffect", Lasting}, {"ThrowGrenadeEffect", Lasting}, {"CreatorBombardmentEffect", Lasting},
        {"SeaOfSwordsEffect", Hit}, {"WarriorSkeletonSeaSwordsEffect", Hit}, {"JungleMotherEarthquakeEffect", Status},
        {"MassCurseEffect", Hit}, {"AuraOfCurseEffect", Hit}, {"ChainsOfPainEffect", Hit},
        {"ChainsOfPainWarlockEffect", Lasting}, {"DestructiveBeamEffect", Lasting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto* effect = document->EffectByUID(c.uid);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(Controllers::Effects::Create(c.uid), nullptr);
        // As above, the last match counts and monster skills are searched second, so a monster's
        // row takes the place of a player's.
        Definitions::LevelValues values;
        bool found = false;
        for (const auto& skill : document->Skills)
            if (skill.Effect == effect->ID) found = true, values = document->SkillValues(skill, 1);
        for (const auto& skill : document->MapMonsterSkills)
            if (skill.Effect == effect->ID) found = true, values = document->MonsterSkillValues(skill, 1);
        ASSERT_TRUE(found) << "a skill or monster skill carries it";
        // Checked for all kinds before the switch, which is why Hit has nothing to add there.
        EXPECT_GT(values.Value, 0);
        switch (c.kind) {
            case Lasting:
                // Accepts 4.5 to 5.5 s, both ends included.
                EXPECT_NEAR(values.Duration, 5.0f, 0.5f);
                break;
            case Status:
                EXPECT_GE(values.Duration, 3.0f);
                EXPECT_LE(values.Duration, 6.0f);
                break;
            case Wound:  // a bleeding or burning keeps what lies above 5 s
                EXPECT_GE(values.Duration, 6.0f);
                EXPECT_LE(values.Duration, 9.0f);
                break;
            case Hit: break;
        }
        // The uid is a plain character pointer, so one side is made a string; comparing two
        // pointers would compare addresses and not text.
        if (c.uid == std::string("BallistaEffect")) {
            EXPECT_GT(values.CastTime, 0.0f);
        }
    }
    // The row is read without a null check. That holds because this uid is among the cases above,
    // where a missing row has already ended the test.
    EXPECT_EQ(document->EffectByUID("SpearOfDarknessEffect")->ID, 90);
    // These four are also among the cases above, and a name added here must be added there too, or
    // a missing row would be read through a null pointer.
    for (const char* uid : {"AreaBleedingEffect", "AreaBurningEffect", "ThrowCoconutEffect", "ThrowItemEffect"}) {
        const int effect = document->EffectByUID(uid)->ID;
        // Goes from the item type to its skill and from there to the effect. An item whose Skill
        // is 0 has none and is passed over, and the level must be above 0 for the item to count as
        // a carrier.
        const auto* item = document->ItemTypes.Find([&](const auto& type) {
            const auto* skill = type.Skill ? document->Skills.Get(type.Skill) : nullptr;
            return skill && skill->Effect == effect && type.SkillLevel > 0;
        });
        EXPECT_NE(item, nullptr) << uid << " is thrown from a consumable";
    }
}

}  // namespace

namespace {

// The heals, shields, survival passives, summons, room objects and bosses:
// each has a carrier whose values let it act, and the rows that name other
// rows name existing ones.
TEST(EffectSampleData, EveryHealShieldSummonRoomAndBossBehaviourHasACarrierThatActs) {
    // Beyond a positive amount, this test follows the values that are ids of other rows, where a
    // number can look plausible and still lead nowhere.
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    // The defaults describe a uid without a carrier: not found, not passive, and with no
    // characteristic.
    struct Carrier {
        Definitions::LevelValues values;
        bool passive = false;
        int characteristic = 0;
        bool found = false;
    };
    // Keeps the first match, searching player skills, then monster skills, then room effects. The
    // two tests above keep the last one, so for a behaviour with several carriers they may look at
    // another row than this does.
    const auto carrierOf = [&](const std::string& uid) {
        Carrier c;
        const auto* effect = document->EffectByUID(uid);
        // A missing effect row comes back as a carrier that is not found, which the loop below
        // reports under the uid's own trace.
        if (!effect) return c;
        for (const auto& s : document->Skills)
            if (s.Effect == effect->ID && !c.found)
                c = {document->SkillValues(s, 1), s.Passive, static_cast<int>(s.Characteristic), true};
        for (const auto& s : document->MapMonsterSkills)
            if (s.Effect == effect->ID && !c.found)
                c = {document->MonsterSkillValues(s, 1), s.Passive, static_cast<int>(s.Characteristic), true};
        // Room effects are searched here and not in the tests above, since some of these
        // behaviours may be carried by a room alone.
        for (const auto& s : document->MapLevelEffects)
            if (s.Effect == effect->ID && !c.found) c = {document->RoomEffectValues(s, 1), s.Passive, s.Characteristic, true};
        return c;
    };
    for (const char* uid :
         {"HealPotionEffect", "MonsterHealPotionEffect", "PurifyingPotionEffect", "BandageEffect", "RegenerationEffect",
          "CrabHealingEffect", "BottomlessBottleEffect", "MassHealEffect", "GiftOfLightEffect", "BansheeBlessingEffect",
          "LucasHealingRayEffect", "HeraldOfLightEffect", "HealingShield", "SpearmanEffect", "BloodsuckerEffect",
          "TemporaryShieldEffect", "RaiseShieldEffect", "LucasSheildProtectionEffect", "PharmacistShieldEffect",
          "DivineShieldEffect", "ExplosionShieldEffect", "DoubleShieldEffect", "IceSkinEffect",
          "ProtectorSheildUpEffect", "ThugProtectivePositionEffect", "ProtectiveAuraEffect", "HeartOfLightEffect",
          "PowerOfDarknessEffect", "SecondLifeEffect", "SecondWindEffect", "DemonicProtectionEffect",
          "DemonicPowerEffect", "BlackBoxEffect", "ItWillNotDieEffect", "MonsterAllyEffect", "MonsterAllyEffect2",
          "CageEffect", "CreatorBoxEffect", "InteractWithObjectEffect", "TurretCreationEffect", "TurretEffect",
          "DarkOrchidEffect", "HealingBushEffect", "RipGraveEffect", "ShipWreckageEffect", "ChestBattleHealEffect",
          "ChestBattleHealEffect_old", "ChestBombEffect", "TotemCurseEffect", "GlobalEffect", "RogueEquipmentEffect",
          "ToolkitEffect", "BossMonsterEffect", "BoneCellEffect", "TransformationEffect"}) {
        SCOPED_TRACE(uid);
        ASSERT_NE(Controllers::Effects::Create(uid), nullptr);
        const auto c = carrierOf(uid);
        // Stops the test at the first uid without a carrier. The checks after this loop can
        // therefore look the same uids up again without asking whether they were found.
        ASSERT_TRUE(c.found) << "a skill, monster skill or room effect carries it";
        EXPECT_GT(c.values.Value, 0);
    }
    // Asks for the passive mark, which the loop above leaves unchecked.
    for (const char* uid : {"HeraldOfLightEffect", "HealingShield", "BloodsuckerEffect", "ProtectiveAuraEffect",
                            "HeartOfLightEffect", "SecondLifeEffect", "SecondWindEffect"}) {
        const auto c = carrierOf(uid);
        EXPECT_TRUE(c.passive) << uid;
    }
    for (const char* uid : {"HeraldOfLightEffect", "GiftOfLightEffect", "HealingShield", "ProtectiveAuraEffect"})
        EXPECT_NE(carrierOf(uid).characteristic, 0) << uid << ": its heal or bonus scales by an attribute";
    // The heal is in the second value here, so the check on the first value above does not cover
    // it.
    EXPECT_GT(carrierOf("GiftOfLightEffect").values.SecondValue, 0) << "the gift's heal";
    EXPECT_GT(carrierOf("DivineShieldEffect").values.SecondValue, 0) << "else it grants every frame";
    // The row stores the id of a characteristic, and the document translates it into an attribute
    // code; comparing the raw id with the code would mix two numberings.
    EXPECT_EQ(document->CharacteristicOf(carrierOf("ItWillNotDieEffect").characteristic),
              Definitions::AttributeCode::Health);
    const auto monster = [&](int id) { return document->MapMonsters.Get(id); };
    // For the ally both values are monster ids: the first and the second must each name an
    // existing monster.
    EXPECT_NE(monster(carrierOf("MonsterAllyEffect").values.Value), nullptr);
    EXPECT_NE(monster(carrierOf("MonsterAllyEffect").values.SecondValue), nullptr);
    EXPECT_NE(monster(carrierOf("CageEffect").values.Value), nullptr);
    // The cage splits its values: the first is a monster id, the second a team, which can be 1 or
    // 2.
    const int cageTeam = carrierOf("CageEffect").values.SecondValue;
    EXPECT_TRUE(cageTeam == 1 || cageTeam == 2);
    EXPECT_NE(monster(carrierOf("CreatorBoxEffect").values.SecondValue), nullptr);
    // The second value names the monster whose form is taken. It must exist and also have skills,
    // since an empty list would leave the form with none to use.
    const auto* transformed = monster(carrierOf("TransformationEffect").values.SecondValue);
    ASSERT_NE(transformed, nullptr);
    EXPECT_FALSE(transformed->Skills.empty());
    // Here the first value is the id of a room effect and not an amount.
    EXPECT_NE(document->MapLevelEffects.Get(carrierOf("ChestBattleHealEffect").values.Value), nullptr);
    // The rogue reward raised through room effect 25: the percent and the tier below.
    const auto* rogue = document->MapLevelEffects.Get(25);
    // Needed before the loop below, which reads the row three times.
    ASSERT_NE(rogue, nullptr);
    EXPECT_EQ(document->EffectOf(rogue->Effect)->UID, "RogueEquipmentEffect");
    // The second value runs 0, 1, 2 over levels 1 to 3. The effect shows a tier one above it, so
    // the tier shown equals the level; level 2 holds 1 and shows 2.
    for (int level = 1; level <= 3; ++level) {
        const auto values = document->RoomEffectValues(*rogue, level);
        EXPECT_GT(values.Value, 0) << level;
        EXPECT_EQ(values.SecondValue, level - 1) << level;
    }
    // The rat bite's bleeding lasts and hurts by itself.
    const auto* bite = document->MapMonsterSkills.Get(2);
    // Row 2 is the bite itself. Its second value and its duration are held to exact numbers, so a
    // change to the sample row has to be made here as well.
    ASSERT_NE(bite, nullptr);
    const auto biteValues = document->MonsterSkillValues(*bite, 1);
    // The duration of 6 s leaves 1 s of bleeding once the 5 s are taken off.
    EXPECT_EQ(biteValues.SecondValue, 70);
    EXPECT_EQ(biteValues.Duration, 6.0f);
    // Looks at the passive skills of class 10 alone; a skill in use there may have no
    // characteristic.
    for (const auto& s : document->Skills)
        if (s.Class == 10 && s.Passive) {
            EXPECT_NE(static_cast<int>(s.Characteristic), 0) << "knight passive " << s.ID;
        }
}

}  // namespace

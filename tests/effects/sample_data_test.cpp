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

TEST(EffectSampleData, RulesSkillsAndLevelsResolve) {
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    Log::Capture log;
    for (const auto& row : document->TriggerTargets)
        EXPECT_TRUE(Models::TargetTrigger(row.ID, row.UID).Bound()) << row.UID;
    EXPECT_FALSE(log.Contains("Method is null"));
    EXPECT_NE(document->TriggerTargets.Find([](const auto& r) { return r.UID == "TNearest\u0421asting"; }), nullptr);

    auto effectOf = [&](int effectId) {
        const auto* effect = document->EffectOf(effectId);
        return effect ? effect->UID : std::string();
    };
    for (const char* uid : {"BaseHitEffect", "RatBiteBleeding"}) {
        const auto skill = document->Skills.Find([&](const auto& s) { return effectOf(s.Effect) == uid; });
        const auto monster = document->MapMonsterSkills.Find([&](const auto& s) { return effectOf(s.Effect) == uid; });
        EXPECT_NE(skill, nullptr) << uid;
        EXPECT_NE(monster, nullptr) << uid;
        EXPECT_NE(Controllers::Effects::Create(uid), nullptr) << uid;
    }
    for (int skill : {5, 23, 17})
        for (int level = 1; level <= 3; ++level)
            EXPECT_NE(document->SkillLevels.Find([&](const auto& r) { return r.Skill == skill && r.Level == level; }),
                      nullptr)
                << skill << " " << level;
    EXPECT_EQ(document->EffectByUID("Freezing11Effect"), nullptr);
}

// What each family's carrier in the sample needs so that it acts in a
// battle: the length of statuses and grips, passives on passive carriers,
// amounts above 0.
TEST(EffectSampleData, EveryStatusPassiveAndCloseRangeBehaviourHasACarrierThatActs) {
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    enum Kind { Status, Grip, Passive, Strike };
    struct Case {
        const char* uid;
        Kind kind;
    };
    std::deque<std::string> names;  // stable while the cases point into it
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
        {"HammerBlacksmithEffect", Strike},
    };
    for (const auto* prefix : {"Increase", "Decrease"})
        for (const auto* what : {"PhysDamage", "MagDamage", "PhysResist", "MagResist", "FireDamage", "FrostDamage",
                                 "HolyDamage", "DarkDamage", "FireResistance", "FrostResistance", "HolyResistance",
                                 "DarkResistance"})
            cases.push_back({names.emplace_back(std::string(prefix) + what + "Effect").c_str(), Status});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto* effect = document->EffectByUID(c.uid);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(Controllers::Effects::Create(c.uid), nullptr);
        Definitions::LevelValues values;
        bool passive = false, found = false;
        std::int32_t characteristic = 0;
        // The newest carrier: the one laid out for the behaviour.
        for (const auto& skill : document->Skills)
            if (skill.Effect == effect->ID)
                found = true, values = document->SkillValues(skill, 1), passive = skill.Passive,
                characteristic = skill.Characteristic;
        for (const auto& skill : document->MapMonsterSkills)
            if (skill.Effect == effect->ID)
                found = true, values = document->MonsterSkillValues(skill, 1), passive = skill.Passive,
                characteristic = skill.Characteristic;
        ASSERT_TRUE(found) << "a skill or monster skill carries it";
        switch (c.kind) {
            case Status:
                EXPECT_GE(values.Duration, 6.0f);
                EXPECT_LE(values.Duration, 8.0f);
                EXPECT_FALSE(passive);
                break;
            case Grip:
                EXPECT_GE(values.Duration, 4.0f);
                EXPECT_LE(values.Duration, 6.0f);
                EXPECT_GT(values.Value, 0);
                break;
            case Passive:
                EXPECT_TRUE(passive);
                EXPECT_GT(values.Value, 0);
                EXPECT_NE(characteristic, 0) << "the bonus scales by an attribute";
                break;
            case Strike:
                EXPECT_FALSE(passive);
                EXPECT_GT(values.Value, 0);
                break;
        }
    }
}

}  // namespace

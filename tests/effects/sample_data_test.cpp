// The sample game data holds what the first behaviours and target rules
// need, and every name in it resolves letter for letter.

#include "battle/models/target_trigger.h"
#include "effects/registry.h"
#include "platform/log/log.h"
#include "tests/persistence/definitions/sample.h"

#include <gtest/gtest.h>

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

}  // namespace

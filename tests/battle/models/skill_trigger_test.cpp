/*
 * Checks the skill trigger rules, which are bound by name when a SkillTrigger is built. Handler
 * answers whether a unit may use a skill now, and Callback is the follow-up once it is used. The
 * tests drive both with fresh fighters and a monster skill whose cooldown the test sets, then look
 * at the answer, the unit's damage flags and the log.
 */
#include "battle/models/skill_trigger.h"

#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;
using CombatCode = Definitions::CombatAttributeCode;

class SkillTriggerTest : public BattleCombatFixture {
public:
    // Builds a new skill on each call, with a cooldown that ended 0.1 s ago, so a row may change
    // it without touching the next one.
    std::shared_ptr<Entites::IUsable> Ready() {
        auto skill = std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
        skill->CooldownEndTime = engine().TimeF() - 0.1f;
        return skill;
    }
};

TEST_F(SkillTriggerTest, TheRulesAnswerByTheirNames) {
    Frames(5);
    // Damage is set against 1000 health, and the limits are strict: 500 fails the 50 percent rule
    // and 501 passes it, while 250 fails the 75 percent rule. OnStartPoint answers true even with
    // the cooldown running and the unit away from home.
    const struct {
        const char* uid;
        int damage;
        bool ready, atHome, answer;
    } cases[] = {
        {"Available", 0, true, false, true},
        {"Available", 0, false, false, false},
        {"OnStartPoint", 0, false, false, true},
        {"AvailableHPLess50Percent", 500, true, false, false},  // 500 is not above half of 1000
        {"AvailableHPLess50Percent", 501, true, false, true},
        {"AvailableHPLess75Percent", 500, true, false, true},
        {"AvailableHPLess75Percent", 250, true, false, false},
        {"AuthorInDefaultPosition", 0, true, true, true},
        {"AuthorInDefaultPosition", 0, true, false, false},
        {"AvailableAndEnemyID49", 0, true, false, false},
        {"NoSuchRule", 0, true, true, false},
    };
    for (const auto& c : cases) {
        auto unit = Fighter(1, 2.0f, {{Code::Health, 1000}});
        unit->SetCombatAttribute(CombatCode::Damage, c.damage);
        // The fighter stands at x 2, so a default of 2 means it is at home and 0 means it is away.
        unit->DefaultPosX = c.atHome ? 2.0f : 0.0f;
        auto skill = Ready();
        if (!c.ready) skill->CooldownEndTime = engine().TimeF() + 1.0f;
        Models::SkillTrigger rule(1, c.uid);
        EXPECT_EQ(rule.Handler(unit, skill), c.answer) << c.uid << " " << c.damage;
        // Callback reports true for each row here, including the unknown rule, so having no
        // follow-up does not count as a failure.
        EXPECT_TRUE(rule.Callback(unit, skill)) << c.uid;
    }
}

TEST_F(SkillTriggerTest, TheMonster49RuleLooksAtEveryUnitOfTheBattle) {
    Frames(5);
    auto author = Fighter(1);
    auto skill = Ready();
    EXPECT_FALSE(Models::SkillTrigger::AvailableAndEnemyID49(author, skill));
    auto mob = BattleUnits::Monster(1, 1, 1);
    mob.ID = 49;
    auto totem = units->CreateUnit(mob, 0, 1.0f, 1.0f);
    totem->Team = 1;  // an ally counts too, and a dead one
    totem->IsDead = true;
    // Units holds weak handles, so the local totem pointer is what keeps this unit alive while the
    // rule scans the list.
    battle->Units.push_back(totem);
    EXPECT_TRUE(Models::SkillTrigger::AvailableAndEnemyID49(author, skill));
    // The same rule reached through its name, which shows that the binding leads to the static
    // function called above.
    EXPECT_TRUE(Models::SkillTrigger(3, "AvailableAndEnemyID49").Handler(author, skill));
}

TEST_F(SkillTriggerTest, TheDamageReactionsForgetTheAttackerWhenBusyAndBothAfterCommitting) {
    Frames(5);
    const struct {
        const char* uid;
        bool melee;
        bool stunned;
        bool answer;
    } cases[] = {
        {"RecieveDamageMelee", true, false, true},
        {"RecieveDamageMelee", true, true, false},
        {"RecieveDamageRange", false, false, true},
        {"RecieveDamageRange", false, true, false},
    };
    for (const auto& c : cases) {
        auto unit = Fighter(1);
        // Both kinds are armed with different attackers, so the checks can tell which side was
        // cleared.
        unit->NeedTriggerMeleeDamage = unit->NeedTriggerRangeDamage = true;
        unit->LastAttackerMeleeID = 4;
        unit->LastAttackerRangeID = 5;
        // The interrupt makes the unit busy; in that state the rule refuses and drops the pending
        // reaction.
        if (c.stunned) unit->InterruptCount(1);
        auto skill = Ready();
        Models::SkillTrigger rule(1, c.uid);
        ASSERT_EQ(rule.Handler(unit, skill), c.answer) << c.uid;
        if (!c.answer) {
            // Only the flag and attacker of its own kind are forgotten.
            EXPECT_EQ(c.melee ? unit->NeedTriggerMeleeDamage : unit->NeedTriggerRangeDamage, false);
            EXPECT_EQ(c.melee ? unit->LastAttackerMeleeID : unit->LastAttackerRangeID, 0);
            // For a melee row the range attacker must still be 5, and for a range row the melee
            // attacker must still be 4.
            EXPECT_EQ(c.melee ? unit->LastAttackerRangeID : unit->LastAttackerMeleeID, c.melee ? 5 : 4);
            continue;
        }
        // The accepted path differs from the refusal: after Callback both flags and both attackers
        // are cleared, whichever kind triggered it.
        EXPECT_TRUE(rule.Callback(unit, skill));
        EXPECT_FALSE(unit->NeedTriggerMeleeDamage);
        EXPECT_FALSE(unit->NeedTriggerRangeDamage);
        EXPECT_EQ(unit->LastAttackerMeleeID, 0);
        EXPECT_EQ(unit->LastAttackerRangeID, 0);
    }
}

TEST(SkillTrigger, BindingLogsMissingRulesAndFollowUpsOnce) {
    const struct {
        const char* uid;
        const char* line;
    } cases[] = {
        {"NoSuchRule", "Method is null NoSuchRule"},
        {"Available", "Method callback is null Available"},
        {"RecieveDamageMelee", nullptr},
    };
    for (const auto& c : cases) {
        // The capture has to start before the trigger is built, because binding in the constructor
        // is what writes these lines.
        Log::Capture log;
        Models::SkillTrigger rule(7, c.uid);
        EXPECT_EQ(rule.ID, 7);
        EXPECT_EQ(rule.UID, c.uid);
        if (c.line) {
            EXPECT_EQ(log.Count(c.line), 1) << c.uid;
        } else {
            EXPECT_FALSE(log.ContainsPart("Method")) << c.uid;
        }
        // Null arguments give false for the unknown rule and for the two bound ones, so those
        // rules check their input before using it.
        EXPECT_FALSE(rule.Handler(nullptr, nullptr));
    }
}

}  // namespace

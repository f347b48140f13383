/*
 * Checks the target rules, which TargetTrigger binds by name and which pick one unit, or none,
 * from a list of candidates for an author. A table gives a rule, a lambda that prepares four fresh
 * fighters, the candidate list and the expected pick. Many rows sit on a limit or depend on list
 * order, so the order inside the braces is part of the case. The last test covers names that bind
 * to nothing.
 */
#include "battle/models/target_trigger.h"

#include "battle/entities/unit.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Units = std::vector<std::shared_ptr<Entites::Unit>>;
using Models::Tags;

// Members are public because the table's lambdas reach them through a TargetTriggerTest reference,
// where protected access would not compile; the using line opens up the inherited units for the
// same reason.
class TargetTriggerTest : public BattleCombatFixture {
public:
    using BattleUnitsFixture::units;

    void SetUp() override {
        BattleCombatFixture::SetUp();
        Fresh();
    }
    // Four new units: the author, an ally and two enemies.
    void Fresh() {
        // The arguments are team and x position: author and ally on team 1 at 0 and 2, the enemies
        // on team 2 at 5 and 8.
        author = Fighter(1, 0);
        ally = Fighter(1, 2);
        e1 = Fighter(2, 5);
        e2 = Fighter(2, 8);
    }
    // Sets the damage instead of adding to it. The fighters have 100 health, so a damage of 30 is
    // a hurt share of 0.3.
    static void Hurt(const UnitPtr& u, int damage) { u->SetCombatAttribute(CombatCode::Damage, damage); }

    UnitPtr author, ally, e1, e2;
};

TEST_F(TargetTriggerTest, EachRulePicksAsItsRowSays) {
    // Each case prepares the small battle and names the candidates and the pick.
    const struct {
        const char* rule;
        const char* name;
        // Changes the units first, then returns the candidates in the order the rule will see
        // them, together with the expected unit.
        std::function<std::pair<Units, UnitPtr>(TargetTriggerTest&)> run;
    } cases[] = {
        {"TEnemyMinHp", "the most hurt enemy",
         [](auto& t) {
             // The shares are 0.1 and 0.3, so e2 is picked. The author and the ally are in the
             // list to show that the rule passes over its own side.
             Hurt(t.e1, 10), Hurt(t.e2, 30);
             return std::pair{Units{t.author, t.ally, t.e1, t.e2}, t.e2};
         }},
        {"TEnemyMinHp", "an ignored enemy first is skipped",
         [](auto& t) {
             t.e1->IsIgnored = true;
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"TEnemyMinHp", "and taken by the scan when more hurt",
         [](auto& t) {
             // Being ignored keeps e1 from being the starting pick only; the later comparison does
             // not look at it, and 0.4 beats the 0 of e2.
             t.e1->IsIgnored = true;
             Hurt(t.e1, 40);
             return std::pair{Units{t.e2, t.e1}, t.e1};
         }},
        {"TEnemyMinHp", "equal shares keep the earlier", [](auto& t) { return std::pair{Units{t.e1, t.e2}, t.e1}; }},
        {"TEnemyMinHp", "an untouchable one is not picked first",
         [](auto& t) {
             t.e1->IsImmortal(true);
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"TEnemyMinHp", "a caged immortal is touchable",
         [](auto& t) {
             t.e1->IsImmortal(true);
             // Caging cancels the protection of immortality, so e1 may be the first pick again.
             t.e1->isCaged = true;
             return std::pair{Units{t.e1, t.e2}, t.e1};
         }},
        {"TNearest\u0421asting", "nearer horizontally only keeps the pick",
         [](auto& t) {
             // An end time set for both makes them count as casting; the "nobody casting" row
             // leaves it alone and expects null.
             t.e1->CastEndTime = t.e2->CastEndTime = 10;
             t.e2->PosY = 1;
             return std::pair{Units{t.e1, t.e2}, t.e1};
         }},
        {"TNearest\u0421asting", "nearer both ways replaces it",
         [](auto& t) {
             t.e1->CastEndTime = t.e2->CastEndTime = 10;
             t.e1->PosY = 2, t.e2->PosY = 1;
             return std::pair{Units{t.e2, t.e1}, t.e2};
         }},
        {"TNearest\u0421asting", "nobody casting", [](auto& t) { return std::pair{Units{t.e1, t.e2}, UnitPtr()}; }},
        {"TEnemyBlessing", "the blessed one",
         [](auto& t) {
             t.e2->Tags.push_back(Tags::Blessed);
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"TAllyMinHp", "may be the author",
         [](auto& t) {
             // The author is on its own team and more hurt, 0.2 against 0.1, so this rule may
             // return the author itself.
             Hurt(t.author, 20), Hurt(t.ally, 10);
             return std::pair{Units{t.ally, t.author, t.e1}, t.author};
         }},
        {"TAllyNotMe", "none at a share of 0.05",
         [](auto& t) {
             // The ally's 5 of 100 is exactly the limit and not enough. The author's larger 0.5
             // must not be returned in its place.
             Hurt(t.ally, 5), Hurt(t.author, 50);
             return std::pair{Units{t.author, t.ally}, UnitPtr()};
         }},
        {"TAllyNotMe", "a hurt ally other than the author",
         [](auto& t) {
             Hurt(t.ally, 6);
             return std::pair{Units{t.author, t.ally}, t.ally};
         }},
        {"TAllyDot", "an ally under damage over time",
         [](auto& t) {
             t.ally->Tags.push_back(Tags::Burning);
             return std::pair{Units{t.author, t.ally}, t.ally};
         }},
        {"TAllyCurse", "a cursed ally",
         [](auto& t) {
             t.ally->Tags.push_back(Tags::Cursed);
             return std::pair{Units{t.author, t.ally}, t.ally};
         }},
        {"NonTarget", "the author on an empty list", [](auto& t) { return std::pair{Units{}, t.author}; }},
        {"Ally50", "exactly half fails",
         [](auto& t) {
             // Damage of 50 leaves exactly half and is refused; 51 in the next row is the first
             // whole value that passes.
             Hurt(t.ally, 50);
             return std::pair{Units{t.author, t.ally}, UnitPtr()};
         }},
        {"Ally50", "more than half passes",
         [](auto& t) {
             Hurt(t.ally, 51);
             return std::pair{Units{t.author, t.ally}, t.ally};
         }},
        {"Ally75", "a quarter fails",
         [](auto& t) {
             Hurt(t.ally, 25);
             return std::pair{Units{t.author, t.ally}, UnitPtr()};
         }},
        {"Ally75", "more than a quarter passes",
         [](auto& t) {
             Hurt(t.ally, 26);
             return std::pair{Units{t.author, t.ally}, t.ally};
         }},
        {"RandomEnemy", "only touchable ones",
         [](auto& t) {
             // With e1 immortal and the author on the other side, e2 is the one choice left, so a
             // random rule still has a fixed answer.
             t.e1->IsImmortal(true);
             return std::pair{Units{t.e1, t.author, t.e2}, t.e2};
         }},
        {"RandomAlly", "only living ones",
         [](auto& t) {
             t.author->IsDead = true;
             return std::pair{Units{t.author, t.e1, t.ally}, t.ally};
         }},
        {"TEnemyNoBurn", "the most hurt that does not burn",
         [](auto& t) {
             // e2 is more hurt, but burning excludes it, so the rule falls back to e1 with 0.1.
             Hurt(t.e1, 10), Hurt(t.e2, 30);
             t.e2->Tags.push_back(Tags::Burning);
             return std::pair{Units{t.e1, t.e2}, t.e1};
         }},
        {"TEnemyNoBleed", "the most hurt that does not bleed",
         [](auto& t) {
             Hurt(t.e1, 30), Hurt(t.e2, 10);
             t.e1->Tags.push_back(Tags::Bleeding);
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"TEnemyMaxHP", "the least hurt enemy",
         [](auto& t) {
             Hurt(t.e1, 30), Hurt(t.e2, 10);
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"LastAttackerRange", "even a dead one",
         [](auto& t) {
             // The unit is found by the stored ID alone, so death does not rule it out.
             t.author->LastAttackerRangeID = t.e2->ID;
             t.e2->IsDead = true;
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"LastAttackerMelee", "by ID",
         [](auto& t) {
             t.author->LastAttackerMeleeID = t.e1->ID;
             return std::pair{Units{t.e2, t.e1}, t.e1};
         }},
        {"TUnitID49", "the monster 49",
         [](auto& t) {
             auto m = BattleUnits::Monster(0, 0, 4);
             // The ID is changed on a local copy of the monster definition, before the unit is
             // created from it.
             m.ID = 49;
             auto boss = t.units->CreateUnit(m, 0, 1.0f, 1.0f);
             boss->Team = 2;
             return std::pair{Units{t.e1, boss}, boss};
         }},
        {"TEnemyLess30HP", "exactly 0.7 fails",
         [](auto& t) {
             // A share of 0.70 is refused and 0.71 accepted, so e2 is picked although e1 comes
             // first.
             Hurt(t.e1, 70), Hurt(t.e2, 71);
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"TAllyLess30HP", "the first ally below 30 %",
         [](auto& t) {
             Hurt(t.ally, 71);
             return std::pair{Units{t.author, t.ally}, t.ally};
         }},
        {"TEnemyMinHp", "a unit without health counts as most hurt",
         [](auto& t) {
             Hurt(t.e1, 90);
             // Health 0 with damage 1 must rank above the 0.9 of e1, so a missing health value may
             // not be treated as an unhurt unit.
             t.e2->SetAttribute(Code::Health, 0);
             Hurt(t.e2, 1);
             return std::pair{Units{t.e1, t.e2}, t.e2};
         }},
        {"TEnemyMinHp", "a unit without health or damage never replaces",
         [](auto& t) {
             // Health 0 with damage 0 must not displace e1, whose share is also 0. Together with
             // the row above, this fixes how the share behaves at zero health.
             t.e2->SetAttribute(Code::Health, 0);
             return std::pair{Units{t.e1, t.e2}, t.e1};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
        // Rows set tags, damage and death on the units, so four new ones are made before the
        // lambda runs.
        Fresh();
        auto [candidates, expected] = c.run(*this);
        const Models::TargetTrigger trigger(1, c.rule);
        // Several rows expect a null pick, which an unbound name would also give; this check keeps
        // a misspelt rule from passing unnoticed.
        ASSERT_TRUE(trigger.Bound());
        EXPECT_EQ(trigger.Handler(author, candidates), expected);
    }
}

TEST_F(TargetTriggerTest, NamesBindLetterForLetter) {
    Log::Capture log;
    // The first name has a Latin C where the bound rule has the Cyrillic letter U+0421, the second
    // differs in case, and the third has a trailing space.
    for (const char* name : {"TNearestCasting", "tenemyminhp", "TEnemyMinHp "}) {
        const Models::TargetTrigger trigger(2, name);
        EXPECT_FALSE(trigger.Bound()) << name;
        EXPECT_EQ(trigger.Handler(author, {e1}), nullptr);
    }
    // One line for each trigger built; the Handler calls on the unbound triggers add none.
    EXPECT_EQ(log.Count("Method is null"), 3);
}

}  // namespace

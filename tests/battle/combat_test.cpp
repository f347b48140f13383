/*
 * Checks the combat manager's arithmetic and the side effects of a hit: dodge, block, critical,
 * thorns, lamp, healing, damage over time, attacker memory, cooldown refunds and the beginner's
 * coefficient. Tables of small cases build their fighters, call the manager and compare the number
 * handed to the callback; health changes and events are watched where order or kind matters.
 * Further fixtures add an in-memory server with two clients for the refund message, and an account
 * with statistics for the coefficient. Fighters start with 100 health, and lost health is kept as
 * the Damage combat attribute, so a heal lowers it.
 */
#include "battle/combat.h"

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/skill_messages.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "economy/statistics.h"
#include "platform/net/network_manager.h"
#include "pve/pve.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using D = Definitions::DamageCode;
using Settings = Managers::Combat::DamageSettings;

class CombatTest : public BattleCombatFixture {
public:
    // The kind of number each health change showed, in order, with its unit.
    std::vector<std::string> Watch(const UnitPtr& unit, const char* name) {
        unit->OnHealthChanged.Add([this, name](Entites::Unit&, std::int32_t amount, Entites::Unit*, std::uint8_t kind) {
            // A loss is recorded as a negative amount, as in "author -7 10". The kind is a
            // std::uint8_t, which fmt prints as a number and not as a character.
            shown.push_back(fmt::format("{} {} {}", name, amount, kind));
        });
        return shown;
    }
    std::int32_t Direct(const UnitPtr& author, const UnitPtr& target, Settings settings) {
        // No expected hit gives -100, so this value in a result means the callback never ran. It
        // also has to run before the call returns, since the result is read straight afterwards.
        std::int32_t result = -100;
        combat->DealDirectDamage(author, target, settings, [&](std::int32_t r) { result = r; });
        return result;
    }
    void Remove(std::int16_t id) { units->RemoveUnit(id); }
    // One list serves all watched units, so it also shows the order in which different units were
    // hurt.
    std::vector<std::string> shown;
};

// Every roll is made certain by chances of 0 or above 100.
TEST_F(CombatTest, CombatCases) {
    const struct {
        const char* name;
        std::function<std::int32_t(CombatTest&)> run;
        std::int32_t expected;
    } cases[] = {
        {"Value 150 on Strength 40 gives base 60",
         [](CombatTest& t) {
             // With an attribute named, the value is a percentage of it: 150% of 40 is 60. The
             // first two flags mark the hit as critical and as blocked, and the last one says
             // whether it may kill.
             auto a = t.Fighter(1, 0, {{Code::Strength, 40}});
             auto b = t.Fighter(2);
             return t.combat->CalculateDamage(*a, *b, 150, D::Physical, {}, Code::Strength, false, false, false,
                                              true);
         },
         60},
        {"PhysicalAmplify 10 gives 66",
         [](CombatTest& t) {
             // The amplifier is a percentage on top of the base: 60 × 1.10 = 66.
             auto a = t.Fighter(1, 0, {{Code::Strength, 40}, {Code::PhysicalAmplify, 10}});
             auto b = t.Fighter(2);
             return t.combat->CalculateDamage(*a, *b, 150, D::Physical, {}, Code::Strength, false, false, false,
                                              true);
         },
         66},
        {"resistance 20 gives 52",
         [](CombatTest& t) {
             // Resistance takes its percentage from the amplified hit: 66 × 0.80 = 52.8, cut down
             // to 52.
             auto a = t.Fighter(1, 0, {{Code::Strength, 40}, {Code::PhysicalAmplify, 10}});
             auto b = t.Fighter(2, 0, {{Code::PhysicalResistance, 20}});
             return t.combat->CalculateDamage(*a, *b, 150, D::Physical, {}, Code::Strength, false, false, false,
                                              true);
         },
         52},
        {"critical with power 50 gives 78",
         [](CombatTest& t) {
             // The bonus is added to the 52 that is already cut down: 52 × 1.5 = 78. Carrying the
             // fraction along would give 52.8 × 1.5 = 79.2, so the order of cutting and
             // multiplying shows in the result.
             auto a = t.Fighter(1, 0, {{Code::Strength, 40}, {Code::PhysicalAmplify, 10}, {Code::WeaponCritPower, 50}});
             auto b = t.Fighter(2, 0, {{Code::PhysicalResistance, 20}});
             return t.combat->CalculateDamage(*a, *b, 150, D::Physical, {}, Code::Strength, true, false, false,
                                              true);
         },
         78},
        {"resistance 90 counts as 70",
         [](CombatTest& t) {
             // Resistance is capped at 70, so 30 of 100 still get through. With no attribute
             // named, the value is the damage itself and not a percentage.
             auto b = t.Fighter(2, 0, {{Code::PhysicalResistance, 90}});
             return t.combat->CalculateDamage(*t.Fighter(1), *b, 100, D::Physical, {}, Code::None, false, false,
                                              false, true);
         },
         30},
        {"resistance -20 raises the hit",
         [](CombatTest& t) {
             // There is no lower cap at zero: -20 works as a weakness, 100 × 1.20 = 120.
             auto b = t.Fighter(2, 0, {{Code::PhysicalResistance, -20}});
             return t.combat->CalculateDamage(*t.Fighter(1), *b, 100, D::Physical, {}, Code::None, false, false,
                                              false, true);
         },
         120},
        {"raw 1 against 50 still deals 1",
         [](CombatTest& t) {
             // Half of 1 would be cut down to 0; a hit that lands is raised to at least 1.
             auto b = t.Fighter(2, 0, {{Code::PhysicalResistance, 50}});
             return t.combat->CalculateDamage(*t.Fighter(1), *b, 1, D::Physical, {}, Code::None, false, false, false,
                                              true);
         },
         1},
        {"BlockPower 100 leaves 1",
         [](CombatTest& t) {
             // Full block power takes away the whole 100, and the minimum of 1 applies here too.
             auto b = t.Fighter(2, 0, {{Code::BlockPower, 100}});
             return t.combat->CalculateDamage(*t.Fighter(1), *b, 100, D::Physical, {}, Code::None, false, true, false,
                                              true);
         },
         1},
        {"CanKill false at Damage 95 of 100 caps 20 at 4",
         [](CombatTest& t) {
             auto b = t.Fighter(2);
             // Five health are left, and a hit that may not kill has to leave one of them, so 20
             // becomes 4.
             b->SetCombatAttribute(CombatCode::Damage, 95);
             return t.combat->CalculateDamage(*t.Fighter(1), *b, 20, D::Physical, {}, Code::None, false, false, false,
                                              false);
         },
         4},
        {"CanKill false with Shield 10 caps at 14",
         [](CombatTest& t) {
             auto b = t.Fighter(2);
             b->SetCombatAttribute(CombatCode::Damage, 95);
             // The shield is used up before health, so its 10 are added to the 4 that health can
             // spare.
             b->SetCombatAttribute(CombatCode::Shield, 10);
             return t.combat->CalculateDamage(*t.Fighter(1), *b, 20, D::Physical, {}, Code::None, false, false, false,
                                              false);
         },
         14},
        {"heal 20 on Intelligence 50 with both amplifiers gives 12",
         [](CombatTest& t) {
             // 20% of Intelligence 50 is 10. The author's 10% and the target's own 5% bring it to
             // about 11.5, which comes out as 12, so heals are rounded where the hits above are
             // cut down.
             auto a = t.Fighter(1, 0, {{Code::Intelligence, 50}, {Code::HealAmplify, 10}});
             auto b = t.Fighter(1, 0, {{Code::SelfHealAmplify, 5}});
             b->SetCombatAttribute(CombatCode::Damage, 50);
             Settings s(20, D::Magical, {}, Code::Intelligence);
             std::int32_t healed = -100;
             t.combat->Heal(a, b, s, [&](std::int32_t r) { healed = r; });
             // The heal is taken off the lost health: 50 - 12 = 38.
             EXPECT_EQ(b->CombatAttribute(CombatCode::Damage), 38);
             return healed;
         },
         12},
        {"a dodge deals -1, shows 0 and still raises the event",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             auto b = t.Fighter(2, 0, {{Code::PhysicalDodge, 101}});
             t.Watch(b, "target");
             std::int32_t raised = -100;
             // The event carries the -1 of the dodge, while the number shown above the target is 0
             // with the dodge's own kind. Listeners therefore have to expect a negative amount.
             t.combat->OnDealDamage.Add([&](const UnitPtr&, const UnitPtr&, std::int32_t r, Settings&) { raised = r; });
             const auto r = t.Direct(a, b, Settings(10, D::Physical, {}, Code::None));
             EXPECT_EQ(raised, -1);
             EXPECT_EQ(t.shown, (std::vector<std::string>{"target 0 30"}));
             return r;
         },
         -1},
        {"a mass hit of 10 and -1 totals 9",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             Managers::Combat::UnitHandles targets{t.Fighter(2), t.Fighter(2, 0, {{Code::PhysicalDodge, 101}})};
             Settings s(10, D::Physical, {}, Code::None);
             std::vector<std::int32_t> each;
             std::int32_t total = -100;
             t.combat->DealMassDamage(
                 a, targets, s, [&](const UnitPtr&, std::int32_t r) { each.push_back(r); },
                 [&](std::int32_t r) { total = r; });
             // The dodge's -1 goes into the sum like any other result, so the total is 10 - 1 = 9
             // and not 10.
             EXPECT_EQ(each, (std::vector<std::int32_t>{10, -1}));
             return total;
         },
         9},
        {"a mass victim removed by an earlier victim's callback is skipped",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             auto first = t.Fighter(2), removed = t.Fighter(2), last = t.Fighter(2);
             // The ID is taken while the handle still exists; the callback needs it after the
             // reset below.
             const std::int16_t removedId = removed->ID;
             Managers::Combat::UnitHandles targets{first, removed, last};
             // Gives up the test's own handle, so that the test does not keep the unit alive once
             // the manager has removed it.
             removed.reset();
             Settings s(10, D::Physical, {}, Code::None);
             std::vector<std::int32_t> each;
             std::int32_t total = -100;
             t.combat->DealMassDamage(
                 a, targets, s,
                 [&](const UnitPtr&, std::int32_t r) {
                     each.push_back(r);
                     // Runs after the first victim and again after the last one, when the ID is
                     // already gone, so removing an unknown ID must do nothing. The second victim
                     // disappears in between, and the total is 10 + 10 = 20.
                     t.Remove(removedId);
                 },
                 [&](std::int32_t r) { total = r; });
             EXPECT_EQ(each, (std::vector<std::int32_t>{10, 10})) << "the removed one neither struck nor called";
             EXPECT_EQ(last->CombatAttribute(CombatCode::Damage), 10);
             return total;
         },
         20},
        {"front block against the opposite facing deals 1 and gives -1",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             auto b = t.Fighter(2, 0, {{Code::FrontBlock, 1}});
             // Units face the same way by default, which means the author stands behind the
             // target. Turning the author puts the two face to face, where the front block works:
             // 1 damage is done, yet the callback gets -1.
             a->Flip = true;
             const auto r = t.Direct(a, b, Settings(10, D::Physical, {}, Code::None));
             EXPECT_EQ(b->CombatAttribute(CombatCode::Damage), 1);
             return r;
         },
         -1},
        {"front block with the same facing is a hit with the backstab bonus",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             // Equal facing counts as an attack from behind, so the front block does not apply and
             // the bonus does: 10 plus 50% is 15.
             a->SetCombatAttribute(CombatCode::AddBackstabDamage, 50);
             auto b = t.Fighter(2, 0, {{Code::FrontBlock, 1}});
             return t.Direct(a, b, Settings(10, D::Physical, {}, Code::None));
         },
         15},
        {"always critical and blocked: no critical bonus, shield kind, no dodge",
         [](CombatTest& t) {
             auto a = t.Fighter(1, 0, {{Code::WeaponCritPower, 100}});
             // Block wins over the forced critical: 10 less 50% is 5, whereas the critical power
             // of 100 would have doubled the hit. The dodge chance of 101 must not come into play
             // either, or the result would be -1.
             auto b = t.Fighter(2, 0, {{Code::BlockChance, 101}, {Code::BlockPower, 50}, {Code::PhysicalDodge, 101}});
             t.Watch(b, "target");
             Settings s(10, D::Physical, {}, Code::None);
             s.CheckAlwaysCritical = [](const Entites::Unit&) { return true; };
             const auto r = t.Direct(a, b, s);
             EXPECT_EQ(t.shown, (std::vector<std::string>{"target -5 20"}));
             return r;
         },
         5},
        {"all-block deals 1 without thorns",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             // The target stands at distance 1, well within the reach of thorns, so it is the full
             // block that keeps the author unhurt.
             auto b = t.Fighter(2, 1, {{Code::AllBlock, 1}, {Code::Thorns, 5}});
             const auto r = t.Direct(a, b, Settings(10, D::Physical, {}, Code::None));
             EXPECT_EQ(a->CombatAttribute(CombatCode::Damage), 0);
             EXPECT_EQ(b->CombatAttribute(CombatCode::Damage), 1);
             return r;
         },
         1},
        {"thorns within 5.0 on a blocked hit, before the target is hurt",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             // No block power is set, so the block takes nothing off the 10, but the hit still
             // shows the shield's kind. The order of the two entries proves that thorns strike
             // before the target loses health.
             auto b = t.Fighter(2, 4.9f, {{Code::Thorns, 7}, {Code::BlockChance, 101}});
             t.Watch(a, "author");
             t.Watch(b, "target");
             const auto r = t.Direct(a, b, Settings(10, D::Physical, {}, Code::None));
             EXPECT_EQ(t.shown, (std::vector<std::string>{"author -7 10", "target -10 20"}));
             return r;
         },
         10},
        {"no thorns at 5.0",
         [](CombatTest& t) {
             auto a = t.Fighter(1);
             // The reach is exclusive: 4.9 returns the damage and exactly 5.0 does not.
             auto b = t.Fighter(2, 5.0f, {{Code::Thorns, 7}});
             t.Direct(a, b, Settings(10, D::Physical, {}, Code::None));
             return a->CombatAttribute(CombatCode::Damage);
         },
         0},
        {"a tick of 25 over 10 deals 2",
         [](CombatTest& t) {
             // 25 / 10 = 2.5 becomes 2, because a tie goes to the even neighbour. Rounding halves
             // up would give 3.
             Settings s(25, D::Physical, {}, Code::None);
             std::int32_t r = -100;
             t.combat->DealDamageOfTime(t.Fighter(1), t.Fighter(2), s, 10, [&](std::int32_t v) { r = v; });
             return r;
         },
         2},
        {"a tick of 35 over 10 deals 4",
         [](CombatTest& t) {
             // 35 / 10 = 3.5 becomes 4, again the even neighbour. Together with the case before,
             // this rules out simple truncation, which would give 3.
             Settings s(35, D::Physical, {}, Code::None);
             std::int32_t r = -100;
             t.combat->DealDamageOfTime(t.Fighter(1), t.Fighter(2), s, 10, [&](std::int32_t v) { r = v; });
             return r;
         },
         4},
        {"a dodged tick is dealt all the same and reported -1",
         [](CombatTest& t) {
             auto b = t.Fighter(2, 0, {{Code::PhysicalDodge, 101}});
             Settings s(25, D::Physical, {}, Code::None);
             std::int32_t r = -100;
             t.combat->DealDamageOfTime(t.Fighter(1), b, s, 10, [&](std::int32_t v) { r = v; });
             // The damage lands although the callback hears -1, so the reported number cannot be
             // used to add up what a dodging unit really lost.
             EXPECT_EQ(b->CombatAttribute(CombatCode::Damage), 2);
             return r;
         },
         -1},
        {"a spread of 0 deals the whole amount in one tick",
         [](CombatTest& t) {
             // A spread of 0, or the -1 used for the heal below, counts as a single tick. Dividing
             // by it directly would fail or turn the sign around.
             Settings s(25, D::Physical, {}, Code::None);
             std::int32_t r = -100;
             t.combat->DealDamageOfTime(t.Fighter(1), t.Fighter(2), s, 0, [&](std::int32_t v) { r = v; });
             Settings h(25, D::None, {}, Code::None);
             auto hurt = t.Fighter(1);
             hurt->SetCombatAttribute(CombatCode::Damage, 50);
             std::int32_t healed = -100;
             t.combat->HealOfTime(t.Fighter(1), hurt, h, -1, [&](std::int32_t v) { healed = v; });
             EXPECT_EQ(healed, 25);
             return r;
         },
         25},
        {"a heal of a dead target does nothing",
         [](CombatTest& t) {
             auto b = t.Fighter(1);
             b->SetCombatAttribute(CombatCode::Damage, 100);
             b->IsDead = true;
             bool raised = false;
             t.combat->OnHeal.Add([&](const UnitPtr&, const UnitPtr&, D, const auto&) { raised = true; });
             Settings s(20, D::None, {}, Code::None);
             // The expected result is this starting value: for a dead target neither the event nor
             // the callback runs, so a caller cannot count on being called back.
             std::int32_t r = -100;
             t.combat->Heal(t.Fighter(1), b, s, [&](std::int32_t v) { r = v; });
             EXPECT_FALSE(raised);
             return r;
         },
         -100},
        {"the lamp heals the author its Lamp on a critical hit",
         [](CombatTest& t) {
             // A critical chance of 101 makes the hit certain to be critical, and the lamp then
             // gives back 15 of the 50 lost, leaving 35.
             auto a = t.Fighter(1, 0, {{Code::WeaponCritChance, 101}, {Code::Lamp, 15}});
             a->SetCombatAttribute(CombatCode::Damage, 50);
             t.Direct(a, t.Fighter(2), Settings(10, D::Physical, {}, Code::None));
             return a->CombatAttribute(CombatCode::Damage);
         },
         35},
        {"a percentage of Power takes the integer mean of the three",
         [](CombatTest& t) {
             // (10 + 10 + 12) / 3 is 10 in integers, and 300% of that is 30. Keeping the fraction
             // of the mean would give 32.
             auto a = t.Fighter(1, 0, {{Code::Strength, 10}, {Code::Intelligence, 10}, {Code::Constitution, 12}});
             return t.combat->CalculateDamage(*a, *t.Fighter(2), 300, D::Physical, {}, Code::Power, false, false,
                                              false, true);
         },
         30},
        {"huge values saturate instead of overflowing",
         [](CombatTest& t) {
             // Two billion raised by two billion percent is far beyond 32 bits. The result stops
             // at the largest std::int32_t, where wrapping around could turn the hit negative.
             auto a = t.Fighter(1, 0, {{Code::PhysicalAmplify, 2000000000}});
             return t.combat->CalculateDamage(*a, *t.Fighter(2), 2000000000, D::Physical, {}, Code::None, false,
                                              false, false, true);
         },
         2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so entries of an earlier one would otherwise show up in the
        // next comparison.
        shown.clear();
        EXPECT_EQ(c.run(*this), c.expected);
        // The cases' own observers end with them.
        combat->OnDealDamage.Clear();
        combat->OnHeal.Clear();
    }
}

TEST_F(CombatTest, SituationalBonusesAsTable) {
    const struct {
        const char* name;
        std::function<void(Entites::Unit& author, Entites::Unit& target)> prepare;
        // Lets the caller count the target as stunned although the unit itself carries no
        // interruption.
        bool includeStun;
        std::int32_t bonus;
    } cases[] = {
        {"an interrupted target",
         [](auto& a, auto& t) {
             a.SetCombatAttribute(CombatCode::AddDamageForStunned, 7);
             // One open interruption is enough for the bonus; the flag stays false in this row.
             t.InterruptCount(1);
         },
         false, 7},
        {"a target counted as stunned",
         [](auto& a, auto&) { a.SetCombatAttribute(CombatCode::AddDamageForStunned, 7); }, true, 7},
        {"a target above half health",
         [](auto& a, auto& t) {
             a.SetCombatAttribute(CombatCode::AddDamageForMoreThan50pp, 4);
             // 51 of 100 health are left, just above half. The next row leaves exactly 50 and gets
             // nothing, so the comparison is strict.
             t.SetCombatAttribute(CombatCode::Damage, 49);
         },
         false, 4},
        {"a target at half health",
         [](auto& a, auto& t) {
             a.SetCombatAttribute(CombatCode::AddDamageForMoreThan50pp, 4);
             t.SetCombatAttribute(CombatCode::Damage, 50);
         },
         false, 0},
        {"from behind", [](auto& a, auto&) { a.SetCombatAttribute(CombatCode::AddBackstabDamage, 3); }, false, 3},
        {"face to face",
         [](auto& a, auto& t) {
             a.SetCombatAttribute(CombatCode::AddBackstabDamage, 3);
             // Both units face the same way until this line, which counts as behind; that is why
             // the row before needs no facing at all.
             t.Flip = true;
         },
         false, 0},
        {"a bleeding target",
         [](auto& a, auto& t) {
             a.SetCombatAttribute(CombatCode::DamageWhileBleeding, 5);
             t.Tags.push_back(Models::Tags::Bleeding);
         },
         false, 5},
        {"an author below half health",
         [](auto& a, auto&) {
             a.SetCombatAttribute(CombatCode::BloodyContractValue, 6);
             // Here the author's own health matters, not the target's: 49 of 100 are left, just
             // under half.
             a.SetCombatAttribute(CombatCode::Damage, 51);
         },
         false, 6},
        {"sadism once per tag kind carried",
         [](auto& a, auto& t) {
             a.SetCombatAttribute(CombatCode::AddSadizmDamageBonus, 2);
             // The expected 4 is two kinds at 2 each. The repeated Burning adds nothing, and of
             // the three different tags only two belong to the kinds that count.
             t.Tags = {Models::Tags::Burning, Models::Tags::Frozen, Models::Tags::Burning, Models::Tags::Cursed};
         },
         false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New units for each row, so bonuses and tags set by one row cannot leak into the next.
        auto a = Fighter(1), t = Fighter(2);
        c.prepare(*a, *t);
        EXPECT_EQ(Managers::Combat::GetTagsInfluence(*a, *t, c.includeStun), c.bonus);
    }
}

TEST_F(CombatTest, RecordsTheLastAttackerByDistance) {
    auto a = Fighter(1, 0);
    // 3.5 still counts as melee and 3.6 as ranged, so these two positions enclose the border. Each
    // hit sets only the flag and attacker of its own kind, and those are what the bots react to.
    auto near = Fighter(2, 3.5f);
    auto far = Fighter(2, 3.6f);
    Direct(a, near, Settings(1, D::Physical, {}, Code::None));
    Direct(a, far, Settings(1, D::Physical, {}, Code::None));
    EXPECT_EQ(near->LastAttackerMeleeID, a->ID);
    EXPECT_TRUE(near->NeedTriggerMeleeDamage);
    EXPECT_EQ(far->LastAttackerRangeID, a->ID);
    EXPECT_TRUE(far->NeedTriggerRangeDamage);
    EXPECT_FALSE(far->NeedTriggerMeleeDamage);
}

TEST_F(CombatTest, DamageShareOfAUnitWithoutHealthNeverDividesByZero) {
    auto b = Fighter(2);
    b->SetAttribute(Code::Health, 0);
    // 2 × 0 < 0 is false: a unit without health is not above half.
    auto a = Fighter(1);
    // A bonus of 100 makes a wrong "above half" answer impossible to miss.
    a->SetCombatAttribute(CombatCode::AddDamageForMoreThan50pp, 100);
    EXPECT_EQ(Managers::Combat::GetTagsInfluence(*a, *b, false), 0);
}

// Net of the in-memory transport: the server's side of each client's
// connection, and the refunds each client received.
class RefundTest : public CombatTest {
public:
    void SetUp() override {
        CombatTest::SetUp();
        // The in-memory transport needs no real sockets. Port 0 leaves the choice to the server,
        // so the clients ask it for the port it listens on.
        root->Network().settings.Transport = Net::TransportKind::Memory;
        root->Network().settings.NetworkPort = 0;
        ASSERT_TRUE(root->Network().StartServer());
        for (int i = 0; i < 2; ++i) {
            auto client = std::make_unique<Net::NetworkManager>();
            client->settings.Transport = Net::TransportKind::Memory;
            client->settings.NetworkPort = root->Network().GetServer().ListeningPort();
            client->GetClient().RegisterHandler(
                UseSkillEvent::MessageId,
                [this, i](const Net::NetworkMessage& m) {
                    UseSkillEvent e;
                    if (FastMessages::Read(m.body, e))
                        received[i].push_back(fmt::format("{} {} {} {}", e.SkillID, e.CurrentTime, e.TotalTime, e.reduc));
                },
                false);
            ASSERT_TRUE(client->StartClient());
            clients.push_back(std::move(client));
            // Lets the server accept this client before the next one starts. That is what makes
            // connections[0] belong to client 0 and connections[1] to client 1, as the test
            // assumes.
            Pump();
        }
        ASSERT_EQ(root->Network().GetServer().Connections().size(), 2u);
    }
    void TearDown() override {
        // The clients' handlers write into this fixture, so the clients go first, then the server,
        // and the base fixture last.
        for (auto& c : clients) c->StopClient();
        clients.clear();
        root->Network().StopServer();
        CombatTest::TearDown();
    }
    void Pump() {
        // A round serves the server before the clients, so what a client sends at the end of one
        // round is read by the server in the next. Several rounds give a request and its answer
        // time to pass.
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            root->Network().Poll();
            root->Network().Flush();
            for (auto& c : clients) {
                c->Poll();
                c->Flush();
            }
        }
    }
    std::vector<std::unique_ptr<Net::NetworkManager>> clients;
    std::vector<std::string> received[2];
};

TEST_F(RefundTest, TheChronoRefundReachesTheDodgersConnectionOnly) {
    // Shares the battle with the dodger and comes first, so a refund sent to the first unit
    // instead of the dodger would land at client 0.
    auto first = Fighter(1);  // the first unit of the battle, played by client 0
    auto author = Fighter(1);
    auto dodger = Fighter(2, 0, {{Code::PhysicalDodge, 101}, {Code::Chrono, 2}});
    auto* battles = App::Manager<Managers::Battles>();
    const auto& connections = root->Network().GetServer().Connections();
    battles->Proxies.push_back(std::make_shared<Entites::Proxy>(connections[0], nullptr, first, battle));
    // The proxy is what links a unit to a connection: the dodger's leads to client 1. The author
    // gets none.
    battles->Proxies.push_back(std::make_shared<Entites::Proxy>(connections[1], nullptr, dodger, battle));
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(dodger->ID);
    auto skill = std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    holder->AddUsable(skill);
    skill->CooldownStartTime = 1.5f;
    skill->CooldownEndTime = 5.0f;
    EXPECT_EQ(Direct(author, dodger, Settings(10, D::Physical, {}, Code::None)), -1);
    // The dodge takes the Chrono value off the end of the cooldown: 5.0 - 2 = 3.0.
    EXPECT_FLOAT_EQ(skill->CooldownEndTime, 3.0f);
    Pump();
    EXPECT_TRUE(received[0].empty()) << "another player hears nothing of it";
    EXPECT_EQ(received[1], (std::vector<std::string>{"303 1.5 2 true"}));
    // A bot dodger has no proxy: its cooldowns shorten and nobody is told.
    battles->Proxies.pop_back();
    Direct(author, dodger, Settings(10, D::Physical, {}, Code::None));
    Pump();
    EXPECT_FLOAT_EQ(skill->CooldownEndTime, 1.0f);
    EXPECT_EQ(received[1].size(), 1u);
}

class NewbieTest : public CombatTest {
public:
    void SetUp() override {
        CombatTest::SetUp();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Statistics>());
        // The statistic is created by its key in the test, so the document needs a definition with
        // that key.
        Definitions::Statistic pvp;
        pvp.ID = 1;
        pvp.Key = "totalNumberPvP";
        document->Statistics.push_back(pvp);
        auto record = std::make_shared<Models::Account>();
        record->ID = 3;
        account = std::make_shared<Entites::Account>(record);
        auto character = Knight("Newbie", 0, 21);
        // The character must be both in the account's list and its current one before the unit is
        // created from the two.
        account->Characters.push_back(character);
        account->SetCurrentCharacter(character);
        App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(nullptr, account));
        player = units->CreateUnit(account, character);
        player->Battle = battle;
        // Removes the character's own amplification, so a hit of 10 changes only through the
        // coefficient.
        player->SetAttribute(Code::PhysicalAmplify, 0);
    }
    std::shared_ptr<Entites::Account> account;
    UnitPtr player;
};

TEST_F(NewbieTest, FewPvPBattlesDoubleDirectMassAndTickHits) {
    const struct {
        const char* name;
        int battles;
        bool inLevelRun;
        float koef;
    } cases[] = {
        {"9 PvP battles", 9, false, 2.0f},
        {"10 PvP battles", 10, false, 1.0f},
        {"9 PvP battles in a running map-level run", 9, true, 1.0f},
    };
    auto* pve = App::Manager<Managers::PvE>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the count of the case before, so that each case starts from its own number of
        // battles. The 21 is the ID given to the character in SetUp.
        App::Manager<Managers::Statistics>()->RemoveHolder(account->ID, 21);
        App::Manager<Managers::Statistics>()->CreateStatistic(account->ID, 21, "totalNumberPvP", c.battles);
        pve->levels.clear();
        if (c.inLevelRun) {
            auto run = std::make_shared<Managers::PvE::MapLevelProgress>();
            // The account is entered only as the run's second one, and that alone is enough to
            // switch the doubling off.
            run->Acc2 = account;
            pve->levels.push_back(run);
        }
        EXPECT_EQ(combat->GetMeKoef(player), c.koef);
        // The doubled hit is 10 × 2 = 20. The border lies between 9 and 10 battles.
        const auto expected = static_cast<std::int32_t>(10 * c.koef);
        auto target = Fighter(2);
        EXPECT_EQ(Direct(player, target, Settings(10, D::Physical, {}, Code::None)), expected);
        std::int32_t total = 0, tick = 0;
        Settings mass(10, D::Physical, {}, Code::None);
        // The callback for single victims may be null; only the total is needed here. Two new
        // targets take the hit, hence twice the expected value.
        combat->DealMassDamage(player, {Fighter(2), Fighter(2)}, mass, nullptr, [&](std::int32_t r) { total = r; });
        EXPECT_EQ(total, 2 * expected);
        Settings overTime(10, D::Physical, {}, Code::None);
        // A spread of 1 puts the whole amount into one tick, so it can be compared with the direct
        // hit.
        combat->DealDamageOfTime(player, target, overTime, 1, [&](std::int32_t r) { tick = r; });
        EXPECT_EQ(tick, expected);
        // The target has lost 20 or 40 health by now, so there is room for the full 10, and a
        // doubled heal would show as 20.
        Settings heal(10, D::None, {}, Code::None);
        std::int32_t healed = 0;
        combat->Heal(player, target, heal, [&](std::int32_t r) { healed = r; });
        EXPECT_EQ(healed, 10) << "heals take no coefficient";
    }
    EXPECT_EQ(combat->GetMeKoef(Fighter(1)), 1.0f) << "a monster";
}

}  // namespace

/*
 * Checks a bonus to both resistances that switches with the unit's health. The tests write the
 * Damage attribute directly, which already makes the switch look again, and read the resistances
 * after each write. What a value gives depends on the one before it, because the bonus keeps its
 * state at the exact threshold.
 */
#include "effects/hysteresis_bonus.h"

#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class HysteresisBonusTest : public RangedEffectsFixture {
public:
    // Compares the two resistances on each reading, so the tests can go on with one number for
    // both.
    int Resistances(const UnitPtr& unit) const {
        const int physical = unit->Attribute(Code::PhysicalResistance);
        EXPECT_EQ(unit->Attribute(Code::MagicResistance), physical) << "both move together";
        return physical;
    }
};

// Health 100 and a bonus of 10; each step sets the damage taken and reads
// the resistances.
TEST_F(HysteresisBonusTest, TheTrophySwitchesOnAboveItsShareAndOffBelowIt) {
    const struct {
        const char* what;
        int secondValue, damageAtStart;
        // With a share of 30 the threshold is 70 damage. 71 switches the bonus on, 70 keeps it, 69
        // switches it off, and 70 on the way back up leaves it off.
        std::vector<std::pair<int, int>> steps;  // damage taken, resistances then
    } cases[] = {
        {"30: on past 70, off below, equality switches nothing", 30, 0,
         {{70, 0}, {71, 10}, {90, 10}, {70, 10}, {69, 0}, {70, 0}, {71, 10}}},
        {"100 or more: on with the first point", 100, 0, {{0, 0}, {1, 10}}},
        {"150 clamps to the first point", 150, 0, {{1, 10}}},
        {"0: never on", 0, 0, {{50, 0}, {100, 0}}},
        {"already below the threshold: on at the start", 30, 80, {{80, 10}, {60, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        auto unit = Fighter(2, 0, {{Code::PhysicalResistance, 0}, {Code::MagicResistance, 0}});
        // Set before the effect is applied, so the case starting at 80 shows that the switch reads
        // the health once at its start and does not wait for a change.
        unit->SetCombatAttribute(CombatCode::Damage, c.damageAtStart);
        Apply("HarpoonTrophyEffect", unit, unit, 10, c.secondValue, 6.0f);
        for (auto [damage, resistances] : c.steps) {
            unit->SetCombatAttribute(CombatCode::Damage, damage);
            EXPECT_EQ(Resistances(unit), resistances) << "damage " << damage;
        }
    }
}

TEST_F(HysteresisBonusTest, AUnitWithoutResistancesGetsThemAtZeroFirst) {
    auto unit = Fighter(2);
    // A reference to the live list, so the count at the end sees what the effect added. One entry
    // means the missing attribute was created once and then raised from 0 to 10.
    auto& attrs = unit->Attributes;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [](const auto& a) {
                                   return a->Code == Code::PhysicalResistance || a->Code == Code::MagicResistance;
                               }),
                attrs.end());
    unit->SetCombatAttribute(CombatCode::Damage, 90);
    Apply("HarpoonTrophyEffect", unit, unit, 10, 30, 6.0f);
    EXPECT_EQ(Resistances(unit), 10);
    const auto count = std::count_if(attrs.begin(), attrs.end(),
                                     [](const auto& a) { return a->Code == Code::PhysicalResistance; });
    EXPECT_EQ(count, 1);
}

TEST_F(HysteresisBonusTest, TheSwitchOutlivesTheBehaviour) {
    auto unit = Fighter(2, 0, {{Code::PhysicalResistance, 5}, {Code::MagicResistance, 5}});
    Apply("HarpoonTrophyEffect", unit, unit, 10, 30, 1.0f);
    EXPECT_EQ(RunOut(unit, "HarpoonTrophyEffect"), 10);
    // The behaviour ended at frame 10, yet 75 damage still adds 10 to the base of 5, and going
    // down to 10 damage takes it off again even after all effects are cancelled.
    unit->SetCombatAttribute(CombatCode::Damage, 75);
    EXPECT_EQ(Resistances(unit), 15);
    effects->CancelEffectsAll(unit);
    unit->SetCombatAttribute(CombatCode::Damage, 10);
    EXPECT_EQ(Resistances(unit), 5);
}

}  // namespace

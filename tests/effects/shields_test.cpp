/*
 * Checks shields that soak up damage, stances that raise a block flag, and an aura that raises
 * resistances. The amounts flow into one combat attribute per unit, which damage lowers first and
 * which a temporary shield lowers again at its end. Flags and resistances are ordinary attributes,
 * so they are read directly after a tick. Effects act as the clock is stepped, a tenth of a second
 * per tick, so a change made between ticks shows its result after the next one.
 */
#include "effects/shields.h"

#include "battle/entities/unit.h"
#include "platform/log/log.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ShieldsTest : public RangedEffectsFixture {
public:
    // A new clock, nothing seen, and none of the units before in the battle.
    void Fresh() {
        // A test with several rounds calls this between them, because the framework's set-up runs
        // once per test and not once per round.
        Restart();
        seen.clear();
        battle->Units.clear();
    }
    // The total of all grants less what damage has used up. It can outlast the effects that
    // granted it.
    int Shield(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::Shield); }
    int Grants(const UnitPtr& unit) const {
        return static_cast<int>(effects->GetEffects(unit, "TemporaryShieldEffect").size());
    }
};

// Grants of 40 and 40 give 80. In the second part 100 + 50 = 150, and a hit of 120 leaves 30; when
// the grant of 100 ends it may take off no more than is left, so the total stops at 0 instead of
// going to -70.
TEST_F(ShieldsTest, TemporaryShieldsAddIntoOneTotalAndEachTakesOffAtMostItsOwn) {
    auto unit = Fighter(1, 0);
    auto enemy = Fighter(2, 1);
    Watch(unit, "unit");
    Apply("TemporaryShieldEffect", unit, unit, 40, 0, 2.0f);
    Apply("TemporaryShieldEffect", unit, unit, 40, 0, 2.0f);
    EXPECT_EQ(Shield(unit), 80);
    EXPECT_EQ(Seen("particle 7 on").size(), 2u);
    RunOut(unit, "TemporaryShieldEffect");
    EXPECT_EQ(Shield(unit), 0);
    EXPECT_EQ(Seen("particle 7 off").size(), 2u);

    Apply("TemporaryShieldEffect", unit, unit, 100, 0, 5.0f);
    Apply("TemporaryShieldEffect", unit, unit, 50, 0, 10.0f);
    unit->TakeDamage(120, 0, enemy.get());
    EXPECT_EQ(Shield(unit), 30);
    EXPECT_EQ(Damage(unit), 0) << "no health lost";
    // Goes just past 5 s, so the first grant has ended and the second is still running.
    Tick(51);
    EXPECT_EQ(Shield(unit), 0) << "the larger of 0 and 30 - 100";
    RunOut(unit, "TemporaryShieldEffect");
    EXPECT_EQ(Shield(unit), 0);

    seen.clear();
    Apply("TemporaryShieldEffect", unit, unit, 25, 0, 5.0f);
    // Cancelling skips what a normal end does, so neither the amount nor the particle is taken
    // back.
    effects->CancelEffect(Running(unit, "TemporaryShieldEffect"));
    EXPECT_EQ(Shield(unit), 25) << "a cancelled shield keeps its amount";
    EXPECT_TRUE(Seen("particle 7 off").empty()) << "and its sphere";
}

// With a Constitution of 45, 50 percent is 22.5 and gives 22, while 30 percent is 13.5 and gives
// 14. Both are needed: rounding halves up would give 23 for the first, and cutting off would give
// 13 for the second.
TEST_F(ShieldsTest, TheRaisedShieldRoundsHalvesToEven) {
    for (auto [value, amount] : {std::pair{50, 22}, std::pair{30, 14}}) {
        Fresh();
        auto unit = Fighter(1, 0, {{Code::Constitution, 45}});
        Apply("RaiseShieldEffect", unit, unit, value, 0, 6.0f);
        EXPECT_EQ(Shield(unit), amount) << value;
        EXPECT_EQ(RunOut(unit, "RaiseShieldEffect"), 11) << "it ends after 1 s";
        EXPECT_EQ(Shield(unit), amount) << "the grant stays";
    }
}

// An interruption after 1 s comes before the grant and one after 2 s comes too late to prevent it.
// The amount is half of a Constitution of 40.
TEST_F(ShieldsTest, ThePharmacistGrantsOnlyOnceItsAnimationIsOver) {
    for (auto [interruptAt, granted] : {std::pair{10, false}, std::pair{20, true}}) {
        Fresh();
        auto unit = Fighter(1, 0, {{Code::Constitution, 40}});
        Apply("PharmacistShieldEffect", unit, unit, 50, 0, 6.0f);
        Tick(interruptAt);
        unit->InterruptCount(1);
        Tick();
        EXPECT_EQ(Running(unit, "PharmacistShieldEffect"), nullptr);
        EXPECT_EQ(Shield(unit), granted ? 20 : 0) << "interrupted at frame " << interruptAt;
    }
}

// 150 percent of 33 is 49.5 and is cut to 49, unlike the raised shield, which would round it to
// 50. The grants last 6 s and come 2 s apart, so the second adds to the first: 98.
TEST_F(ShieldsTest, TheDivineShieldGrantsEveryAllyIncludingTheDeadEverySecondValueSeconds) {
    auto author = Fighter(1, 0, {{Code::Intelligence, 33}});
    auto ally = Fighter(1, 2);
    auto dead = Fighter(1, 3);
    dead->IsDead = true;
    auto enemy = Fighter(2, 4);
    Apply("DivineShieldEffect", author, author, 150, 2, 100.0f, Code::Intelligence, false, true);
    Tick(21);
    EXPECT_EQ(Shield(author), 49);
    EXPECT_EQ(Shield(ally), 49);
    EXPECT_EQ(Shield(dead), 49) << "the dead are granted too";
    EXPECT_EQ(Shield(enemy), 0);
    Tick(21);
    EXPECT_EQ(Shield(ally), 98) << "granted again 2 s after the first";
    EXPECT_EQ(Running(ally, "TemporaryShieldEffect")->FullDuration, 6.0f);
}

// A blast needs a fall from above zero, so a unit that starts without a shield sets off nothing.
TEST_F(ShieldsTest, TheExplosionShieldBlowsUpOnEveryFallToZero) {
    auto unit = Fighter(1, 0);
    auto near = Fighter(2, 3);
    auto far = Fighter(2, 5);
    Apply("ExplosionShieldEffect", unit, unit, 10, 0, 100.0f, Code::None, false, true);
    Tick(5);
    EXPECT_EQ(Damage(near), 0) << "never shielded, never exploded";
    for (int round = 1; round <= 2; ++round) {
        Apply("TemporaryShieldEffect", unit, unit, 20, 0, 50.0f);
        // Gives the effect a frame in which it sees the shield standing, before the hit of 30
        // breaks the 20.
        Tick();
        unit->TakeDamage(30, 0, far.get());
        Tick();
        EXPECT_EQ(Damage(near), 10 * round) << "round " << round;
        EXPECT_EQ(Damage(far), 0) << "5 away is outside 4 x 3";
    }
}

// The flag goes up 0.05 s after the start and stays for the duration of 3 s. It falls at 3.05 s,
// which the 31st tick is the first to pass.
TEST_F(ShieldsTest, AStanceHoldsItsFlagFromJustAfterItsStartToItsEnd) {
    auto unit = Fighter(1, 0);
    Apply("ProtectorSheildUpEffect", unit, unit, 1, 0, 3.0f);
    Tick();
    EXPECT_EQ(unit->Attribute(Code::FrontBlock), 1) << "after 0.05 s";
    Tick(29);
    EXPECT_EQ(unit->Attribute(Code::FrontBlock), 1);
    Tick();
    EXPECT_EQ(unit->Attribute(Code::FrontBlock), 0) << "at 3.05 s";

    // The flag is a plain 0 or 1 and does not count its holders. The stance of 1 s lowers it by
    // tick 12 although the one of 4 s is still running.
    Apply("ProtectorSheildUpEffect", unit, unit, 1, 0, 1.0f);
    Apply("ThugProtectivePositionEffect", unit, unit, 1, 0, 4.0f);
    Tick(12);
    EXPECT_EQ(unit->Attribute(Code::FrontBlock), 0) << "the first end lowers it for both";
    EXPECT_NE(Running(unit, "ThugProtectivePositionEffect"), nullptr);
}

TEST_F(ShieldsTest, AnInterruptedIceSkinLowersItsFlagAndRestoresTheSkin) {
    auto unit = Fighter(1, 0);
    std::vector<std::string> skins;
    // Added before the effect is applied, so that the first change of skin is recorded too.
    unit->OnChangeSpineSkin.Add([&](Entites::Unit&, const std::string& skin) { skins.push_back(skin); });
    Log::Capture log;
    Apply("IceSkinEffect", unit, unit, 1, 0, 3.0f);
    Tick(10);
    EXPECT_EQ(unit->Attribute(Code::AllBlock), 1);
    unit->InterruptCount(1);
    Tick();
    EXPECT_EQ(unit->Attribute(Code::AllBlock), 0);
    EXPECT_TRUE(log.Contains("------------PROTECTION IS INTERRUPTED---------------"));
    // Has to stop the test here, since front and back may not be called on an empty list.
    ASSERT_GE(skins.size(), 2u);
    EXPECT_EQ(skins.front(), "monkey3");
    EXPECT_EQ(skins.back(), "monkey2");
}

// The bonus is 20 percent of a Constitution of 50, so 5 becomes 15. The spot is where the unit
// stood when the aura came on, and the limit of 1.5 still counts as inside.
TEST_F(ShieldsTest, TheAuraRaisesResistancesOnlyAtTheUnitsOwnSpot) {
    const struct {
        const char* what;
        float x;
        int bonus;
    } cases[] = {{"at its spot", 0.0f, 10}, {"2 aside", 2.0f, 0}, {"exactly 1.5 away keeps it", 1.5f, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto unit = Fighter(1, 0, {{Code::Constitution, 50}, {Code::PhysicalResistance, 5}, {Code::MagicResistance, 5}});
        Apply("ProtectiveAuraEffect", unit, unit, 20, 0, 100.0f, Code::Constitution, false, true);
        Tick();
        EXPECT_EQ(unit->Attribute(Code::PhysicalResistance), 15) << "on in the first tick";
        unit->PosX = c.x;
        Tick();
        EXPECT_EQ(unit->Attribute(Code::PhysicalResistance), 5 + c.bonus);
        EXPECT_EQ(unit->Attribute(Code::MagicResistance), 5 + c.bonus);
    }
}

// Facing each other the hit is blocked to 1; from behind it lands as on a
// unit without the stance.
TEST_F(ShieldsTest, AFrontBlockStopsOnlyHitsFromTheFront) {
    for (bool fromFront : {true, false}) {
        SCOPED_TRACE(fromFront ? "from the front" : "from behind");
        Fresh();
        auto unit = Fighter(1, 0);
        // The same unit without the stance, standing in the same place, shows what the hit does
        // unblocked.
        auto plain = Fighter(1, 0);
        auto enemy = Fighter(2, fromFront ? 2.0f : -2.0f);
        // With Flip false a unit looks towards higher x. An enemy at 2 with Flip true faces it,
        // and one at -2 with Flip false looks at its back.
        unit->Flip = plain->Flip = false;
        enemy->Flip = fromFront;
        Apply("ProtectorSheildUpEffect", unit, unit, 1, 0, 3.0f);
        Tick();
        ASSERT_EQ(unit->Attribute(Code::FrontBlock), 1);
        for (const auto& target : {unit, plain}) {
            Managers::Combat::DamageSettings settings(20, D::Physical, {}, Code::None);
            combat->DealDirectDamage(enemy, target, settings, nullptr);
        }
        // If the plain hit did no more than 1, a blocked hit could not be told from it.
        ASSERT_GT(Damage(plain), 1);
        EXPECT_EQ(Damage(unit), fromFront ? 1 : Damage(plain));
    }
}

TEST_F(ShieldsTest, TheAuraGivesAUnitWithoutResistancesTheirRecordsAtZeroFirst) {
    auto unit = Fighter(1, 0, {{Code::Constitution, 50}});
    auto& attrs = unit->Attributes;
    // Removes the records themselves, which differs from leaving them at 0: the aura then has
    // nothing to raise until it has made them.
    std::erase_if(attrs, [](const auto& a) {
        return a->Code == Code::PhysicalResistance || a->Code == Code::MagicResistance;
    });
    Apply("ProtectiveAuraEffect", unit, unit, 20, 0, 100.0f, Code::Constitution, false, true);
    Tick();
    EXPECT_EQ(unit->Attribute(Code::PhysicalResistance), 10) << "created at 0, then raised";
    EXPECT_EQ(unit->Attribute(Code::MagicResistance), 10);
    // One record, so the aura has not added a second for the same code.
    EXPECT_EQ(std::count_if(attrs.begin(), attrs.end(), [](const auto& a) { return a->Code == Code::PhysicalResistance; }),
              1);
}

}  // namespace

/*
 * Runs healing effects over simulated time and checks when they heal, by how much, and when they
 * end. A test applies an effect, advances the clock with Tick or RunOut, and then reads the heal
 * frames from the lines recorded for a watched unit. Ten frames make a second and a heal due at
 * 0.5 s appears at frame 6, so the expected frames lie one above the plain product. Units need
 * Damage set beforehand where the healed amount is checked, because a heal is read as a drop in
 * that attribute.
 */
#include "effects/potions.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Extends the ranged fixture with a restart for tests that loop over cases and with two short
// readers for the results.
class PotionsTest : public RangedEffectsFixture {
public:
    // A new clock, nothing seen, and none of the units before in the battle.
    void Fresh() {
        // All three steps are needed between rounds: frames are compared as absolute numbers, old
        // heal lines would be counted again, and units of the last round would still take part in
        // the battle.
        Restart();
        seen.clear();
        battle->Units.clear();
    }
    // The frames at which the unit was healed, from its watched lines.
    std::vector<int> HealFrames(const std::string& who) const {
        std::vector<int> frames;
        // A recorded line starts with its frame number, and stoi stops at the first character that
        // is not a digit, so "6 target heal" yields 6.
        for (const auto& line : Seen(who + " heal")) frames.push_back(std::stoi(line));
        return frames;
    }
    int Fixed(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::FixedBonusHeal); }
};

// A drink heals once at 0.5 s with the bonus; a throw 5 away once at 0.5 s
// (5 / 25 + 0.3) without it; the bonus is spent when either ends.
TEST_F(PotionsTest, ADrinkHealsWithTheBonusAndAThrowWithout) {
    const struct {
        const char* what;
        bool drink;
        int healed;
    } cases[] = {{"drunk: 20 % more", true, 12}, {"thrown 5 away", false, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto author = Fighter(1, 0);
        // Whether it is a drink or a throw follows from the units alone: author and target are the
        // same unit for a drink and two units 5 apart for a throw.
        auto target = c.drink ? author : Fighter(1, 5);
        author->SetCombatAttribute(CombatCode::FixedBonusHeal, 20);
        target->SetCombatAttribute(CombatCode::Damage, 60);
        Watch(target, "target");
        Apply("HealPotionEffect", target, author, 10, 0, 6.0f);
        RunOut(target, "HealPotionEffect");
        EXPECT_EQ(HealFrames("target"), std::vector<int>{6});
        // The bonus of 20 percent turns 10 into 12 for the drink, leaving 48 damage; the throw
        // heals the plain 10 and leaves 50.
        EXPECT_EQ(target->CombatAttribute(CombatCode::Damage), 60 - c.healed);
        EXPECT_EQ(Fixed(author), 0);
    }
}

TEST_F(PotionsTest, AThrownBandageCleansesAtOnceEvenWhenTheThrowerIsStunned) {
    auto author = Fighter(1, 0);
    auto target = Fighter(1, 5);
    target->SetCombatAttribute(CombatCode::Damage, 60);
    Apply("BleedingEffect", target, author, 1, 0, 6.0f);
    Apply("BurningEffect", target, author, 1, 0, 6.0f);
    Watch(target, "target");
    Apply("BandageEffect", target, author, 10, 0, 6.0f);
    // No tick has run since the bandage was applied, so both effects must have been cancelled
    // during Apply and not when the heal lands.
    EXPECT_EQ(Running(target, "BleedingEffect"), nullptr);
    EXPECT_EQ(Running(target, "BurningEffect"), nullptr);
    author->CurrentUsable(nullptr);
    Tick(4);
    EXPECT_EQ(author->CurrentUsable(), nullptr) << "the action is cleared once the bandage leaves the hand";
    // Set after four ticks, before the heal is due. The flight and delay take 0.7 s, which is
    // frame 8, so the four ticks that follow just reach it.
    author->InterruptCount(1);  // stunned in flight: the bandage still lands
    Tick(4);
    EXPECT_EQ(HealFrames("target"), std::vector<int>{8}) << "5 / 25 + 0.5 s";
    EXPECT_NE(Running(target, "BandageEffect"), nullptr) << "a thrown bandage waits out its lifetime";
}

TEST_F(PotionsTest, AnInterruptedDrinkerGetsNothingAndLingers) {
    auto author = Fighter(1, 0);
    author->SetCombatAttribute(CombatCode::Damage, 60);
    Watch(author, "author");
    Apply("HealPotionEffect", author, author, 10, 0, 6.0f);
    Tick(2);
    // Two ticks in, the heal due at frame 6 has not happened yet, so the interruption prevents it.
    // The effect is not removed with it and stays until its full lifetime is over.
    author->InterruptCount(1);
    EXPECT_EQ(RunOut(author, "HealPotionEffect"), 61) << "its 6 s run out";
    EXPECT_TRUE(HealFrames("author").empty());
}

TEST_F(PotionsTest, APurifyingPotionCancelsOnlyTheNegativeEffectsOnItsTarget) {
    auto author = Fighter(1, 0);
    auto enemy = Fighter(2, 3);
    author->SetCombatAttribute(CombatCode::Damage, 60);
    Watch(author, "author");
    // Marks both rows as negative before they are applied. The curse then survives only because it
    // sits on the enemy: being negative and coming from the drinker is not enough to have it
    // cancelled.
    for (auto& row : document->Effects)
        if (row.UID == "BleedingEffect" || row.UID == "CurseEffect") row.Negative = true;
    Apply("BleedingEffect", author, enemy, 1, 0, 6.0f);  // negative, on the drinker
    Apply("BlessingEffect", author, author, 5, 0, 6.0f);  // positive, on the drinker
    Apply("CurseEffect", enemy, author, 5, 0, 6.0f);      // applied by the drinker elsewhere
    Apply("PurifyingPotionEffect", author, author, 10, 0, 6.0f);
    Tick(6);
    EXPECT_EQ(Running(author, "BleedingEffect"), nullptr);
    EXPECT_NE(Running(author, "BlessingEffect"), nullptr);
    EXPECT_NE(Running(enemy, "CurseEffect"), nullptr);
    EXPECT_EQ(HealFrames("author").back(), 6);
}

// Two cases share one effect. On the unhurt crab itself it heals once and ends at frame 6; cast on
// another hurt unit it never heals, yet keeps running until the battle is no longer active.
TEST_F(PotionsTest, TheCrabHealsItselfUntilUnhurtAndNeverAnother) {
    auto crab = Fighter(2, 0);
    Watch(crab, "crab");
    Apply("CrabHealingEffect", crab, crab, 10, 0, 6.0f);
    EXPECT_EQ(RunOut(crab, "CrabHealingEffect"), 6) << "unhurt: one heal, then its end";
    EXPECT_EQ(HealFrames("crab").size(), 1u);

    auto other = Fighter(2, 2);
    other->SetCombatAttribute(CombatCode::Damage, 50);
    Watch(other, "other");
    Apply("CrabHealingEffect", other, crab, 10, 0, 6.0f);
    // One hundred ticks are 10 s, well beyond the 6 s the effect was given.
    Tick(100);
    EXPECT_NE(Running(other, "CrabHealingEffect"), nullptr) << "lengthened far past its 6 s";
    battle->State(Models::Battle::BattleState::Unactive);
    Tick(2);
    EXPECT_EQ(Running(other, "CrabHealingEffect"), nullptr);
    EXPECT_TRUE(HealFrames("other").empty());
}

// The last duration argument serves as the interval here. With 1 s the heals fall ten frames apart
// from frame 6 to 46, and the sixth, due at 56, lies beyond the 5 s life; with 5 s the second heal
// would be at 56 too.
TEST_F(PotionsTest, TheBottleHealsEveryIntervalUntilItsCountOrLifetime) {
    const struct {
        const char* what;
        float fullDuration;
        std::vector<int> frames;
    } cases[] = {{"an interval of 1 s, 10 heals, a 5 s life", 1.0f, {6, 16, 26, 36, 46}},
                 {"an interval of 5 s: one heal", 5.0f, {6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto unit = Fighter(1, 0);
        // Damage of 90 is more than ten heals of 1 can remove, so the bottle cannot stop because
        // the unit is whole again.
        unit->SetCombatAttribute(CombatCode::Damage, 90);
        Watch(unit, "unit");
        Apply("BottomlessBottleEffect", unit, unit, 1, 10, c.fullDuration);
        // A usable's lifetime is at least 5 s.
        Running(unit, "BottomlessBottleEffect")->Duration = 5.0f;
        RunOut(unit, "BottomlessBottleEffect");
        EXPECT_EQ(HealFrames("unit"), c.frames);
    }
}

TEST_F(PotionsTest, TheMonsterPotionTakesItsBonusOffTheHealAmplifierAtItsEnd) {
    auto unit = Fighter(2, 0, {{Code::HealAmplify, 50}});
    unit->SetCombatAttribute(CombatCode::FixedBonusHeal, 30);
    Apply("MonsterHealPotionEffect", unit, unit, 10, 0, 6.0f);
    RunOut(unit, "MonsterHealPotionEffect");
    // The amplifier of 50 loses the bonus of 30 and ends at 20, and the bonus itself is used up.
    EXPECT_EQ(unit->Attribute(Code::HealAmplify), 20);
    EXPECT_EQ(Fixed(unit), 0);
}

}  // namespace

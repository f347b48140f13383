/*
 * Tests area strikes by one author at x = 0: a sweep along a strip, its skeleton variant and a
 * quake in five waves. Enemies are placed just inside or outside the limits, and the tests read
 * their damage and the recorded lines for marks, areas and shakes. The author is shared by all
 * cases of a test, so Reset has to bring back each state that a case may change.
 */
#include "effects/mass_strikes.h"

#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class MassStrikesTest : public RangedEffectsFixture {
public:
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        author = Fighter(1, 0);
        WatchRanged(author, "author");
    }
    void Reset() {
        Restart();
        // The effects are cancelled while the units are still in the list, since the cut to one
        // below would leave no way to reach them. The author, made first, is the one that stays.
        for (auto& unit : battle->Units)
            if (auto u = unit.lock()) effects->CancelEffectsAll(u);
        battle->Units.resize(1);
        author->Flip = false;
        author->InterruptCount(0);
        author->SetAttribute(Code::WeaponCritPower, 0);
        author->SetCombatAttribute(CombatCode::BladeOfInquisitorValue, 0);
        author->SetCombatAttribute(CombatCode::BladeOfInquisitorDuration, 0);
    }
    UnitPtr author;
};

TEST_F(MassStrikesTest, TheSweepStrikesTheStripInFront) {
    const struct {
        const char* what;
        float x, y;
        bool hit;
    } cases[] = {
        {"5.9 in front, 1.5 up", 5.9f, 1.5f, true}, {"6.0 in front", 6.0f, 0, false},
        {"1.6 up", 3.0f, 1.6f, false},             {"behind", -3.0f, 0, false},
    };
    for (const char* uid : {"SeaOfSwordsEffect", "WarriorSkeletonSeaSwordsEffect"})
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("{}: {}", uid, c.what));
            Reset();
            auto enemy = Fighter(2, c.x);
            enemy->PosY = c.y;
            // Aimed at the author itself, the sweep keeps the way it faces. Reset turned it right,
            // so the strip covers positive x and the unit at -3 is behind.
            Apply(uid, author, author, 10, 0, 6.0f);
            EXPECT_EQ(RunOut(author, uid), 10);
            EXPECT_EQ(Damage(enemy), c.hit ? 10 : 0);
        }
}

TEST_F(MassStrikesTest, TheSweepTurnsTowardItsAimAndMarksAndBleedsItsVictims) {
    const struct {
        const char* what;
        bool authorLeft;
        float aimX;  // 0: aimed at the author itself
        int value, duration;
        bool turnsLeft, bleeds;
        std::string area;
    } cases[] = {
        {"aimed at itself facing left", true, 0, 0, 0, true, false, "4 author area 1 0 0"},
        {"aimed left of it", false, -2, 0, 0, true, false, "4 author area 1 0 0"},
        {"bleed of 4 for 0 s", true, 0, 4, 0, true, false, "4 author area 1 0 0"},
        {"bleed of 4 for 3 s", true, 0, 4, 3, true, true, "4 author area 1 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        author->Flip = c.authorLeft;
        author->SetCombatAttribute(CombatCode::BladeOfInquisitorValue, c.value);
        author->SetCombatAttribute(CombatCode::BladeOfInquisitorDuration, c.duration);
        // One enemy stands on each side at the same distance, so the side that takes damage shows
        // which way the sweep went.
        auto left = Fighter(2, -3), right = Fighter(2, 3);
        WatchRanged(left, "left");
        // The aim is a unit of the author's own team: it turns the sweep but is no enemy to be
        // struck.
        auto aimed = c.aimX == 0 ? author : Fighter(1, c.aimX);
        Apply("SeaOfSwordsEffect", aimed, author, 10, 0, 6.0f);
        Tick(5);
        EXPECT_EQ(author->Flip, c.turnsLeft);
        // At least 10 and not exactly 10, because a bleed may add to the strike. The particle
        // check below asks for both a value and a duration above 0.
        EXPECT_EQ(Damage(left) >= 10, c.turnsLeft);
        EXPECT_EQ(Damage(right), c.turnsLeft ? 0 : 10);
        EXPECT_EQ(Seen("left mark 4"), (std::vector<std::string>{"4 left mark 4 right -1"}));
        EXPECT_EQ(Seen("left particle 2 on").size(), c.bleeds ? 1u : 0u) << "the bleeding's particle";
        EXPECT_EQ(Seen("author area"), (std::vector<std::string>{c.area}));
    }
}

TEST_F(MassStrikesTest, TheSkeletonSweepIsAlwaysCriticalOnABackTurnedToIt) {
    const struct {
        bool enemyLeft;
        int hit;
    } cases[] = {{false, 20}, {true, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enemyLeft);
        Reset();
        // Critical power of 100 doubles the blow. An enemy at 3 that faces right has its back to
        // the author and takes 20, one facing left takes 10.
        author->SetAttribute(Code::WeaponCritPower, 100);
        auto enemy = Fighter(2, 3);
        enemy->Flip = c.enemyLeft;
        Apply("WarriorSkeletonSeaSwordsEffect", enemy, author, 10, 0, 6.0f);
        Tick(5);
        EXPECT_EQ(Damage(enemy), c.hit);
        EXPECT_EQ(Seen("author area 2").size(), 1u);
    }
}

TEST_F(MassStrikesTest, TheQuakeDoublesWaveByWave) {
    const struct {
        const char* what;
        float enemyX;
        int stunAfter;  // frame after which the author is stunned, 0 for never
        std::vector<int> hits;
        int visuals;
    } cases[] = {
        {"a unit in range", 3.9f, 0, {10, 20, 40, 80, 160}, 5},
        {"stunned after the second wave", 3.9f, 8, {10, 20}, 2},
        {"nobody in range", 4.0f, 0, {}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The five waves add up to 10 + 20 + 40 + 80 + 160 = 310, which would kill a unit with 100
        // health before the last ones land.
        auto enemy = Fighter(2, c.enemyX, {{Code::Health, 1000}});
        WatchRanged(enemy, "enemy");
        Apply("JungleMotherEarthquakeEffect", enemy, author, 10, 0, 6.0f);
        for (int f = 1; f <= 30; ++f) {
            // The interrupt is set before frame 9 is stepped, so the waves of the first 8 frames
            // stand and the later ones, with their visuals, do not come.
            if (c.stunAfter && f == c.stunAfter + 1) author->InterruptCount(1);
            Tick();
        }
        std::vector<int> hits;
        // The amount is the last word of a recorded hit, so what follows the final space is read
        // as the number.
        for (const auto& line : Seen("enemy hit")) hits.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
        EXPECT_EQ(hits, c.hits);
        // The area is shown for each wave even with nobody in range, while the shake and the stun
        // depend on a victim.
        EXPECT_EQ(Seen("author area 7").size(), static_cast<std::size_t>(c.visuals));
        EXPECT_EQ(Seen(fmt::format("author shake {}", enemy->ID)).size(), c.hits.size()) << "one per victim";
        EXPECT_EQ(Running(enemy, "StunEffect") != nullptr, !c.hits.empty());
        EXPECT_TRUE(effects->GetEffects(enemy, "JungleMotherEarthquakeEffect").empty());
    }
}

}  // namespace

/*
 * Follows chain and beam effects from one long-lived author to targets made anew for each case.
 * The author's health changes, facing and interrupts drive the outcome, so Reset puts these back
 * between cases. Expected events carry their frame number first, which lets one comparison check
 * both time and content. Health of 1000 on the author, and on targets that take larger sums, keeps
 * the blows from killing and so cutting a case short.
 */
#include "effects/chains.h"

#include "battle/entities/usables.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class ChainsTest : public RangedEffectsFixture {
public:
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        author = Fighter(1, 0, {{Code::Health, 1000}});
        WatchRanged(author, "author");
    }
    void Reset() {
        Restart();
        // Effects are cancelled while their units are still listed; shortening the list first
        // would leave them out of this loop. An entry whose unit is already gone fails to lock and
        // is skipped.
        for (auto& unit : battle->Units)
            if (auto u = unit.lock()) effects->CancelEffectsAll(u);
        // Keeps the author alone, which relies on SetUp having added it as the first unit.
        battle->Units.resize(1);
        author->Flip = false;
        author->InterruptCount(0);
        author->SetCombatAttribute(CombatCode::Damage, 0);
    }
    std::shared_ptr<Entites::IUsable> Usable() const {
        // Skill 303 has to exist in the document, because the lookup result is dereferenced
        // without a check.
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    UnitPtr author;
};

TEST_F(ChainsTest, TheThrownChainStrikesAndPulls) {
    const struct {
        const char* what;
        bool targetLeft;
        bool fat;
        int hit;
        bool pulled;
    } cases[] = {
        {"from behind", false, false, 11, true},
        {"face to face", true, false, 7, true},
        {"a fat monster", true, true, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        auto target = Fighter(2, 3);
        WatchRanged(target, "target");
        target->Flip = c.targetLeft;
        target->SetAttribute(Code::FatMonster, c.fat ? 1 : 0);
        Apply("ChainsOfPainEffect", target, author, 7, 0, 6.0f);
        EXPECT_EQ(Seen("chain"), (std::vector<std::string>{fmt::format("0 author chain 0 to {} for -1.00", target->ID)}));
        // The effect ends in frame 10, long before its 6 s are up, because the chain's work is
        // done.
        EXPECT_EQ(RunOut(target, "ChainsOfPainEffect"), 10);
        EXPECT_EQ(Seen("target hit"), (std::vector<std::string>{fmt::format("6 target hit {}", c.hit)}));
        EXPECT_EQ(Seen("target mark 0").size(), 1u);
        EXPECT_EQ(Seen("target move").empty(), !c.pulled);
    }
}

// Value 100: with the scaling attribute 50 the chain passes 50 on.
TEST_F(ChainsTest, TheWarlocksChainPassesTheCastersLossesOnUntilItBreaks) {
    // Gains and losses count alike towards a limit of 50 for attribute 50 and 200 for attribute
    // 200, and reaching it exactly is enough. The breaking blow equals 100 less what was counted
    // before the last change: 100 - 40 = 60 in the first case, 100 - 30 = 70 in the second. With
    // 120 already counted it would be -20 and is held at 0.
    const struct {
        const char* what;
        int attribute;
        std::vector<int> changes;  // of the caster's health, after the chain took hold
        std::vector<int> passed;   // what the target took, in order
        bool broken;
    } cases[] = {
        {"losses of 20, 20 and 15", 50, {-20, -20, -15}, {20, 20, 60}, true},
        {"a heal counts and passes nothing", 50, {30, -20}, {70}, true},
        {"attribute 0 breaks at the first change", 0, {-5}, {100}, true},
        // The blow of 0 shows as no hit.
        {"attribute 200: the blow is never negative", 200, {-60, -60, -90}, {60, 60}, true},
        {"below the threshold", 50, {-10}, {10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        author->SetAttribute(Code::Strength, c.attribute);
        author->SetCombatAttribute(CombatCode::Damage, 200);  // room for the heals
        auto target = Fighter(2, 3, {{Code::Health, 1000}});
        WatchRanged(target, "target");
        auto hitter = Fighter(2, 5);
        Apply("ChainsOfPainWarlockEffect", target, author, 100, 0, 6.0f, Code::Strength);
        // Six frames let the chain take hold before the author's health changes; earlier changes
        // would not count.
        Tick(6);
        // The chain appears in frame 4 with the 5.6 s that remain of its 6 s.
        EXPECT_EQ(Seen("chain"), (std::vector<std::string>{fmt::format("4 author chain 1 to {} for 5.60", target->ID)}));
        // No frame passes between the changes, so the target's hits must come straight from the
        // author's health changing, not from a later tick.
        for (int change : c.changes) {
            if (change < 0) combat->DealSimpleDamage(hitter, author, -change, D::Physical);
            else combat->SimpleHeal(hitter, author, change);
        }
        std::vector<int> passed;
        for (const auto& line : Seen("target hit")) passed.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(Seen("unchain").size(), c.broken ? 1u : 0u);
        Tick(1);
        EXPECT_EQ(effects->GetEffects(target, "ChainsOfPainWarlockEffect").empty(), c.broken);
        combat->DealSimpleDamage(hitter, author, 5, D::Physical);
        // The extra loss of 5 is the test for detachment: an unbroken chain passes it on as one
        // more hit, a broken one adds none.
        EXPECT_EQ(Seen("target hit").size(), c.passed.size() + (c.broken ? 0 : 1)) << "detached once broken";
    }
}

TEST_F(ChainsTest, AWarlockInterruptedBeforeTheHoldNeverAttaches) {
    auto target = Fighter(2, 3);
    WatchRanged(target, "target");
    auto hitter = Fighter(2, 5);
    Apply("ChainsOfPainWarlockEffect", target, author, 100, 0, 6.0f, Code::Strength);
    Tick(4);
    // Frame 4 has shown the chain but the hold has not begun. The effect therefore ends in frame 5
    // and the later blow on the author passes nothing on.
    author->InterruptCount(1);
    EXPECT_EQ(RunOut(target, "ChainsOfPainWarlockEffect"), 5);
    combat->DealSimpleDamage(hitter, author, 5, D::Physical);
    EXPECT_TRUE(Seen("target hit").empty());
    EXPECT_EQ(Seen("chain").size(), 1u) << "shown at 0.3 s and left to expire";
    EXPECT_TRUE(Seen("unchain").empty());
}

// Value 30 over 3 s: ticks of 10 from 0.35 s, about one a second.
TEST_F(ChainsTest, TheBeamBurnsOnceASecond) {
    const struct {
        const char* what;
        int lifesteal;
        int deathAfter, interruptAfter;  // frames, 0 for never
        int heals;
        bool hitsAfterTheBreak;
    } cases[] = {
        {"without lifesteal", 0, 0, 0, 0, true},
        {"lifesteal 10", 10, 0, 0, 3, true},
        {"the target dies", 0, 8, 0, 0, true},
        {"interrupted", 0, 0, 8, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        author->SetCombatAttribute(CombatCode::LifestealValue, c.lifesteal);
        // The author needs damage to heal, otherwise lifesteal would have nothing to restore.
        author->SetCombatAttribute(CombatCode::Damage, 100);
        auto target = Fighter(2, 3, {{Code::Health, 1000}});
        WatchRanged(target, "target");
        author->CurrentUsable(Usable());
        Apply("DestructiveBeamEffect", target, author, 30, 3, 3.0f);
        std::vector<int> hits;
        int freed = -1;
        // 40 frames outlast the 3 s beam. The changes are made before Tick, so a setting of 8
        // takes effect in frame 9, after the first hit in frame 4 and before the second.
        for (int f = 1; f <= 40; ++f) {
            if (c.deathAfter && f == c.deathAfter + 1) target->IsDead = true;
            if (c.interruptAfter && f == c.interruptAfter + 1) author->InterruptCount(1);
            Tick();
            if (freed < 0 && !author->CurrentUsable()) freed = f;
        }
        for (const auto& line : Seen("target hit 10")) hits.push_back(std::stoi(line));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), 4) << "the first tick at 0.35 s";
        // The beam goes on hitting after the target's death, which frees the author at once, while
        // an interrupt leaves only the first hit.
        EXPECT_EQ(hits.size() > 1, c.hitsAfterTheBreak);
        if (c.deathAfter) {
            EXPECT_EQ(freed, c.deathAfter + 1) << "freed at once";
        }
        EXPECT_EQ(Seen("author heal 4").size(), static_cast<std::size_t>(c.heals)) << "ceil(10 / 3) a tick";
        // An interrupted beam adds a second event that switches its chain off; otherwise only the
        // showing is recorded.
        EXPECT_EQ(Seen("chain 2").size(), c.interruptAfter ? 2u : 1u);
        if (c.interruptAfter) {
            EXPECT_NE(Seen("chain 2").back().find(" off"), std::string::npos);
        }
    }
}

// A beam of no length: the combat rules' spread guard deals the whole amount
// in its first tick.
TEST_F(ChainsTest, ABeamOfNoLengthDealsItsWholeAmountAtOnce) {
    auto target = Fighter(2, 3, {{Code::Health, 1000}});
    WatchRanged(target, "target");
    Apply("DestructiveBeamEffect", target, author, 30, 0, 6.0f);
    Running(target, "DestructiveBeamEffect")->FullDuration = 0;  // a usable's beam lives 5 s at least
    // Ten frames include the first tick in frame 4. The whole 30 in one hit, instead of 10 a tick,
    // shows that nothing was spread.
    Tick(10);
    EXPECT_EQ(Seen("target hit"), (std::vector<std::string>{"4 target hit 30"}));
}

}  // namespace

/*
 * Checks effects that throw something at a target: when the projectile leaves, what is shown for
 * it, when the hit lands and which marks and statuses follow. Watched units write their events
 * into one list of text lines, each starting with its frame number, and the tests compare those
 * lines with times worked out from distance and speed. A table case goes through Reset, Aim, any
 * changes to the units, Apply and then some frames. One author serves all the cases of a test, so
 * Reset has to undo what the previous case did to it.
 */
#include "effects/thrown_hits.h"

#include "battle/entities/usables.h"
#include "battle/models/tags.h"
#include "platform/log/log.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

class ThrownHitsTest : public RangedEffectsFixture {
public:
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        author = Fighter(1, 0);
        WatchRanged(author, "author");
    }
    UnitPtr Aim(std::uint8_t team, float x, float y = 0) {
        auto unit = Fighter(team, x);
        unit->PosY = y;
        WatchRanged(unit, "target");
        return unit;
    }
    // Brings the fixture back to a lone, neutral author between table cases. Effects are cancelled
    // while the targets are still in the battle's list, because the loop finds them through it;
    // shortening the list first would leave their effects out of reach.
    void Reset() {
        Restart();
        for (auto& unit : battle->Units)
            if (auto u = unit.lock()) effects->CancelEffectsAll(u);
        // Keeps the author, who is first in the list because SetUp creates it before any target.
        battle->Units.resize(1);
        battle->IsPvP = false;
        author->Flip = false;
        author->PosX = author->PosY = 0;
        author->InterruptCount(0);
        author->Tags.clear();
        author->DebuffsApplied = 0;
        author->CurrentUsable(nullptr);
        author->SetCombatAttribute(CombatCode::Damage, 0);
    }
    // Builds a new object on each call. The row is dereferenced unchecked, so the fixture's
    // document must contain skill 303.
    std::shared_ptr<Entites::IUsable> Usable() const {
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    // The first frame whose line contains part, or -1.
    int FrameOf(const std::string& part) const {
        for (const auto& line : seen)
            if (line.find(part) != std::string::npos) return std::stoi(line);
        return -1;
    }
    UnitPtr author;
};

// Frames of 0.1 s from 10 s: a time t after the start falls in the first
// frame past it.
TEST_F(ThrownHitsTest, EachThrowsWhenItsAnimationEndsAndHitsAtItsTime) {
    const struct {
        const char* uid;
        float distance;
        // A second {}, where there is one, takes the author's ID; the rows with "by 0" ignore that
        // extra argument.
        std::string projectile;  // as shown, with {} for the target's ID
        // A time that falls exactly on a frame counts in the next one: 0.42 s gives frame 5, but
        // 0.5 s gives frame 6, because frame 5 stands at 0.5 s and is not past it.
        int hitFrame;
        int hit;
        std::vector<std::string> marks;
    } cases[] = {
        // 0.3 + 3 / 25 = 0.42 s.
        {"LightTwisterEffect", 3, "4 author projectile 4 item 151 from 0.00,0.00 at {} by 0 for 0.420", 5, 10,
         {"target mark 8 left -1"}},
        {"MonsterLightTwisterEffect", 3, "4 author projectile 4 item 151 from 0.00,0.00 at {} by 0 for 0.420", 5, 10,
         {"target mark 8 left -1"}},
        // 0.3 + 3 / 15 = 0.5 s.
        {"BansheeHitEffect", 3, "4 author projectile 33 item 0 from 0.00,0.00 at {} by {} for 0.500", 6, 10,
         {"target mark 0 left -1"}},
        {"BatArrowDarknessEffect", 3, "4 author projectile 34 item 0 from 0.00,0.00 at {} by {} for 0.500", 6, 10,
         {"target mark 0 left -1"}},
        // 0.3 + 5.55 / 37 = 0.45 s; doubled, the facings being equal.
        {"SurikenEffect", 5.55f, "4 author projectile 21 item 0 from 0.00,0.00 at {} by {} for 0.450", 5, 20,
         {"target mark 0 left -1"}},
        // From (0.5, 1.1) to (5.5, 1.1): 0.3 + 5 / 37, struck 0.2 s later, at 0.635 s.
        {"ThrowBoomerangEffect", 5.5f, "4 author projectile 24 item 0 from 0.50,1.10 at {} by {} for 0.435", 7, 10,
         {"target mark 0 left -1"}},
        // Released at 0.6 s from where the author stands then: 4 / 20 = 0.2 s, struck 0.2 s early.
        {"FireBatSpittleEffect", 4, "6 author projectile 35 item 0 from 0.00,0.00 at {} by {} for 0.200", 7, 10,
         {"target mark 0 left -1"}},
        // A dagger from a step in front: 3 / 25 = 0.12 s from the release.
        {"CheapShotEffect", 4, "4 author projectile 17 item 0 from 1.00,0.00 at {} by {} for 0.120", 6, 10,
         {"target mark 1 left -1", "target mark 0 left -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        Reset();
        // The boomerang starts at height 1.1, so its target is raised to the same height and the
        // path is a level 5 units. The std::string makes this a comparison of text; two const
        // char* would compare addresses.
        auto target = Aim(2, c.distance, c.uid == std::string("ThrowBoomerangEffect") ? 1.1f : 0.0f);
        Apply(c.uid, target, author, 10, 0, 6.0f);
        EXPECT_EQ(RunOut(target, c.uid), c.hitFrame) << "the hit ends it";
        // The pattern comes from the table at run time, so fmt::runtime is needed to skip the
        // compile-time format check.
        EXPECT_EQ(Seen("projectile"),
                  (std::vector<std::string>{fmt::format(fmt::runtime(c.projectile), target->ID, author->ID)}));
        EXPECT_EQ(FrameOf(fmt::format("target hit {}", c.hit)), c.hitFrame);
        std::vector<std::string> marks;
        // The marks must come in the very frame of the hit and in the listed order: the cheap shot
        // expects "6 target mark 1 left -1" before "6 target mark 0 left -1".
        for (const auto& m : c.marks) marks.push_back(fmt::format("{} {}", c.hitFrame, m));
        std::vector<std::string> shown;
        for (const auto& line : Seen("target mark"))
            if (line.find("mark 10 ") == std::string::npos) shown.push_back(line);  // the stun's stars
        EXPECT_EQ(shown, marks);
    }
}

TEST_F(ThrownHitsTest, TheFollowUpsOfAHit) {
    const struct {
        const char* uid;
        // At 101 the two stuns are expected to fail, while burning and freezing from the
        // single-target throws still take hold.
        int dodge;
        bool authorLeft, targetLeft;
        const char* status;
        // Apply passes 6 s. The cheap shot triples it to 18 when both units face the same way and
        // leaves it at 6 when they face each other's opposite direction.
        float duration;  // 0: none running
    } cases[] = {
        {"LightTwisterEffect", 0, false, false, "StunEffect", 6},
        {"LightTwisterEffect", 101, false, false, "StunEffect", 0},
        {"CheapShotEffect", 0, false, true, "StunEffect", 6},
        {"CheapShotEffect", 0, false, false, "StunEffect", 18},
        {"CheapShotEffect", 101, false, false, "StunEffect", 0},
        {"FireBatSpittleEffect", 0, false, false, "BurningEffect", 6},
        {"FireBatSpittleEffect", 101, false, false, "BurningEffect", 6},
        {"JungleMotherFireBreathEffect", 101, false, false, "BurningEffect", 6},
        {"ThrowIceCoconutEffect", 101, false, false, "FreezingEffect", 6},
        {"ThrowCoconutEffect", 0, false, false, "FreezingEffect", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} dodge {} {}{}", c.uid, c.dodge, c.authorLeft, c.targetLeft));
        Reset();
        auto target = Aim(2, 3);
        target->SetAttribute(Code::PhysicalDodge, c.dodge);
        author->Flip = c.authorLeft;
        target->Flip = c.targetLeft;
        Apply(c.uid, target, author, 10, 5, 6.0f);
        // 2.5 s is time enough for the hits, yet shorter than the shortest expected status of 6 s,
        // so one that was applied is still running when it is looked up.
        Tick(25);
        const auto running = Running(target, c.status);
        EXPECT_EQ(running != nullptr, c.duration > 0);
        // EXPECT_EQ lets the test go on after a failure, so the pointer is checked before it is
        // read.
        if (running) {
            EXPECT_NEAR(running->FullDuration, c.duration, 1e-4);
        }
    }
}

TEST_F(ThrownHitsTest, TheSurikenDoublesOnEqualFacingsWhoeverStandsInFront) {
    const struct {
        float x;
        bool authorLeft, targetLeft;
        // The side the author stands on plays no part: at 3 and at -3 equal facings give 2 * 10 =
        // 20, and unequal ones leave the plain 10.
        int hit;
    } cases[] = {
        {3, false, false, 20},   // behind the target
        {-3, false, false, 20},  // the target behind the author
        {3, true, true, 20},
        {3, false, true, 10},
        {-3, true, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.x, c.authorLeft, c.targetLeft));
        Reset();
        auto target = Aim(2, c.x);
        author->Flip = c.authorLeft;
        target->Flip = c.targetLeft;
        Apply("SurikenEffect", target, author, 10, 0, 6.0f);
        // At 3 units the hit is due at 0.3 + 3 / 37 = 0.38 s, well inside these ten frames.
        Tick(10);
        EXPECT_EQ(Damage(target), c.hit);
    }
}

TEST_F(ThrownHitsTest, TheCheapShotSpendsOneShadowBlade) {
    const struct {
        int blades;
        // With blades the bonus of 7 is added once, 10 + 7 = 17, however many tags there are.
        int hit;
        std::vector<std::string> log;
    } cases[] = {
        {0, 10, {"Cheap Shot attack!", "10"}},
        {2, 17,
         {"Cheap Shot attack!", "Tags.Contains(Models.Tags.ShadowBladeCasted", "Damage bonus + skill reload!", "17"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blades);
        Reset();
        auto target = Aim(2, 3);
        // Set in the case without blades too, which shows that the bonus counts only when a tag is
        // there to spend.
        author->SetCombatAttribute(CombatCode::ShadowBladeDamageBonus, 7);
        for (int i = 0; i < c.blades; ++i) author->Tags.push_back(Models::Tags::ShadowBladeCasted);
        // Opened anew for each case, so the lines expected with two blades cannot be satisfied by
        // an earlier case.
        Log::Capture log;
        Apply("CheapShotEffect", target, author, 10, 0, 6.0f);
        Tick(10);
        EXPECT_EQ(Damage(target), c.hit);
        for (const auto& line : c.log) EXPECT_TRUE(log.Contains(line)) << line;
        // One tag goes per attack, 2 to 1. The check for 0 keeps blades - 1 from turning into a
        // huge unsigned size.
        EXPECT_EQ(author->Tags.size(), static_cast<std::size_t>(c.blades > 0 ? c.blades - 1 : 0));
    }
}

TEST_F(ThrownHitsTest, AThrownItemShowsItsPrototypeAndEndsAtTheThrow) {
    auto target = Aim(2, 3);
    UseItem(author, 46);
    Apply("ThrowItemEffect", target, author, 10, 0, 6.0f);
    // The release at 0.3 s falls in frame 4 and the effect is gone there, although the shown time
    // of 0.3 + 3 / 25 = 0.42 s runs on into frame 5. Hence no damage is expected.
    EXPECT_EQ(RunOut(target, "ThrowItemEffect"), 4);
    EXPECT_EQ(Seen("projectile"), (std::vector<std::string>{fmt::format(
                                      "4 author projectile 4 item 46 from 0.00,0.00 at {} by 0 for 0.420", target->ID)}));
    EXPECT_EQ(Damage(target), 0);
    EXPECT_EQ(author->CurrentUsable(), nullptr);
}

TEST_F(ThrownHitsTest, ATargetThatMovesIsHitAtTheTimeFixedAtTheStartOrAtTheRelease) {
    const struct {
        const char* uid;
        // Each frame tells the old distance from the new. Measured again at 11 units, the twister
        // would need 0.3 + 11 / 25 = 0.74 s and hit in frame 8; a dagger still aimed at 3 units
        // would need 0.4 + 2 / 25 = 0.48 s and hit in frame 5.
        int hitFrame;
    } cases[] = {
        {"LightTwisterEffect", 5},    // 0.42 s from the start
        {"CheapShotEffect", 8},       // 8.75 / 25 from the release at 0.4 s
        {"FireBatSpittleEffect", 10}, // 11 / 20 from the release at 0.6 s, 0.2 s early
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        Reset();
        auto target = Aim(2, 3);
        Apply(c.uid, target, author, 10, 0, 6.0f);
        // One frame lets the effect start with the target at 3 units, before the move and before
        // any release.
        Tick(1);
        target->PosX = c.uid == std::string("CheapShotEffect") ? 9.75f : 11.0f;
        Tick(15);
        EXPECT_EQ(FrameOf("target hit 10"), c.hitFrame);
    }
}

TEST_F(ThrownHitsTest, AnInterruptionBeforeTheThrowGivesItUpOrSuspendsOrEnds) {
    const struct {
        const char* uid;
        // The first frame is included and the last is not: 1, 10 interrupts frames 1 to 9, and 1,
        // 2 frame 1 alone. That one frame is over long before the release at 0.3 s, and the
        // twister and the coconut are still given up.
        int interruptFrom, interruptTo;  // frames of the interruption
        int hits;
        // 60 is the 6 s passed to Apply: a throw that was given up does not end its effect, which
        // runs its full time.
        int end;  // frame it ends in
    } cases[] = {
        {"LightTwisterEffect", 1, 2, 0, 60},
        {"ThrowCoconutEffect", 1, 2, 0, 60},
        // The first blade is given up, the second leaves once the interruption is over.
        {"EricThrowingDaggersEffect", 1, 2, 1, 60},
        // Suspended: thrown and struck once the interruption is over.
        {"RobotSawShotEffect", 1, 10, 2, 33},
        // Lost when the 3.3 s end first.
        {"RobotSawShotEffect", 1, 40, 0, 33},
        // Interrupted at 1.2 s: ends at once.
        {"ThrowHarpoonEffect", 12, 13, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}..{}", c.uid, c.interruptFrom, c.interruptTo));
        Reset();
        auto target = Aim(2, 3);
        // The author holds something from the start, so the final check shows that it is let go in
        // each outcome, hit or not.
        author->CurrentUsable(Usable());
        Apply(c.uid, target, author, 10, 0, 6.0f);
        int end = -1;
        // The limit of 70 lies past the longest expected end, 60. If the effect outlives it, end
        // stays -1 and the comparison below fails.
        for (int f = 1; f <= 70 && end < 0; ++f) {
            // Set before the tick, so that the effect sees the count in the same frame f.
            author->InterruptCount(f >= c.interruptFrom && f < c.interruptTo ? 1 : 0);
            Tick();
            if (effects->GetEffects(target, c.uid).empty()) end = frame;
        }
        // One frame of tolerance, as sums of 0.1 s steps may reach an end such as 6.0 s a frame
        // early or late.
        EXPECT_NEAR(end, c.end, 1);
        EXPECT_EQ(Damage(target), 10 * c.hits);
        EXPECT_EQ(author->CurrentUsable(), nullptr);
    }
}

TEST_F(ThrownHitsTest, TheDoubleThrowsStrikeTwice) {
    const struct {
        const char* uid;
        std::vector<std::string> projectiles;  // the codes shown, in order
        // For the daggers 0.45 s falls in frame 5 and 0.45 + 0.5 = 0.95 s in frame 10.
        int firstHit, secondHit;
    } cases[] = {
        // 0.3 + 5.55 / 37 = 0.45 s, the second blade 0.5 s later.
        {"EricThrowingDaggersEffect", {"projectile 30", "projectile 31"}, 5, 10},
        // Both saws at once, both hits in one frame.
        {"RobotSawShotEffect", {"projectile 22", "projectile 23"}, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        Reset();
        auto target = Aim(2, 5.55f);
        Apply(c.uid, target, author, 10, 0, 6.0f);
        Tick(15);
        std::vector<std::string> shown;
        // Thirteen characters are "projectile " and a two-digit code; a code of another length
        // would need a different cut.
        for (const auto& line : Seen("projectile")) shown.push_back(line.substr(line.find("projectile"), 13));
        EXPECT_EQ(shown, c.projectiles);
        const auto hits = Seen("target hit 10");
        // ASSERT stops the test here, since both entries are read below.
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(std::stoi(hits[0]), c.firstHit);
        EXPECT_EQ(std::stoi(hits[1]), c.secondHit);
        EXPECT_NE(Running(target, c.uid), nullptr) << "neither ends itself";
    }
}

// At 3.7 units the blades leave at 0.3 and 0.8 s, each flies 0.4 s, and the
// hits come at 0.4 and 0.9 s: in the frames just past those times.
TEST_F(ThrownHitsTest, TheDaggersAtThreePointSevenUnits) {
    auto target = Aim(2, 3.7f);
    Apply("EricThrowingDaggersEffect", target, author, 10, 0, 6.0f);
    Tick(12);
    std::vector<std::string> lines;
    // Throws and hits go into one list, so their order is checked too: 4, 5, 9, 10. Two separate
    // Seen calls would lose it.
    for (const auto& line : seen)
        if (line.find("projectile") != std::string::npos || line.find("target hit") != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         fmt::format("4 author projectile 30 item 0 from 0.00,0.00 at {} by {} for 0.400", target->ID,
                                     author->ID),
                         "5 target hit 10",
                         fmt::format("9 author projectile 31 item 0 from 0.00,0.00 at {} by {} for 0.400", target->ID,
                                     author->ID),
                         "10 target hit 10"}));
}

TEST_F(ThrownHitsTest, CoconutsAndTheHarpoon) {
    // At distance 0 the coconut leaves and hits in one frame, the throw first.
    auto target = Aim(2, 0);
    UseItem(author, 1925);
    Apply("ThrowCoconutEffect", target, author, 10, 0, 6.0f);
    // The coconut leaves in frame 5, one later than the throws released at 0.3 s, and with a
    // flight of 0 s the hit shares that frame.
    EXPECT_EQ(RunOut(target, "ThrowCoconutEffect"), 5);
    std::vector<std::string> order;
    for (const auto& line : seen)
        if (line.find("projectile") != std::string::npos || line.find("target hit") != std::string::npos)
            order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{
                         fmt::format("5 author projectile 13 item 1925 from 0.00,0.00 at {} by 0 for 0.000", target->ID),
                         "5 target hit 10"}));

    // (-1, 0) to (8.6, 0): 9.6 units, flown for 0.5 + 9.6 / 32 = 0.8 s; the hit at 1.4 s.
    Reset();
    // Reset has dropped the first target from the battle, and a new one is aimed at because the
    // expected line carries its ID.
    target = Aim(2, 8.1f);
    Apply("ThrowHarpoonEffect", target, author, 10, 0, 6.0f);
    // The hit at 1.4 s falls in frame 15, while the flight of 0.8 s shown from frame 11 is still
    // under way.
    EXPECT_EQ(RunOut(target, "ThrowHarpoonEffect"), 15);
    EXPECT_EQ(Seen("projectile"), (std::vector<std::string>{fmt::format(
                                      "11 author projectile 15 item 0 from -1.00,0.00 at {} by 0 for 0.800", target->ID)}));
    EXPECT_EQ(Seen("animation"), (std::vector<std::string>{"1 author animation 29"}));
    EXPECT_EQ(Damage(target), 10);
    EXPECT_TRUE(Seen("target mark").empty()) << "no callback: no mark, no stun";
    EXPECT_EQ(Running(target, "StunEffect"), nullptr);
}

TEST_F(ThrownHitsTest, TheBombs) {
    const struct {
        const char* uid;
        // Whether the author holds the bomb as an item. It changes what is shown: the bleeding
        // bomb appears as item 1926 with it and as item 0 without it.
        bool consumable;
        int dodge;
        std::string projectile;
        const char* status;  // on the aimed unit after the landing, or ""
        const char* mark;
    } cases[] = {
        // 0.3 + 10 / 25 = 0.7 s.
        {"AreaBleedingEffect", true, 0, "4 author projectile 4 item 1926 from 0.00,0.00 at {} by 0 for 0.700",
         "BleedingEffect", "8 target mark 6 left -1"},
        {"AreaBleedingEffect", false, 0, "4 author projectile 4 item 0 from 0.00,0.00 at {} by 0 for 0.700",
         "BleedingEffect", "8 target mark 6 left -1"},
        {"AreaBurningEffect", true, 0, "4 author projectile 4 item 1927 from 0.00,0.00 at {} by 0 for 0.700",
         "BurningEffect", "8 target mark 7 left -1"},
        {"AreaFreezingEffect", false, 0, "4 author projectile 4 item 71 from 0.00,0.00 at {} by 0 for 0.700",
         "FreezingEffect", "8 target mark 5 left -1"},
        {"AreaFreezingEffect", false, 101, "4 author projectile 4 item 71 from 0.00,0.00 at {} by 0 for 0.700", "",
         ""},
        {"MonsterAreaBleedingEffect", false, 0, "4 author projectile 4 item 69 from 0.00,0.00 at {} by 0 for 0.700",
         "BleedingEffect", "8 target mark 6 left -1"},
        {"MonsterAreaBurningEffect", false, 0, "4 author projectile 4 item 70 from 0.00,0.00 at {} by 0 for 0.700",
         "BurningEffect", "8 target mark 7 left -1"},
        {"MonsterAreaFreezingEffect", false, 101,
         "4 author projectile 4 item 144 from 0.00,0.00 at {} by 0 for 0.700", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} dodge {}", c.uid, c.consumable, c.dodge));
        Reset();
        // Must follow Reset, which turns PvP off; the debuff count checked at the end of the case
        // is the one expected in PvP.
        battle->IsPvP = true;
        auto target = Aim(2, 10);
        target->SetAttribute(Code::PhysicalDodge, c.dodge);
        // Two IDs are enough because only bleeding and burning rows set consumable; a freezing row
        // that did would be given 1927.
        if (c.consumable) UseItem(author, c.uid == std::string("AreaBleedingEffect") ? 1926 : 1927);
        Apply(c.uid, target, author, 10, 0, 6.0f);
        // The landing at 0.7 s is exactly frame 7, so it counts in frame 8. A dodged bomb still
        // flies and ends then.
        EXPECT_EQ(RunOut(target, c.uid), 8);
        EXPECT_EQ(Seen("projectile"), (std::vector<std::string>{fmt::format(fmt::runtime(c.projectile), target->ID)}));
        const bool applied = *c.status != 0;
        if (applied) {
            EXPECT_NE(Running(target, c.status), nullptr);
        }
        // Asked in each row, so it proves both that a dodged freezing bomb freezes nobody and that
        // bleeding and burning bombs do not freeze.
        EXPECT_EQ(Running(target, "FreezingEffect") != nullptr, std::string(c.status) == "FreezingEffect");
        EXPECT_EQ(Seen("target mark"), applied ? std::vector<std::string>{c.mark} : std::vector<std::string>{});
        EXPECT_EQ(author->DebuffsApplied, applied ? 1 : 0) << "one debuff applied in PvP";
    }
}

TEST_F(ThrownHitsTest, TheBurningBombBurnsTheEnemiesAroundTheAimedUnit) {
    auto aimed = Aim(2, 10);
    // Placed around the edge of the area about x = 10: 13.9 is 3.9 away and burns, 14.0 is exactly
    // 4 away and does not, and 2.9 up is still inside. The ally stands only 0.5 away and is spared
    // for being on the author's team.
    auto near = Fighter(2, 13.9f), high = Fighter(2, 10.0f), far = Fighter(2, 14.0f), ally = Fighter(1, 10.5f);
    high->PosY = 2.9f;
    battle->IsPvP = true;
    Apply("AreaBurningEffect", aimed, author, 10, 0, 6.0f);
    Tick(10);
    EXPECT_NE(Running(aimed, "BurningEffect"), nullptr);
    EXPECT_NE(Running(near, "BurningEffect"), nullptr);
    EXPECT_NE(Running(high, "BurningEffect"), nullptr);
    EXPECT_EQ(Running(far, "BurningEffect"), nullptr);
    EXPECT_EQ(Running(ally, "BurningEffect"), nullptr);
    // Only the author and the aimed unit are watched, so this list says nothing about particles on
    // the others.
    EXPECT_EQ(Seen("particle 8"), (std::vector<std::string>{"8 target particle 8 on"}));
    // The aimed unit, near and high: one debuff counted for each unit set alight.
    EXPECT_EQ(author->DebuffsApplied, 3);
}

}  // namespace

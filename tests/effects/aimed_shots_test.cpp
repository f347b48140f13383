/*
 * Runs the single-target shot effects in a simulated battle and checks, frame by frame, when each
 * one throws, what it shows and what its arrival does. A test places a target with Aim, starts the
 * effect with Apply, advances time with Tick, then reads the recorded lines through Seen or the
 * target's Damage. A line begins with its frame number; a frame is 0.1 s and the clock starts at
 * 10.0 s. Table tests share one author between cases and rely on Reset to bring it back to its
 * starting state.
 */
#include "effects/aimed_shots.h"

#include "battle/entities/usables.h"
#include "battle/models/tags.h"
#include "persistence/definitions/world.h"
#include "platform/log/log.h"
#include "pve/models/room_interactable_object.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

// The author at the origin facing right throws from (1.55, -0.45); a unit at
// (7.55, -0.45) is 6 away: a flight of 0.15 s.
class AimedShotsTest : public RangedEffectsFixture {
public:
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        author = Fighter(1, 0);
        WatchRanged(author, "author");
    }
    // The target stands at the height the shot leaves from, so the distance is the x difference
    // alone: 7.55 - 1.55 = 6 units in 0.15 s, or 40 units per second.
    UnitPtr Aim(std::uint8_t team, float x = 7.55f) {
        auto unit = Fighter(team, x);
        unit->PosY = -0.45f;
        WatchRanged(unit, "target");
        return unit;
    }
    // Effects are cancelled before the list is cut down to the author, because the loop finds the
    // earlier targets through that list. Attributes not named here, such as
    // AddSpearmanDamageBonus, keep their value until a case sets them again.
    void Reset() {
        Restart();
        for (auto& unit : battle->Units)
            if (auto u = unit.lock()) effects->CancelEffectsAll(u);
        battle->Units.resize(1);
        author->Flip = false;
        author->PosX = author->PosY = 0;
        author->InterruptCount(0);
        author->Tags.clear();
        author->SetCombatAttribute(CombatCode::Damage, 0);
    }
    // Gives the author an action to be busy with; the tests look only at whether CurrentUsable has
    // become null.
    std::shared_ptr<Entites::IUsable> Usable() const {
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    UnitPtr author;
};

// A spear thrown in frame 24, at 12.4 s, is due at 12.55 s, and frame 26 at 12.6 s is the first
// tick to reach that. The target's team picks the numbers shown and the outcome: the same spear
// hits and marks team 2 but heals the author's team 1.
TEST_F(AimedShotsTest, EachThrowsAfterItsWindUpAndStrikesWhenTheFlightIsOver) {
    const struct {
        const char* uid;
        std::uint8_t team;
        std::vector<std::string> lines;  // of "projectile", "particle", "hit", "heal" and "mark"
    } cases[] = {
        {"SpearOfLightEffect", 2,
         {"2 author particle 9 on", "24 author projectile 5 item 0 from 1.55,-0.45 at {} by 0 for 0.150",
          "26 target hit 10", "26 target mark 1 left -1"}},
        {"SpearOfLightEffect", 1,
         {"2 author particle 12 on", "24 author projectile 9 item 0 from 1.55,-0.45 at {} by 0 for 0.150",
          "26 target heal 10"}},
        {"LucasSpearOfLightEffect", 2,
         {"2 author particle 9 on", "24 author projectile 5 item 0 from 1.55,-0.45 at {} by 0 for 0.150",
          "26 target hit 10", "26 target mark 1 left -1"}},
        {"SpearWrathEffect", 1,
         {"2 author particle 16 on", "24 author projectile 36 item 0 from 1.55,-0.45 at {} by 0 for 0.150",
          "26 target heal 10"}},
        // The bow shots strike 0.1 s early: 10.6 + 0.15 - 0.1.
        {"SimetraBowShotEffect", 2,
         {"6 author projectile 25 item 0 from 1.55,-0.45 at {} by 0 for 0.150", "7 target hit 10",
          "7 target mark 1 left -1"}},
        {"ArcherSkeletonShotEffect", 2,
         {"6 author projectile 25 item 0 from 1.55,-0.45 at {} by 0 for 0.150", "7 target hit 10",
          "7 target mark 1 left -1"}},
        // Shots at 10.3 and 10.5, each 0.05 s after its throw; no projectile message.
        {"CorsairMacedonianShootEffect", 2,
         {"4 target hit 10", "4 target mark 1 left -1", "6 target hit 10", "6 target mark 1 left -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} on team {}", c.uid, c.team));
        Reset();
        auto target = Aim(c.team);
        // A heal lowers Damage, so the target needs some for a heal of 10 to remove.
        target->SetCombatAttribute(CombatCode::Damage, 20);
        Apply(c.uid, target, author, 10, 0, 6.0f);
        Tick(30);
        std::vector<std::string> lines;
        for (const auto& line : seen)
            for (const char* part : {"projectile", "particle", " hit ", " heal ", " mark "})
                if (line.find(part) != std::string::npos) lines.push_back(line);
        std::vector<std::string> expected;
        // The target's ID is known only now, and fmt::runtime accepts a pattern that is no
        // compile-time constant. Lines without {} pass through unchanged.
        for (const auto& line : c.lines) expected.push_back(fmt::format(fmt::runtime(line), target->ID));
        EXPECT_EQ(lines, expected);
    }
}

// The spear and the bow shot go with their strike although Apply grants them 6 s. The Corsair shot
// strikes for the last time in frame 6 yet stays for the whole 6 s, which is 60 frames.
TEST_F(AimedShotsTest, ShotsThatEndWithTheirStrikeAndShotsThatLiveTheirDuration) {
    const struct {
        const char* uid;
        int end;
        bool actionCleared;
    } cases[] = {
        {"SpearOfLightEffect", 26, true},
        {"SimetraBowShotEffect", 7, true},
        {"CorsairMacedonianShootEffect", 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        Reset();
        auto target = Aim(2);
        author->CurrentUsable(Usable());
        Apply(c.uid, target, author, 10, 0, 6.0f);
        EXPECT_NEAR(RunOut(target, c.uid), c.end, 1);
        EXPECT_EQ(author->CurrentUsable() == nullptr, c.actionCleared);
    }
}

// The team changes after the throw in frame 24, so the projectile number matches the old team and
// the strike in frame 26 follows the new one. A target at x = 30 is 28.45 units away, about 0.71 s
// of flight, yet is struck on time because the flight was measured at the throw.
TEST_F(AimedShotsTest, TheColoursComeFromTheStartTheArrivalFromTheTeamsThenAndTheFlightFromTheAimPoint) {
    const struct {
        const char* what;
        std::uint8_t teamAtStart, teamAtArrival;
        float walksTo;  // 0: stays
        const char* projectile;
        const char* outcome;
    } cases[] = {
        {"an ally that turns enemy", 1, 2, 0, "projectile 9", "26 target hit 10"},
        {"an enemy that turns ally", 2, 1, 0, "projectile 5", "26 target heal 10"},
        {"an enemy that walks away in flight", 2, 2, 30, "projectile 5", "26 target hit 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        auto target = Aim(c.teamAtStart);
        target->SetCombatAttribute(CombatCode::Damage, 20);
        Apply("SpearOfLightEffect", target, author, 10, 0, 6.0f);
        Tick(24);
        target->Team = c.teamAtArrival;
        if (c.walksTo != 0) target->PosX = c.walksTo;
        Tick(3);
        EXPECT_EQ(Seen(c.projectile).size(), 1u);
        EXPECT_EQ(Seen(" heal ").size() + Seen(" hit ").size(), 1u);
        EXPECT_EQ(Seen(c.outcome).size(), 1u);
    }
}

// The throw starts at the author's own position instead of the usual offset. Even a flight of 0 s
// does not strike in the throwing frame: Damage is still 30 in frame 24 and drops to 20 in frame
// 25.
TEST_F(AimedShotsTest, AShotAimedAtItsAuthorHasNoFlight) {
    author->SetCombatAttribute(CombatCode::Damage, 30);
    Apply("SpearOfLightEffect", author, author, 10, 0, 6.0f);
    Tick(24);
    EXPECT_EQ(Seen("projectile"), (std::vector<std::string>{fmt::format(
                                      "24 author projectile 9 item 0 from 0.00,0.00 at {} by 0 for 0.000", author->ID)}));
    EXPECT_EQ(Damage(author), 30);
    Tick(1);
    EXPECT_EQ(Damage(author), 20) << "healed by Value in the first frame after the throw";
}

// With the tag, 10 + 5 = 15. The spear of light adds the bonus and logs it, the skeleton's shot
// adds it without that log line, and the dark spear ignores it.
TEST_F(AimedShotsTest, TheSpearmanBonusCountsWhileTheTagIsCarried) {
    const struct {
        const char* uid;
        bool tagged, logged;
        int hit;
    } cases[] = {
        {"SpearOfLightEffect", true, true, 15},
        {"SpearOfLightEffect", false, false, 10},
        {"ArcherSkeletonShotEffect", true, false, 15},
        {"SpearOfDarknessEffect", true, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.uid, c.tagged));
        Reset();
        auto target = Aim(2);
        author->SetCombatAttribute(CombatCode::AddSpearmanDamageBonus, 5);
        if (c.tagged) author->Tags.push_back(Models::Tags::ThrowedDarkSpear);
        Log::Capture log;
        Apply(c.uid, target, author, 10, 0, 6.0f);
        Tick(30);
        EXPECT_EQ(Damage(target), c.hit);
        EXPECT_EQ(log.Contains("UberDamage 5"), c.logged);
    }
}

// The target is on the author's own team, which the spear of light would heal. A dodge of 101
// removes the damage and the mark, but the freeze does not depend on the hit landing.
TEST_F(AimedShotsTest, TheFreezingShotsDamageAnyTeamAndFreezeWhateverTheOutcome) {
    const struct {
        const char* uid;
        int dodge;
        bool darkSpearLog;
    } cases[] = {
        {"SpearOfDarknessEffect", 0, true},   {"SpearOfDarknessEffect", 101, true},
        {"IceShotEffect", 0, true},           {"IceShotEffect", 101, true},
        {"SimetraIceBowShotEffect", 0, false}, {"SimetraIceBowShotEffect", 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} dodge {}", c.uid, c.dodge));
        Reset();
        auto ally = Aim(1);
        ally->SetAttribute(Code::PhysicalDodge, c.dodge);
        Log::Capture log;
        Apply(c.uid, ally, author, 10, 0, 6.0f);
        Tick(30);
        EXPECT_EQ(Damage(ally), c.dodge ? 0 : 10) << "damaged, never healed";
        EXPECT_NE(Running(ally, "FreezingEffect"), nullptr);
        EXPECT_EQ(Seen("target mark").size(), c.dodge ? 0u : 1u);
        EXPECT_EQ(log.Contains("<color=blue>Dark Spear started</color>"), c.darkSpearLog);
    }
}

// One interrupted frame is enough: the count is back to 0 before frame 2, yet no throw follows.
// The effect itself lives on, showing its particle and turning the author once the target has
// crossed to x = -3.
TEST_F(AimedShotsTest, AnInterruptedWindUpThrowsNothingButKeepsTurning) {
    auto target = Aim(2);
    author->CurrentUsable(Usable());
    Apply("SpearOfLightEffect", target, author, 10, 0, 6.0f);
    author->InterruptCount(1);
    Tick(1);
    EXPECT_EQ(author->CurrentUsable(), nullptr);
    author->InterruptCount(0);
    Tick(9);
    target->PosX = -3.0f;
    Tick(1);
    EXPECT_EQ(Seen("particle"), (std::vector<std::string>{"1 author particle 9 off", "2 author particle 9 on"}));
    EXPECT_EQ(Seen("flip"), (std::vector<std::string>{"11 author flip left"}));
    EXPECT_NEAR(RunOut(target, "SpearOfLightEffect"), 60, 1) << "until its duration ends";
    EXPECT_TRUE(Seen("projectile").empty());
    EXPECT_EQ(Damage(target), 0);
}

TEST_F(AimedShotsTest, TheBallistaForcesACriticalOnATargetFacingTheShootersWay) {
    // The room's own object, as a PvE room puts it into its battle; the
    // bolt leaves from its row's position.
    Definitions::RoomObject row;
    // The bolt starts straight above the target, so its 6 units are vertical, from 5.55 down to
    // -0.45, and take 0.15 s again.
    row.PosX = 1.55f, row.PosY = 5.55f;
    battle->RoomObject = std::make_shared<Models::RoomInteractableObject>(row);
    // This raw pointer leads into the object RoomObject owns, so the end of the test clears it
    // before releasing that object.
    battle->InteractableObject = &battle->RoomObject->Definition;
    // With WeaponCritPower 100 a critical turns 10 into 20. The author faces right with Flip
    // false, so a target with Flip false looks the same way and takes 20, while one turned towards
    // the author takes the plain 10.
    const struct {
        bool targetFlip;
        int hit;
    } cases[] = {{false, 20}, {true, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targetFlip);
        Reset();
        author->SetAttribute(Code::WeaponCritPower, 100);
        auto target = Aim(2, 1.55f);
        target->Flip = c.targetFlip;
        Apply("BallistaEffect", target, author, 10, 0, 6.0f);
        Tick(4);
        EXPECT_EQ(Seen("projectile"),
                  (std::vector<std::string>{fmt::format(
                      "1 author projectile 10 item 0 from 1.55,5.55 at {} by 0 for 0.150", target->ID)}));
        EXPECT_EQ(Damage(target), c.hit);
    }
    battle->InteractableObject = nullptr;
    battle->RoomObject.reset();
}

// Apply itself notices the missing object: the log line and the cleared action are there before
// the first tick, and the effect is gone in frame 1.
TEST_F(AimedShotsTest, TheBallistaWithoutARoomObjectEndsAtOnce) {
    auto target = Aim(2);
    author->CurrentUsable(Usable());
    Log::Capture log;
    Apply("BallistaEffect", target, author, 10, 0, 6.0f);
    EXPECT_TRUE(log.Contains("BallistaEffect: the battle has no room object to shoot from"));
    EXPECT_EQ(author->CurrentUsable(), nullptr);
    EXPECT_EQ(RunOut(target, "BallistaEffect"), 1);
    EXPECT_EQ(Damage(target), 0);
    EXPECT_TRUE(Seen("projectile").empty());
}

}  // namespace

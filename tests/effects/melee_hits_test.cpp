/*
 * Applies melee hit behaviours to a pair of fighters and steps them frame by frame, checking what
 * each one does and in which frame. Listeners on both units turn every watched event into a line
 * of text stamped with the current frame, and the tests compare those lines with the expected ones
 * in order. The frame counter is shared between the stepping loop and the listeners, so it has to
 * be set before each step. The log of lines is not emptied by a run, so a test that runs twice
 * clears it in between.
 */
#include "effects/melee_hits.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using D = Definitions::DamageCode;

// The hits stepped at 10 frames per second, with what each frame showed.
class MeleeHitsTest : public BattleCombatFixture {
public:
    void SetUp() override {
        BattleCombatFixture::SetUp();
        author = Fighter(1, 0);
        target = Fighter(2, 1);
        Watch(author, "author");
        Watch(target, "target");
    }
    // The listeners keep the bare pointer to the name, so pass a string literal or something else
    // that outlives the unit. The frame is read when the event fires, not when the listener is
    // added.
    void Watch(const UnitPtr& unit, const char* who) {
        unit->OnHealthChanged.Add([this, who](Entites::Unit&, std::int32_t amount, Entites::Unit*, std::uint8_t) {
            seen.push_back(fmt::format("{} {} hit {}", frame, who, amount));
        });
        // A floor effect (nonzero kind) must always face left, and so must any mark except
        // stars01, which must face right here because the target does not face as the author's
        // marks do.
        unit->OnShowSpineEffect.Add(
            [this, who](Entites::Unit&, std::uint8_t code, std::uint8_t kind, bool left, bool loop, float lift, bool end,
                        std::uint8_t custom) {
                // Facing opposite to the author, who faces right; the stun's
                // stars face as the stunned unit does.
                EXPECT_EQ(left, kind || code != static_cast<std::uint8_t>(VisualCodes::SpineEffects::stars01));
                EXPECT_FALSE(loop || end || custom);
                EXPECT_EQ(lift, -1.0f);
                seen.push_back(fmt::format("{} {} {} {}", frame, who, kind ? "floor" : "mark", code));
            });
        unit->OnAnimationChanged.Add([this, who](Entites::Unit&, std::uint8_t anim, bool loop) {
            EXPECT_FALSE(loop);
            seen.push_back(fmt::format("{} {} animation {}", frame, who, anim));
        });
        unit->OnShakeScreen.Add([this, who](Entites::Unit&) { seen.push_back(fmt::format("{} {} shake", frame, who)); });
        unit->OnShowParticleEffect.Add([this, who](Entites::Unit&, std::uint8_t code, bool on, std::uint8_t) {
            seen.push_back(fmt::format("{} {} particle {} {}", frame, who, code, on));
        });
    }
    // Applies the hit and steps until it ends (a status it left may run on);
    // the frame it ended in.
    int Run(const std::string& uid, int value = 10, int secondValue = 5) {
        // Reset before Apply, so that what the hit does on being applied, such as starting the
        // animation, is logged under frame 0.
        frame = 0;
        effects->Apply(Row(uid), target, author, value, secondValue, D::Physical, {}, Code::None, 6.0f, false, false);
        for (frame = 1; frame <= 40; ++frame) {
            Step(1);
            if (effects->GetEffects(target, uid).empty()) return frame;
        }
        // No row expects -1, so a hit still running after 40 frames (4 seconds) fails its test
        // instead of looping forever.
        return -1;
    }

    UnitPtr author, target;
    int frame = 0;
    std::vector<std::string> seen;
};

TEST_F(MeleeHitsTest, EachHitStrikesAtItsTimes) {
    const std::vector<std::string> one = {"0 author animation 25", "3 target hit -10", "3 target mark 0"};
    // The second strike lands at frame 5 and is reported as -20 after the first one's -10; the
    // effect itself runs on to frame 11.
    const auto two = [](int anim) {
        return std::vector<std::string>{fmt::format("0 author animation {}", anim), "3 target hit -10",
                                        "3 target mark 0", "5 target hit -20", "5 target mark 2"};
    };
    // The stun's stars (10) come before the punch's marks.
    const std::vector<std::string> punch = {"0 author animation 12", "0 author mark 12", "4 target hit -10",
                                            "4 target mark 10",      "4 target mark 1",  "4 target floor 0"};
    // The end is the frame Run returns, which can be later than the last event: the shield punch
    // lands at 4 and ends at 6. The follow-up is the status left on the target, or null for none.
    const struct {
        const char* uid;
        int end;
        std::vector<std::string> seen;
        const char* followUp;
    } cases[] = {
        {"BaseHitEffect", 3, one, nullptr},
        {"RhinoRunEffect", 3, one, nullptr},
        {"TeleportEffect", 6, {"0 author animation 25", "6 target hit -10", "6 target mark 0"}, nullptr},
        // The bleeding of 5 over 6 s: its particle, then a first tick of 5 / 7.
        {"RatBiteBleeding",
         3,
         {"0 author animation 25", "3 target hit -10", "3 target mark 1", "3 target particle 2 true",
          "3 target hit -1"},
         "BleedingEffect"},
        {"ShieldPunchEffect", 6, punch, "StunEffect"},
        {"ProtectorSheildHitEffect", 6, punch, "StunEffect"},
        // 0.9 s after the start has passed by the ninth frame's clock.
        {"ShockOfDarknessEffect",
         9,
         {"0 author animation 21", "0 author particle 11 true", "9 target hit -10", "9 target mark 0", "9 author shake",
          "9 author hit -5", "9 author mark 0"},
         nullptr},
        {"DoubleHitEffect", 11, two(1), nullptr},
        {"DoubleStrikeWrathEffect", 11, two(1), nullptr},
        {"LucasDoubleHitEffect", 11, two(1), nullptr},
        {"DoubleHitEffect2", 11, two(47), nullptr},
        {"HammerBlacksmithEffect", 11, two(27), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        ResetEngine();
        seen.clear();
        frame = 0;
        // Both fighters serve all the rows, so damage from one row would otherwise carry over into
        // the next.
        author->SetCombatAttribute(CombatCode::Damage, 0);
        target->SetCombatAttribute(CombatCode::Damage, 0);
        // Gives the author an action in progress, so the check for null after the run has
        // something to see cleared.
        author->CurrentUsable(std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1));
        Log::Capture log;
        EXPECT_EQ(Run(c.uid), c.end);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(author->CurrentUsable(), nullptr) << "the finish clears the author's action";
        EXPECT_FALSE(log.ContainsPart("не найден"));
        // Both statuses are checked on every row, so a plain hit must leave neither and a punch
        // must leave the stun but no bleeding.
        for (const char* uid : {"BleedingEffect", "StunEffect"})
            EXPECT_EQ(effects->GetEffect(target, uid, false) != nullptr, c.followUp && std::string(c.followUp) == uid)
                << uid << " runs on the target";
        // A status left running would show up in the next row's log and follow-up check.
        effects->CancelEffectsAll(target);
    }
}

TEST_F(MeleeHitsTest, AnInterruptBetweenTheStrikesKeepsTheFirstAndEndsAtOnce) {
    effects->Apply(Row("DoubleHitEffect"), target, author, 10, 0, D::Physical, {}, Code::None, 6.0f, false, false);
    for (frame = 1; frame <= 3; ++frame) Step(1);
    // Raised after the first strike at frame 3 and before the second, due at frame 5, so only 10
    // damage remains.
    author->InterruptCount(1);
    Step(1);
    EXPECT_TRUE(effects->container->empty());
    EXPECT_EQ(target->CombatAttribute(CombatCode::Damage), 10);
}

TEST_F(MeleeHitsTest, ShockOfDarknessNeverKillsItsCaster) {
    // The backlash of 50 would take the damage from 98 to 148, yet it must stop at 99 with the
    // author alive.
    author->SetCombatAttribute(CombatCode::Damage, 98);
    author->SetCombatAttribute(CombatCode::BladeOfInquisitorValue, 3);
    author->SetCombatAttribute(CombatCode::BladeOfInquisitorDuration, 4);
    Log::Capture log;
    Run("ShockOfDarknessEffect", 10, 50);
    EXPECT_FALSE(author->IsDead);
    EXPECT_EQ(author->CombatAttribute(CombatCode::Damage), 99);
    const auto bleeding = effects->GetEffect(target, "BleedingEffect", false);
    ASSERT_NE(bleeding, nullptr) << "the inquisitor's bleeding";
    EXPECT_EQ(bleeding->Value, 3);
}

TEST_F(MeleeHitsTest, AvoidedOrImmortalTargets) {
    Log::Capture log;
    target->IsImmortal(true);
    Run("ShieldPunchEffect");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "4 target mark 1"), seen.end()) << "marks on a landed strike";
    EXPECT_FALSE(log.ContainsPart("StunEffect")) << "no stun tried on an immortal";
    target->IsImmortal(false);
    // With this dodge the strike still reports a health change, but of 0, and no mark, particle or
    // bleeding follows.
    target->SetAttribute(Code::PhysicalDodge, 101);
    seen.clear();
    Run("RatBiteBleeding");
    EXPECT_EQ(seen, (std::vector<std::string>{"0 author animation 25", "3 target hit 0"})) << "a dodge leaves nothing";
    EXPECT_FALSE(log.ContainsPart("BleedingEffect"));
}

}  // namespace

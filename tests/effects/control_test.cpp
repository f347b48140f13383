/*
 * Covers effects that stop, freeze, protect or move a unit, and what they leave behind when they
 * end. Several of them write shared state of the unit, such as the interrupt count, the speed, the
 * tags and the cooldown, so the tests overlap effects to see which end releases what. The start of
 * an effect acts inside Apply, while delayed parts need Tick. RunOut gives the frame in which an
 * effect ended, and recorded events begin with that same number.
 */
#include "effects/control.h"

#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Tags = Models::Tags;

class ControlTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        author = Fighter(1, 0);
        target = Fighter(2, 5);
        Watch(author, "author");
        Watch(target, "target");
    }
    std::shared_ptr<Entites::IUsable> Usable() const {
        // The document must contain skill 303, as the result is dereferenced directly.
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    // Tags can repeat in the list, so a count tells one tag from two where a mere search could
    // not.
    int Count(Tags tag) const { return static_cast<int>(std::count(target->Tags.begin(), target->Tags.end(), tag)); }

    UnitPtr author, target;
};

TEST_F(ControlTest, AStunClearsTheUseAndHoldsTheGlobalCooldown) {
    target->CurrentUsable(Usable());
    // The cooldown would end at 0.5 s, so the later check for 2.0 shows that the stun pushes it
    // out to its own end.
    target->GlobalCooldownEndTime = 0.5f;
    Apply("StunEffect", target, author, 0, 0, 2.0f);
    EXPECT_EQ(target->CurrentUsable(), nullptr);
    EXPECT_TRUE(target->Interrupted());
    EXPECT_EQ(target->GlobalCooldownEndTime.Value(), 2.0f);
    EXPECT_EQ(Count(Tags::Stunned), 1);
    EXPECT_EQ(Seen("target"), (std::vector<std::string>{"0 target mark 10 right -1", "0 target interrupt 15 on"}));
    const int end = RunOut(target, "StunEffect");
    EXPECT_FALSE(target->Interrupted());
    EXPECT_EQ(target->GlobalCooldownEndTime.Value(), Controllers::Effects::Now()) << "released at once";
    EXPECT_EQ(Count(Tags::Stunned), 0);
    EXPECT_EQ(Seen(fmt::format("{} target", end)),
              (std::vector<std::string>{fmt::format("{} target mark 10 right -1", end),
                                        fmt::format("{} target interrupt 15 off", end)}));
}

TEST_F(ControlTest, StunsStackAsInterruptsAndAreNeverReplaced) {
    Apply("StunEffect", target, author, 0, 0, 2.0f);
    Apply("StunEffect", target, author, 0, 0, 3.0f);
    // With 9 times 9 s this one would win any comparison of strength; it is dropped because stuns
    // do not take part in replacement.
    Apply("StunEffect", target, author, 9, 0, 9.0f, Code::None, true);
    EXPECT_EQ(effects->GetEffects(target, "StunEffect").size(), 2u) << "one asked to replace is dropped";
    EXPECT_EQ(target->InterruptCount(), 2);
    // At 2.5 s the 2 s stun is over and the 3 s one is not. The count of interrupts keeps the unit
    // held, and the single tag survives the first ending.
    Tick(25);
    EXPECT_TRUE(target->Interrupted()) << "until both end";
    EXPECT_EQ(Count(Tags::Stunned), 1);
    RunOut(target, "StunEffect");
    EXPECT_FALSE(target->Interrupted());
}

TEST_F(ControlTest, FreezeLengthFromBonusPenaltyAndOneSecond) {
    const struct {
        const char* what;
        int bonus, penalty, oneSec;
        float length, stunLength;
    } cases[] = {{"bonus and penalty", 2, 1, 0, 4.0f, 3.0f}, {"one second", 2, 1, 1, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The events of the first case have to go, since the check below expects exactly one
        // freeze. No frame passes in this test, so both cases record frame 0.
        seen.clear();
        author->SetCombatAttribute(CombatCode::FreezeEffectBonusDuration, c.bonus);
        target->SetCombatAttribute(CombatCode::FreezeEffectPenaltyDuration, c.penalty);
        target->oneSec = c.oneSec;
        Apply("FreezingEffect", target, author, 5, 0, 3.0f);
        Apply("StunEffect", target, author, 0, 0, 3.0f);
        // The freeze lasts 3 + 2 - 1 = 4 s, while the stun ignores both attributes and stays at 3
        // s. With oneSec set, both shrink to 1 s whatever the bonus.
        EXPECT_EQ(Running(target, "FreezingEffect")->Duration, c.length);
        EXPECT_EQ(Running(target, "StunEffect")->Duration, c.stunLength);
        EXPECT_EQ(Seen("freeze"), (std::vector<std::string>{"0 target freeze on 3"})) << "before bonus and penalty";
        EXPECT_TRUE(target->Immobilized());
        EXPECT_EQ(target->Speed, 0.0f);
        effects->CancelEffectsAll(target);
        EXPECT_FALSE(target->Immobilized());
        EXPECT_EQ(target->Speed, 6.0f);
    }
}

TEST_F(ControlTest, TheFirstFreezeToEndFreesTheUnit) {
    Apply("FreezingEffect", target, author, 0, 0, 1.0f);
    Apply("FreezingEffect", target, author, 0, 0, 5.0f);
    // Each freeze adds its own tag, but the end of the first removes both, although the second
    // effect is still listed.
    EXPECT_EQ(Count(Tags::Frozen), 2);
    Tick(12);
    EXPECT_EQ(effects->GetEffects(target, "FreezingEffect").size(), 1u);
    EXPECT_EQ(Count(Tags::Frozen), 0);
    EXPECT_FALSE(target->Immobilized());
}

TEST_F(ControlTest, FreezeEndsABurning) {
    Apply("BurningEffect", target, author, 30, 0, 8.0f);
    Apply("FreezingEffect", target, author, 0, 0, 3.0f);
    // The burning ends through Apply alone, as no frame has passed, and takes its tag with it.
    EXPECT_EQ(Running(target, "BurningEffect"), nullptr);
    EXPECT_EQ(Count(Tags::Burning), 0);
}

TEST_F(ControlTest, ImmortalityAndSpeedWrites) {
    Apply("BleedingEffect", target, author, 30, 0, 8.0f);
    Apply("IncreasePhysDamageEffect", target, author, 3, 0, 8.0f);
    Apply("ImmortalEffect", target, author, 0, 0, 2.0f);
    // Immortality sorts by kind: the bleeding ends and the damage bonus stays. It also turns away
    // a stun that comes later.
    EXPECT_EQ(Running(target, "BleedingEffect"), nullptr) << "negative effects end";
    EXPECT_NE(Running(target, "IncreasePhysDamageEffect"), nullptr);
    EXPECT_TRUE(target->IsImmortal());
    Apply("StunEffect", target, author, 0, 0, 2.0f);
    EXPECT_EQ(Running(target, "StunEffect"), nullptr) << "refused while immortal";
    RunOut(target, "ImmortalEffect");
    EXPECT_FALSE(target->IsImmortal());

    author->CurrentUsable(Usable());
    Apply("SpeedEffect", author, author, 0, 0, 1.0f);
    EXPECT_EQ(author->Speed, 20.0f);
    EXPECT_EQ(author->accSpeed, 20.0f);
    // The reversal starts while the speed is 20 and raises it to 28, and the end of the effect
    // clears neither write.
    Apply("ReverseEffect", author, author, 0, 0, 1.0f);
    EXPECT_EQ(author->Attribute(Code::Reverse), 1);
    EXPECT_FLOAT_EQ(author->Speed, 28.0f);
    RunOut(author, "ReverseEffect");
    EXPECT_FLOAT_EQ(author->Speed, 28.0f) << "nothing restores the speed";
    EXPECT_EQ(author->CurrentUsable(), nullptr);
}

TEST_F(ControlTest, TheShadeEscapeJumpsBehindAndBuffsForFullDuration) {
    const struct {
        const char* what;
        bool self;
        float skillX, defaultX;
        bool targetFlip;
        float x;
        bool facingLeft;
    } cases[] = {
        {"enemy facing right", false, 0, 0, false, 3.0f, false},
        {"enemy facing left", false, 0, 0, true, 7.0f, true},
        {"self, both right", true, 4, 2, false, 4.0f, false},
        {"self, skill left", true, -4, 2, false, -4.0f, true},
        {"self, default left", true, 4, -2, false, 4.0f, true},
        {"self, both left", true, -4, -2, false, -4.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        frame = 0;
        author->PosX = 0;
        target->Flip = c.targetFlip;
        author->SkillPosX = c.skillX;
        author->DefaultPosX = c.defaultX;
        const auto& buffed = c.self ? author : target;
        // The buffs are checked as absolute numbers, so the unit that receives them must start
        // from 0.
        buffed->SetAttribute(Code::PhysicalAmplify, 0);
        buffed->SetAttribute(Code::MagicResistance, 0);
        author->SetAttribute(Code::Strength, 50);
        Log::Capture log;
        // Strength 50 scales both values to half: 10 gives +5 to PhysicalAmplify and 20 gives -10
        // to MagicResistance.
        Apply("GoingToShadowEffect", c.self ? author : target, author, 10, 20, 2.0f, Code::Strength);
        EXPECT_TRUE(log.Contains("Model.FullDuration 2"));
        Tick(5);
        EXPECT_EQ(author->PosX, 0.0f);
        Tick(1);
        EXPECT_EQ(author->PosX, c.x);
        EXPECT_EQ(author->Flip, c.facingLeft);
        EXPECT_EQ(buffed->Attribute(Code::PhysicalAmplify), 5);
        EXPECT_EQ(buffed->Attribute(Code::MagicResistance), -10);
        EXPECT_EQ(Running(c.self ? author : target, "GoingToShadowEffect"), nullptr) << "ends with the jump";
        // The jump in frame 6 starts the 2 s of the buffs, so 20 frames and one more bring their
        // end.
        Tick(21);
        EXPECT_EQ(buffed->Attribute(Code::PhysicalAmplify), 0) << "undone after FullDuration";
        EXPECT_EQ(buffed->Attribute(Code::MagicResistance), 0);
    }
}

TEST_F(ControlTest, AnInterruptedShadeEscapeLingersWithoutMoving) {
    target->SetAttribute(Code::PhysicalAmplify, 0);
    Apply("GoingToShadowEffect", target, author, 10, 20, 2.0f, Code::Strength);
    Tick(3);
    author->InterruptCount(1);
    Tick(1);
    // The interrupt is lifted before frame 6, when the jump would come. The author still does not
    // move, so the effect remembers having been interrupted and merely runs to its 2 s.
    author->InterruptCount(0);
    EXPECT_EQ(RunOut(target, "GoingToShadowEffect"), 20);
    EXPECT_EQ(author->PosX, 0.0f);
    EXPECT_EQ(target->Attribute(Code::PhysicalAmplify), 0);
    EXPECT_TRUE(Seen("teleport").empty());
}

TEST_F(ControlTest, TheSacrificeStrikesForHalfTheHealthTwoSecondsLater) {
    // Half of 301 is 150.5 and the blow is 150, so the half is cut down. The odd number is there
    // to show that.
    author->SetAttribute(Code::Health, 301);
    author->SetAttribute(Code::Strength, 40);
    target->SetAttribute(Code::Health, 1000);
    Apply("PreyEffect", target, author, 25, 0, 6.0f, Code::Strength);
    // Strength 40 scales the value 25 to 10, and the bonus is there at once, well before the blow
    // in frame 20.
    EXPECT_EQ(author->Attribute(Code::PhysicalAmplify), 10);
    EXPECT_EQ(author->Attribute(Code::MagicAmplify), 10);
    Tick(40);
    EXPECT_EQ(Seen("hit"), (std::vector<std::string>{"20 target hit 150"}));
    EXPECT_EQ(Seen("particle"), (std::vector<std::string>{"20 author particle 14 on", "30 author particle 14 off"}));
    RunOut(target, "PreyEffect");
    EXPECT_EQ(author->Attribute(Code::PhysicalAmplify), 10) << "nothing takes the bonus back";
}

}  // namespace

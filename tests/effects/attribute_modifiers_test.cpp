/*
 * Applies attribute-changing effects to one target and reads its attributes, tags and watched
 * events before, during and after each effect. Effects start and cancel one another inside Apply,
 * so many checks need no clock; Tick and RunOut move time on in steps of 0.1 s. The fixture makes
 * a fresh author and target on opposing sides for each test, but the loops inside a test reuse
 * them. Those loops therefore cancel running effects before they set new base values.
 */
#include "effects/attribute_modifiers.h"

#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Controllers::Effects::AttributeModifier;

class AttributeModifiersTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        author = Fighter(1, 0);
        target = Fighter(2, 1);
        Watch(target, "target");
    }
    UnitPtr author, target;
};

TEST_F(AttributeModifiersTest, EveryRowChangesItsAttributesAndCancelsItsOpposite) {
    for (const auto& row : AttributeModifier::Rows) {
        SCOPED_TRACE(row.uid);
        // Cancelling has to come before the base values are set: an effect ending later would take
        // its change out of the fresh 10 or 20 and spoil the sums.
        effects->CancelEffectsAll(target);
        target->SetAttribute(row.attribute, 10);
        if (row.second) target->SetAttribute(*row.second, 20);
        // The opposite runs first with 4, a different strength from the 5 that follows. For a row
        // with sign 1 the result must be 10 + 5 = 15; a leftover change from the opposite would
        // shift it by 4.
        Apply(row.opposite, target, author, 4, 0, 6.0f);
        Apply(row.uid, target, author, 5, 0, 3.0f);
        EXPECT_EQ(Running(target, row.opposite), nullptr) << "the opposite ended and took its change back";
        EXPECT_EQ(target->Attribute(row.attribute), 10 + 5 * row.sign);
        if (row.second) {
            EXPECT_EQ(target->Attribute(*row.second), 20 + 5 * row.sign);
        }
        if (row.tag) {
            EXPECT_EQ(std::count(target->Tags.begin(), target->Tags.end(), *row.tag), 1);
        }
        RunOut(target, row.uid);
        EXPECT_EQ(target->Attribute(row.attribute), 10);
        if (row.second) {
            EXPECT_EQ(target->Attribute(*row.second), 20);
        }
        // This covers the tag of the cancelled opposite as well as the row's own, since either one
        // left behind would make the list non-empty.
        EXPECT_TRUE(target->Tags.empty());
    }
}

TEST_F(AttributeModifiersTest, ChangesWorkOnTheLiveValue) {
    const struct {
        const char* what;
        int passiveDecrease, decrease, increase, during, after;
    } cases[] = {
        // The decrease is cancelled first (back to 10), then 5 is added.
        {"an increase ends a running decrease", 0, 4, 5, 15, 10},
        // The first application of the decrease's ID is passive: nothing ends.
        {"a passive first match stays", 3, 4, 5, 8, 3},
    };
    // In the second case the value goes 10 - 3 = 7, then 7 - 4 = 3, then 3 + 5 = 8, and returns to
    // 3 when the increase ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        effects->CancelEffectsAll(target);
        target->SetAttribute(Code::PhysicalAmplify, 10);
        // The passive decrease has to be applied before the plain one, because the increase looks
        // at the first application it finds. The last argument is what makes it passive.
        if (c.passiveDecrease)
            Apply("DecreasePhysDamageEffect", target, author, c.passiveDecrease, 0, 60.0f, Code::None, false, true);
        Apply("DecreasePhysDamageEffect", target, author, c.decrease, 0, 60.0f);
        // The increase lasts 2 s against 60 s for the decreases, so running it out leaves them in
        // place for the last check.
        Apply("IncreasePhysDamageEffect", target, author, c.increase, 0, 2.0f);
        EXPECT_EQ(target->Attribute(Code::PhysicalAmplify), c.during);
        RunOut(target, "IncreasePhysDamageEffect");
        // The remaining decreases still hold their changes.
        EXPECT_EQ(target->Attribute(Code::PhysicalAmplify), c.after);
    }
}

TEST_F(AttributeModifiersTest, TwoUsesStackAndEachTakesItsOwnBack) {
    target->SetAttribute(Code::MagicResistance, 10);
    Apply("IncreaseMagResistEffect", target, author, 5, 0, 2.0f);
    Apply("IncreaseMagResistEffect", target, author, 5, 0, 4.0f);
    EXPECT_EQ(target->Attribute(Code::MagicResistance), 20);
    // 2.5 s lies between the two lifetimes of 2 s and 4 s, so just one use has ended and 20 drops
    // to 15.
    Tick(25);
    EXPECT_EQ(target->Attribute(Code::MagicResistance), 15);
    RunOut(target, "IncreaseMagResistEffect");
    EXPECT_EQ(target->Attribute(Code::MagicResistance), 10);
}

TEST_F(AttributeModifiersTest, CurseAndBlessingNeverRunTogether) {
    target->SetAttribute(Code::MagicResistance, 30);
    target->SetAttribute(Code::PhysicalResistance, 40);
    Apply("CurseEffect", target, author, 5, 0, 6.0f);
    EXPECT_EQ(target->Attribute(Code::MagicResistance), 25);
    EXPECT_EQ(target->Tags, (std::vector<Models::Tags>{Models::Tags::Cursed}));
    // The curse gives its 5 back before the blessing adds 7: 25 + 5 + 7 = 37. Without that return
    // the result would be 32.
    Apply("BlessingEffect", target, author, 7, 0, 6.0f);
    EXPECT_EQ(Running(target, "CurseEffect"), nullptr);
    EXPECT_EQ(target->Attribute(Code::MagicResistance), 37);
    EXPECT_EQ(target->Attribute(Code::PhysicalResistance), 47);
    EXPECT_EQ(target->Tags, (std::vector<Models::Tags>{Models::Tags::Blessed}));
    // The order matters as well as the content: the curse's particle goes off before the
    // blessing's comes on, all in frame 0.
    EXPECT_EQ(Seen("particle"), (std::vector<std::string>{"0 target particle 6 on", "0 target particle 6 off",
                                                           "0 target particle 4 on"}));
}

// The boost truncates its raise, and its end takes back exactly that raise.
TEST_F(AttributeModifiersTest, TheCharacteristicsBoostGivesBackWhatItAdded) {
    const struct {
        // The raise is a tenth cut towards zero: 15 gains 1, 99 gains 9 and -15 moves by -1 to
        // -16. The 99 case shows why the raise must be remembered: a tenth of the raised 108 is
        // 10, and taking that away would leave 98.
        int before, during, after;
    } cases[] = {{15, 16, 15}, {10, 11, 10}, {0, 0, 0}, {-15, -16, -15}, {99, 108, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        for (auto code : {Code::Strength, Code::Intelligence, Code::Constitution}) target->SetAttribute(code, c.before);
        Apply("IncreaseCharEffect", target, author, 1, 0, 2.0f);
        for (auto code : {Code::Strength, Code::Intelligence, Code::Constitution})
            EXPECT_EQ(target->Attribute(code), c.during);
        RunOut(target, "IncreaseCharEffect");
        for (auto code : {Code::Strength, Code::Intelligence, Code::Constitution})
            EXPECT_EQ(target->Attribute(code), c.after);
    }
    // Ended twice (cancelled, then run out) it gives back once.
    for (auto code : {Code::Strength, Code::Intelligence, Code::Constitution}) target->SetAttribute(code, 15);
    Apply("IncreaseCharEffect", target, author, 1, 0, 2.0f);
    effects->CancelEffectsAll(target);
    // The effect is already gone here, so a second giving back would show as 14 instead of 15.
    RunOut(target, "IncreaseCharEffect");
    for (auto code : {Code::Strength, Code::Intelligence, Code::Constitution}) EXPECT_EQ(target->Attribute(code), 15);
}

TEST_F(AttributeModifiersTest, ReplacementKeepsTheStronger) {
    for (const char* uid : {"IncreasePhysDamageEffect", "CurseEffect", "IncreaseCharEffect"}) {
        SCOPED_TRACE(uid);
        effects->CancelEffectsAll(target);
        Apply(uid, target, author, 10, 0, 4.0f);
        // Keeping the running effect lets the checks below compare identity, which tells a kept
        // effect from an equal new one.
        const auto running = Running(target, uid);
        // Strength is value times duration, and a tie keeps the running effect. No time passes
        // between the calls, so the first still counts its full 4 s.
        Apply(uid, target, author, 8, 0, 5.0f, Code::None, true);  // 40 against 40
        EXPECT_EQ(Running(target, uid), running);
        // 9 times 5 s is 45, which beats 40 although the value 9 is below the running 10.
        Apply(uid, target, author, 9, 0, 5.0f, Code::None, true);
        EXPECT_NE(Running(target, uid), running);
        EXPECT_EQ(effects->GetEffects(target, uid).size(), 1u);
    }
}

}  // namespace

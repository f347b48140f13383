/*
 * Applies passive effects to fighters in a small battle and checks the attributes, log lines and
 * recorded events they leave behind. Some effects write a value as soon as they are applied, some
 * wait for OnUseAction, and others need Tick, which moves the clock 0.1 s a step. The author and
 * the enemy are made anew for each test, but several tests loop over cases with the same author.
 * Those loops cancel effects or reset fields between rounds, because a leftover would change the
 * next round's numbers.
 */
#include "effects/passives.h"

#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/status_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Adds two ready fighters to the status effects fixture: the author on side 1 and an enemy on side
// 2, three units away. The author is watched, so its recorded event lines carry the name "author".
class PassivesTest : public StatusEffectsFixture {
public:
    void SetUp() override {
        StatusEffectsFixture::SetUp();
        author = Fighter(1, 0);
        enemy = Fighter(2, 3);
        Watch(author, "author");
    }
    // Builds a usable from one monster skill row and gives it the wanted ID, so a test can present
    // the same skill to the OnUseAction handlers as different usables. Row 303 has to be in the
    // document, since the result of Get is dereferenced at once.
    std::shared_ptr<Entites::IUsable> Usable(int id) const {
        auto usable = std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
        usable->ID = id;
        return usable;
    }
    UnitPtr author, enemy;
};

// The author's attribute A (Strength here), the mean M of its three
// characteristics, and what each row writes.
TEST_F(PassivesTest, EachWriterWritesItsFormula) {
    using U = Entites::Unit;
    // These two helpers return readers that capture the code by value, because a reader is stored
    // in the table and called long after the helper has returned.
    const auto combat = [](CombatCode code) { return [code](const U& u) { return u.CombatAttribute(code); }; };
    const auto attribute = [](Code code) { return [code](const U& u) { return u.Attribute(code); }; };
    // What value and secondValue mean depends on the row. DeadlyShadowEffect with 10, 4 and
    // Strength 50 gives a backstab bonus of 10 percent of 50, which is 5, while the 4 is taken off
    // both resistances, from 10 to 6.
    const struct {
        const char* uid;
        int value, secondValue, strength;
        // Some rows store this as a whole number, with fractions going up: 4.5 is expected as a
        // BladeOfInquisitorDuration of 5, and 2.2 as a BrutalGripDuration of 3.
        float fullDuration;
        std::function<int(const U&)> read;
        // Rounding differs between effects, so it is part of the expectation. Ten percent of 55 is
        // 5.5, which SuppressionEffect stores as 5 but OctopusBottle as 6; ten percent of 33 is
        // 3.3, which KillerOfGiantsEffect stores as 4.
        int expected;
        // Rows without a text leave this null, and their log is then not checked.
        const char* log = nullptr;
    } cases[] = {
        {"SuppressionEffect", 10, 0, 55, 1, combat(CombatCode::AddDamageForStunned), 5},
        {"SadizmEffect", 15, 0, 55, 1, combat(CombatCode::AddSadizmDamageBonus), 8,
         "<color=blue>Start AddSadizmDamageBonus</color>: 15"},
        // Strength 10 with intelligence 11 and constitution 12: mean 11.
        {"BladeOfInquisitorEffect", 50, 0, 10, 4.5f, combat(CombatCode::BladeOfInquisitorValue), 5},
        {"BladeOfInquisitorEffect", 50, 0, 10, 4.5f, combat(CombatCode::BladeOfInquisitorDuration), 5},
        // 0.15f × 100 lies above 15.
        {"LifestealEffect", 15, 0, 100, 1, combat(CombatCode::LifestealValue), 16},
        {"KillerOfGiantsEffect", 10, 0, 33, 1, combat(CombatCode::AddDamageForMoreThan50pp), 4},
        {"DamageWhileBleeding", 20, 0, 50, 1, combat(CombatCode::DamageWhileBleeding), 10},
        {"DeadlyShadowEffect", 10, 4, 50, 1, combat(CombatCode::AddBackstabDamage), 5},
        {"DeadlyShadowEffect", 10, 4, 50, 1, attribute(Code::PhysicalResistance), 6},
        {"DeadlyShadowEffect", 10, 4, 50, 1, attribute(Code::MagicResistance), 6},
        {"BrutalGripEffect", 10, 0, 50, 2.2f, combat(CombatCode::BrutalGripValue), 5},
        {"BrutalGripEffect", 10, 0, 50, 2.2f, combat(CombatCode::BrutalGripDuration), 3},
        {"WeaponsDarknessEffect", 50, 30, 10, 3, combat(CombatCode::WeaponsDarknessValue), 5},
        {"WeaponsDarknessEffect", 50, 30, 10, 3, combat(CombatCode::WeaponsDarknessChance), 30},
        {"WeaponsDarknessEffect", 50, 30, 10, 3, combat(CombatCode::WeaponsDarknessDuration), 3},
        {"OctopusBottle", 10, 0, 55, 1, combat(CombatCode::FixedBonusHeal), 6},
        {"MasterOfFliesEffect", 4, 0, 55, 1, combat(CombatCode::AddMosquitoDmg), 4},
        {"CrushingGushEffect", 6, 0, 55, 1, combat(CombatCode::AddDamageWhileCrushingGush), 6},
        {"JailerEffect", 7, 0, 55, 1, combat(CombatCode::AddJailerBoneCageExplosionDamage), 7},
        {"FrozenEmbrace", 2, 3, 55, 1, combat(CombatCode::FreezeEffectPenaltyDuration), 2},
        {"FrozenEmbrace", 2, 3, 55, 1, combat(CombatCode::FreezeEffectBonusDuration), 3},
        {"SteelWarriorEffect", 10, 20, 55, 1, attribute(Code::HealAmplify), 4},
        {"SteelWarriorEffect", 10, 20, 55, 1, attribute(Code::MagicResistance), 21},
        {"FatMonsterEffect", 0, 0, 55, 1, attribute(Code::FatMonster), 1},
        {"DecayMaskEffect", -3, 0, 55, 1, attribute(Code::DecayMask), -3},
        {"ChronometerEffect", 9, 0, 55, 1, attribute(Code::Chrono), 9},
        {"ProtectiveLampEffect", 10, 0, 55, 1, attribute(Code::Lamp), 6},
        {"OneSecondControlEffect", 0, 0, 55, 1, [](const U& u) { return u.oneSec; }, 1},
        {"IgnoredEffect", 12, 0, 55, 1, [](const U& u) { return u.IsIgnored ? 1 : 0; }, 1,
         "<color=blue>Start IGNORING MONSTER Bonus</color>: 12"},
        {"IncreaseExpEffect", 20, 0, 55, 1, [](const U& u) { return u.AdditionalExp; }, 20},
        {"IncreaseRewardEffect", 30, 0, 55, 1, [](const U& u) { return u.AdditionalReward; }, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        // The resistances and HealAmplify start at 10 so that additions and subtractions both
        // show. SteelWarriorEffect takes 10 percent of 55, rounded to 6, off HealAmplify and
        // leaves 4; it adds 20 percent, 11, to MagicResistance and gives 21.
        auto unit = Fighter(1, 0, {{Code::Strength, c.strength}, {Code::Intelligence, 11}, {Code::Constitution, 12},
                                   {Code::PhysicalResistance, 10}, {Code::MagicResistance, 10},
                                   {Code::HealAmplify, 10}});
        // The capture has to exist before Apply, because the start line is written while the
        // effect is being applied.
        Log::Capture log;
        effects->Apply(Row(c.uid), unit, unit, c.value, c.secondValue, D::Magical, {}, Code::Strength,
                       c.fullDuration, true, false);
        EXPECT_EQ(c.read(*unit), c.expected);
        // The text is streamed only if the check fails, which takes a non-null c.log, so a null
        // pointer never reaches the message.
        EXPECT_TRUE(!c.log || log.Contains(c.log)) << c.log;
        effects->CancelEffectsAll(unit);
    }
}

// Cancelling clears the lamp and the decay mask, but the stun bonus of 5 remains.
// IncreaseExpEffect likewise leaves its 20 behind, and it ends after one tick although it was
// given 60 s.
TEST_F(PassivesTest, ResetsAndEndsWhereTheRowSays) {
    author->SetAttribute(Code::Strength, 55);
    Apply("ProtectiveLampEffect", author, author, 10, 0, 6.0f, Code::Strength);
    EXPECT_EQ(author->lampCode, D::Physical);
    EXPECT_EQ(author->lampAttr, Code::Strength);
    Apply("DecayMaskEffect", author, author, 4, 0, 6.0f);
    Apply("SuppressionEffect", author, author, 10, 0, 1.0f, Code::Strength);
    effects->CancelEffectsAll(author);
    EXPECT_EQ(author->Attribute(Code::Lamp), 0);
    EXPECT_EQ(author->Attribute(Code::DecayMask), 0);
    EXPECT_EQ(author->CombatAttribute(CombatCode::AddDamageForStunned), 5) << "no undo";

    Apply("IncreaseExpEffect", author, author, 20, 0, 60.0f);
    EXPECT_EQ(RunOut(author, "IncreaseExpEffect"), 1) << "ends after one tick";
    EXPECT_EQ(author->AdditionalExp, 20) << "the value stays";
}

// The aura picks its targets once, when it is applied. The order of creation therefore matters:
// present is made before Apply and gets 25, while late1 and late2 join the same side afterwards
// and stay at 0.
TEST_F(PassivesTest, AurasReachOnlyTheEnemiesPresentAtTheStart) {
    for (const auto& [uid, amplify] : {std::pair{"AuraPainEffect", true}, std::pair{"TowerDefEffect", true},
                                      std::pair{"AuraDecayEffect", false}}) {
        SCOPED_TRACE(uid);
        auto ally = Fighter(1, 1);
        auto present = Fighter(2, 30);
        Apply(uid, author, author, 25, 0, 6.0f);
        auto late1 = Fighter(2, 4), late2 = Fighter(2, 5);
        // AuraDecayEffect writes allHealDecay, the other two allAmplify, so the flag chooses which
        // field is compared.
        const auto of = [amplify](const UnitPtr& u) { return amplify ? u->allAmplify : u->allHealDecay; };
        EXPECT_EQ(of(present), 25);
        EXPECT_EQ(of(enemy), 25);
        EXPECT_EQ(of(ally), 0);
        EXPECT_EQ(of(author), 0);
        EXPECT_EQ(of(late1), 0);
        EXPECT_EQ(of(late2), 0);
        effects->CancelEffectsAll(author);
        EXPECT_EQ(of(present), 25) << "never undone";
        // The enemy is shared by all three rounds and cancelling does not restore it. Without this
        // reset, the 25 from AuraPainEffect would still be there when TowerDefEffect is checked on
        // the same field.
        enemy->allAmplify = enemy->allHealDecay = 0;
    }
}

// With Health 1000 the limit lies at 500 damage: 499 is still under half and costs 50 more, giving
// 549, while exactly 500 costs nothing.
TEST_F(PassivesTest, TheBloodyContractPaysWhileLessThanHalfIsLost) {
    const struct {
        int damage, paid;
    } cases[] = {{499, 50}, {500, 0}, {0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Ends the contract of the previous round first, so that the use below is answered by one
        // contract and not by several.
        effects->CancelEffectsAll(author);
        author->SetAttribute(Code::Health, 1000);
        author->SetCombatAttribute(CombatCode::Damage, c.damage);
        author->SetAttribute(Code::Strength, 40);
        // The escape is a Cyrillic letter that looks like a Latin C. It belongs to the UID, so
        // typing the Latin letter would name a different effect.
        Apply("Bloody\u0421ontractEffect", author, author, 10, 0, 6.0f, Code::Strength, false, true);
        EXPECT_EQ(author->CombatAttribute(CombatCode::BloodyContractValue), 4);
        author->OnUseAction(Usable(7));
        EXPECT_EQ(author->CombatAttribute(CombatCode::Damage), c.damage + c.paid);
    }
    // A unit without the records pays nothing.
    auto bare = Fighter(1, 0);
    // The records are cleared twice: here so that the effect starts without them, and again after
    // Apply to remove whatever it wrote, so the handler finds neither a contract value nor damage.
    bare->CombatAttributes.clear();
    Apply("Bloody\u0421ontractEffect", bare, bare, 10, 0, 6.0f, Code::Strength, false, true);
    bare->CombatAttributes.clear();
    bare->OnUseAction(Usable(7));
    EXPECT_EQ(bare->CombatAttribute(CombatCode::Damage), 0);
}

// The skill is told apart by the ID of its effect, 39, and not by its own ID. Three uses add 5
// each to the usable itself, 20 + 3 × 5 = 35, while the usable with effect 38 keeps its 20.
TEST_F(PassivesTest, TheLordOfFliesGrowsTheFliesSkillOnEachUse) {
    Definitions::Effect flies, other;
    flies.ID = 39;
    other.ID = 38;
    auto skill = Usable(12), plain = Usable(13);
    skill->Effect = &flies;
    plain->Effect = &other;
    skill->Value = plain->Value = 20;
    Apply("LordOfFliesEffect", author, author, 5, 0, 6.0f, Code::None, false, true);
    for (int i = 0; i < 3; ++i) {
        author->OnUseAction(skill);
        author->OnUseAction(plain);
    }
    EXPECT_EQ(skill->Value, 35);
    EXPECT_EQ(plain->Value, 20);
}

// The first seed whose battle draws r first from 0..99.
std::uint64_t SeedDrawing(int r) {
    // Each seed gets a fresh generator, so the first draw is what counts. The search has no upper
    // limit and r must lie in 0 to 99, as another value would never be drawn.
    for (std::uint64_t seed = 1;; ++seed) {
        Random random;
        random.Seed(seed);
        if (random.Range(0, 100) == r) return seed;
    }
}

// Draws of 25 and 26 sit on either side of the limit. At 25 the usable with ID 40 is marked with
// 1000 in two frames and recharged; at 26 it is marked once with 0 and keeps its cooldown.
TEST_F(PassivesTest, TheShadowBladeMayRechargeTheCheapShot) {
    const struct {
        int draw;
        std::vector<std::string> marks;
        bool tag;
    } cases[] = {
        {25, {"0 author markskill 40 1000", "1 author markskill 40 1000", "1 author recharge 40"}, true},
        {26, {"0 author markskill 40 0"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // The expected lines begin with frame numbers counted from 0, so clock, frame counter and
        // recorded lines all restart. The tags are emptied as well, because the first round leaves
        // one on the author.
        ResetEngine();
        frame = 0;
        seen.clear();
        author->Tags.clear();
        effects->CancelEffectsAll(author);
        Apply("ShadowBladeEffect", author, author, 30, 0, 6.0f, Code::None, false, true);
        EXPECT_EQ(author->CombatAttribute(CombatCode::ShadowBladeDamageBonus), 30);
        auto shot = Usable(40);
        shot->Cooldown = 5.0f;
        shot->CooldownEndTime = 99.0f;
        // Seeded after Apply and just before the uses, so the chosen number is the next one drawn.
        // If usable 41 consumed a draw, usable 40 would see a different number and the marks would
        // not match.
        battle->Random().Seed(SeedDrawing(c.draw));
        author->OnUseAction(Usable(41));  // another usable draws nothing
        author->OnUseAction(shot);
        // Nine ticks are 0.9 s, just short of the delay, so no tag may exist yet; the two further
        // ticks below pass 1 s.
        Tick(9);
        auto marks = Seen("markskill");
        for (const auto& line : Seen("recharge")) marks.push_back(line);
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(shot->CooldownEndTime < 99.0f, c.tag) << "ready again at once";
        EXPECT_TRUE(author->Tags.empty());
        Tick(2);
        EXPECT_EQ(author->Tags.size(), c.tag ? 1u : 0u) << "the tag after 1 s";
    }
}

// Three ticks pass with no listener, and the tier is not lost: it arrives after the listener is
// added, and exactly once over the next three ticks.
TEST_F(PassivesTest, TheTierShowsOnceSomebodyListens) {
    Apply("VisuallTir2Effect", author, author, 0, 0, 60.0f, Code::None, false, true);
    Tick(3);
    std::vector<int> tiers;
    author->OnShowTier.Add([&](Entites::Unit&, std::uint8_t tier) { tiers.push_back(tier); });
    Tick(3);
    EXPECT_EQ(tiers, (std::vector<int>{3}));
}

// A code of -1 stands for an effect that records no area line. It is also the one whose cancelling
// is logged, so both checks turn on the sign of the code.
TEST_F(PassivesTest, AreaVisualsShowOnceAndAreQuietOnCancel) {
    for (const auto& [uid, code] : {std::pair{"FireAreaEffect", 6}, std::pair{"AnotherWorldEffect", 9},
                                    std::pair{"RoomSpikeEffect", -1}}) {
        SCOPED_TRACE(uid);
        seen.clear();
        Apply(uid, author, author, 0, 0, 6.0f);
        Tick(2);
        // Two ticks have passed since Apply, so frame - 2 demands that the area line was recorded
        // at the frame where the effect began.
        EXPECT_EQ(Seen("area"), code < 0 ? std::vector<std::string>{}
                                         : std::vector<std::string>{fmt::format("{} author area {} 0 0", frame - 2, code)});
        Log::Capture log;
        effects->CancelEffectsAll(author);
        EXPECT_EQ(log.Contains(fmt::format("Cancel: {}", uid)), code < 0);
    }
}

}  // namespace

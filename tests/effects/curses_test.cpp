/*
 * Steps the mass curse and the aura of curse through frames of 0.1 s and checks in which frame the
 * curse lands, which hit comes with it and what an interrupt takes away. SetUp makes the author
 * and a listener that fills dealt with its hits; the tests apply an effect, call Tick, then
 * compare dealt, the running curse and the recorded events. Rows of a table share one author, so
 * each restarts the clock, drops the other units and empties dealt.
 */
#include "effects/curses.h"

#include "battle/entities/usables.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CursesTest : public RangedEffectsFixture {
public:
    using Settings = Managers::Combat::DamageSettings;
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        author = Fighter(1, 0);
        WatchRanged(author, "author");
        combat->OnDealDamage.Add([this](const UnitPtr& from, const UnitPtr&, std::int32_t, Settings& settings) {
            if (from == author) dealt.push_back(static_cast<int>(settings.Value));
        });
    }
    std::vector<int> dealt;  // the author's hits before the combat rules
    // Gives a new usable on each call, so the aura test can put one back after the effect has
    // cleared it.
    std::shared_ptr<Entites::IUsable> Usable() const {
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    UnitPtr author;
};

TEST_F(CursesTest, TheMassCurseCursesThenStrikesTheEnemiesOfItsStart) {
    const struct {
        const char* what;
        // With 24, frame 24 still runs whole and the count goes up before the tick of frame 25.
        int interruptAfter;  // frame, 0 for never
        bool struck;
        int end;
    } cases[] = {
        {"uninterrupted", 0, true, 26},
        {"interrupted at 2.4 s", 24, false, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        battle->Units.resize(1);
        // An interrupted row leaves the count at 1, and a row after it would start interrupted
        // without this.
        author->InterruptCount(0);
        auto near = Fighter(2, 1), far = Fighter(2, 40), ally = Fighter(1, 2);
        far->IsDead = true;
        Apply("MassCurseEffect", near, author, 10, 0, 8.0f);
        // Made after Apply, so it stands in the battle at the strike but was not there at the
        // start.
        auto late = Fighter(2, 1);
        int end = -1;
        // The bound stops a mass curse that never ends; end then stays -1 and the comparison
        // fails.
        for (int f = 1; f <= 40 && end < 0; ++f) {
            if (c.interruptAfter && f == c.interruptAfter + 1) author->InterruptCount(1);
            Tick();
            if (effects->GetEffects(near, "MassCurseEffect").empty()) end = frame;
        }
        EXPECT_EQ(end, c.end);
        for (const auto& unit : {near, far}) {
            const auto curse = Running(unit, "CurseEffect");
            ASSERT_NE(curse, nullptr) << "wherever it is, dead or alive";
            EXPECT_EQ(curse->Value, 10);
            // The curse lands about 2.4 s in, which leaves 8 - 2.4 = 5.6 s. The interrupted row
            // has the curse too and loses only the strike.
            EXPECT_NEAR(curse->FullDuration, 5.6f, 0.15f) << "what remains of 8 s";
            EXPECT_EQ(Damage(unit) > 0, c.struck);
        }
        EXPECT_EQ(Running(late, "CurseEffect"), nullptr) << "joined after the start";
        EXPECT_EQ(Damage(late), 0);
        EXPECT_EQ(Running(ally, "CurseEffect"), nullptr);
        EXPECT_EQ(dealt, (c.struck ? std::vector<int>{10, 10} : std::vector<int>{}));
        dealt.clear();
        for (const auto& unit : {near, far, ally, late}) effects->CancelEffectsAll(unit);
    }
}

TEST_F(CursesTest, AStrongerCurseStaysAndTheDamageComesRegardless) {
    auto enemy = Fighter(2, 1);
    Apply("CurseEffect", enemy, author, 50, 0, 20.0f);
    Apply("MassCurseEffect", enemy, author, 10, 0, 8.0f);
    Tick(30);
    ASSERT_EQ(effects->GetEffects(enemy, "CurseEffect").size(), 1u);
    EXPECT_EQ(Running(enemy, "CurseEffect")->Value, 50);
    EXPECT_EQ(dealt, (std::vector<int>{10}));
}

TEST_F(CursesTest, TheAuraCursesWithValueAndStrikesWithSecondValue) {
    const struct {
        const char* what;
        // Interrupted from the first frame up to, but not including, the second: 10 and 11. With 0
        // and 0 no frame fits.
        int interruptFrom, interruptTo;
        int curse, damage;
    } cases[] = {
        {"value 10, second value 15", 0, 0, 10, 15},
        {"second value 0", 0, 0, 10, 0},
        {"interrupted at 1.0 s", 10, 12, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        battle->Units.resize(1);
        auto target = Fighter(2, 3);
        author->CurrentUsable(Usable());
        Apply("AuraOfCurseEffect", target, author, 10, c.damage, 6.0f);
        std::vector<int> cleared;
        int end = -1;
        for (int f = 1; f <= 40 && end < 0; ++f) {
            author->InterruptCount(f >= c.interruptFrom && f < c.interruptTo ? 1 : 0);
            Tick();
            if (!author->CurrentUsable()) {
                // Noted and replaced at once, so a second clearing can be seen: the interrupted
                // row gives 10 for the interrupt and 26 for the end.
                cleared.push_back(f);
                author->CurrentUsable(Usable());
            }
            if (effects->GetEffects(target, "AuraOfCurseEffect").empty()) end = frame;
        }
        EXPECT_EQ(end, 26);
        const auto curse = Running(target, "CurseEffect");
        EXPECT_EQ(curse ? curse->Value : 0, c.curse);
        // A curse that lands brings one hit even with a second value of 0, so dealt is then {0},
        // not empty.
        EXPECT_EQ(dealt, (c.curse ? std::vector<int>{c.damage} : std::vector<int>{}));
        dealt.clear();
        const std::vector<int> expected =
            c.interruptFrom ? std::vector<int>{c.interruptFrom, 26} : std::vector<int>{26};
        EXPECT_EQ(cleared, expected);
        EXPECT_EQ(Seen("particle 5"), (std::vector<std::string>{"0 author particle 5 on"})) << "never switched off";
        effects->CancelEffectsAll(target);
    }
}

TEST_F(CursesTest, TheAuraTurnsItsCasterUntilTheCurseLands) {
    auto target = Fighter(2, 3);
    Apply("AuraOfCurseEffect", target, author, 10, 0, 6.0f);
    Tick(5);
    target->PosX = -3;
    Tick(1);
    EXPECT_EQ(Seen("flip"), (std::vector<std::string>{"6 author flip left"}));
    // 6 + 17 = 23, and the curse is on by then. The target's move back to the right must bring no
    // flip in frames 24 to 26.
    Tick(17);
    target->PosX = 3;
    Tick(3);
    EXPECT_EQ(Seen("flip").size(), 1u) << "no turning once the curse has landed";
}

}  // namespace

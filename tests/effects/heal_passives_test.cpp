/*
 * Checks passives that answer an event of their author, a used skill or a hit, with a heal or a
 * tag. The tests apply the passive first and then raise the event themselves, so no skill has to
 * run. The author's own heal after a skill is there at once, while a heal for an ally flies as a
 * projectile and the bloodsucker's comes after a delay, so those tests call Tick before they look.
 */
#include "effects/heal_passives.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "platform/log/log.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class HealPassivesTest : public RangedEffectsFixture {
public:
    // A new clock, nothing seen, and none of the units before in the battle.
    void Fresh() {
        Restart();
        seen.clear();
        // Units of an earlier row could be picked as wounded allies, so even the first one goes
        // and each row makes its own author.
        battle->Units.clear();
    }
    // A usable of the effect row with the elements.
    std::shared_ptr<Entites::IUsable> Cast(int effectRow, std::vector<Definitions::ElementCode> elements) {
        // The usable gets a plain pointer to this row, so the fixture has to keep the row alive.
        // Behind a unique_ptr its address also stays the same when the vector grows.
        rows.push_back(std::make_unique<Definitions::Effect>());
        rows.back()->ID = effectRow;
        auto usable = std::make_shared<Entites::Skill>(itemSkill, 1);
        usable->Effect = rows.back().get();
        usable->Elements = std::move(elements);
        return usable;
    }
    int Damage(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::Damage); }

    std::vector<std::unique_ptr<Definitions::Effect>> rows;
};

constexpr auto Light = Definitions::ElementCode::Light;

TEST_F(HealPassivesTest, TheHeraldHealsAfterLightSkillsOnly) {
    const struct {
        const char* what;
        int row;
        bool light;
        // One draw in four gives 10 heals of 40 on average. The range of 4 to 20 leaves room for
        // chance and still tells it from never and from always.
        int minHeals, maxHeals;  // of 40 uses
    } cases[] = {{"a skill without light", 31, false, 0, 0},
                 {"a light skill of row 31", 31, true, 40, 40},
                 {"another light skill: one draw in four", 77, true, 4, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto author = Fighter(1, 0, {{Code::Constitution, 100}});
        Apply("HeraldOfLightEffect", author, author, 10, 0, 6.0f, Code::Constitution, false, true);
        EXPECT_EQ(author->CombatAttribute(CombatCode::HeraldOfLightPassive), 10);
        int heals = 0;
        for (int i = 0; i < 40; ++i) {
            // Wounded afresh before each use, so there is something to heal and a value below 50
            // means one heal. The author is alone in the battle, so the heal can only be its own
            // and needs no Tick.
            author->SetCombatAttribute(CombatCode::Damage, 50);
            author->OnUseAction(Cast(c.row, c.light ? std::vector{Light} : std::vector<Definitions::ElementCode>{}));
            heals += Damage(author) < 50;
        }
        EXPECT_GE(heals, c.minHeals);
        EXPECT_LE(heals, c.maxHeals);
    }
}

// The author (at 0) as hurt as it says, two allies, a dead one more hurt.
TEST_F(HealPassivesTest, TheMostWoundedAllyWinsTiesByListOrderAndTheAuthorFirst) {
    const struct {
        const char* what;
        int author, first, second;
        const char* healed;  // "" for nobody
        bool projectile;
    } cases[] = {{"equal damage: the earlier ally", 10, 40, 40, "first", true},
                 {"the author as hurt as the most hurt", 40, 40, 20, "author", false},
                 {"nobody hurt", 0, 0, 0, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto author = Fighter(1, 0, {{Code::Constitution, 100}});
        auto dead = Fighter(1, 1);
        // The most hurt of all in each row, so a choice that overlooked death would fall on this
        // unit.
        dead->SetCombatAttribute(CombatCode::Damage, 90);
        dead->IsDead = true;
        auto first = Fighter(1, 2), second = Fighter(1, 4);
        author->SetCombatAttribute(CombatCode::Damage, c.author);
        first->SetCombatAttribute(CombatCode::Damage, c.first);
        second->SetCombatAttribute(CombatCode::Damage, c.second);
        WatchRanged(author, "author");
        Watch(first, "first"), Watch(second, "second");
        Apply("HeraldOfLightEffect", author, author, 10, 0, 6.0f, Code::Constitution, false, true);
        author->OnUseAction(Cast(31, {Light}));
        // Gives the projectile time to reach the ally; only then is the heal recorded.
        Tick(30);
        EXPECT_EQ(Seen("projectile").size(), c.projectile ? 1u : 0u);
        EXPECT_EQ(Seen("heal").size(), *c.healed ? 1u : 0u);
        if (*c.healed) {
            EXPECT_NE(Seen(std::string(c.healed) + " heal"), std::vector<std::string>{});
        }
    }
}

TEST_F(HealPassivesTest, TheHealingShieldDoesNothingInAPausedBattle) {
    auto author = Fighter(1, 0, {{Code::Constitution, 100}});
    author->SetCombatAttribute(CombatCode::Damage, 50);
    Apply("HealingShield", author, author, 10, 0, 6.0f, Code::Constitution, false, true);
    battle->State(Models::Battle::BattleState::Paused);
    // A use during the pause is lost and not kept for later: after the second use the damage is 50
    // - 10 = 40, not 30.
    author->OnUseAction(Cast(5, {}));
    EXPECT_EQ(Damage(author), 50);
    battle->State(Models::Battle::BattleState::Active);
    author->OnUseAction(Cast(5, {}));
    EXPECT_EQ(Damage(author), 40);
}

TEST_F(HealPassivesTest, TheBloodsuckerHealsAfterHurtingBleedingUnits) {
    const struct {
        const char* what;
        bool bleeding, passiveBleeding, dodged;
        int healedAt;  // frame, 0 for never
    } cases[] = {{"a bleeding enemy 5 away: about 0.45 s", true, false, false, 5},
                 {"a dodged hit heals too", true, false, true, 5},
                 {"passive bleeding", true, true, false, 0},
                 {"no bleeding", false, false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // With the three attributes at 30, the value of 50 gives a passive of 15.
        auto author = Fighter(1, 0, {{Code::Strength, 30}, {Code::Intelligence, 30}, {Code::Constitution, 30}});
        auto enemy = Fighter(2, 5);
        author->SetCombatAttribute(CombatCode::Damage, 50);
        Watch(author, "author");
        Apply("BloodsuckerEffect", author, author, 50, 0, 6.0f, Code::None, false, true);
        EXPECT_EQ(author->CombatAttribute(CombatCode::BloodsuckerPassive), 15);
        // The amount is 0 because only the presence of the bleeding matters here, and whether it
        // is a passive one.
        if (c.bleeding) Apply("BleedingEffect", enemy, author, 0, 0, 60.0f, Code::None, false, c.passiveBleeding);
        Managers::Combat::DamageSettings settings(1, D::Physical, {}, Code::None);
        // Raised by hand with 1 for a hit and -1 for a dodge, so the row does not depend on the
        // combat rules.
        combat->OnDealDamageOf.Invoke({&author, &enemy}, author, enemy, c.dodged ? -1 : 1, settings);
        Tick(10);
        const auto heals = Seen("author heal");
        if (!c.healedAt) {
            EXPECT_TRUE(heals.empty());
            continue;
        }
        ASSERT_EQ(heals.size(), 1u);
        // A record starts with its frame, and stoi stops at the first character that is no digit,
        // so "5 author heal" gives 5.
        EXPECT_EQ(std::stoi(heals.front()), c.healedAt);
    }
}

TEST_F(HealPassivesTest, AMassHitHealsOnceForEveryBleedingEnemyNearby) {
    auto author = Fighter(1, 0, {{Code::Strength, 30}, {Code::Intelligence, 30}, {Code::Constitution, 30}});
    // More than four heals of 15, so a fourth one would show as 20 instead of being lost at 0.
    author->SetCombatAttribute(CombatCode::Damage, 80);
    Apply("BloodsuckerEffect", author, author, 50, 0, 6.0f, Code::None, false, true);
    std::vector<UnitPtr> targets;
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) {
        targets.push_back(Fighter(2, x));
        Apply("BleedingEffect", targets.back(), author, 0, 0, 60.0f);
    }
    combat->OnDealMassDamageOf.Invoke({&author}, author, targets, D::Physical, {});
    Tick(10);
    // All four targets bleed and are in the list, but only those at 1, 2 and 3 count: 80 - 45 =
    // 35. A single hit heals from 5 away, as the test above shows, so the limit belongs to the
    // mass hit.
    EXPECT_EQ(author->CombatAttribute(CombatCode::Damage), 80 - 3 * 15) << "the one 4 away adds nothing";
}

TEST_F(HealPassivesTest, EachDarkSpearMarksItsAuthorAndTheFirstRoutineRemovesEveryMark) {
    auto author = Fighter(1, 0);
    Watch(author, "author");
    Apply("SpearmanEffect", author, author, 15, 0, 3.0f, Code::None, false, true);
    const auto marks = [&] {
        return std::count(author->Tags.begin(), author->Tags.end(), Models::Tags::ThrowedDarkSpear);
    };
    // Used at frame 0 and again at frame 10, so the two routines of 3 s end one second apart.
    author->OnUseAction(Cast(90, {}));
    Tick(10);
    author->OnUseAction(Cast(90, {}));
    EXPECT_EQ(marks(), 2);
    // Opened after both uses, so the counts below cover only what is written from frame 11 on.
    Log::Capture log;
    // 10 + 21 = 31, just past the first routine's 3 s and well before the second one's end at 4 s.
    Tick(21);
    EXPECT_EQ(marks(), 0) << "the first routine at 3 s removes both";
    EXPECT_EQ(log.Count("duration3"), 1);
    EXPECT_EQ(log.Count("ToLate"), 1);
    Tick(10);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(log.Count("ToLate"), 2) << "the second finds none at 4 s";
    // Each use shows its own mark, although the tags of both go together.
    EXPECT_EQ(Seen("markskill 4 3").size(), 2u);
    EXPECT_EQ(author->CombatAttribute(CombatCode::AddSpearmanDamageBonus), 15);
}

}  // namespace

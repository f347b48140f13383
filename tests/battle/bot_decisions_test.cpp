/*
 * Drives the bot manager's decisions frame by frame and checks which usable a bot commits to,
 * when, and at whom. The fixture adds trigger and target rows to the document and rebuilds the
 * rules from them; a test then builds usables from trigger target names, puts them in a unit's
 * holder and registers the unit as a bot. Decisions come either through Tick, which walks the
 * bots, or through a direct call of Action on one of them. The outcome is read from the unit's
 * current usable and target.
 */
#include "battle/bots.h"

#include "battle/entities/usables.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/app.h"
#include "economy/models/property.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using Code = Definitions::AttributeCode;

class BotDecisionsTest : public BattleCombatFixture {
public:
    void SetUp() override {
        BattleCombatFixture::SetUp();
        document->Triggers.push_back(Row<Definitions::Trigger>(1, "Available"));
        document->Triggers.push_back(Row<Definitions::Trigger>(2, "OnStartPoint"));
        document->TriggerTargets.push_back(Row<Definitions::TriggerTarget>(1, "RandomEnemy"));
        document->TriggerTargets.push_back(Row<Definitions::TriggerTarget>(2, "TAllyNotMe"));
        // The rules are built from the document rows, so the rows above must be there first; a
        // test that adds another trigger has to build them again.
        bots.BuildRules();
        battle->State(Models::Battle::BattleState::Active);
    }

    template <class R>
    static R Row(int id, const char* uid) {
        R row;
        row.ID = id;
        row.UID = uid;
        return row;
    }

    // A skill (or, with item, a consumable) whose triggers name the target
    // rules given, each behind the "Available" rule.
    std::shared_ptr<Entites::IUsable> Usable(int id, std::vector<std::string> targets, bool item = false) {
        Definitions::Skill skill;
        skill.ID = id;
        skill.Range = "ranged";
        // The effect is read here, at creation, so a test must set effectRow before it calls
        // Usable; changing it later leaves finished usables as they were.
        skill.Effect = effectRow;
        skill.Cooldown = 1.0f;
        skill.Targets = {Definitions::TargetCode::Enemies, Definitions::TargetCode::Friends};
        // The middle number is the trigger row's ID: 1 is "Available" from SetUp, and a later test
        // uses 3 for its own row. The order of the names is the order in which the bot tries them.
        for (const auto& t : targets) skill.Trigger.push_back({1, 1, t});
        // A deque keeps the definitions the usables point at in place.
        const auto& stored = definitions.emplace_back(std::move(skill));
        if (!item) return std::make_shared<Entites::Skill>(stored, 1);
        auto property = std::make_shared<Models::Property>();
        property->Slot = 9;
        property->Amount = 2;
        return std::make_shared<Entites::BattleItem>(property, stored);
    }

    // Fills the unit's holder before the unit becomes a bot. The unit stands at -3 on side 1, six
    // away from the enemy that the tests place at 3.
    UnitPtr JoinedBot(std::vector<std::shared_ptr<Entites::IUsable>> usables) {
        auto unit = Fighter(1, -3.0f);
        auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(unit->ID);
        for (auto& u : usables) holder->AddUsable(u);
        bots.AddBot(unit, false);
        return unit;
    }

    // The Row template above hides the fixture's lookup of the same name, so that one can only be
    // reached with its class name in front.
    int Row_(const char* uid) { return BattleCombatFixture::Row(uid).ID; }

    Managers::Bots bots;
    std::deque<Definitions::Skill> definitions;
    int effectRow = 0;
};

TEST_F(BotDecisionsTest, ABotActsNoEarlierThanTwoPointThreeSecondsAfterJoining) {
    effectRow = Row_("BaseHitEffect");
    auto enemy = Fighter(2, 3.0f);
    Frames(3);
    const float joined = engine().TimeF();
    auto unit = JoinedBot({Usable(5, {"RandomEnemy"})});
    ASSERT_EQ(bots.bots.size(), 1u);
    bots.AddBot(unit, false);
    EXPECT_EQ(bots.bots.size(), 1u);  // once per unit
    // The bot points at the holder's own skill list instead of keeping a copy, so the two cannot
    // drift apart.
    EXPECT_EQ(bots.bots[0]->Skills.get(), &App::Manager<Managers::Skills>()->GetUsablesHolderCor(unit->ID)->skills);
    // The wait is carried by the unit's global cooldown: 2.3 seconds plus a spread of up to 0.5.
    const float end = unit->GlobalCooldownEndTime.Value();
    EXPECT_GE(end, joined + 2.3f);
    EXPECT_LE(end, joined + 2.8f);
    float decided = -1;
    // Stops at the first frame with a usable chosen. If 40 frames pass without one, decided stays
    // -1 and the lower bound below fails.
    for (int i = 0; i < 40 && decided < 0; ++i) {
        Frames(1);
        bots.Tick();
        if (unit->CurrentUsable()) decided = engine().TimeF();
    }
    EXPECT_GE(decided, joined + 2.3f);
    EXPECT_EQ(unit->CurrentTarget(), enemy);
}

TEST_F(BotDecisionsTest, ABusyBotMakesNoDecisionAndForgetsItsDamageReactions) {
    effectRow = Row_("BaseHitEffect");
    auto enemy = Fighter(2, 3.0f);
    auto unit = JoinedBot({Usable(5, {"RandomEnemy"})});
    // Forty frames outlast the wait after joining, so the movement order given next is what keeps
    // the bot from deciding.
    Frames(40);
    unit->SetRangedTargetNoAngle(enemy);  // still walking or casting
    unit->NeedTriggerMeleeDamage = unit->NeedTriggerRangeDamage = true;
    bots.Tick();
    EXPECT_FALSE(unit->CurrentUsable());
    EXPECT_FALSE(unit->NeedTriggerMeleeDamage);
    EXPECT_FALSE(unit->NeedTriggerRangeDamage);
}

TEST_F(BotDecisionsTest, TriggersFallThroughToTheNextTriggerSkillAndTheConsumables) {
    effectRow = Row_("BaseHitEffect");
    auto enemy = Fighter(2, 3.0f);
    constexpr int Item = -1, None = -2;
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> skills;  // target rules per skill
        bool withItem;
        int chosen;  // the skill's index, Item or None
    } cases[] = {
        {"the next trigger", {{"TAllyNotMe", "RandomEnemy"}}, false, 0},
        {"the next skill", {{"TAllyNotMe"}, {"RandomEnemy"}}, false, 1},
        {"the consumables", {{"TAllyNotMe"}, {"NoSuchTarget"}}, true, Item},
        {"nothing", {{"TAllyNotMe"}}, false, None},
    };
    int base = 10;
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<Entites::IUsable>> usables;
        // IDs are the case's base plus the index, with the item at base + 9. Since the base grows
        // by 10, no two cases share an ID.
        for (const auto& targets : c.skills) usables.push_back(Usable(base + int(usables.size()), targets));
        if (c.withItem) usables.push_back(Usable(base + 9, {"RandomEnemy"}, true));
        base += 10;
        auto unit = JoinedBot(usables);
        // An end time of -1 lies before any engine time, so no usable is held back by its cooldown
        // and only the triggers decide.
        for (auto& u : usables) u->CooldownEndTime = -1.0f;
        Frames(40);
        bots.Action(*bots.bots.back());
        const auto used = unit->CurrentUsable();
        if (c.chosen == None) EXPECT_FALSE(used) << c.name;
        else EXPECT_EQ(used, usables[c.chosen == Item ? usables.size() - 1 : std::size_t(c.chosen)]) << c.name;
        bots.RemoveBot(unit->ID);
        // The units of all cases are on side 1. A living one left over from an earlier case could
        // answer "TAllyNotMe" and make a trigger succeed that is meant to fail.
        unit->IsDead = true;
    }
}

TEST_F(BotDecisionsTest, TheTickSkipsABotRemovedDuringTheWalk) {
    effectRow = Row_("BaseHitEffect");
    Fighter(2, 3.0f);
    auto first = JoinedBot({Usable(5, {"RandomEnemy"})});
    auto second = JoinedBot({Usable(6, {"RandomEnemy"})});
    Frames(40);
    // The first bot's decision removes the second one, as a behaviour
    // replacing its unit would.
    first->OnSkillHighlight.Add([&](Entites::Unit&, std::int16_t, std::int16_t, std::int16_t) {
        // Shrinks the bot list while Tick is still walking it; the walk must neither run past the
        // new end nor act for the removed bot.
        bots.RemoveBot(second->ID);
    });
    bots.Tick();
    ASSERT_TRUE(first->CurrentUsable());
    EXPECT_EQ(bots.bots.size(), 1u);
    EXPECT_FALSE(second->CurrentUsable());
}

}  // namespace

namespace {

TEST_F(BotDecisionsTest, CommittingThroughARangedReactionForgetsBothAttackers) {
    document->Triggers.push_back(Row<Definitions::Trigger>(3, "RecieveDamageRange"));
    // SetUp built the rules before this trigger row existed, so they are built once more.
    bots.BuildRules();
    effectRow = Row_("BaseHitEffect");
    auto enemy = Fighter(2, 3.0f);
    auto skill = Usable(5, {});
    skill->Triggers = {{1, 3, "RandomEnemy"}};
    auto unit = JoinedBot({skill});
    Frames(40);
    // Both reactions are pending although the skill answers only the ranged one. Committing to it
    // has to clear the melee flag and attacker as well.
    unit->NeedTriggerMeleeDamage = unit->NeedTriggerRangeDamage = true;
    unit->LastAttackerMeleeID = 3;
    unit->LastAttackerRangeID = enemy->ID;
    bots.Tick();
    EXPECT_EQ(unit->CurrentUsable(), skill);
    EXPECT_FALSE(unit->NeedTriggerMeleeDamage);
    EXPECT_FALSE(unit->NeedTriggerRangeDamage);
    EXPECT_EQ(unit->LastAttackerMeleeID, 0);
    EXPECT_EQ(unit->LastAttackerRangeID, 0);
}

TEST_F(BotDecisionsTest, TheRoomObjectSkillWaitsForAnObjectNotYetEnabled) {
    Definitions::Effect useObject;
    useObject.ID = 184;
    // Shares its UID with the ordinary hit, so the two skills differ only in the effect's ID, and
    // that ID is what ties one of them to the room object.
    useObject.UID = "BaseHitEffect";
    document->Effects.push_back(useObject);
    Definitions::RoomObject object;
    const struct {
        const char* name;
        bool present, enabled;
        int chosen;  // the usable's ID
    } cases[] = {{"no object", false, false, 2}, {"enabled", true, true, 2}, {"not yet enabled", true, false, 1}};
    Fighter(2, 3.0f);
    int base = 0;
    for (const auto& c : cases) {
        effectRow = 184;
        auto objectSkill = Usable(base + 1, {"RandomEnemy"});
        effectRow = Row_("BaseHitEffect");
        auto hit = Usable(base + 2, {"RandomEnemy"});
        auto unit = JoinedBot({objectSkill, hit});
        object.Enabled = c.enabled;
        battle->InteractableObject = c.present ? &object : nullptr;
        Frames(40);
        bots.Action(*bots.bots.back());
        ASSERT_TRUE(unit->CurrentUsable()) << c.name;
        // The object skill has ID base + 1 and comes first in the list. In the third case base is
        // 20, so 21 is expected; the first two cases pass over it and use 2 and 12.
        EXPECT_EQ(unit->CurrentUsable()->ID, base + c.chosen) << c.name;
        bots.RemoveBot(unit->ID);
        unit->IsDead = true;
        base += 10;
    }
    // The battle holds a plain pointer to the local object above, so it is cleared before that
    // object goes out of scope.
    battle->InteractableObject = nullptr;
}

}  // namespace

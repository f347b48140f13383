/*
 * Checks how skills, battle items and room effects are built from definition rows, how a unit's
 * holder stores and finds them, and when the skills manager lets one be used. The fixture first
 * fills the shared document with rows, then fetches the manager and creates three fighters in an
 * active battle. Early tests build usables straight from rows or load them through a holder. The
 * last test runs a table of cases through Use and judges acceptance by the author's current
 * usable. Its cases share one holder and one author, so the loop has to undo earlier changes
 * before the next case starts.
 */
#include "battle/skills.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/skill_info.h"
#include "core/app.h"
#include "persistence/definitions/world.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using T = Definitions::TargetCode;
using Entites::UsableType;

// Skill 501 and monster skills 301 to 303 are not added here, so they must already be in the
// document once the base SetUp has run. Fighters 1 and 1 are friends, and 2 is their enemy.
class SkillsTest : public BattleCombatFixture {
public:
    void SetUp() override {
        BattleCombatFixture::SetUp();
        // Every row is in place before a usable points at one.
        Skill(610, "melee", false, 4.0f, {T::Enemies});
        // Differs from 610 by its capital letter alone, to show that the range word is matched
        // with its case.
        Skill(611, "Melee", false, 4.0f, {T::Enemies});
        Skill(612, "middle", false, 4.0f, {T::Enemies});
        Skill(613, "ranged", false, 4.0f, {T::Friends});
        // Carries two swaps: one to the active 620, one to the passive 621, so a single passive
        // covers both the applied and the skipped change.
        Skill(614, "", true, 0.0f, {T::Self}).SkillChange = {Change(610, 620), Change(612, 621)};
        Skill(620, "ranged", false, 1.0f, {T::Enemies});
        Skill(621, "ranged", true, 1.0f, {T::Enemies});
        // 999 is no known characteristic; building a skill from this row has to log it and fall
        // back to None.
        Skill(615, "ranged", false, 2.0f, {T::Self, T::Friends}).Characteristic = 999;
        Definitions::SkillLevels level;
        level.Skill = 610;
        level.Level = 3;
        level.Cooldown = 9.0f;
        level.Value = 33;
        document->SkillLevels.push_back(level);
        // The same level 3 values go to the replacement skill, so that 620 still shows 33 after
        // taking over 610's level.
        level.Skill = 620;
        document->SkillLevels.push_back(level);
        Definitions::RoomEffect room;
        room.ID = 5;
        room.Targets = {T::Instantly};
        document->MapLevelEffects.push_back(room);
        room.ID = 34;
        document->MapLevelEffects.push_back(room);
        // Battle items made by Item are built on skill 501. With Self as its target, the gate
        // cases can aim an item at the author.
        for (auto& s : document->Skills)
            if (s.ID == 501) s.Targets = {T::Self};
        object.UsableStates = {"outOfBattle"};
        skills = App::Manager<Managers::Skills>();
        Step(1);
        author = Fighter(1);
        friendUnit = Fighter(1);
        enemy = Fighter(2);
        battle->State(Models::Battle::BattleState::Active);
    }
    // The returned reference is for immediate use, as in setting SkillChange in the same
    // statement. Don't keep it across another call, which appends to the same collection.
    Definitions::Skill& Skill(int id, const char* range, bool passive, float cooldown, std::vector<T> targets) {
        Definitions::Skill s;
        s.ID = id;
        s.Range = range;
        s.Passive = passive;
        s.Cooldown = cooldown;
        s.Targets = std::move(targets);
        document->Skills.push_back(s);
        return document->Skills.back();
    }
    static Definitions::SkillChange Change(int from, int to) {
        Definitions::SkillChange c;
        c.FromSkill = from;
        c.ToSkill = to;
        return c;
    }
    // The result of Get is dereferenced unchecked, so the id must belong to a row that is already
    // in the document.
    const Definitions::Skill& Def(int id) const { return *document->Skills.Get(id); }
    // Every call makes its own property, so amounts are not shared between items. The slot, not
    // 501 or 900, is the number the item is later looked up by.
    std::shared_ptr<Entites::BattleItem> Item(int slot, int amount) {
        auto property = std::make_shared<Models::Property>();
        property->Slot = slot;
        property->Amount = amount;
        property->Prototype = 900;
        return std::make_shared<Entites::BattleItem>(property, *document->Skills.Get(501));
    }
    static std::shared_ptr<Models::SkillInfo> Info(int skill, int level, int slot) {
        auto info = std::make_shared<Models::SkillInfo>();
        info->Skill = skill, info->Level = level, info->Slot = slot;
        return info;
    }

    // Uses the lookup that does not create a holder, so the author's must exist already. The raw
    // pointer does not keep it alive.
    Models::UsablesHolder* holder() { return skills->GetUsablesHolderCor(author->ID).get(); }

    Managers::Skills* skills = nullptr;
    // A member rather than a local, because the battle is handed its address.
    Definitions::RoomObject object;
    UnitPtr author, friendUnit, enemy;
};

// "melee" reaches 3 by 3, while "Melee" gets 20 by 20, the same as "ranged". "middle" is the one
// with unequal sides, 5 by 1.
TEST_F(SkillsTest, ReachIsExact) {
    const struct {
        int id;
        float range, rangeY;
    } cases[] = {{610, 3, 3}, {611, 20, 20}, {612, 5, 1}, {613, 20, 20}, {614, 20, 20}};
    for (const auto& c : cases) {
        const Entites::Skill skill(Def(c.id), 1);
        EXPECT_EQ(skill.Range, c.range) << c.id;
        EXPECT_EQ(skill.RangeY, c.rangeY) << c.id;
    }
}

TEST_F(SkillsTest, LevelValuesCooldownsAndCharacteristics) {
    Entites::Skill levelled(Def(610), 3), own(Def(610), 2);
    EXPECT_EQ(levelled.Value, 33);
    EXPECT_FLOAT_EQ(levelled.Cooldown, 9.0f);
    EXPECT_FLOAT_EQ(own.Cooldown, 4.0f) << "no row: the definition's own values";
    const float now = Engine::Instance().TimeF();
    // The coefficient scales the cooldown of the level row: 9 * 0.5 = 4.5 seconds from now.
    levelled.StartCooldown(0.5f);
    EXPECT_FLOAT_EQ(levelled.CooldownEndTime, now + 4.5f);
    levelled.ResetCooldcown();
    EXPECT_FLOAT_EQ(levelled.CooldownEndTime, now);
    // The capture has to exist before the skill is built, since the constructor does the logging.
    Log::Capture log;
    const Entites::Skill unknown(Def(615), 1);
    EXPECT_EQ(unknown.Characteristic, Code::None);
    EXPECT_TRUE(log.ContainsPart("characteristic 999"));
}

TEST_F(SkillsTest, BattleItemsAndTheHolder) {
    auto holder = skills->GetUsablesHolder(author->ID);
    auto item = Item(5, 2);
    holder->AddUsable(item);
    // Shares the number 5 with the item's slot, so the lookups below must tell the two apart by
    // type.
    holder->AddUsable(std::make_shared<Entites::RoomEffect>(*document->MapLevelEffects.Get(5), 1));
    auto monster = std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    holder->AddUsable(monster);
    EXPECT_EQ(holder->Get(5, UsableType::Consumable), item) << "by inventory slot";
    EXPECT_EQ(holder->Get(501, UsableType::Consumable), nullptr);
    EXPECT_EQ(holder->Get(5, UsableType::Skill), nullptr) << "a room effect is not a skill";
    EXPECT_NE(holder->Get(5, UsableType::RoomEffect), nullptr);
    EXPECT_EQ(holder->Get(303, UsableType::Skill), monster);
    const float now = Engine::Instance().TimeF();
    item->StartCooldown(3.0f);
    EXPECT_FLOAT_EQ(item->CooldownEndTime, now + 10.0f) << "the coefficient is ignored";
    // A second start is accepted while the first cooldown runs, and both take one from the amount:
    // 2, 1, 0.
    item->StartCooldown(3.0f);
    EXPECT_EQ(item->Item->Amount, 0);
    // Drops the item now that its amount is 0.
    holder->ConsolidateConsumables();
    EXPECT_TRUE(holder->consumables.empty());
    EXPECT_EQ(skills->GetUsablesHolder(author->ID), holder);
    EXPECT_FLOAT_EQ(monster->CooldownEndTime, monster->CooldownStartTime);
    monster->StartCooldown(1.0f);
    // Called for its side effect: fetching the holder this way resets the cooldowns of its skills.
    skills->GetUsablesHolder(author->ID);
    EXPECT_FLOAT_EQ(monster->CooldownEndTime, monster->CooldownStartTime) << "asking again makes it ready";
    EXPECT_NE(skills->GetUsablesHolderCor(author->ID), nullptr);
    EXPECT_EQ(skills->GetUsablesHolderCor(999), nullptr);
    skills->ClearSkills(999);  // no holder: nothing
    skills->ClearSkills(author->ID);
    EXPECT_TRUE(holder->skills.empty());
}

TEST_F(SkillsTest, SlottedSkillsAndThePassiveChanges) {
    auto holder = skills->GetUsablesHolder(friendUnit->ID);
    // Given as 612 then 610, yet held the other way round, so the order of the infos does not
    // decide the result.
    holder->SetUsables(*friendUnit, {Info(612, 1, 2), Info(610, 3, 1), Info(613, 1, 0), Info(614, 1, 1)});
    std::vector<int> ids;
    for (const auto& s : holder->skills) ids.push_back(s->ID);
    // 610 becomes 620 at 610's level; 612 keeps itself since 621 is passive;
    // 613 is not slotted and the passive 614 is applied, not held.
    EXPECT_EQ(ids, (std::vector<int>{620, 612}));
    // 33 comes from the level 3 row of 620, which shows that the level was carried over.
    EXPECT_EQ(holder->skills[0]->Value, 33);
}

TEST_F(SkillsTest, MonsterSkillsAtLevelOne) {
    auto holder = skills->GetUsablesHolder(enemy->ID);
    // Starts from an empty list, so the ids compared below come from SetUsablesMonster alone.
    holder->ClearSkills();
    // 999 matches no monster skill and is dropped without disturbing the others.
    holder->SetUsablesMonster(*enemy, {Info(303, 4, 1), Info(302, 1, 1), Info(301, 2, 3), Info(999, 1, 1)});
    std::vector<int> ids;
    for (const auto& s : holder->skills) ids.push_back(s->ID);
    EXPECT_EQ(ids, (std::vector<int>{301, 303})) << "the game data's order; the passive one applied";
    EXPECT_FLOAT_EQ(holder->skills[0]->Cooldown, 4.0f) << "level 1, whatever the infos say";
}

TEST_F(SkillsTest, TheGateRefusesInOrder) {
    auto holder = skills->GetUsablesHolder(author->ID);
    auto ready = std::make_shared<Entites::Skill>(Def(610), 1);
    auto passive = std::make_shared<Entites::Skill>(Def(614), 1);
    auto onFriends = std::make_shared<Entites::Skill>(Def(613), 1);
    auto heal = std::make_shared<Entites::Skill>(Def(615), 1);
    auto room = std::make_shared<Entites::RoomEffect>(*document->MapLevelEffects.Get(5), 1);
    auto early = std::make_shared<Entites::RoomEffect>(*document->MapLevelEffects.Get(34), 1);
    auto empty = Item(7, 0);
    // The loop does not restore amounts, so this single item is good for one accepted case.
    auto full = Item(8, 1);
    for (const Models::UsablesHolder::Usable& u :
         std::initializer_list<Models::UsablesHolder::Usable>{ready, passive, onFriends, heal, room, early, empty, full})
        holder->AddUsable(u);
    std::vector<int> roomUses;
    author->OnUseRoomSkill.Add([&](std::int32_t id) { roomUses.push_back(id); });
    const struct {
        const char* name;
        std::function<void(SkillsTest&)> prepare;
        // A unit of 0 stands for the author, whose ID is not a constant in the table. For
        // consumables, usable is the inventory slot.
        int unit, usable;
        UsableType type;
        // A function, so that the target is read from the fixture when the case runs.
        std::function<UnitPtr(SkillsTest&)> target;
        bool used;
    } cases[] = {
        {"a unit without a holder", nullptr, 999, 610, UsableType::Skill, [](auto& t) { return t.enemy; }, false},
        {"a usable it does not hold", nullptr, 0, 611, UsableType::Skill, [](auto& t) { return t.enemy; }, false},
        {"a passive one", nullptr, 0, 614, UsableType::Skill, [](auto& t) { return t.author; }, false},
        {"an author in no battle", [](auto& t) { t.author->Battle.reset(); }, 0, 610, UsableType::Skill,
         [](auto& t) { return t.enemy; }, false},
        {"a room effect before the battle", [](auto& t) { t.battle->State(Models::Battle::BattleState::Unactive); },
         0, 5, UsableType::RoomEffect, [](auto& t) { return t.enemy; }, false},
        {"but the room effect 34", [](auto& t) { t.battle->State(Models::Battle::BattleState::Unactive); }, 0, 34,
         UsableType::RoomEffect, [](auto& t) { return t.enemy; }, true},
        {"or one the room's object allows",
         [](auto& t) {
             // Same state as the refused case for room effect 5; the object, with its
             // "outOfBattle" state, is what turns the answer round.
             t.battle->State(Models::Battle::BattleState::Unactive);
             t.battle->InteractableObject = &t.object;
         },
         0, 5, UsableType::RoomEffect, [](auto& t) { return t.enemy; }, true},
        {"a cooldown still running", [](auto& t) { t.holder()->Get(610, UsableType::Skill)->StartCooldown(1.0f); }, 0,
         610, UsableType::Skill, [](auto& t) { return t.enemy; }, false},
        {"a battle item used up", nullptr, 0, 7, UsableType::Consumable, [](auto& t) { return t.author; }, false},
        {"a battle item with one left", nullptr, 0, 8, UsableType::Consumable, [](auto& t) { return t.author; },
         true},
        {"an enemy for a friends' skill", nullptr, 0, 613, UsableType::Skill, [](auto& t) { return t.enemy; }, false},
        {"the author for a friends' skill", nullptr, 0, 613, UsableType::Skill, [](auto& t) { return t.author; },
         false},
        {"a friend for it", nullptr, 0, 613, UsableType::Skill, [](auto& t) { return t.friendUnit; }, true},
        {"the author with Self", nullptr, 0, 615, UsableType::Skill, [](auto& t) { return t.author; }, true},
        {"an enemy skill on an enemy", nullptr, 0, 610, UsableType::Skill, [](auto& t) { return t.enemy; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what prepare may have changed in an earlier case: the author's battle, its state
        // and the object.
        author->Battle = battle;
        battle->State(Models::Battle::BattleState::Active);
        battle->InteractableObject = nullptr;
        for (auto* list : {&holder->skills, &holder->consumables})
            for (const auto& u : *list) u->CooldownEndTime = u->CooldownStartTime = 0;
        // Must be cleared, because acceptance is read from it below; a usable left from an
        // accepted case would make a refused one look used.
        author->CurrentUsable(nullptr);
        author->CurrentTarget(nullptr);
        author->InUsingState = false;
        author->GlobalCooldownEndTime = 0;
        roomUses.clear();
        Step(3);
        // Runs after the resets and the time step, so a cooldown started here is still running
        // when Use is called.
        if (c.prepare) c.prepare(*this);
        Log::Capture log;
        skills->Use(c.unit ? c.unit : author->ID, c.usable, c.type, author, c.target(*this));
        EXPECT_EQ(author->CurrentUsable() != nullptr, c.used);
        if (c.unit == 999) {
            EXPECT_TRUE(log.Contains("SkillHolder for unitID: 999 not found!"));
        }
        // An accepted room effect raises the event exactly once; refused ones and other types must
        // not raise it.
        EXPECT_EQ(roomUses.size(), c.used && c.type == UsableType::RoomEffect ? 1u : 0u);
    }
}

}  // namespace

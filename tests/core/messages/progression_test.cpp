#include "core/messages/progression.h"

#include "battle/bots.h"
#include "core/app.h"
#include "core/models/character.h"
#include "core/characters.h"
#include "core/messages/characters.h"
#include "economy/power.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/character_session.h"

#include "persistence/database.h"

#include <gtest/gtest.h>

#include <algorithm>

using Code = Definitions::AttributeCode;

class ProgressionTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Power>());
        auto& d = *document;
        // Active skills 1 to 6 of the warlock (11), passive 7, a knight skill 8.
        for (int id = 1; id <= 8; ++id) {
            Definitions::Skill s;
            s.ID = id;
            s.Class = id == 8 ? 10 : 11;
            s.Passive = id == 7;
            s.Currency = 89;
            s.Costs = {10, 20, 30};
            d.Skills.push_back(s);
            for (int level = 1; level <= 3; ++level) {
                Definitions::SkillLevels row;
                row.Skill = id;
                row.Level = level;
                d.SkillLevels.push_back(row);
            }
        }
        character = AddCharacter("Anna", "warlock");
        SignIn(character);
        character->model->Experience = 0;
    }
    Definitions::Skill& Skill(int id) { return *document->Skills.Get(id); }
    int Stat(const std::string& key) { return Statistic(character->ID, key); }
    // The stored skill rows of the character in skill order.
    std::vector<std::shared_ptr<Models::SkillInfo>> SkillRows() {
        auto rows = StoredSkills(character->ID);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Skill < b->Skill; });
        return rows;
    }
    void Learn(int id, int level, int slot) {
        auto s = std::make_shared<Models::SkillInfo>();
        s->Skill = id;
        s->Level = level;
        s->Slot = slot;
        character->Skills().push_back(s);
    }
    void Upgrade(int id) {
        UpgradeSkillCommand c;
        c.Skill = id;
        c.Execute(connection);
    }
    std::shared_ptr<Entites::Character> character;
};

TEST_F(ProgressionTest, PumpingSpendsExactlyTheUnspentPoints) {
    character->Set(Code::Points, 10);
    PumpAttributeCommand pump;
    pump.AttributeName = Code::Constitution;
    pump.Points = 10;
    int health = character->Attribute(Code::Health);
    int power = character->Attribute(Code::Power);
    pump.Execute(connection);
    EXPECT_EQ(character->Attribute(Code::Points), 0);
    EXPECT_EQ(character->Attribute(Code::Health), health + 250);
    EXPECT_EQ(character->Attribute(Code::Power), power + 10);
    EXPECT_EQ(Row(character->ID)->Constitution, 10);
    EXPECT_EQ(App::Manager<Managers::Power>()->Timers.count(character->ID), 1u);

    character->Set(Code::Points, 9);
    pump.Execute(connection);  // 10 of 9
    pump.AttributeName = Code::Glory;
    pump.Points = 1;
    pump.Execute(connection);  // not a pumpable attribute
    pump.AttributeName = Code::Strength;
    pump.Points = -5;
    pump.Execute(connection);
    EXPECT_EQ(character->Attribute(Code::Points), 9);
    EXPECT_EQ(character->Attribute(Code::Constitution), 6 + 10);
}

TEST_F(ProgressionTest, ResettingAttributesCostsFiveHundredCrystals) {
    character->Set(Code::_strength, 4);  // an item part stays
    character->Set(Code::Strength, character->Attribute(Code::Strength) + 4 + 3);
    character->Set(Code::Points, 2);
    character->Crystal.SetValue(499);
    ResetAttributeCommand reset;
    reset.Execute(connection);
    EXPECT_EQ(character->Crystal.Value(), 499);
    EXPECT_EQ(character->Attribute(Code::Points), 2);
    character->Crystal.SetValue(500);
    reset.Execute(connection);
    EXPECT_EQ(character->Crystal.Value(), 0);
    EXPECT_EQ(character->Attribute(Code::Points), 5);
    EXPECT_EQ(character->Attribute(Code::Strength), 4 + 4);
    EXPECT_EQ(Stat("totalSpentCrystals"), 500);
}

TEST_F(ProgressionTest, LearningPaysPlacesAndStores) {
    character->Gold.SetValue(100);
    Upgrade(1);
    auto* entry = character->FindSkill(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Level, 1);
    EXPECT_EQ(entry->Slot, 1);
    EXPECT_EQ(character->Gold.Value(), 90);
    EXPECT_EQ(SkillRows().size(), 1u);
    EXPECT_EQ(Stat("totalRunesSpent"), 10);
    Upgrade(1);
    EXPECT_EQ(entry->Level, 2);
    EXPECT_EQ(character->Gold.Value(), 70);
    // A passive skill takes the first passive slot.
    Upgrade(7);
    EXPECT_EQ(character->FindSkill(7)->Slot, 1);
    // With four active slots taken a new active skill is learnt unplaced.
    for (int id = 2; id <= 4; ++id) Upgrade(id);
    Upgrade(5);
    EXPECT_EQ(character->FindSkill(5)->Level, 1);
    EXPECT_EQ(character->FindSkill(5)->Slot, 0);
    // Not enough gold: refused.
    character->Gold.SetValue(5);
    Upgrade(6);
    EXPECT_EQ(character->FindSkill(6), nullptr);
    EXPECT_EQ(character->Gold.Value(), 5);
}

TEST_F(ProgressionTest, AnUpgradeRefreshesTheBotRostersCopyOfTheCharacter) {
    ManagersContainer::RegisterManager(std::make_unique<Managers::Bots>());
    auto* bots = App::Manager<Managers::Bots>();
    bots->ResponceHandler({});
    character->Gold.SetValue(1000);
    Learn(1, 1, 1);
    bots->CreateOrUpdateBot(std::make_shared<Models::Character>(*character->GetModel()));
    auto copy = bots->GetExactBot(character->ID);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Skills.size(), 1u);
    EXPECT_EQ(copy->Skills[0]->Level, 1);
    Upgrade(1);
    ASSERT_EQ(character->FindSkill(1)->Level, 2);
    ASSERT_EQ(bots->GetExactBot(character->ID), copy);
    EXPECT_EQ(copy->Skills[0]->Level, 2);
    EXPECT_EQ(copy->Name, "#Anna");
    EXPECT_EQ(character->Name, "Anna");
    EXPECT_EQ(Row(character->ID)->Name, "Anna");
}

TEST_F(ProgressionTest, UpgradeRefusals) {
    character->Gold.SetValue(1000);
    // Highest level reached.
    Learn(1, 3, 1);
    Upgrade(1);
    EXPECT_EQ(character->FindSkill(1)->Level, 3);
    // Another class's skill, and one above the character's level.
    Upgrade(8);
    EXPECT_EQ(character->FindSkill(8), nullptr);
    Skill(2).RequiredLevel = 2;
    Upgrade(2);
    EXPECT_EQ(character->FindSkill(2), nullptr);
    EXPECT_EQ(character->Gold.Value(), 1000);
    // Prerequisites: three exist and only the second is met; one unmet.
    Skill(3).UnlockSkill1 = 4;
    Skill(3).UnlockSkillLevel1 = 1;
    Skill(3).UnlockSkill2 = 1;
    Skill(3).UnlockSkillLevel2 = 3;
    Skill(3).UnlockSkill3 = 5;
    Skill(3).UnlockSkillLevel3 = 2;
    Upgrade(3);
    EXPECT_EQ(character->FindSkill(3)->Level, 1);
    Skill(4).UnlockSkill1 = 6;
    Skill(4).UnlockSkillLevel1 = 1;
    Upgrade(4);
    EXPECT_EQ(character->FindSkill(4), nullptr);
}

TEST_F(ProgressionTest, RefusedUpgradesLeaveTheSkillListAsItWas) {
    character->Gold.SetValue(1000);
    Learn(1, 1, 1);
    Skill(4).UnlockSkill1 = 6;
    Skill(4).UnlockSkillLevel1 = 1;
    const auto before = character->Skills();
    const auto storedBefore = SkillRows().size();
    for (int i = 0; i < 10000; ++i) Upgrade(4);
    // Not affordable either: nothing joins the list.
    character->Gold.SetValue(0);
    for (int i = 0; i < 100; ++i) Upgrade(2);
    EXPECT_EQ(character->Skills(), before);
    EXPECT_EQ(character->Gold.Value(), 0);
    EXPECT_EQ(SkillRows().size(), storedBefore);
    // A skill learnt at last appears once, however often it was refused.
    character->Gold.SetValue(1000);
    Skill(4).UnlockSkill1 = 0;
    Upgrade(4);
    Upgrade(4);
    int entries = 0;
    for (const auto& skill : character->Skills()) entries += skill->Skill == 4;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(character->FindSkill(4)->Level, 2);
}

TEST_F(ProgressionTest, TheTwentiethLevelIsCounted) {
    for (int level = 4; level <= 20; ++level) {
        Definitions::SkillLevels row;
        row.Skill = 1;
        row.Level = level;
        document->SkillLevels.push_back(row);
    }
    Skill(1).Costs.clear();
    Learn(1, 19, 1);
    Upgrade(1);
    EXPECT_EQ(character->FindSkill(1)->Level, 20);
    EXPECT_EQ(Stat("totalMaxLevelSkills"), 1);
    Upgrade(1);
    EXPECT_EQ(character->FindSkill(1)->Level, 20);
    EXPECT_EQ(Stat("totalMaxLevelSkills"), 1);
}

TEST_F(ProgressionTest, SwappingExchangesSlotsOfTheSameKind) {
    Learn(1, 1, 1);
    Learn(2, 1, 2);
    Learn(7, 1, 1);
    SwapSkillsCommand swap;
    swap.Skill1 = 1;
    swap.Skill2 = 7;
    swap.Execute(connection);
    EXPECT_EQ(character->FindSkill(1)->Slot, 1);
    swap.Skill2 = 2;
    swap.Execute(connection);
    EXPECT_EQ(character->FindSkill(1)->Slot, 2);
    EXPECT_EQ(character->FindSkill(2)->Slot, 1);
    auto rows = SkillRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Skill, 1);
    EXPECT_EQ(rows[0]->Slot, 2);
}

TEST_F(ProgressionTest, ResettingSkillsIsForStaffOnly) {
    auto* manager = App::Manager<Managers::Characters>();
    ASSERT_NE(manager, nullptr);
    Learn(1, 3, 1);
    App::Manager<Managers::Database>()->SetSkill(*character->FindSkill(1), character->ID);
    ResetSkillsProgressCommand reset;
    reset.Execute(connection);
    EXPECT_EQ(character->Skills().size(), 1u);
    account->IsStuff = true;
    reset.Execute(connection);
    ASSERT_EQ(character->Skills().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(character->Skills()[i]->Skill, (std::vector<int>{65, 40, 54})[i]);
        EXPECT_EQ(character->Skills()[i]->Level, 1);
        EXPECT_EQ(character->Skills()[i]->Slot, i + 1);
    }
}

TEST_F(ProgressionTest, LevelUpStoresTheTime) {
    WallClock::SetFake(1'700'000'000, 3600);
    LevelUpCommand().Execute(connection);
    EXPECT_EQ(character->LastLevelUp.ToUnixSeconds(), 1'700'003'600);
    EXPECT_EQ(Row(character->ID)->LastLevelUp.ToUnixSeconds(), character->LastLevelUp.ToUnixSeconds());
}

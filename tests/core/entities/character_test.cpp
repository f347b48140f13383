#include "core/entities/character.h"

#include "battle/models/skill_info.h"
#include "core/app.h"
#include "core/scheduler.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/character_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using Code = Definitions::AttributeCode;

class CharacterTest : public CharacterFixture {};

TEST_F(CharacterTest, LevelAndPointsComeFromExperience) {
    // Thresholds 0, 100, 300, 600, 1000; level n gives n points.
    struct Case {
        int experience, level, points;
    } cases[] = {{0, 1, 1}, {99, 1, 1}, {100, 2, 3}, {299, 2, 3}, {300, 3, 6}, {999, 4, 10}, {1000, 5, 15}, {50000, 5, 15}};
    for (auto c : cases) {
        auto record = Record("Knight", c.experience);
        record->Level = 42;  // never read
        record->Points = 42;
        Entites::Character ch(record, false);
        EXPECT_EQ(ch.Attribute(Code::Level), c.level) << c.experience;
        EXPECT_EQ(ch.Attribute(Code::Points), c.points) << c.experience;
    }
    // Allocated points are taken from the unspent ones.
    Entites::Character spent(Record("Knight", 1000, 4, 3, 2), false);
    EXPECT_EQ(spent.Attribute(Code::Points), 15 - 9);
}

TEST_F(CharacterTest, ExperienceGainRaisesSeveralLevelsWithEverySetSeen) {
    Entites::Character ch(Record("Knight", 0), false);
    std::vector<int> levels;
    ch.OnAttributeChanged.Add([&](Models::Attribute& a) {
        if (a.Code == Code::Level) levels.push_back(a.Value.Value());
    });
    ch.Set(Code::Experience, 650);
    EXPECT_EQ(levels, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ch.Attribute(Code::Points), 1 + 2 + 3 + 4);
}

TEST_F(CharacterTest, PowerAndHealthFollowTheThreeAttributes) {
    // Knight base 10/5/8, health 100; allocated 2/1/3.
    Entites::Character ch(Record("Knight", 0, 2, 1, 3), false);
    EXPECT_EQ(ch.Attribute(Code::Strength), 12);
    EXPECT_EQ(ch.Attribute(Code::Power), 12 + 6 + 11);
    EXPECT_EQ(ch.Attribute(Code::Health), 11 * 25 + 100);
    EXPECT_EQ(ch.GetUsedPoints(), 6);

    ch.Set(Code::Constitution, 13);
    EXPECT_EQ(ch.Attribute(Code::Health), 13 * 25 + 100);
    EXPECT_EQ(ch.Attribute(Code::Power), 12 + 6 + 13);
    ch.Set(Code::dophealth, 40);
    EXPECT_EQ(ch.Attribute(Code::Health), 13 * 25 + 40 + 100);
}

TEST_F(CharacterTest, SettingTheSameValueStillNotifiesAndRecomputesPower) {
    Entites::Character ch(Record("Knight"), false);
    std::vector<Code> seen;
    ch.OnAttributeChanged.Add([&](Models::Attribute& a) { seen.push_back(a.Code); });
    ch.Set(Code::Strength, ch.Attribute(Code::Strength));
    EXPECT_EQ(seen, (std::vector<Code>{Code::Strength, Code::Power}));
}

TEST_F(CharacterTest, RegistrationOrderAndClassBonuses) {
    Entites::Character ch(Record("Knight"), false);
    std::vector<Code> order;
    for (auto& a : ch.Attributes) order.push_back(a->Code);
    std::vector<Code> head(order.begin(), order.begin() + 14);
    EXPECT_EQ(head, (std::vector<Code>{Code::Glory, Code::Fix, Code::WinsToday, Code::Level, Code::Points,
                                       Code::Experience, Code::_strength, Code::_intelligence, Code::_constitution,
                                       Code::Strength, Code::Intelligence, Code::Constitution, Code::dophealth,
                                       Code::Power}));
    // A bonus on Strength keeps Strength; one on a new attribute registers it.
    EXPECT_EQ(ch.Attribute(Code::Strength), 10);
    EXPECT_EQ(ch.Attribute(Code::PhysicalResistance), 70);
    EXPECT_EQ(ch.Attribute(Code::PhysicalResistance, true), 50);
    // Non-battle slots open their capability.
    EXPECT_EQ(ch.Attribute(Code::Right_Hand), 1);
    EXPECT_EQ(ch.Attribute(Code::Trophy), 0);
    EXPECT_EQ(&ch.Register(Code::Strength, 500), ch.Find(Code::Strength));
    EXPECT_EQ(ch.Attribute(Code::Strength), 10);
}

TEST_F(CharacterTest, LookupsFollowTheListWhenItIsChangedFromOutside) {
    Entites::Character ch(Record("Knight", 0, 2, 1, 3), false);
    EXPECT_EQ(ch.Find(Code::Thorns), nullptr);
    // An entry appended directly is found, and the first of two with one code wins.
    ch.Attributes.push_back(std::make_shared<Models::Attribute>(Code::Thorns, 7));
    ch.Attributes.push_back(std::make_shared<Models::Attribute>(Code::Thorns, 9));
    EXPECT_EQ(ch.Attribute(Code::Thorns), 7);
    // An entry replaced in place: once its old code is asked for, which is
    // gone, the new one is found too.
    auto& slot = *std::find_if(ch.Attributes.begin(), ch.Attributes.end(),
                               [](const auto& a) { return a->Code == Code::Glory; });
    slot = std::make_shared<Models::Attribute>(Code::Chrono, 4);
    EXPECT_EQ(ch.Find(Code::Glory), nullptr);
    EXPECT_EQ(ch.Attribute(Code::Chrono), 4);
    // Removing entries from the front moves every position.
    ch.Attributes.erase(ch.Attributes.begin(), ch.Attributes.begin() + 2);
    EXPECT_EQ(ch.Attribute(Code::Strength), 12);
    EXPECT_EQ(ch.Attribute(Code::Thorns), 7);
    ch.Set(Code::Thorns, 1);
    EXPECT_EQ(ch.Attribute(Code::Thorns), 1);
}

TEST_F(CharacterTest, CurrenciesRefuseANegativeResult) {
    // Earnings and spendings count only while the owner plays the character.
    struct Case {
        int balance, delta;
        bool owner, answer;
        int after, counted;
    } cases[] = {
        {10, -10, true, true, 0, 0},   {9, -10, true, false, 9, 0},  {10, 5, true, true, 15, 5},
        {10, 5, false, false, 15, 0},  // stored, but no statistic without the owner
        {10, -3, false, true, 7, 0},
    };
    int n = 0;
    for (auto c : cases) {
        auto record = Record();
        record->Name = "Gold" + std::to_string(n++);
        record->Gold = c.balance;
        Store(*record);
        auto ch = std::make_shared<Entites::Character>(record, false);
        if (c.owner) SignIn(ch);
        EXPECT_EQ(ch->ChangeGold(c.delta), c.answer) << c.balance << " " << c.delta;
        EXPECT_EQ(ch->Gold.Value(), c.after);
        EXPECT_EQ(Row(ch->ID)->Gold, c.after);
        EXPECT_EQ(Statistic(ch->ID, "totalEarnedGold"), c.counted);
        if (c.owner) {
            EXPECT_EQ(StoredStatistic(ch->ID, "totalEarnedGold"), c.counted);
        }
    }

    struct CrystalCase {
        int balance, delta;
        bool owner, answer;
        int after, spent, earned;
    } crystals[] = {{500, -500, true, true, 0, 500, 0}, {499, -500, true, false, 499, 0, 0},
                    {10, 5, false, false, 10, 0, 0}, {10, 5, true, true, 15, 0, 5}};
    for (auto c : crystals) {
        auto record = Record();
        record->Name = "Crystal" + std::to_string(n++);
        record->Crystal = c.balance;
        Store(*record);
        auto ch = std::make_shared<Entites::Character>(record, false);
        if (c.owner) SignIn(ch);
        EXPECT_EQ(ch->ChangeCrystal(c.delta), c.answer);
        EXPECT_EQ(ch->Crystal.Value(), c.after);
        EXPECT_EQ(Row(ch->ID)->Crystal, c.after);
        EXPECT_EQ(Statistic(ch->ID, "totalSpentCrystals"), c.spent);
        EXPECT_EQ(Statistic(ch->ID, "totalEarnedGex"), c.earned);
    }
}

TEST_F(CharacterTest, ABalanceNeverOverflows) {
    auto record = Record();
    record->Gold = 2147483000;
    Entites::Character ch(record, false);
    EXPECT_FALSE(ch.ChangeGold(1000));
    EXPECT_EQ(ch.Gold.Value(), 2147483000);
}

TEST_F(CharacterTest, DailyGiftChain) {
    const double start = 1'700'000'000;
    WallClock::SetFake(start);
    Entites::Character ch(Record(), false);
    // A chain never taken starts at tier 1.
    EXPECT_EQ(ch.GiftTier, 1);
    EXPECT_EQ(ch.Gift, 501);
    EXPECT_EQ(ch.NextGift, static_cast<int>(start) + 30);
    // Taking each gift prepares the next tier; tier 10 is the last.
    int expected[] = {50, 70, 100, 150, 560, 660, 760, 860, 960, 960, 960};
    int tier = 1;
    for (int delay : expected) {
        ch.Gift = 0;
        ch.UpdateDailyGift();
        tier = std::min(tier + 1, 10);
        EXPECT_EQ(ch.GiftTier, tier);
        EXPECT_EQ(ch.NextGift - static_cast<int>(start), delay);
    }
    // A pending gift stays pending until the chain breaks 54000 s later.
    int next = ch.NextGift;
    WallClock::SetFake(next + 53999);
    ch.UpdateDailyGift();
    EXPECT_EQ(ch.GiftTier, 10);
    EXPECT_EQ(ch.NextGift, next);
    WallClock::SetFake(next + 54000);
    ch.UpdateDailyGift();
    EXPECT_EQ(ch.GiftTier, 1);
    EXPECT_EQ(ch.NextGift, next + 54000 + 30);
}

TEST_F(CharacterTest, BotKeepsItsFirstSnapshot) {
    auto prototype = Record("Knight", 0, 3, 2, 1);
    prototype->Power = 77;
    Entites::Character first(prototype, true);
    EXPECT_EQ(prototype->savedStr, 3);
    EXPECT_EQ(prototype->savedPwr, 77);
    // A later update of the prototype does not reach the fighter.
    prototype->Strength = 30;
    prototype->Power = 500;
    Entites::Character second(prototype, true);
    EXPECT_EQ(second.Attribute(Code::Strength), 10 + 3);
    EXPECT_EQ(prototype->Power, 77);
    // Without the bot flag nothing is snapshot.
    auto player = Record("Knight", 0, 3, 2, 1);
    Entites::Character ch(player, false);
    EXPECT_EQ(player->savedStr, -1);
}

TEST_F(CharacterTest, GetModelWritesTheLiveStateIntoTheSameRecord) {
    auto record = Record("warlock", 300, 2, 0, 0);
    record->Gold = 10;
    record->Facecolor = 4;
    Entites::Character ch(record, false);
    ch.Set(Code::_strength, 5);  // an item part
    ch.Set(Code::Strength, ch.Attribute(Code::Strength) + 5 + 1);
    ch.Gold.SetValue(20);
    auto model = ch.GetModel();
    EXPECT_EQ(model.get(), record.get());
    EXPECT_EQ(model->Strength, 3);
    EXPECT_EQ(model->Gold, 20);
    EXPECT_EQ(model->Level, 3);
    EXPECT_EQ(model->Power, 4 + 8 + 12 + 6);
    EXPECT_EQ(model->Facecolor, 4);
}

TEST_F(CharacterTest, SkillCostsAndLevels) {
    Definitions::Skill skill;
    skill.ID = 40;
    skill.Costs = {5, 10, 20};
    document->Skills.push_back(skill);
    auto record = Record("warlock");
    Entites::Character ch(record, false);
    EXPECT_EQ(ch.GetSkillUpgradeCost(40), 5);
    EXPECT_EQ(ch.GetSkillLevel(40), 0);
    auto learnt = std::make_shared<Models::SkillInfo>();
    learnt->Skill = 40;
    learnt->Level = 2;
    ch.Skills().push_back(learnt);
    EXPECT_EQ(record->Skills.size(), 1u);
    EXPECT_EQ(ch.GetSkillLevel(40), 2);
    EXPECT_EQ(ch.GetSkillUpgradeCost(40), 20);
    learnt->Level = 3;
    EXPECT_EQ(ch.GetSkillUpgradeCost(40), 0);
}

TEST_F(CharacterTest, VipEndsInServerTime) {
    WallClock::SetFake(400);
    ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
    App::Manager<Managers::Scheduler>()->ServerTimeDelta = 600;  // the back end's clock reads 1000
    auto record = Record();
    record->VipEnds = 1001;
    Entites::Character ch(record, false);
    EXPECT_TRUE(ch.IsVip());
    EXPECT_EQ(ch.LeftVip(), 1);
    record->VipEnds = 1000;
    EXPECT_FALSE(ch.IsVip());
}

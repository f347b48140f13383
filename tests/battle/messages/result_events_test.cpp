#include "battle/messages/result_events.h"

#include "pve/models/t_battle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(PlayerScore, OnlyTheOwnRowCarriesRecordFlags) {
    struct Case {
        bool mine;
        bool flags;
    };
    for (const Case& c : std::vector<Case>{{true, true}, {false, false}}) {
        const Models::PlayerScore score(c.mine, "Ann", 10, 20, 30, true, true, true);
        EXPECT_EQ(score.IsAttackNewRecord, c.flags);
        EXPECT_EQ(score.IsProtectionNewRecord, c.flags);
        EXPECT_EQ(score.IsHealingNewRecord, c.flags);
        EXPECT_EQ(score.AttackScore, 10);
        EXPECT_EQ(score.HealingScore, 30);
    }
}

TEST(EndBattleEvent, TheConstructorKeepsTheShownArgumentsInOrder) {
    auto tbat = std::make_shared<TBattle>();
    tbat->townName = "Keep";
    const EndBattleEvent event(100, 200, {{38, 2}}, true, false, 15, 300, true, true, false, true, 7, 4, 9, true, 11,
                               -11, 3, tbat);
    EXPECT_TRUE(event.IsWin);
    EXPECT_FALSE(event.IsAllWin);
    EXPECT_EQ(event.AddGlory, 15);
    EXPECT_TRUE(event.BestDamage);
    EXPECT_FALSE(event.BestProtection);
    EXPECT_TRUE(event.BestHealer);
    EXPECT_EQ(event.LastDeadUnitID, 7);
    EXPECT_EQ(event.G1, 4);
    EXPECT_EQ(event.LastDeadUnitID2, 9);
    EXPECT_TRUE(event.WithoutAnimation);
    EXPECT_EQ(event.BonusGlory, 0);
    EXPECT_EQ(event.gold1, 11);
    EXPECT_EQ(event.gold2, -11);
    EXPECT_EQ(event.place, 3);
    EXPECT_EQ(event.tbat, tbat);
    ASSERT_EQ(event.Items.size(), 1u);
    EXPECT_EQ(event.Items[0].Prototype, 38);
    EXPECT_EQ(event.Items[0].Amount, 2);
    EXPECT_EQ(event.Items[0].item, nullptr);
}

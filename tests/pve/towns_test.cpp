/*
 * Checks how a town's name and a level select a reward line, and how the name alone selects
 * notification keys and a price. Names are matched by the tier word inside them, so made-up names
 * holding two words pin down which one wins.
 */
#include "pve/pve.h"
#include "pve/town_tiers.h"

#include <gtest/gtest.h>

TEST(TownRewards, TheTierWordAndTheLevelBandChooseTheLine) {
    struct Case {
        const char* town;
        int level;
        const char* line;
    };
    // Levels 9, 10 and 20 for bronze, and 19 and 20 for silver, sit on band edges. Diamond beats
    // gold in either order, silver beats gold, and village, with no tier word, pays the same at 1
    // and 50.
    const Case cases[] = {
        {"bronzeTower1", 9, "89,2000"},   {"bronzeTower1", 10, "89,5000"}, {"bronzeTower1", 20, "89,10000"},
        {"silverTower1", 19, "89,7500"},  {"silverTower1", 20, "89,15000"}, {"goldTower2", 0, "38,500"},
        {"goldTower2", 25, "38,2000"},    {"golddiamond", 5, "38,1000"},    {"diamondgold", 25, "38,4000"},
        {"village", 1, "38,100"},         {"village", 50, "38,100"},        {"silvergold", 10, "89,7500"},
    };
    for (const auto& c : cases) EXPECT_EQ(Managers::PvE::GetReward(c.town, c.level), c.line) << c.town << " " << c.level;
    EXPECT_EQ(Towns::GetDictNotify("bronzeTower1"), "hard_notifications_text_322");
    EXPECT_EQ(Towns::GetDictNotify("goldsilver"), "hard_notifications_text_323");
    EXPECT_EQ(Towns::GetDictNotify("gold diamond"), "hard_notifications_text_325");
    EXPECT_EQ(Towns::GetDictNotify("village"), "hard_notifications_text_322");
    EXPECT_EQ(Towns::GetTwr("diamondTower"), "hard_notifications_text_317");
    EXPECT_EQ(Towns::GetTwr("silvergold"), "hard_notifications_text_316");
    EXPECT_EQ(Towns::GetTwr("village"), "hard_notifications_text_314");
    EXPECT_EQ(Towns::GetPrice("silverTower1"), 50);
    EXPECT_EQ(Towns::GetPrice("diamond"), 100);
    EXPECT_EQ(Towns::GetPrice("village"), 25);
}

// The achievement ladders of a signed-in character: the markers and total
// after every change, the lists a window asks for, and claims that pay one
// level each, all or nothing.

#include "economy/achievements_manager.h"

#include "core/app.h"
#include "economy/messages/achievements.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "tests/support/progression_fixture.h"

#include <gtest/gtest.h>

namespace {

// Drives achievement claims for one character and compares three views of the result: the row held
// in memory, the stored values and the events sent to the peer. A test sets a statistic to decide
// which levels are reached, writes the last level taken straight into the row, then sends commands
// and settles them. Events pile up in the peer, so a test clears them before the step it wants to
// look at.
class AchievementsTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        if (HasFatalFailure()) return;
        statistics = App::Manager<Managers::Statistics>();
        hero = Enter("Hero", {}, 0, 0);
    }
    // Sets the amounts in memory and in the database together, so that both start equal.
    void Balances(int gold, int crystals) {
        hero->Gold.SetValue(gold);
        hero->Crystal.SetValue(crystals);
        App::Manager<Managers::Database>()->SetCharacter(*hero->GetModel());
    }
    void Set(const std::string& key, int value) { statistics->SetStatistic(account->ID, hero->ID, key, value); }
    // The live row of the holder: writing to it changes memory only, the stored value stays
    // behind.
    std::shared_ptr<Models::AchievementProgress> Row(int id) {
        return achievements->GetHolder(account->ID, hero->ID)->Row(id);
    }
    // The type picks the list sent back, not what is paid: a claim of PvPLadder under epic still
    // pays.
    void Claim(int id, AchievementType type = AchievementType::battle) {
        TakeRewardCommand c;
        c.AchievementID = id;
        c.type = type;
        c.Execute(connection);
    }
    struct Check {
        bool epic, peaceful, battle;
        int total;
        bool operator==(const Check&) const = default;
    };
    // A total of -1 stands for a missing event and matches none of the expected values.
    Check LastCheck() {
        auto markers = Events<ToggleNewAchievementsIndicator>();
        auto totals = Events<SetTotalAchievementsEvent>();
        if (markers.empty() || totals.empty()) return {false, false, false, -1};
        return {markers.back()->IsNewOne, markers.back()->IsNewTwo, markers.back()->IsNewThird, totals.back()->Total};
    }
    Managers::Statistics* statistics = nullptr;
    std::shared_ptr<Entites::Character> hero;
};

TEST_F(AchievementsTest, TheMarkersAndTotalFollowTheLevelsReachedAndClaimed) {
    // 60 reaches level 2 of this ladder but not level 3.
    Set("totalNumberPvP", 60);
    Row(PvPLadder)->LastLevelRewardTaken = 1;
    Row(PvPEpic)->LastLevelRewardTaken = 1;
    Settle();
    peer->events.clear();
    achievements->CheckNew(account->ID, hero->ID);
    // The markers first, then the total.
    EXPECT_EQ(Received(), (std::vector<std::string>{"ToggleNewAchievementsIndicator", "SetTotalAchievementsEvent"}));
    // The ladder has level 2 to claim (adds its 1), the epic one is claimed (adds its 1 level).
    EXPECT_EQ(LastCheck(), (Check{false, false, true, 2}));
    // Level 2 pays 20 crystals and five pieces of item 38; each counts in its own statistic, and
    // the total rises from 2 to 3.
    Claim(PvPLadder);
    Settle();
    EXPECT_EQ(LastCheck(), (Check{false, false, false, 3}));
    EXPECT_EQ(Row(PvPLadder)->LastLevelRewardTaken, 2);
    EXPECT_EQ(StoredRewardTaken(hero->ID, PvPLadder), 2);
    EXPECT_EQ(StoredBalances(hero->ID), "0 20");
    EXPECT_EQ(StoredItems(hero->ID), std::vector<std::string>{"38 5 0 0 0"});
    EXPECT_EQ(Statistic(hero->ID, "totalEarnedGex"), 20);
    EXPECT_EQ(Statistic(hero->ID, "totalEarnedBloodCrystals"), 5);
    auto answers = Events<TakeAchievementRewardEvent>();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0]->progress.size(), 1u);
    EXPECT_EQ(answers[0]->progress[0]->LastLevelRewardTaken, 2);
    ASSERT_EQ(answers[0]->stats.size(), 1u);
    EXPECT_EQ(answers[0]->stats[0]->Value, 60);
}

TEST_F(AchievementsTest, ClaimsThatPayNothing) {
    struct Case {
        const char* name;
        int achievement;
        AchievementType type;
        int value, taken;
        int takenAfter;
        std::size_t rows;  // in the answer's progress
        std::string balances;
    };
    // The value is the statistic, taken the last level claimed before. In the last row level 2 has
    // no data, yet the count moves from 1 to 2, or the ladder would be stuck there.
    const std::vector<Case> cases = {
        {"short of the next level: the unchanged row", PvPLadder, AchievementType::battle, 60, 2, 2, 1, "0 0"},
        {"all levels claimed", PvPLadder, AchievementType::battle, 200, 3, 3, 1, "0 0"},
        {"another type: an empty list after paying", PvPLadder, AchievementType::epic, 10, 0, 1, 0, "100 0"},
        {"a level the game data lacks: counted, nothing paid", QuestGap, AchievementType::peaceful, 2, 1, 2, 1,
         "0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.achievement == QuestGap ? "totalQuestsComplete" : "totalNumberPvP", c.value);
        Row(c.achievement)->LastLevelRewardTaken = c.taken;
        Settle();
        peer->events.clear();
        Claim(c.achievement, c.type);
        Settle();
        EXPECT_EQ(Row(c.achievement)->LastLevelRewardTaken, c.takenAfter);
        auto answers = Events<TakeAchievementRewardEvent>();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]->progress.size(), c.rows);
        EXPECT_EQ(StoredBalances(hero->ID), c.balances);
        // The cases share one hero, so the 100 gold of the third must not reach the next.
        Balances(0, 0);
    }
    // The next claim of the gapped ladder goes on from there.
    peer->events.clear();
    // The statistic is still 2 from the last case; level 3 pays its 30 gold.
    Claim(QuestGap, AchievementType::peaceful);
    Settle();
    EXPECT_EQ(Row(QuestGap)->LastLevelRewardTaken, 3);
    EXPECT_EQ(StoredBalances(hero->ID), "30 0");
}

TEST_F(AchievementsTest, TwoClaimsInOneFramePayTwoLevelsOnlyWhenBothAreReached) {
    for (auto [value, levels, gold] : {std::tuple{20, 1, "100 0"}, std::tuple{60, 2, "100 20"}}) {
        SCOPED_TRACE(value);
        Set("totalNumberPvP", value);
        Row(PvPLadder)->LastLevelRewardTaken = 0;
        Balances(0, 0);
        // Nothing settles between the two, so the second claim comes right behind the first. With
        // 20 it finds level 2 not reached; with 60 it adds the 20 crystals.
        Claim(PvPLadder);
        Claim(PvPLadder);
        SettleAll();
        EXPECT_EQ(Row(PvPLadder)->LastLevelRewardTaken, levels);
        EXPECT_EQ(StoredBalances(hero->ID), gold);
    }
}

TEST_F(AchievementsTest, AnItemRewardWithoutAnInventoryIsRefusedNotStoredAsPaid) {
    Set("totalNumberPvP", 60);
    Row(PvPLadder)->LastLevelRewardTaken = 1;
    Settle();
    peer->events.clear();
    // Level 2 pays an item, which now has nowhere to go, so the crystals must be held back too.
    inventories->RemoveAccountHolders(account->ID);
    Log::Capture log;
    Claim(PvPLadder);
    Settle();
    EXPECT_EQ(Row(PvPLadder)->LastLevelRewardTaken, 1);
    // The 1 above was written to memory alone; 0 shows that the refused claim stored nothing.
    EXPECT_EQ(StoredRewardTaken(hero->ID, PvPLadder), 0);
    EXPECT_EQ(StoredBalances(hero->ID), "0 0");
    EXPECT_TRUE(Events<TakeAchievementRewardEvent>().empty());
    EXPECT_TRUE(log.ContainsPart("refused"));
}

TEST_F(AchievementsTest, ACategoryListHoldsItsHiddenAchievementsAndTheStatistics) {
    GetAchievementsCommand c;
    c.type = AchievementType::epic;
    c.Execute(connection);
    auto answers = Events<GetAchievementsProgressEvent>();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0]->progress.size(), 1u);
    EXPECT_EQ(answers[0]->progress[0]->achievement->ID, PvPEpic);
    EXPECT_TRUE(answers[0]->progress[0]->achievement->isHidden);
    // This answer carries the whole set of statistics, while a claim's answer holds a single one.
    EXPECT_EQ(answers[0]->stats.size(), statistics->GetHolder(account->ID, hero->ID)->Statistics.size());
}

TEST_F(AchievementsTest, TheRewardCodesCountInTheirStatistics) {
    Set("totalNumberPvP", 60);
    Claim(PvPLadder);
    SettleAll();
    Claim(PvPLadder);
    SettleAll();
    EXPECT_EQ(Statistic(hero->ID, "totalEarnedGold"), 100);
    EXPECT_EQ(Statistic(hero->ID, "totalEarnedGex"), 20);
    EXPECT_EQ(Statistic(hero->ID, "totalEarnedBloodCrystals"), 5);
}

}  // namespace

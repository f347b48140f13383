/*
 * Checks how the database manager keeps story progress, tower ownership, the player log and
 * analytics rows. The fixture adds two chapters to the definitions and loads one character's
 * statistics, because a chapter's answer joins stored rows, definitions and the live statistic.
 * Tests change that statistic or the fake clock, call the manager and compare its answers with the
 * tables.
 */
#include "diagnostics/messages/global_message.h"
#include "economy/statistics.h"
#include "persistence/models/chapters.h"
#include "persistence/models/social.h"
#include "tests/persistence/database_manager_fixture.h"

#include <gtest/gtest.h>

namespace {

class DatabaseStory : public DatabaseManagerFixture {
protected:
    void SetUp() override {
        DatabaseManagerFixture::SetUp();
        if (HasFatalFailure()) return;
        // Chapter 1 needs 3 kills and has two goal levels; chapter 2 needs 5 wins and has none,
        // which covers the empty case.
        AddChapter(1, "kills", 3, {101, 102});
        AddChapter(2, "wins", 5, {});
        // Account 1's character 2 is signed in with its stored statistics.
        Exec("INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) VALUES "
             "('kills', 2, 0), ('wins', 2, 0)");
        ManagersContainer::RegisterManager(std::make_shared<Managers::Statistics>());
        statistics = App::Manager<Managers::Statistics>();
        // Loads the rows inserted above for account 1 and character 2, so they have to exist by
        // now.
        statistics->RequestStatistics(1, 2);
    }
    void Kills(int value) { statistics->SetStatistic(1, 2, "kills", value); }
    void AddChapter(int id, const char* statistic, int amount, std::vector<int> levels) {
        Definitions::MapCharacter chapter;
        chapter.ID = id;
        chapter.GoalStatistic = statistic;
        chapter.GoalStaticticAmount = amount;
        chapter.GoalLevels = std::move(levels);
        document->MapChapter.push_back(chapter);
    }
    // The reference points into answer, which the next call replaces, so finish with one chapter
    // before asking for another. Asking is not a plain read: it can record the chapter as opened.
    const Models::OneChapter& Chapter(int index) {
        answer = db->GetFullChapterAnswer("Ann", 1, 2);
        EXPECT_EQ(answer->smalls.size(), 2u);
        return *answer->smalls.at(static_cast<std::size_t>(index));
    }
    Managers::Statistics* statistics = nullptr;
    std::shared_ptr<Models::ChapterAnswer> answer;
};

TEST_F(DatabaseStory, WonLevelsAreKeptOnceRewardsEachTime) {
    db->AddCompletedLevel("Ann", 101);
    db->AddCompletedLevel("Ann", 101);
    db->AddCompletedLevel("Ann", 102);
    db->AddCompletedLevel("Bob", 101);
    db->TakeReward("Ann", 1);
    db->TakeReward("Ann", 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels WHERE char_name = 'Ann'"), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_chapters"), 2);
    EXPECT_EQ(db->GetUserLevels("Ann").size(), 2u);
    EXPECT_EQ(db->GetUserChapters("Ann").size(), 2u);

    const auto& first = Chapter(0);
    EXPECT_EQ(first.id, 1);
    // A flag, although two rewards were taken; GetChapterRewardTaken below gives the number of
    // rows instead.
    EXPECT_EQ(first.takenReward, 1);
    EXPECT_EQ(first.completedGoals, 2);
    const auto& second = Chapter(1);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(second.takenReward, 0);
    EXPECT_EQ(second.completedGoals, 0);  // no goal levels

    EXPECT_EQ(db->GetChapterRewardTaken("Ann", 1), 2);
    EXPECT_EQ(db->GetUserPassedLevels("Ann", 1), 2);
    EXPECT_EQ(db->GetUserPassedLevels("Ann", 2), 0);
}

TEST_F(DatabaseStory, ChapterOpensOnlyAtTheExactGoalAndThenStaysOpen) {
    Kills(4);  // passed the goal of 3 without ever standing at it
    EXPECT_EQ(Chapter(0).available, 0);
    // Asking while the value equals the goal stores a row in user_takechapter. That row keeps the
    // chapter open at 9 kills, where the comparison alone would fail.
    Kills(3);
    EXPECT_EQ(Chapter(0).available, 1);
    EXPECT_EQ(db->GetUserTakenChapters("Ann").size(), 1u);
    Kills(9);
    EXPECT_EQ(Chapter(0).available, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_takechapter"), 1);
    // The older form opens at or above the goal and records nothing.
    auto old = db->GetFullChapterAnswer_old("Ann", 1, 2);
    ASSERT_EQ(old->smalls.size(), 2u);
    // With 9 kills against a goal of 3 this one is open, while 0 wins against 5 leave the second
    // closed.
    EXPECT_EQ(old->smalls[0]->available, 1);
    EXPECT_EQ(old->smalls[1]->available, 0);
}

TEST_F(DatabaseStory, Towns) {
    WallClock::SetFake(1'700'000'000);
    db->TestAddTowers();
    auto all = db->ListConqueredTownsAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->townName, "bronzeTower1");
    EXPECT_EQ(all[2]->user3_id, 14260);
    // Gives the reward a value other than 0, so the 0 found after the town changes hands shows
    // that conquering resets it.
    db->UpdateConqueredTownReward("silverTower1", 4);
    WallClock::Advance(60);
    // Sets the time of conquest to 22:14:20 and leaves the last attempt at the 22:13:20 of the
    // towers' creation.
    db->UpdateConqueredTown("silverTower1", 1, 2, 3);
    auto silver = db->ListConqueredTowns("silverTower1");
    ASSERT_EQ(silver.size(), 1u);
    EXPECT_EQ(silver[0]->lastReward, 0);
    EXPECT_EQ(silver[0]->user1_id, 1);
    EXPECT_EQ(DatabaseRows::FormatDateTime(silver[0]->time), "2023-11-14 22:14:20");
    EXPECT_EQ(DatabaseRows::FormatDateTime(silver[0]->lastAttempt), "2023-11-14 22:13:20");
    WallClock::Advance(60);
    db->UpdateConqueredAttempt("goldTower2");
    EXPECT_EQ(DatabaseRows::FormatDateTime(db->ListConqueredTowns("goldTower2")[0]->lastAttempt),
              "2023-11-14 22:15:20");
    WallClock::Advance(60);
    // Moves the last attempt of every tower to the present, whatever each one held before.
    db->UpdateAllTowers();
    for (auto& town : db->ListConqueredTownsAll())
        EXPECT_EQ(DatabaseRows::FormatDateTime(town->lastAttempt), "2023-11-14 22:16:20");
    EXPECT_TRUE(db->ListConqueredTowns("nowhere").empty());
}

TEST_F(DatabaseStory, PlayerLogIsWrittenOnTheHeadlessServerOnly) {
    WallClock::SetFake(1'700'000'000, -3600);
    // A graphics device marks a process that is not the headless server, and the call then stores
    // nothing.
    Tools::Platform().graphicsDevice = true;
    db->SavePlayerLog("Ann", "kick");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM lang_playerlog"), 0);
    Tools::Platform().graphicsDevice = false;
    db->SavePlayerLog("Ann", "disconnect");
    auto rows = Rows("SELECT playerName, happens, time FROM lang_playerlog");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Db::ToText(rows[0].At(1)), "disconnect");
    EXPECT_EQ(Db::ToText(rows[0].At(2)), "2023-11-14 21:13:20");  // local time
}

TEST_F(DatabaseStory, AnalyticsRowOfAFreshMessage) {
    // With an offset of one hour, local time would read 23:13:20, so the 22:13:20 below proves
    // that UTC is stored.
    WallClock::SetFake(1'700'000'000, 3600);
    GlobalMessage message;
    message.eventName = "level_success";
    message.accID = "acc'1";
    message.skill12 = "🗡";
    db->SaveAnalytics(message);
    auto rows = Rows("SELECT * FROM analytics_table");
    ASSERT_EQ(rows.size(), 1u);
    auto text = [&](const char* c) { return Db::ToText(*rows[0].Find(c)); };
    EXPECT_EQ(text("event_name"), "level_success");
    EXPECT_EQ(text("event_time"), "2023-11-14 22:13:20");  // UTC
    EXPECT_EQ(text("acc_id"), "acc'1");
    EXPECT_EQ(text("skill_12"), "🗡");
    // Fields the message was not given are stored as -1, so they can be told from a real 0;
    // skill_type below is the exception.
    for (const char* c : {"char_class", "char_id", "char_level", "battle_type", "power", "complete_time"})
        EXPECT_EQ(text(c), "-1") << c;
    EXPECT_EQ(text("skill_type"), "0");
}

}  // namespace

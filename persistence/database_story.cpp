// Story progress, conquered towns.
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/chapters.h"
#include "persistence/models/social.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "economy/statistics.h"

#include <algorithm>

namespace Managers {

namespace {

using S = DatabaseStatement;
// Widens an int to the 64-bit integer a Db::Value is built from, so numbers and text can stand in
// one parameter list.
Db::Value V(int value) { return static_cast<std::int64_t>(value); }

// A linear search that gives false for an empty list. It dereferences each element, so the list
// must hold no null pointers.
bool Contains(const Database::List<Models::UnoVal>& values, int wanted) {
    return std::any_of(values.begin(), values.end(), [&](const auto& v) { return v->val == wanted; });
}

// Counts every match, so a value stored in two rows counts twice.
int CountOf(const Database::List<Models::UnoVal>& values, int wanted) {
    return static_cast<int>(std::count_if(values.begin(), values.end(), [&](const auto& v) { return v->val == wanted; }));
}

}  // namespace

// Counts first and inserts only at zero, so finishing a level again adds no second row. That
// matters because GetFullChapterAnswer counts rows, and a duplicate would raise its
// completedGoals.
void Database::AddCompletedLevel(const std::string& username, int lvl) {
    if (gateway->RequestIntPar(Sql(S::CountUserLevel), {username, V(lvl)}, "c") == 0)
        gateway->RequestUpdate(Sql(S::InsertUserLevel), {username, V(lvl)});
}

// Records that the reward was claimed and pays out nothing itself. It does not look for an earlier
// claim; GetChapterRewardTaken answers that.
void Database::TakeReward(const std::string& username, int chapter_id) {
    gateway->RequestUpdate(Sql(S::InsertUserChapter), {username, V(chapter_id)});
}

// Records the chapter as opened, in a different table from the reward claims of TakeReward.
void Database::TakeChapter(const std::string& username, int chapter_id) {
    gateway->RequestUpdate(Sql(S::InsertTakeChapter), {username, V(chapter_id)});
}

// The three list queries below rename their column to val, which lets levels, rewarded chapters
// and opened chapters share one model.
Database::List<Models::UnoVal> Database::GetUserLevels(const std::string& username) {
    return gateway->RequestList<Models::UnoVal>(Sql(S::UserLevels), {username});
}

Database::List<Models::UnoVal> Database::GetUserChapters(const std::string& username) {
    return gateway->RequestList<Models::UnoVal>(Sql(S::UserChapters), {username});
}

Database::List<Models::UnoVal> Database::GetUserTakenChapters(const std::string& username) {
    return gateway->RequestList<Models::UnoVal>(Sql(S::UserTakenChapters), {username});
}

// Builds one entry per defined chapter. The three lists are read once up front, so the loop
// compares in memory instead of querying for each chapter. This is not a pure read: a chapter that
// reaches its goal is stored as opened on the way.
Database::Ptr<Models::ChapterAnswer> Database::GetFullChapterAnswer(const std::string& username, int acc, int chr) {
    auto answer = std::make_shared<Models::ChapterAnswer>();
    auto rewarded = GetUserChapters(username);
    auto won = GetUserLevels(username);
    auto opened = GetUserTakenChapters(username);
    // Without definitions there are no chapters to list, and the caller gets an empty answer
    // rather than a null pointer.
    auto* document = App::Definitions();
    if (!document) return answer;
    auto* statistics = App::Manager<Statistics>();
    for (const auto& chapter : document->MapChapter) {
        auto one = std::make_shared<Models::OneChapter>();
        one->id = chapter.ID;
        if (Contains(opened, chapter.ID)) {
            one->available = 1;
        } else {
            // Without a statistics manager the value is 0, which opens only chapters whose goal is
            // 0.
            int value = statistics ? statistics->GetStatitic(acc, chr, chapter.GoalStatistic) : 0;
            // Opens only when the statistic stands exactly at the goal.
            if (value == chapter.GoalStaticticAmount) {
                one->available = 1;
                // Storing the opening keeps the chapter available after the statistic moves on.
                // With a goal of 5, a call at 5 writes the row, and a later call at 6 finds it in
                // the opened list and skips the comparison.
                TakeChapter(username, chapter.ID);
            }
        }
        one->takenReward = Contains(rewarded, chapter.ID) ? 1 : 0;
        // Goal levels 3, 4 and 5 against won levels 3, 5 and 9 add 1, 0 and 1, so two goals are
        // complete.
        for (int level : chapter.GoalLevels) one->completedGoals += CountOf(won, level);
        answer->smalls.push_back(one);
    }
    return answer;
}

// Works out availability afresh on each call and stores nothing, so a goal of 5 is met at 5, 6 or
// more. It runs separate reward and level queries inside the loop, up to two per chapter, where
// GetFullChapterAnswer makes three reads in all.
Database::Ptr<Models::ChapterAnswer> Database::GetFullChapterAnswer_old(const std::string& username, int acc,
                                                                       int chr) {
    auto answer = std::make_shared<Models::ChapterAnswer>();
    auto* document = App::Definitions();
    if (!document) return answer;
    auto* statistics = App::Manager<Statistics>();
    for (const auto& chapter : document->MapChapter) {
        auto one = std::make_shared<Models::OneChapter>();
        one->id = chapter.ID;
        int value = statistics ? statistics->GetStatitic(acc, chr, chapter.GoalStatistic) : 0;
        one->available = value >= chapter.GoalStaticticAmount ? 1 : 0;
        // This is the raw row count, not a flag, so it may exceed 1 if a claim was stored twice.
        one->takenReward = GetChapterRewardTaken(username, chapter.ID);
        one->completedGoals = GetUserPassedLevels(username, chapter.ID);
        answer->smalls.push_back(one);
    }
    return answer;
}

int Database::GetChapterRewardTaken(const std::string& username, int chapter_id) {
    return gateway->RequestIntPar(Sql(S::ChapterRewardTaken), {username, V(chapter_id)}, "c");
}

// Walks the won levels and counts those among the chapter's goals, so a level listed twice in the
// goals still counts once.
int Database::GetUserPassedLevels(const std::string& username, int chapter_id) {
    auto* document = App::Definitions();
    const ::Definitions::MapCharacter* chapter = document ? document->MapChapter.Get(chapter_id) : nullptr;
    // An unknown chapter or one without goals returns 0 before the database is asked.
    if (!chapter || chapter->GoalLevels.empty()) return 0;
    int passed = 0;
    for (const auto& won : GetUserLevels(username))
        if (std::find(chapter->GoalLevels.begin(), chapter->GoalLevels.end(), won->val) != chapter->GoalLevels.end())
            ++passed;
    return passed;
}

// ---- towns ----

Database::List<Models::ConqueredRequest> Database::ListConqueredTowns(const std::string& town) {
    return gateway->RequestList<Models::ConqueredRequest>(Sql(S::TownsByName), {town});
}

Database::List<Models::ConqueredRequest> Database::ListConqueredTownsAll() {
    return gateway->RequestList<Models::ConqueredRequest>(Sql(S::TownsAll), {});
}

// Sets the new holders and the time, and the statement puts lastReward back to 0 in the same
// update, so the new holders do not inherit the old reward state. The town comes last because its
// placeholder is in the WHERE clause.
void Database::UpdateConqueredTown(const std::string& town, int char1, int char2, int char3) {
    gateway->RequestUpdate(Sql(S::UpdateTown), {DatabaseRows::UtcNowText(), V(char1), V(char2), V(char3), town});
}

void Database::UpdateConqueredTownReward(const std::string& town, int rew) {
    gateway->RequestUpdate(Sql(S::UpdateTownReward), {V(rew), town});
}

// Changes lastAttempt alone; the holders and their conquest time stay.
void Database::UpdateConqueredAttempt(const std::string& town) {
    gateway->RequestUpdate(Sql(S::UpdateTownAttempt), {DatabaseRows::UtcNowText(), town});
}

// The statement has no WHERE clause, so every town gets the same attempt time.
void Database::UpdateAllTowers() { gateway->RequestUpdate(Sql(S::UpdateAllTowns), {DatabaseRows::UtcNowText()}); }

// Adds three town rows with plain inserts, without looking for rows that already exist.
void Database::TestAddTowers() {
    std::vector<int> holders{14415, 14443, 14260};
    // Configured holders replace the defaults only when there are exactly three, since the loop
    // reads indexes 0 to 2.
    if (const auto* root = AppController::Instance; root && root->Config.TestTownHolders.size() == 3)
        holders = root->Config.TestTownHolders;
    for (const char* town : {"bronzeTower1", "silverTower1", "goldTower2"}) {
        // Taken once per town so that time and lastAttempt start out equal.
        const std::string now = DatabaseRows::UtcNowText();
        std::int64_t id = gateway->RequestInsert(Sql(S::InsertTown),
                                                 {town, now, V(holders[0]), V(holders[1]), V(holders[2]), now});
        Log::Info("{} {}", town, id);
    }
}

}  // namespace Managers

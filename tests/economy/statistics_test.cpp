// The counters of a signed-in character: read, set, incremented with their
// achievement announcements, best-of, stored at once, and the statistics a
// client may read or, through its last dialogue, set.

#include "economy/statistics.h"

#include "core/app.h"
#include "diagnostics/messages/firebase_event.h"
#include "economy/messages/achievements.h"
#include "economy/messages/statistics.h"
#include "platform/log/log.h"
#include "tests/support/progression_fixture.h"

#include <gtest/gtest.h>

namespace {

// Works on one entered character, hero, and looks at each change from three sides: the value the
// manager returns, the row in the database and the events the client receives.
class StatisticsTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        if (HasFatalFailure()) return;
        statistics = App::Manager<Managers::Statistics>();
        hero = Enter("Hero");
    }
    int Increment(const std::string& key, int amount) {
        return statistics->IncrementStatistic(account->ID, hero->ID, key, amount);
    }
    // The announced levels as pairs of icon and level, in the order in which they arrived, so that
    // a test can compare the whole sequence at once.
    std::vector<std::pair<std::string, int>> Levels() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : Events<AchieveLevelEvent>()) out.emplace_back(e->icon, e->lvl);
        return out;
    }
    Managers::Statistics* statistics = nullptr;
    std::shared_ptr<Entites::Character> hero;
};

TEST_F(StatisticsTest, AMissingKeyReadsZeroAndAnIncrementOfItStoresNothingButAnnouncesTheLevels) {
    Log::Capture log;
    EXPECT_EQ(statistics->GetStatitic(account->ID, hero->ID, "neverCounted"), 0);
    EXPECT_TRUE(log.Contains("статистика neverCounted не найдена"));
    // The result is the missing value's 0 plus 6 although nothing is kept. The level is worked out
    // from that sum, which is why ach_4 is still announced without a row. StoredStatistic answers
    // -1 when it finds no row.
    EXPECT_EQ(Increment("neverCounted", 6), 6);
    EXPECT_TRUE(log.Contains("NOT EXIST :  neverCounted"));
    EXPECT_EQ(StoredStatistic(hero->ID, "neverCounted"), -1) << "no row";
    EXPECT_EQ(Levels(), (std::vector<std::pair<std::string, int>>{{"ach_4", 1}}));
}

TEST_F(StatisticsTest, IncrementsAnnounceTheLevelTheyReachOrLeave) {
    struct Case {
        const char* name;
        int start, amount;
        std::vector<std::pair<std::string, int>> sent;
    };
    // One event goes out per achievement whose level changes, with the level it ends on. From 55
    // down to 45 ach_1 falls back to level 1 while ach_2 keeps its own, so only one is sent. From
    // 12 down to 7 ach_1 drops below its first level, which is sent as 0.
    const std::vector<Case> cases = {
        {"crossing two levels of one ladder sends the higher", 0, 60, {{"ach_1", 2}, {"ach_2", 1}}},
        {"crossing none sends none", 11, 5, {}},
        {"exactly at the amount reaches the level", 9, 1, {{"ach_1", 1}}},
        {"two achievements on one key send one each", 29, 21, {{"ach_1", 2}, {"ach_2", 1}}},
        {"a negative amount below a level sends the lower", 55, -10, {{"ach_1", 1}}},
        {"below the first level sends level 0", 12, -5, {{"ach_1", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the start value may announce levels of its own, so it is settled and its events
        // are cleared before the increment that is being tested.
        statistics->SetStatistic(account->ID, hero->ID, "totalNumberPvP", c.start);
        Settle();
        peer->events.clear();
        EXPECT_EQ(Increment("totalNumberPvP", c.amount), c.start + c.amount);
        EXPECT_EQ(Levels(), c.sent);
        EXPECT_EQ(StoredStatistic(hero->ID, "totalNumberPvP"), c.start + c.amount);
    }
}

TEST_F(StatisticsTest, ABestValueIsStoredOnlyWhenGreaterAndOnlyThenChecked) {
    statistics->BestStatictic(account->ID, hero->ID, "maxCombatPower", 40);
    EXPECT_EQ(StoredStatistic(hero->ID, "maxCombatPower"), 40);
    EXPECT_FALSE(Events<SetTotalAchievementsEvent>().empty());
    peer->events.clear();
    // An equal value counts as no improvement, just like a lower one. The missing event shows that
    // the achievements were not even checked.
    for (int same : {40, 39}) {
        statistics->BestStatictic(account->ID, hero->ID, "maxCombatPower", same);
        EXPECT_TRUE(Events<SetTotalAchievementsEvent>().empty()) << same;
        EXPECT_EQ(StoredStatistic(hero->ID, "maxCombatPower"), 40);
    }
}

TEST_F(StatisticsTest, AChangeForACharacterWhoseHolderIsAsideIsDropped) {
    statistics->SetStatistic(account->ID, hero->ID, "totalNumberPvP", 3);
    // With its holder put aside the character is not found by the manager. The increment then
    // returns 0 instead of 8, and none of the three changes reaches the row.
    statistics->StoreHolder(account->ID, hero->ID);
    EXPECT_EQ(Increment("totalNumberPvP", 5), 0);
    statistics->SetStatistic(account->ID, hero->ID, "totalNumberPvP", 9);
    statistics->BestStatictic(account->ID, hero->ID, "totalNumberPvP", 20);
    EXPECT_EQ(StoredStatistic(hero->ID, "totalNumberPvP"), 3);
    statistics->RestoreHolder(account->ID, hero->ID, connection);
    // Still 3: the changes made in between were dropped and not kept for later.
    EXPECT_EQ(statistics->GetStatitic(account->ID, hero->ID, "totalNumberPvP"), 3);
    // Back in the list, it drives the achievements again.
    EXPECT_EQ(achievements->GetHolder(account->ID, hero->ID)->statHolder, statistics->GetHolder(account->ID, hero->ID));
}

// The list is open to outside changes, so a lookup may not rely on anything remembered from an
// earlier one. Each step below changes the list in another way and asks again.
TEST_F(StatisticsTest, HolderLookupsFollowTheListWhoeverChangesIt) {
    auto holder = [&](int character) { return std::make_shared<Models::StatisticsHolder>(account->ID, character); };
    auto& list = statistics->holders;
    ASSERT_NE(statistics->GetHolder(account->ID, hero->ID), nullptr);
    // Added straight to the list, as tools and tests do.
    auto first = holder(901), twin = holder(901);
    list.push_back(first);
    EXPECT_EQ(statistics->GetHolder(account->ID, 901), first);
    list.push_back(twin);
    EXPECT_EQ(statistics->GetHolder(account->ID, 901), first) << "the first in the list wins";
    // Taken out and replaced behind the manager's back.
    std::erase(list, first);
    EXPECT_EQ(statistics->GetHolder(account->ID, 901), twin);
    // Replaces an element in place. The length of the list stays the same, so the length alone
    // would not reveal the change.
    list.back() = holder(902);
    EXPECT_EQ(statistics->GetHolder(account->ID, 901), nullptr);
    EXPECT_EQ(statistics->GetHolder(account->ID, 902), list.back());
    // A second holder for the same character, now in front of the known one. The lookup has to
    // switch to it, because the first in the list wins.
    list.insert(list.begin(), holder(902));
    EXPECT_EQ(statistics->GetHolder(account->ID, 902), list.front());
    EXPECT_EQ(statistics->GetHolder(account->ID + 1, 902), nullptr) << "another account's character";
    statistics->RemoveHolder(account->ID, hero->ID);
    EXPECT_EQ(statistics->GetHolder(account->ID, hero->ID), nullptr);
    // Without a holder a read gives 0 and does not fail.
    EXPECT_EQ(statistics->GetStatitic(account->ID, hero->ID, "G1"), 0);
}

TEST_F(StatisticsTest, WinsTodayAlsoSetsTheWinsRating) {
    // One call writes two places: the statistic itself and the amount of the character's 'wins'
    // rating.
    statistics->SetStatistic(account->ID, hero->ID, "winsToday", 4);
    Settle();
    EXPECT_EQ(Scalar("SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = 'wins'",
                     {std::int64_t{hero->ID}}),
              4);
}

TEST_F(StatisticsTest, AProductionBuildReportsTheFirstAndFifthQuestBeforeTheValueIsSet) {
    for (bool production : {false, true}) {
        SCOPED_TRACE(production);
        root->Config.IsProduction = production;
        for (int value : {1, 2, 5}) {
            peer->events.clear();
            statistics->SetStatistic(account->ID, hero->ID, "totalQuestsComplete", value);
            auto received = Received();
            auto reported = Events<FirebaseEvent>();
            // Only a production build reports, and only for the values 1 and 5; the value 2 stands
            // for those in between.
            if (!production || value == 2) {
                EXPECT_TRUE(reported.empty()) << value;
                continue;
            }
            ASSERT_EQ(reported.size(), 1u) << value;
            EXPECT_EQ(reported[0]->Name, value == 1 ? "total_quests_1" : "total_quests_5");
            EXPECT_EQ(reported[0]->Param, "character");
            EXPECT_EQ(reported[0]->Value, std::to_string(hero->ID));
            // The check that the stored value drives comes after it.
            ASSERT_FALSE(received.empty());
            // The report must be the first event received, ahead of those that the achievement
            // check sends for the new value.
            EXPECT_EQ(received.front(), "FirebaseEvent");
        }
    }
    // Puts back the setting that the loop left on true.
    root->Config.IsProduction = false;
}

TEST_F(StatisticsTest, GetStatisticAnswersThePairsInTheAskedOrder) {
    statistics->SetStatistic(account->ID, hero->ID, "G1", 8);
    statistics->SetStatistic(account->ID, hero->ID, "victories", 3);
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::pair<std::string, int>> answer;
    };
    // There is one answer pair per asked key: a key asked twice is answered twice, an unknown one
    // gives 0, and an empty question still gets its empty answer.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"victories", "G1"}, {{"victories", 3}, {"G1", 8}}},
        {{"G1", "unknown", "G1"}, {{"G1", 8}, {"unknown", 0}, {"G1", 8}}},
    };
    for (const auto& c : cases) {
        peer->events.clear();
        GetStatisticCommand command;
        command.stat = c.keys;
        // Comes back unchanged in the answer, while forTutor, which was not set, stays false.
        command.forUp = true;
        command.Execute(connection);
        auto answers = Events<GetStatForDialEvent>();
        ASSERT_EQ(answers.size(), 1u);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& p : answers[0]->stat) got.emplace_back(p.Item1, p.Item2);
        EXPECT_EQ(got, c.answer);
        EXPECT_TRUE(answers[0]->forUp);
        EXPECT_FALSE(answers[0]->forTutor);
    }
}

TEST_F(StatisticsTest, TheEquippedEnchantLevelsKeepTheirBest) {
    auto holder = Holder();
    // Removes what the character already had, so that the sword alone makes up the equipped total.
    holder->properties.clear();
    auto item = holder->NewItem(CommonSword, 1, 4);
    // The slot is set before the event is raised, because the listeners read the item as it is at
    // that moment.
    item->Slot = RightHand;
    holder->OnChangeItem.Invoke(item);
    EXPECT_EQ(StoredStatistic(hero->ID, "maxTotalCharacterShankLevelEquiped"), 4);
    // With the sword taken off the current total is lower, but the statistic keeps the best value
    // reached and stays at 4.
    item->Slot = 0;
    holder->OnChangeItem.Invoke(item);
    EXPECT_EQ(StoredStatistic(hero->ID, "maxTotalCharacterShankLevelEquiped"), 4);
}

}  // namespace

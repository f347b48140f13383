// The achievements window on its template: the category switch with its
// request, caption and tab marks, rows by entry position that are reused and
// never destroyed, hidden achievements without progress left out, the stable
// order of the rows, one row after a reward, and the server's tab marks.

#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/achievements_elements_sub_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "economy/messages/achievements.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Windows::AchievementsWindowController;
constexpr int First = 600;   // achievements 600..611, one level at 100 each
constexpr int Hidden = 620;  // hidden, one level at 100

// Adds its own achievements to the definitions and keeps the window closed. A test normally opens
// it by delivering an answer through Fill(), then compares the rows in display order.
class AchievementsWindowTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        // The definitions are edited in place, so the base SetUp() must have registered them
        // first.
        auto& d = *App::Definitions();
        // Adds an achievement with its single level. The two are linked by the ID, and Parameter
        // names the statistic that counts towards it, for example "stat600".
        auto add = [&](int id, bool hidden) {
            Definitions::Achievement a;
            a.ID = id;
            a.isHidden = hidden;
            a.Parameter = "stat" + std::to_string(id);
            d.Achievements.push_back(a);
            Definitions::AchievementLevel l;
            l.Achievement = id;
            l.Level = 1;
            l.StatAmount = 100;
            l.Reward1 = WidgetData::Sword;
            l.Amount1 = 1;
            d.AchievementLevels.push_back(l);
        };
        for (int id = First; id < First + 12; ++id) add(id, false);
        add(Hidden, true);
        window = gui->AchievementsWindow.get();
        ASSERT_NE(window->View.Get(), nullptr);
    }
    // Entries with their statistics' values; a value below 0 sends no statistic.
    void Fill(const std::vector<std::pair<int, int>>& entries) {
        GetAchievementsProgressEvent answer;
        for (auto [id, value] : entries) {
            // A new entry for each pair; its achievement stays null when the ID isn't in the
            // definitions.
            auto entry = std::make_shared<Models::AchievementProgress>();
            // The entry gets its own copy of the definition, so changing an entry can't alter the
            // registered data.
            for (const auto& a : App::Definitions()->Achievements)
                if (a.ID == id) entry->achievement = std::make_shared<Definitions::Achievement>(a);
            answer.progress.push_back(entry);
            // The entry has already been added at this point, so a negative value leaves it in the
            // answer without any statistic, which differs from sending 0.
            if (value < 0) continue;
            auto statistic = std::make_shared<Models::CharacterStatistic>();
            statistic->Statitic = std::make_shared<Definitions::Statistic>();
            // This key has to equal the achievement's Parameter, since entries and statistics
            // travel in separate lists and either may be shorter.
            statistic->Statitic->Key = "stat" + std::to_string(id);
            statistic->Value = value;
            answer.stats.push_back(statistic);
        }
        answer.Execute();
        ClientFrames(1);
    }
    // The achievements the active rows show, in display (sibling) order.
    std::vector<int> Shown() const {
        std::vector<int> out;
        Scene::Node* content = window->View->contentContainer->content->GetNode();
        // Rows are put in order by their place among the siblings, so walking the children gives
        // what the player sees from top to bottom. Inactive rows are left over from longer lists
        // and are skipped.
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            Scene::Node* row = content->Child(i);
            auto* view = row->GetComponent<Widgets::AchievementsElementsSubWidgetView>();
            if (row->ActiveSelf() && view) out.push_back(view->achi);
        }
        return out;
    }
    // Counts inactive rows too, unlike Shown(); comparing the two shows whether rows are reused.
    std::size_t Rows() const { return window->View->contentContainer->content->GetNode()->ChildCount(); }
    Scene::Node* Part(const char* path) const { return window->ViewNode()->Find(path); }

    AchievementsWindowController* window = nullptr;
};

TEST_F(AchievementsWindowTest, HiddenAchievementsWithoutProgressGetNoRowAndPositionsFollowTheEntries) {
    // Progress 10, 50 and 30 of 100: the most advanced first.
    Fill({{First, 10}, {First + 1, 50}, {First + 2, 30}});
    EXPECT_TRUE(window->IsShown()) << "the answer shows the window";
    EXPECT_TRUE(gui->FaderWidget->IsShown());
    // Sorted by progress, 50, 30, 10, and not by the order of the entries.
    EXPECT_EQ(Shown(), (std::vector<int>{First + 1, First + 2, First}));
    ASSERT_EQ(Rows(), 3u);

    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> entries;
        std::vector<int> shown;
        std::size_t rows;
    };
    // The window already has three rows when these cases start, so the count stays 3 even where
    // only one or two are shown. A hidden achievement needs progress above 0, so a missing
    // statistic leaves it out. An ordinary one with a missing statistic keeps its row and sorts
    // last.
    const Case cases[] = {
        {"hidden at 0, second of three", {{First, 10}, {Hidden, 0}, {First + 2, 30}}, {First + 2, First}, 3},
        {"hidden at 1", {{First, 10}, {Hidden, 1}, {First + 2, 30}}, {First + 2, First, Hidden}, 3},
        {"hidden without its statistic", {{First, 10}, {Hidden, -1}}, {First}, 3},
        {"a missing statistic counts as 0", {{First, 10}, {First + 3, -1}}, {First, First + 3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.entries);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Rows(), c.rows) << "rows are reused, never destroyed";
    }
}

TEST_F(AchievementsWindowTest, AnEmptyWindowGivesAHiddenEntryNoRow) {
    Fill({{First, 10}, {Hidden, 0}, {First + 2, 30}});
    EXPECT_EQ(Shown(), (std::vector<int>{First + 2, First}));
    // Starting from an empty window, the skipped entry must not create a row at all: three
    // entries, two rows. The test above can't show this, because its rows exist beforehand.
    EXPECT_EQ(window->grantedAchievements.size(), 2u);
}

TEST_F(AchievementsWindowTest, TenRowsThenFourThenTenAgainReuseTheSameRows) {
    std::vector<std::pair<int, int>> ten, four;
    // All values are equal, so nothing but the order of the entries can decide the order of the
    // rows.
    for (int i = 0; i < 10; ++i) ten.push_back({First + i, 10});
    for (int i = 0; i < 4; ++i) four.push_back({First + i, 10});
    Fill(ten);
    // Equal progress keeps the server's order.
    std::vector<int> inOrder;
    for (int i = 0; i < 10; ++i) inOrder.push_back(First + i);
    EXPECT_EQ(Shown(), inOrder);
    // Remembers the row controllers by address. Equal sets after the third fill mean that the same
    // objects were used again; a matching row count alone wouldn't show that.
    const std::set<Widgets::AchievementsElementsSubWidgetController*> made = [&] {
        std::set<Widgets::AchievementsElementsSubWidgetController*> s;
        for (auto& row : window->grantedAchievements) s.insert(row.get());
        return s;
    }();
    Fill(four);
    EXPECT_EQ(Shown().size(), 4u);
    // Four rows are active and the other six wait, inactive, for the next long list.
    EXPECT_EQ(Rows(), 10u);
    Fill(ten);
    EXPECT_EQ(Shown(), inOrder);
    std::set<Widgets::AchievementsElementsSubWidgetController*> again;
    for (auto& row : window->grantedAchievements) again.insert(row.get());
    EXPECT_EQ(again, made);
}

TEST_F(AchievementsWindowTest, OneRowAfterARewardIsFilledAgainAndReordered) {
    Fill({{First, 10}, {First + 1, 50}});
    UI::Driver::Logs logs;
    TakeAchievementRewardEvent reward;
    auto entry = std::make_shared<Models::AchievementProgress>();
    entry->achievement = std::make_shared<Definitions::Achievement>(*App::Definitions()->Achievements.Find(
        [](const Definitions::Achievement& a) { return a.ID == First; }));
    auto statistic = std::make_shared<Models::CharacterStatistic>();
    // This statistic has a value but no Statitic, so there is no key to match. The handler has to
    // take it as belonging to the entry that came with it.
    statistic->Value = 90;
    reward.progress = {entry};
    reward.stats = {statistic};
    reward.Execute();
    EXPECT_TRUE(logs.Contains("Single come: " + std::to_string(First)));
    // 90 of 100 now beats 50, so the row moves to the front. The other row wasn't part of the
    // event and keeps its content.
    EXPECT_EQ(Shown(), (std::vector<int>{First, First + 1}));

    // An empty statistics list (the development reset's answer) changes nothing.
    reward.stats.clear();
    // Points the entry at the other achievement, so that a refill despite the empty list would
    // show up as a changed row. Only the event's own copy is altered.
    reward.progress[0]->achievement->ID = First + 1;
    reward.Execute();
    EXPECT_EQ(Shown(), (std::vector<int>{First, First + 1}));
}

TEST_F(AchievementsWindowTest, TabsAskForTheirCategoryAndTheLobbyButtonReopensTheLastOne) {
    ClientFrames(1);
    auto marked = [&] {
        std::vector<bool> out;
        for (const char* tab : {"Tabs/Battle/isActive", "Tabs/Peaceful/isActive", "Tabs/Epic/isActive"})
            out.push_back(Part(tab)->ActiveSelf());
        return out;
    };
    // Battle is the marked tab before any category has been chosen.
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false}));
    Scene::Node* button = gui->AchievementsWidget->View->AchievementsButton->GetNode();
    gui->AchievementsWidget->Show();
    ClientFrames(1);
    {
        UI::Driver::Commands sent;
        // The lobby button asks for category 0 on its first use and sends the pickup request along
        // with it. The caption changes with the tap, before any answer has arrived.
        ASSERT_TRUE(Tap(button));
        EXPECT_EQ(sent.Fields("GetAchievementsCommand"), R"({"type":0})");
        EXPECT_TRUE(sent.Contains("GetAchievementsPickupCommand"));
        EXPECT_EQ(Part("Caption")->GetComponent<UI::Text>()->text, "hard_achievements_header_134");
    }
    // The answer is what shows the window, and the tabs can be tapped only after that.
    Fill({{First, 10}});
    struct Case {
        const char* tab;
        const char* fields;
        const char* caption;
        std::vector<bool> marks;
    };
    // The request type follows the tab order: Battle 0, Peaceful 1, Epic 2. The caption and the
    // marks must change with the tap alone, since no answer is delivered inside the loop.
    for (const Case& c : {Case{"Tabs/Peaceful", R"({"type":1})", "hard_achievements_header_135", {false, true, false}},
                         Case{"Tabs/Epic", R"({"type":2})", "hard_achievements_header_136", {false, false, true}}}) {
        SCOPED_TRACE(c.tab);
        UI::Driver::Commands sent;
        UI::Driver::Logs logs;
        ASSERT_TRUE(Tap(Part(c.tab)));
        EXPECT_EQ(sent.Fields("GetAchievementsCommand"), c.fields);
        EXPECT_EQ(Part("Caption")->GetComponent<UI::Text>()->text, c.caption);
        EXPECT_EQ(marked(), c.marks);
        // The log lists the state of the tabs; Battle reads False for both taps, as neither
        // selects it.
        EXPECT_TRUE(logs.Contains("Battle:    False;    "));
    }
    // Stays alive to the end of the test, so it covers both the reset and the reopening.
    UI::Driver::Commands sent;
    // The development reset names the category shown.
    ASSERT_TRUE(Tap(Part("DebugSetNull")));
    // Type 2, because Epic was the last tab tapped.
    EXPECT_EQ(sent.Fields("AchievementsDebugResetCommand"), R"({"type":2})");

    // Closing must not reset the category, or the lobby button would ask for type 0 again.
    window->Close();
    ASSERT_TRUE(Tap(button));
    EXPECT_EQ(sent.Fields("GetAchievementsCommand"), R"({"type":2})") << "the category viewed last";
}

TEST_F(AchievementsWindowTest, TheServersMarksAndTotalReachTheTabsAndTheCounter) {
    ClientFrames(1);
    auto marks = [&] {
        std::vector<bool> out;
        for (const char* tab : {"Tabs/Battle", "Tabs/Peaceful", "Tabs/Epic"})
            out.push_back(Part(tab)->Find("New")->ActiveSelf() && Part(tab)->Find("isActiveNew")->ActiveSelf());
        return out;
    };
    ToggleNewAchievementsIndicator only;
    // The flags run against the tab order: IsNewOne belongs to the third tab and IsNewThird to the
    // first.
    only.IsNewOne = true;
    only.Execute();
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true})) << "IsNewOne marks the epic tab";
    ToggleNewAchievementsIndicator battle;
    battle.IsNewThird = true;
    battle.Execute();
    // The second event switches the epic mark off without naming it, so an event sets all the
    // marks afresh and doesn't add to the earlier ones.
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));

    SetTotalAchievementsEvent total;
    total.Total = 17;
    total.Execute();
    // The total is written while the window is still closed; it is shown only below.
    EXPECT_EQ(Part("TotalAchievements")->GetComponent<UI::Text>()->text, "17");

    // The hint button can't be tapped in a closed window, so the window is shown and given a frame
    // first.
    window->Show();
    ClientFrames(1);
    ASSERT_TRUE(Tap(Part("Hint")));
    EXPECT_TRUE(gui->HintWidget->IsShown());
}

TEST_F(AchievementsWindowTest, ADelayedFillAndUnlockWaitForThePressTimer) {
    Fill({{First, 10}});
    auto* view = window->View.Get();
    // Starts the press timer that both calls below wait for, so it has to come before them.
    view->ResetTimer();
    auto entry = std::make_shared<Models::AchievementProgress>();
    entry->achievement = std::make_shared<Definitions::Achievement>(*App::Definitions()->Achievements.Find(
        [](const Definitions::Achievement& a) { return a.ID == First + 1; }));
    // Hands over the new list without showing it yet. The statistics are empty, so the entry
    // counts as having no progress but still gets a row.
    view->SetDelayedContent({entry}, {});
    auto* hint = view->Hint.Get();
    // Locked by hand here; UnlockAfter() has to leave it locked until the timer runs out.
    hint->interactable = false;
    view->UnlockAfter(hint);
    Seconds(0.5);
    // After 0.5 s the old row is still there and the button still locked.
    EXPECT_EQ(Shown(), (std::vector<int>{First}));
    EXPECT_FALSE(hint->interactable);
    // At 1.2 s in total both have happened, so the wait lies between 0.5 and 1.2 s. The delayed
    // list replaces the old one instead of adding to it.
    Seconds(0.7);
    EXPECT_EQ(Shown(), (std::vector<int>{First + 1}));
    EXPECT_TRUE(hint->interactable);
}

TEST_F(AchievementsWindowTest, TheBackdropStaysUnderTheWindowAndGoesWithIt) {
    Fill({{First, 10}});
    ASSERT_TRUE(window->IsShown());
    // Closing the backdrop directly has no lasting effect while the window needs it. Two frames
    // are run so that a late close would be noticed.
    gui->FaderWidget->Close();
    ClientFrames(2);
    EXPECT_TRUE(gui->FaderWidget->IsShown()) << "held while the window is open";
    // Closing the window itself is what releases the backdrop, with no separate call to the fader.
    ASSERT_TRUE(Tap(Part("ButtonClose")));
    ClientFrames(2);
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(gui->FaderWidget->IsShown());
}

}  // namespace

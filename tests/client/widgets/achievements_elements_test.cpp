/*
 * Fills one achievement row with chosen counts and checks the state it lands in: reward to claim,
 * in progress or finished. SetUp adds four achievements with their levels to the loaded
 * definitions, creates the row from its template and attaches a log sink. Fill then passes a
 * definition, the number of levels taken and a statistic to SetContents. The outcome is read from
 * progressValue, the view's parts, the two reward cells and the written log line. The later tests
 * cover hidden rows, targets of zero, the progress bar and the buttons.
 */
#include "client/widgets/achievements_elements_sub_widget_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/models/character_statistic.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Keeps log lines in memory for searching. Write and Has take the same lock, so a line logged from
// another thread cannot change the vector while it is being walked.
class Lines : public Log::Sink {
public:
    void Write(Log::Level, std::string_view line) override {
        std::lock_guard lock(mutex);
        // The string_view is copied into a string, since the text behind it need not outlive the
        // call.
        all.emplace_back(line);
    }
    bool Has(const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& line : all)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> all;
};

constexpr int Stepped = 500;  // levels 1..3 at 10, 100 and 1000
constexpr int Single = 501;   // one level at 50
constexpr int Hidden = 502;   // hidden, one level at 5
constexpr int Zero = 503;     // levels whose first target is 0

class AchievementRowTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        auto& d = *App::Definitions();
        auto achievement = [&](int id, bool hidden) {
            Definitions::Achievement a;
            a.ID = id;
            a.Icon = "icon_sword";
            a.isHidden = hidden;
            d.Achievements.push_back(a);
        };
        auto level = [&](int achievementId, int number, int target) {
            Definitions::AchievementLevel l;
            l.Achievement = achievementId;
            l.Level = number;
            l.StatAmount = target;
            l.Reward1 = WidgetData::Sword;
            // The amounts carry the level number, so a cell shows whose rewards it holds: level 2
            // gives 2 of the first reward and 20 of the second.
            l.Amount1 = number;
            l.Reward2 = WidgetData::Chest;
            l.Amount2 = 10 * number;
            d.AchievementLevels.push_back(l);
        };
        achievement(Stepped, false);
        level(Stepped, 3, 1000);  // out of order: the row orders by level
        level(Stepped, 1, 10);
        level(Stepped, 2, 100);
        achievement(Single, false);
        level(Single, 1, 50);
        achievement(Hidden, true);
        level(Hidden, 1, 5);
        achievement(Zero, false);
        level(Zero, 1, 0);
        level(Zero, 2, 0);
        parent = CanvasController::Instance->SystemContainer.Get();
        row = Managers::GUI::Create<Widgets::AchievementsElementsSubWidgetController>(
            "Subwidget/AchievementWindowElement", parent, false);
        ASSERT_TRUE(row && row->View);
        row->Show();
        ClientFrames(1);
        // Attached after the row is created and shown, so lines from its creation are not
        // collected.
        lines = std::make_shared<Lines>();
        Log::AddSink(lines);
    }
    void TearDown() override {
        // Taken out before the base tears down, so nothing logged during that phase reaches this
        // sink.
        Log::RemoveSink(lines);
        WidgetShellTest::TearDown();
    }
    // taken is the number of levels already collected and value the statistic reached so far; same
    // is passed on as the mark of a refill of the same row.
    void Fill(int id, int taken, int value, bool same = false, const std::string& description = "{target}") {
        Models::CharacterStatistic statistic;
        statistic.Value = value;
        const Definitions::Achievement* achievement = nullptr;
        // There is no break, so the last match wins. That is the entry pushed in SetUp, even if
        // the id was in the definitions before. The pointer goes into the vector, which must not
        // grow before SetContents has used it.
        for (const auto& a : App::Definitions()->Achievements)
            if (a.ID == id) achievement = &a;
        ASSERT_TRUE(achievement);
        row->SetContents(*achievement, "Caption", "unused", description, taken, statistic,
                         same);
    }
    // A null node counts as not shown, so a part missing from the template fails a check instead
    // of crashing it.
    static bool Shown(Scene::Node* node) { return node && node->ActiveSelf(); }
    template <class T>
    static bool Shown(const Scene::Ref<T>& ref) {
        // A Ref to a node is tested itself, while a Ref to a component is tested through the node
        // it sits on.
        if constexpr (std::is_same_v<T, Scene::Node>) {
            return Shown(ref.Get());
        } else {
            return ref && Shown(ref->GetNode());
        }
    }
    // "missing" tells an unbound text from one that is bound and empty.
    std::string Text(const Scene::Ref<UI::Text>& text) const { return text ? text->text : "missing"; }

    Scene::Node* parent = nullptr;
    std::shared_ptr<Widgets::AchievementsElementsSubWidgetController> row;
    std::shared_ptr<Lines> lines;
};

enum class State { Reward, InProgress, Finished };

TEST_F(AchievementRowTest, EachBranchSetsItsStateSortKeyAndLogLine) {
    struct Case {
        int id, taken, value;
        State state;
        // In progress, the key is the share of the next target: 5 / 10 = 0.5, 150 / 1000 = 0.15,
        // 20 / 50 = 0.4. With a reward waiting it is that reward's level, 1 or 2. When finished it
        // is the number taken less 1000: 3 gives -997 and 1 gives -999. Finished rows therefore
        // lie far below the rest.
        float key;
        int rewardLevel;  // whose rewards the cells show
        const char* line;
        // In the Stepped rows still being collected, {target} and {STATAMOUNT} both become the
        // target of the next level to collect. {value} becomes the highest target reached, 100 for
        // a count of 150, or the first target when none is reached, 10 for a count of 5.
        const char* description;
    };
    const Case cases[] = {
        {Stepped, 0, 5, State::InProgress, 0.5f, 1, "<color=red>последний достигнутый уровень</color> Level:0 stat: 5",
         "10/10/10"},
        {Stepped, 0, 150, State::Reward, 1, 1,
         "<color=red>последняя доступная награда НЕ получена </color> след.нагр.1 Level:0 stat: 150", "10/10/100"},
        {Stepped, 1, 150, State::Reward, 2, 2,
         "<color=red>последняя доступная награда НЕ получена </color> след.нагр.2 Level:1 stat: 150", "100/100/100"},
        {Stepped, 2, 150, State::InProgress, 0.15f, 1,
         "<color=red>достигнутые собраны, в прогрессе </color> Level:2 stat: 150", "1000/1000/100"},
        {Stepped, 3, 2000, State::Finished, -997, 3, "<color=red> полученны все награды </color>3 stat: 1000",
         "2000"},
        {Single, 0, 60, State::Reward, 1, 1, "<color=red>достижение одно и оно доступно</color> Level:0 stat: 60", "50"},
        {Single, 1, 60, State::Finished, -999, 1, "<color=red>награда получена</color>", "50"},
        {Single, 0, 20, State::InProgress, 0.4f, 1,
         "<color=red>достижение одно, и оно не достигнуто</color> Level:0 stat: 20", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        // Without this, a line left by an earlier case could satisfy the search.
        lines->all.clear();
        Fill(c.id, c.taken, c.value, false,
             c.id == Stepped && c.taken < 3 ? "{target}/{STATAMOUNT}/{value}" : "{target}{value}");
        auto* view = row->View.Get();
        EXPECT_TRUE(lines->Has(c.line));
        EXPECT_FLOAT_EQ(row->progressValue, c.key);
        EXPECT_EQ(row->AchievementID, c.id);
        EXPECT_EQ(view->achi, c.id);
        EXPECT_EQ(Text(view->textCaption1), "Caption");
        // The number of levels taken is left blank at zero, and its image is hidden along with it.
        EXPECT_EQ(Text(view->textCaption2), c.taken > 0 ? std::to_string(c.taken) : "");
        EXPECT_EQ(Shown(view->progressImage), c.taken > 0);
        if (c.id == Stepped && c.taken < 3) {
            EXPECT_EQ(Text(view->textDesctiption), c.description);
        }
        // The button, the bar and the ready mark exclude one another: a state shows one of them
        // and hides the other two.
        EXPECT_EQ(Shown(view->button), c.state == State::Reward);
        EXPECT_EQ(Shown(view->progress), c.state == State::InProgress);
        EXPECT_EQ(Shown(view->ready), c.state == State::Finished);
        const Scene::Color back = view->BackGround->color;
        EXPECT_FLOAT_EQ(back.r, c.state == State::Reward ? 0.26f : 0.207f);
        ASSERT_TRUE(row->elementA && row->elementB);
        EXPECT_EQ(row->elementA->Model->Item, WidgetData::Sword);
        EXPECT_EQ(row->elementA->Model->Amount, c.rewardLevel);
        EXPECT_EQ(row->elementB->Model->Item, WidgetData::Chest);
        EXPECT_EQ(row->elementB->Model->Amount, 10 * c.rewardLevel);
    }
    // All collected: the last step's size on both sides of the slash.
    Fill(Stepped, 3, 2000);
    EXPECT_EQ(Text(row->View->readyStats), "900<color=#ADB3C8>/900</color>");
}

TEST_F(AchievementRowTest, AHiddenAchievementShowsOnlyOnceCountedAndATargetOfZeroCountsComplete) {
    Fill(Hidden, 0, 0);
    EXPECT_FALSE(row->View->GetNode()->ActiveSelf());
    // Switched on by hand, so the next check proves that a count of 1 leaves the row visible, not
    // that filling it turns the node on.
    row->View->GetNode()->SetActive(true);
    Fill(Hidden, 0, 1);
    EXPECT_TRUE(row->View->GetNode()->ActiveSelf());
    // One of the five needed, 1 / 5.
    EXPECT_FLOAT_EQ(row->progressValue, 0.2f);

    // Nothing reached of targets 0 (a negative count): complete, never NaN.
    Fill(Zero, 0, -4);
    EXPECT_FALSE(std::isnan(row->progressValue));
    EXPECT_FLOAT_EQ(row->progressValue, 1.0f);
    auto* bar = row->View->progress.Get();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->status->text, "-4/0");
    EXPECT_TRUE(Shown(bar->progressBar));
    // The bar's edge is derived from the same ratio and would carry a NaN into the layout.
    EXPECT_FALSE(std::isnan(bar->progressBar->OffsetMax().x));
}

TEST_F(AchievementRowTest, TheBarFillsFromATenthOfItsTarget) {
    auto* bar = row->View->progress.Get();
    ASSERT_TRUE(bar);
    struct Case {
        float value;
        bool filled;
        const char* status;
    };
    for (const auto& c : {Case{9, false, "9/100"}, Case{10, true, "10/100"}, Case{100, true, "100/100"}}) {
        SCOPED_TRACE(c.status);
        bar->SetPosition(0, 100, c.value);
        EXPECT_EQ(bar->status->text, c.status);
        EXPECT_FLOAT_EQ(bar->realScale, 400);
        ASSERT_TRUE(bar->progressBar);
        EXPECT_EQ(Shown(bar->progressBar), c.filled);
        if (c.filled) {
            // The full bar is 400 wide, so 10 of 100 gives 40 and 100 of 100 gives 400. At 9 the
            // fill is hidden and its width is not checked.
            EXPECT_FLOAT_EQ(bar->progressBar->rect().width, c.value / 100 * 400);
        }
    }
}

TEST_F(AchievementRowTest, TheRewardButtonClaimsUnlessTheRowIsTheSame) {
    // The category chosen in the window travels with the claim: epic is expected as type 2 in the
    // command.
    gui->AchievementsWindow->currentCategory = AchievementType::epic;
    // No level taken and a count of 150 put the row in the reward state, the one that shows the
    // button.
    Fill(Stepped, 0, 150);
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(row->View->button->GetNode()));
        EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"TakeRewardCommand", "GetAchievementsPickupCommand"}));
        EXPECT_NE(sent.Fields("TakeRewardCommand").find("\"achievementID\":500,\"type\":2"), std::string::npos)
            << sent.Fields("TakeRewardCommand");
    }
    // A refill of the same row keeps the button as it was, listeners included.
    row->View->button->GetNode()->SetActive(false);
    Fill(Stepped, 0, 150, true);
    EXPECT_FALSE(Shown(row->View->button));
    EXPECT_FLOAT_EQ(row->progressValue, 1);
    // A reward cell opens the item card with that reward.
    ASSERT_TRUE(Tap(row->View->RightRewardButton->GetNode()));
    auto& cell = *gui->PropertyWindow->property;
    EXPECT_EQ(cell.Model->Item.Value(), WidgetData::Chest);
    // The waiting reward is that of level 1, so the second cell holds 10 * 1.
    EXPECT_EQ(cell.Model->Amount.Value(), 10);
}

}  // namespace

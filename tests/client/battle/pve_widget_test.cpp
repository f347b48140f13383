// The PvE level widget on the sample templates and game data: the timer
// routine and bar (ratio, markers, text, pause, fly-out), the goal line,
// the effect rows with their descriptions, and the staff's skip.

#include "client/battle/pve_widget.h"
#include "client/shell/dict_correction.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"
#include "tests/support/battle_hud.h"

#include <gtest/gtest.h>

namespace {

using Sys::Decimal;
using Widgets::PveWidgetController;
using Widgets::PveWidgetProgressView;

// The text must be a valid decimal, because the parse result is dereferenced without a check.
// Going through text keeps values such as 0.1667 exact, which a float literal would not.
Decimal D(const char* text) { return *Decimal::Parse(text); }

class PveWidgetTest : public BattleHudFixture {
protected:
    void SetUp() override {
        BattleHudFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would use a gui that may not have been built.
        if (HasFatalFailure()) return;
        pve = gui->PveWidget.get();
        pve->Show();
        pve->Clear();
        ASSERT_TRUE(pve->View && pve->View->Progress);
        bar = pve->View->Progress.Get();
        Step();
    }
    // The bar running with these values (seconds), shown.
    void Bar(const char* start, const char* good, const char* current) {
        // Total, Excellent and Good share one end, so a test describes the bar with a single span.
        // The ratio is the share of that span still left: from 0 to 10000 at 8000 it is 0.2.
        bar->GetNode()->SetActive(true);
        bar->Total = bar->Excellent = D(good);
        bar->Good = D(good);
        bar->StartTime = D(start);
        bar->Current = D(current);
        // Two thresholds serve three markers: the last marker changes below 0.375, the middle one
        // below 0.1667, and the first only when nothing is left.
        bar->checkpoints = {D("0.1667"), D("0.375")};
    }
    // The look each reward marker shows (its active child), 0 to 2.
    std::vector<int> Looks() const {
        // Gives one child index per marker, in marker order: 0 while the reward is in reach, 1
        // once it is lost, 2 while paused. A marker with no active child gives -1, which no
        // expected list contains.
        std::vector<int> looks;
        for (const auto& marker : bar->rewards) {
            int look = -1;
            for (std::size_t c = 0; c < marker->ChildCount(); ++c)
                if (marker->Child(c)->ActiveSelf()) look = static_cast<int>(c);
            looks.push_back(look);
        }
        return looks;
    }
    // Rows no longer needed are hidden but stay in the vector, so only active ones count here. The
    // result can be shorter than the vector itself.
    std::vector<int> RowIds(const std::vector<std::shared_ptr<PveWidgetController::EffectWidget>>& rows) const {
        std::vector<int> ids;
        for (const auto& row : rows)
            if (row->root && row->root->ActiveSelf()) ids.push_back(row->ID);
        return ids;
    }

    // Both are borrowed: the gui owns the widget and its view holds the bar. SetUp fetches them
    // anew for each test.
    PveWidgetController* pve = nullptr;
    PveWidgetProgressView* bar = nullptr;
};

}  // namespace

TEST_F(PveWidgetTest, TheTimerRoutineFillsTheBarAfterItsDelayAndShowsItOnlyForALimitedLevel) {
    const auto& data = *App::Definitions();
    struct Case {
        int level;
        bool shown;
    };
    // The limited level comes last, because the counting and pause checks after the loop need the
    // bar it leaves shown and running.
    for (const Case& c : std::vector<Case>{{1, false}, {5, true}}) {
        SCOPED_TRACE(c.level);
        pve->Clear();
        // Zeroed so that the check before the delay ends can tell that the routine has not written
        // yet; a value left by the earlier pass could hide an early write.
        bar->Good = Decimal();
        Log::Capture log;
        AppController::Run(pve->SetTimer(data.MapLevels.Get(c.level), D("1060"), D("1080"), D("1100"), D("1000"),
                                         D("1000.5")));
        // 7.9 s and then 0.2 s more bracket a delay of 8 s: nothing may happen at 7.9, and
        // everything must be done by 8.1.
        Run(7.9f);
        EXPECT_FALSE(bar->GetNode()->ActiveSelf());
        EXPECT_TRUE(bar->Good.IsZero());
        Run(0.2f);
        EXPECT_EQ(bar->GetNode()->ActiveSelf(), c.shown);
        // The delay is added to the three ends and to the current time, but not to the start: 1100
        // becomes 1108, 1060 becomes 1068, 1080 becomes 1088 and 1000.5 becomes 1008.5, while 1000
        // stays.
        EXPECT_EQ(bar->Good.ToString(), "1108");
        EXPECT_EQ(bar->Total.ToString(), "1068");
        EXPECT_EQ(bar->Perfect.ToString(), "1088");
        EXPECT_EQ(bar->StartTime.ToString(), "1000");
        EXPECT_TRUE(log.ContainsPart(fmt::format("DEBUG TIMER {} - 1068 - 1108 - 1008.5", c.shown ? "True" : "False")));
    }
    // The bar counts on by the frame time while it runs, and not when paused.
    const double before = bar->Current.ToDouble();
    Run(1.0f);
    EXPECT_NEAR(bar->Current.ToDouble() - before, 1.0, 0.05);
    pve->Pause();
    Run(1.0f);
    // Still measured from the value before the first second, so a difference of 1.0 means the
    // paused second added nothing.
    EXPECT_NEAR(bar->Current.ToDouble() - before, 1.0, 0.05);
}

TEST_F(PveWidgetTest, TheMarkersFollowTheRatioAndThePauseShowsItsOwnLook) {
    struct Case {
        const char* current;  // of a span from 0 to 10000
        bool paused;
        std::vector<int> looks;
    };
    // At 9000 the ratio is 0.1, below both checkpoints, so two markers change; at 10000 it is 0
    // and the first one follows. Pausing overrides all three whatever the ratio.
    const std::vector<Case> cases{
        {"5000", false, {0, 0, 0}},    {"8000", false, {0, 0, 1}},  // ratio 0.2: below 0.375 only
        {"8333", false, {0, 0, 1}},    // exactly 0.1667: still in time
        {"9000", false, {0, 1, 1}},    {"10000", false, {1, 1, 1}},
        {"8000", true, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Bar("0", "10000", c.current);
        bar->Total = Decimal();  // holds Current still
        c.paused ? pve->Pause() : pve->Resume();
        Step();
        EXPECT_EQ(Looks(), c.looks);
        EXPECT_EQ(bar->timero->GetNode()->ActiveSelf(), !c.paused);
        EXPECT_EQ(bar->pauso->ActiveSelf(), c.paused);
        EXPECT_EQ(bar->fillPaused->GetNode()->ActiveSelf(), c.paused);
        EXPECT_FLOAT_EQ(bar->fillActive->fillAmount, static_cast<float>(bar->Ratio()));
    }
    // A zero span counts as ratio 0 (as before the routine filled the bar).
    pve->Resume();
    Bar("0", "0", "0");
    Step();
    EXPECT_EQ(bar->Ratio(), 0);
    EXPECT_EQ(bar->fillActive->fillAmount, 0);
}

TEST_F(PveWidgetTest, TheTimeRunningOutFliesTheBarUpOnceUntilTheNextClear) {
    const float home = pve->View->progressAncor.y;
    // With 0.9 s left the text already reads 00:00. The 1.5 s run below then carries the time past
    // the end at 100, which sends the bar up.
    Bar("0", "100", "99.1");
    Step();
    EXPECT_EQ(bar->timero->text, "00:00");
    Run(1.5f);
    const float flown = bar->GetNode()->LocalPosition().y - home;
    EXPECT_NEAR(flown, bar->spdUp, 0.7f);
    // Time given back shows again but the bar stays up.
    pve->HardCastTimer(D("25"));
    Step();
    EXPECT_EQ(bar->timero->text, "01:15");
    Run(0.5f);
    EXPECT_FLOAT_EQ(bar->GetNode()->LocalPosition().y - home, flown);
    pve->Clear();
    EXPECT_FALSE(bar->GetNode()->ActiveSelf());
    EXPECT_FALSE(bar->isMoving);
    EXPECT_FLOAT_EQ(bar->GetNode()->LocalPosition().y, home);
}

TEST_F(PveWidgetTest, TheGoalLineFillsItsFormatTextuallyAndShowsTheDoneTextAtZero) {
    auto& data = *App::Definitions();
    // A copy, so the edits to the description below stay out of the shared definitions.
    Definitions::MapLevelGoal goal = *data.MapLevelsGoals.Get(1);
    // Only {0} is a placeholder. The {x} must come through unchanged, where a real format call
    // would reject it.
    goal.Description = "Осталось {0} врагов {x}";
    pve->SetGoalType(&goal);
    auto* text = pve->View->Goal.Get();
    EXPECT_TRUE(text->GetNode()->Parent()->ActiveSelf());
    EXPECT_EQ(text->text, "Осталось 3 врагов {x}");
    struct Case {
        int value;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{{2, "Осталось 2 врагов {x}"},
                                           {0, DictCorrection::GetStr("hard_battle_text_165")},
                                           {-1, DictCorrection::GetStr("hard_battle_text_165")}}) {
        pve->SetGoalProgress(c.value);
        EXPECT_EQ(text->text, c.shown) << c.value;
    }
    // An empty description falls back to the format ~{0}~, which gives ~3~ with the goal's own
    // count.
    goal.Description.clear();
    pve->SetGoalType(&goal);
    EXPECT_EQ(text->text, "~3~");
    pve->SetGoalType(nullptr);
    EXPECT_FALSE(text->GetNode()->Parent()->ActiveSelf());
    EXPECT_EQ(pve->goalFormat, "~{0}~");
}

TEST_F(PveWidgetTest, EffectRowsShowOneOf38TheirLevelsAndGrowOnlyByTheMatchingRule) {
    // 38 is given twice but gets one row.
    pve->SetRoomEffects({38, 2, 38});
    EXPECT_EQ(RowIds(pve->roomWidgets), (std::vector<int>{2, 38}));
    EXPECT_FALSE(pve->roomWidgets[0]->level->GetNode()->Parent()->ActiveSelf()) << "no badge at level 1";
    pve->SetRoomEffects({5});
    EXPECT_EQ(RowIds(pve->roomWidgets), std::vector<int>{5});
    EXPECT_EQ(pve->roomWidgets.size(), 2u) << "rows are kept";
    // Effect 5's own Effect is 14: a new 5 gets its own row; a row whose
    // definition's Effect is its own ID grows a level.
    pve->UpdateRoomEffects({5});
    EXPECT_EQ(RowIds(pve->roomWidgets), (std::vector<int>{5, 5}));
    auto& data = *App::Definitions();
    // Copied before the append below, since growing the container may move its entries.
    Definitions::RoomEffect self = *data.MapLevelEffects.Get(1);
    self.ID = 902;
    self.Effect = 902;
    data.MapLevelEffects.push_back(self);
    pve->SetRoomEffects({902});
    pve->UpdateRoomEffects({902});
    // An empty update leaves rows and levels alone, unlike SetRoomEffects, which replaces what is
    // shown.
    pve->UpdateRoomEffects({});
    EXPECT_EQ(RowIds(pve->roomWidgets), std::vector<int>{902});
    EXPECT_EQ(pve->roomWidgets[0]->lvl, 2);
    EXPECT_TRUE(pve->roomWidgets[0]->level->GetNode()->Parent()->ActiveSelf());
    EXPECT_EQ(pve->roomWidgets[0]->level->text, "2");
    // Rewards in the map's order with their levels; an unknown one empties its row.
    pve->SetRewardEffects({{3, 2}, {9999, 1}, {1, 3}});
    EXPECT_EQ(RowIds(pve->rewardWidgets), (std::vector<int>{1, 3}));
    // 31 belongs to effect 1 at level 3 and 23 to effect 3 at level 2, so each row must look up
    // its own pair. The unknown 9999 sorts last and leaves the third row at level 0.
    EXPECT_EQ(pve->rewardWidgets[0]->skillLevel->Value, 31);
    EXPECT_EQ(pve->rewardWidgets[1]->skillLevel->Value, 23);
    EXPECT_EQ(pve->rewardWidgets[2]->lvl, 0);
}

TEST_F(PveWidgetTest, TheDescriptionFillsItsValuesTextually) {
    auto& data = *App::Definitions();
    struct Case {
        const char* name;
        int characteristic;
        std::string description, shown;
    };
    auto* lobby = App::Manager<Managers::Lobby>();
    const int first = lobby->Attribute(static_cast<Definitions::AttributeCode>(1), true);
    // The lone brace in the first case must survive. The percent case expects 11 hundredths of the
    // attribute: an attribute of 200 would give 22.
    const std::vector<Case> cases{
        {"value", 0, "Наносит {value} урона {", "Наносит 11 урона {"},
        {"percent of attribute 1", 9999, "{value%}",
         (Decimal::FromInt(11) * D("0.01") * Decimal::FromInt(first)).ToString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference, so the edit reaches the definitions the widget reads. The saved copy is put
        // back after each case, or later cases would start from changed data.
        Definitions::RoomEffect& effect = *data.MapLevelEffects.Get(1);
        const Definitions::RoomEffect saved = effect;
        effect.Description = c.description;
        effect.Characteristic = c.characteristic;
        pve->SetRewardEffects({{1, 1}});
        EXPECT_EQ(pve->rewardWidgets[0]->DescriptionText(), c.shown);
        effect = saved;
    }
    // No level entry: no description.
    Definitions::RoomEffect bare = *data.MapLevelEffects.Get(1);
    // The new ID has no level entries, so the row finds no skill level, and the description stays
    // empty whatever text was copied along.
    bare.ID = 903;
    data.MapLevelEffects.push_back(bare);
    pve->SetRewardEffects({{903, 1}});
    EXPECT_EQ(pve->rewardWidgets[0]->skillLevel, nullptr);
    EXPECT_EQ(pve->rewardWidgets[0]->DescriptionText(), "");
}

TEST_F(PveWidgetTest, SkipLetsTheBattleGoOnAndShowsTheArrowOnlyOutOfBattle) {
    for (bool outOfBattle : {false, true}) {
        // Both flags are static and outlive a pass, so each pass sets them again before calling
        // Skip.
        Widgets::UsableElementWidgetView::OutOfBattle = outOfBattle;
        Widgets::UsableElementWidgetView::WaitingForSrart = true;
        pve->Skip();
        EXPECT_EQ(pve->View->Button->GetNode()->ActiveSelf(), outOfBattle);
        EXPECT_FALSE(Widgets::UsableElementWidgetView::WaitingForSrart);
        // Exactly one command is expected in each pass, so a second send from the same Skip would
        // fail here.
        EXPECT_EQ(Sent(), std::vector<std::string>{"ContinueBattleCommand"});
    }
    // Only staff keep the skip button.
    EXPECT_FALSE(pve->View->SkipButton->GetNode()->ActiveSelf());
}

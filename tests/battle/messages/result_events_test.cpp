/*
 * Runs the end-of-battle, round-end, scoreboard and timer events against the fixture's client,
 * then reads what the widgets, windows and lobby hold afterwards. Execute applies the immediate
 * part of an event, while delayed parts appear only as Frames moves the clock, so the order of
 * Execute, Frames and expectations matters. The tests at the end need no client: they build a
 * score row and an end-of-battle event and check which constructor arguments reach which fields.
 */
#include "battle/messages/result_events.h"

#include "battle/messages/battle_events.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/windows/battle_result_windows.h"
#include "client/battle/battle_side_panels.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/rematch_window_controller.h"
#include "pve/models/t_battle.h"
#include "tests/support/battle_events_client.h"

#include "tests/support/finish_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using BattleEventsClientTest = BattleEventsClientFixture;

TEST_F(BattleEventsClientTest, TheResultShowsTheFinishWindowAtOnceOrAfterTheEnd) {
    struct Case {
        bool withoutAnimation;
        bool win;
        bool conceded;
        bool success;  // the record "level_success" went out
    };
    const std::vector<Case> cases{
        {true, true, false, true},
        {false, true, true, true},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withoutAnimation << c.win << c.conceded);
        // The client lives on through all rows, so traces of the previous row are wiped first.
        // Without this the "level_success" of the second row would still be there when the third
        // row expects an empty name.
        AnalyticsController::lastGlobal = GlobalMessage();
        gui->BattleFinishWindow->ForceClose();
        // Shown on purpose, so that the check after Execute proves the event hides it.
        gui->RewardEffectsWindow->Show();
        lobby->lastReasonLeave = -1;
        if (c.conceded) ConcedeEvent().Execute();
        Widgets::UltimateSkillWidgetView::accel = 2.0f;
        // The server added the glory to the experience before it reported.
        lobby->SetAttribute(Definitions::AttributeCode::Experience, 62);
        // The 12 is the glory gained and is already part of the 62 set above, so the window must
        // show 12 and not add it again. The 2 before the null pointer is the tournament place.
        EndBattleEvent event(0, 0, {{38, 1}}, c.win, false, 12, 0, false, false, false, false, 7, 3, 0,
                                   c.withoutAnimation, 0, 0, 2, nullptr);
        event.Execute();
        EXPECT_FALSE(gui->RewardEffectsWindow->IsShown());
        // The window waits for the end-of-battle shower (about 4.6 s), which
        // alone calls it back.
        if (!c.withoutAnimation) {
            // 120 frames of 1/30 s make 4 s, still short of the shower's end; the 30 after the
            // check bring it to 5 s, just past it.
            Frames(120, 1.0f / 30);
            EXPECT_FALSE(gui->BattleFinishWindow->IsShown());
            Frames(30, 1.0f / 30);
        }
        EXPECT_EQ(AnalyticsController::lastGlobal.eventName, c.success ? "level_success" : "");
        // A win leaves the -1 set above untouched even if the player conceded, as in the second
        // row.
        EXPECT_EQ(lobby->lastReasonLeave, c.win ? -1 : (c.conceded ? 1 : -1));
        Frames(90, 1.0f / 30);
        const auto shown = FinishWindowShown::Read();
        ASSERT_TRUE(shown.shown);
        // Place 2 of a tournament counts as a win, whatever the flag.
        EXPECT_TRUE(shown.won);
        EXPECT_EQ(shown.header, "2-ое место");
        EXPECT_EQ(shown.exp, "12");
        // The blood crystal, and two locked cards for a won battle with glory.
        EXPECT_EQ(shown.cards, 3);
        EXPECT_EQ(Widgets::UltimateSkillWidgetView::accel, 1.0f);
    }
}

TEST_F(BattleEventsClientTest, TheRoundEndClearsTheSelectionsAndTheSceneASecondLater) {
    gui->Tournament->wasSel = {{52, 1}};
    gui->Rematch->wasSel = {{53, 1}};
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    EndRoundEvent().Execute();
    EXPECT_TRUE(gui->Tournament->wasSel.empty());
    EXPECT_TRUE(gui->Rematch->wasSel.empty());
    // The selections empty at once, but the units go later: unit 4 must survive nine default
    // frames and be gone after eleven.
    Frames(9);
    EXPECT_NE(visuals->GetUnit(4), nullptr);
    Frames(2);
    EXPECT_EQ(visuals->GetUnit(4), nullptr);
    EXPECT_TRUE(visuals->Units.empty());
}

TEST_F(BattleEventsClientTest, ScoreboardAndPvPTimerReachTheirWidgets) {
    // The row is the player's own and carries the attack record flag, which lights NewRecordImage;
    // the final true marks the battle as ended in the window's model.
    SetBattleStatisticsEvent({Models::PlayerScore(true, "Ann", 1, 2, 3, true, false, false)}, true).Execute();
    auto* attack = gui->BattleStatsWindow->AttackResult->View.Get();
    EXPECT_EQ(attack->Positions[0]->Find("Image/Name")->GetComponent<UI::Text>()->text, "Ann");
    EXPECT_TRUE(attack->NewRecordImage->ActiveSelf());
    EXPECT_TRUE(gui->BattleStatsWindow->Model->IsBattleEnd.Value());
    PVPStartEvent().Execute();
    EXPECT_EQ(gui->BattleTimerWidget->Shown.time, 3);
    EXPECT_EQ(gui->BattleTimerWidget->Shown.message, "НАЧАЛО БОЯ");
    EXPECT_FALSE(gui->BattleTimerWidget->Shown.battleWithStaff);
    EXPECT_EQ(gui->BattleTimerWidget->Started, 1);
    // The start event fills Shown and counts one start, while this one only has to deliver its
    // number to Over.
    PVPTimerEvent(42).Execute();
    EXPECT_EQ(gui->BattleTimerWidget->Over, 42);
}

}  // namespace

TEST(PlayerScore, OnlyTheOwnRowCarriesRecordFlags) {
    struct Case {
        bool mine;
        bool flags;
    };
    for (const Case& c : std::vector<Case>{{true, true}, {false, false}}) {
        // The three record flags are passed as true in both rows, so it is the first argument
        // alone that decides whether they are kept. The scores are kept either way.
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
    // The numbers all differ, down to the sign of 11 and -11, so two swapped arguments cannot go
    // unnoticed.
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
    // An entry brings only a prototype and an amount; construction leaves the item pointer null.
    EXPECT_EQ(event.Items[0].item, nullptr);
}

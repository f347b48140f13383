// The client halves of the PvE campaign's events.

#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/stats_disabler.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/friend_select_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/level_events.h"
#include "pve/messages/map.h"

// The event carries just the level's id, and the row comes from the client's own definitions.
// Level 0 or an unknown id gives a null row, which is handed on to the window and the timer, and
// the goal type is then null too.
void BuildMapLevelEvent::Execute() {
    auto* gui = App::GUI();
    const auto* definitions = App::Definitions();
    const auto* level = definitions ? definitions->MapLevels.Get(Level) : nullptr;
    if (!gui) return;
    gui->DungeonWindow->BuildMap(level);
    // The thresholds go in the order excellent, perfect, good, which is easy to mix up since a
    // swap may still compile.
    AppController::Run(gui->PveWidget->SetTimer(level, ExcellentTime, PerfectTime, GoodTime, StartTime, CurrentTime));
    gui->PveWidget->SetGoalType(level && definitions ? definitions->MapLevelsGoals.Get(level->Goal) : nullptr);
}

// StartLevelPvP fills nm with the level's bossName.
void BossyEvent::Execute() { AnalyticsController::BattleAttempt(nm); }

void HardcastPVETimer::Execute() {
    if (auto* gui = App::GUI()) gui->PveWidget->HardCastTimer(Time);
}

// The room skills and the reward effects are put away before the result window shows. The lobby
// and analytics parts stand outside the GUI test, so they run without a GUI as well.
void FinishPvELevelEvent::Execute() {
    StatsDisabler::noSurr = false;
    if (auto* gui = App::GUI()) {
        gui->BattleRoomSkillsWidget->Clear();
        gui->RewardEffectsWindow->Close();
        gui->BattleFinishWindow->Show();
        // A level fought with mercenaries tells them of the win.
        gui->BattleFinishWindow->SetContent(false, exp, winner, items, G1, false, false, false, false, 0, 0, 0,
                                            Windows::FriendSelectWindowController::lastBattle);
        gui->BattleFinishWindow->ReceiveKeys(keys);
    }
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->levelName = nm;
    // A win reports both LevelSuccess and BattleStart with true; a loss reports only BattleStart
    // with false.
    if (winner) AnalyticsController::LevelSuccess();
    AnalyticsController::BattleStart(winner);
}

void SetMapLocationEvent::Execute() {
    if (auto* gui = App::GUI()) gui->MapWindow->SetLocation(ID, loco);
}

void ReceiveFullChapterEvent::Execute() {
    if (auto* gui = App::GUI()) gui->RewardsBarWidget->ReceiveChapterAns(ans);
}

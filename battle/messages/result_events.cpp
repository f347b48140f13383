/*
 * Shows the results of battles and rounds on the client by driving the GUI's windows and widgets
 * and the battle scene's visualizers. The end of a battle either opens the finish window at once
 * or goes through ShowEndBattle, which gets ShowFinish as its callback. The end of a round clears
 * the lobby selections and leaves the scene's removal to a coroutine. Each handler looks the GUI
 * up itself and does without it when it is null.
 */
#include "battle/messages/result_events.h"

#include "battle/messages/client_scene.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "diagnostics/analytics_controller.h"
#include "platform/routine/task.h"

namespace {

// The scene is cleared a second after the round ends, so its last hits
// can still be seen.
Task RemoveAllLater() {
    co_await Seconds(1);
    // Looked up after the wait, not before it, because the scene can go away during that second.
    if (auto* visuals = BattleClient::Visuals()) visuals->RemoveAll();
}

}  // namespace

namespace Models {

// With isMyCharacter false and attackRecord true, IsAttackNewRecord still ends up false.
PlayerScore::PlayerScore(bool isMyCharacter, std::string name, std::int32_t attackScore, std::int32_t protectionScore,
                         std::int32_t healingScore, bool attackRecord, bool protectionRecord, bool healingRecord)
    : IsMyCharacter(isMyCharacter),
      Name(std::move(name)),
      AttackScore(attackScore),
      ProtectionScore(protectionScore),
      HealingScore(healingScore),
      IsAttackNewRecord(isMyCharacter && attackRecord),
      IsProtectionNewRecord(isMyCharacter && protectionRecord),
      IsHealingNewRecord(isMyCharacter && healingRecord) {}

}  // namespace Models

// BonusGlory is not among the parameters, so it keeps its default of 0.
EndBattleEvent::EndBattleEvent(std::int32_t, std::int32_t, std::vector<RewardItem> items, bool isWin, bool isAllWin,
                               std::int32_t addGlory, std::int32_t, bool, bool bestDamage, bool bestProtection,
                               bool bestHealer, std::int16_t lastDeadUnitID, std::int32_t g1,
                               std::int16_t lastDeadUnitID2, bool withoutAnimation, std::int32_t gold1,
                               std::int32_t gold2, std::int32_t place, std::shared_ptr<TBattle> tbat)
    : IsWin(isWin),
      IsAllWin(isAllWin),
      BestDamage(bestDamage),
      BestProtection(bestProtection),
      BestHealer(bestHealer),
      AddGlory(addGlory),
      LastDeadUnitID(lastDeadUnitID),
      LastDeadUnitID2(lastDeadUnitID2),
      WithoutAnimation(withoutAnimation),
      G1(g1),
      gold1(gold1),
      gold2(gold2),
      place(place),
      tbat(std::move(tbat)),
      Items(std::move(items)) {}

void EndBattleEvent::Execute() {
    if (auto* gui = App::GUI()) gui->RewardEffectsWindow->Close();
    if (IsWin) AnalyticsController::LevelSuccess();
    auto* visuals = BattleClient::Visuals();
    // Without a battle scene there is no end to play.
    if (WithoutAnimation || !visuals) {
        ShowFinish();
        return;
    }
    // The callback can run after this event is gone, so it captures a copy, which also holds a
    // share of tbat, instead of this.
    const EndBattleEvent copy = *this;
    visuals->ShowEndBattle(IsWin, IsAllWin, LastDeadUnitID, LastDeadUnitID2, [copy] { copy.ShowFinish(); });
}

void EndBattleEvent::ShowFinish() const {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->BattleFinishWindow->Show();
    // The best flags go in as healer, protection, damage, the reverse of their declaration; all
    // are bools, so a swapped pair would still compile.
    gui->BattleFinishWindow->SetContent(true, AddGlory, IsWin, Items, G1, IsAllWin, BestHealer, BestProtection,
                                        BestDamage, gold1, gold2, place, tbat);
}

void EndRoundEvent::Execute() {
    if (auto* gui = App::GUI()) {
        gui->Tournament->wasSel.clear();
        gui->Rematch->wasSel.clear();
    }
    // The wait sits in a coroutine, so Execute does not block for it.
    AppController::Run(RemoveAllLater());
}

void SetBattleStatisticsEvent::Execute() {
    if (auto* gui = App::GUI()) gui->BattleStatsWindow->SetContent(PlayerScores, IsBattleEnd);
}

void PVPStartEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->BattleTimerWidget->SetContent(3, "НАЧАЛО БОЯ", false, false);
    gui->BattleTimerWidget->StartCoroutines();
}

void PVPTimerEvent::Execute() {
    if (auto* gui = App::GUI()) gui->BattleTimerWidget->SetOver(tm);
}

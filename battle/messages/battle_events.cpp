/*
 * Applies battle events to the client's screens, sounds and lobby state. A state change updates
 * the room skills and the PvE widget and picks the music. The start of a battle first clears what
 * the last one left on screen, then branches into PvE or any other kind. Both branches settle the
 * room controller's start background: PvE picks it from a list, the other clears it. The GUI, the
 * lobby and the sound triggers are tested before use, so the remaining state is still set without
 * them.
 */
#include "battle/messages/battle_events.h"

#include "battle/messages/client_scene.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

namespace {

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

}  // namespace

// The background parameter works both ways: it comes in as a list and, after a pick, holds the
// chosen entry alone. From "a, b, c", number 1 returns "b" and leaves "b" behind, so the list can
// be picked from only once.
std::string BattleEvent::StartBackground(const std::string& skin, std::string& background, std::int32_t bgNum) {
    if (background.empty()) return skin;
    // A negative number means no choice: the text is returned whole, without splitting.
    if (bgNum < 0) return background;
    std::vector<std::string> entries;
    for (std::size_t from = 0;;) {
        const std::size_t at = background.find(", ", from);
        std::string entry = background.substr(from, at == std::string::npos ? std::string::npos : at - from);
        // Empty entries are dropped and do not count: in "a, , b" number 1 is "b". A comma without
        // a following space does not separate.
        if (!entry.empty()) entries.push_back(std::move(entry));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    // Past the end of the list the room's own skin is the one background
    // every room has.
    if (static_cast<std::size_t>(bgNum) >= entries.size()) return skin;
    background = entries[static_cast<std::size_t>(bgNum)];
    return background;
}

void BattleChangeStateEvent::Execute() {
    if (auto* gui = App::GUI()) {
        gui->BattleRoomSkillsWidget->CheckVisibility(state, enemies);
        // State 2 pauses and state 1 resumes; other states leave the widget as it is.
        if (state == 2) gui->PveWidget->Pause();
        if (state == 1) gui->PveWidget->Resume();
    }
    if (auto* lobby = Lobby()) lobby->isPve = isPve;
    TestSoundTrigger* music = nullptr;
    if (isPve) {
        music = BattleClient::SoundTrigger("battle");
    } else {
        // Outside PvE the battle trigger is stopped before the arena trigger takes over.
        if (auto* battle = BattleClient::SoundTrigger("battle")) battle->ForceStop();
        music = BattleClient::SoundTrigger("arena");
    }
    if (music) music->ForceTrigger(state, true, 0);
    if (AmbientControl::instance) AmbientControl::instance->curState = -1.0f;
}

void BattleEvent::Execute() {
    auto* gui = App::GUI();
    if (gui) {
        gui->BattleTimerWidget->HideTimer();
        gui->Rematch->wasSel.clear();
        if (auto* tournament = gui->Tournament->View.Get(); tournament && tournament->round)
            tournament->round->SetActive(false);
        gui->RewardEffectsWindow->Close();
    }
    AnalyticsController::instance.llid = CurrentLevel;

    Log::Info("BattleEvent");
    CanvasController::SetScreen("Battle");
    // One reading serves both the loading start and the countdown, so the two share the same
    // origin.
    const float now = Engine::Instance().TimeF();
    CanvasController::battleLoadingStart = now;
    Widgets::UsableElementWidgetView::OutOfBattle = false;
    if (auto* lobby = Lobby()) lobby->isPve = PvE;
    if (gui) gui->BloodWidget->Show();

    // The server's countdown by configuration name; the last match wins.
    if (gui) {
        // The value is a point on the engine clock: a 2v2 name at 50 gives 61. A name with none of
        // the three marks keeps the earlier value.
        if (Name.find("1v1") != std::string::npos) gui->OverlayerWindow->serverConstLoad = now + 9.0f;
        if (Name.find("2v2") != std::string::npos) gui->OverlayerWindow->serverConstLoad = now + 11.0f;
        if (Name.find("3v3") != std::string::npos) gui->OverlayerWindow->serverConstLoad = now + 12.0f;
    }

    if (PvE)
        ExecutePvE();
    else
        ExecuteOther();
}

void BattleEvent::ExecutePvE() {
    auto* gui = App::GUI();
    if (gui) gui->BattleTimerWidget->HideTextParent();
    const auto* definitions = App::Definitions();
    const auto* room = definitions ? definitions->MapRooms.Get(CurrentRoom) : nullptr;
    const auto* level = definitions ? definitions->MapLevels.Get(CurrentLevel) : nullptr;
    // Works on a copy, so adding the level's effects does not change the event's own list.
    std::vector<int> effects = Effects;
    if (level) effects.insert(effects.end(), level->LevelEffects.begin(), level->LevelEffects.end());
    if (gui) {
        gui->PveWidget->SetRoomEffects(effects);
        gui->PveWidget->ShowArrow(false);
        // Cleared before filling, or skills from the previous room would stay in the panel.
        gui->BattleRoomSkillsWidget->Clear();
        for (int id : effects) gui->BattleRoomSkillsWidget->SetSkill(id, 1);
    }
    // Without a room definition the fallback skin is empty. The call may also rewrite this event's
    // background.
    RoomController::StartBackground = StartBackground(room ? room->Skin : std::string(), background, bgNum);
    if (auto* visuals = BattleClient::Visuals()) visuals->SetTargetsDelayed();
}

void BattleEvent::ExecuteOther() {
    // An event for a battle that is already over does not wait for a start.
    Widgets::UsableElementWidgetView::WaitingForSrart = !over;
    auto* gui = App::GUI();
    if (gui) {
        gui->BattleSkillsWidget->Show();
        gui->BattleStatsWindow->Clear();
    }
    RoomController::StartBackground.clear();
    if (RoomController::Instance) RoomController::Instance->SetCurrentBackground("");
    if (gui) {
        gui->BattleSkillsWidget->SetGlobalCooldown(0, 1);
        gui->BattleItemsWidget->SetGlobalCooldown(0, 1);
        // The gauge is emptied before the widget is shown, so energy from the last battle does not
        // appear in this one.
        gui->UltimateSkillWidget->full = false;
        gui->UltimateSkillWidget->energy = 0.0f;
        if (auto* button = gui->UltimateSkillWidget->View.Get()) button->full = 0;
        gui->UltimateSkillWidget->Show();
    }
    if (auto* lobby = Lobby()) lobby->levelName = Name;
    // Without a GUI the reference binds to a null temporary, which lives as long as the reference
    // does.
    const auto& match = gui ? gui->Rematch->match : nullptr;
    // An attempt is counted for a battle outside a match or for round 0. Later rounds add no
    // attempt and keep the drop count.
    if (!match || match->round == 0) {
        AnalyticsController::BattleAttempt(Name);
        AnalyticsController::dropCnt = 0;
    }
}

void ConcedeEvent::Execute() {
    // Only leaves a reason in the lobby; no window is opened or closed here.
    if (auto* lobby = Lobby()) lobby->lastReasonLeave = 1;
}

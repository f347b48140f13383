/*
 * Turns the client's screens into graph steps: a shared execute routine resets the GUI and then
 * lets one screen show or clear its own widgets, depending on Invert. Screen steps finish within
 * that same call, while Reconnect stays active and counts down in OnUpdate until it ends itself.
 * LoadScene passes the last loaded path from run to run through a static, and ScreenIs compares a
 * name with the screen that CanvasController holds.
 */
#include "client/shell/screen_steps.h"

#include "client/battle/battle_side_panels.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "platform/device/platform_info.h"
#include "platform/log/log.h"
#include "platform/scene/scenes.h"

#include <algorithm>
#include <vector>

namespace Client {

namespace {

// Callers test the result of both lookups for null before they use it.
Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }
Managers::Visualizers* Visualizers() { return App::Manager<Managers::Visualizers>(); }

}  // namespace

// The reset must come first: run after Enter, it would close the widgets that Enter has just
// shown. Without a GUI nothing is shown, but the step still ends with success, so the graph is not
// held up.
void ScreenStep::OnExecute() {
    if (auto* gui = App::GUI()) {
        gui->Reset();
        if (Invert) {
            Leave(*gui);
        } else {
            Enter(*gui);
        }
    }
    EndAction(true);
}

void LobbyScreen::Enter(Managers::GUI& gui) {
    gui.BattleChatAlwaysWidget->Show();
    gui.AchievementsWidget->Show();
    gui.MapWidget->Show();
    gui.ChestsWidget->Show();
    gui.CharacterWidget->Show();
    gui.ResourcesWidget->Show();
    gui.BattleChatMiniWidget->Show();
    gui.VipWidget->Show();
    gui.PromoContainerWidget->Show();
    // Sold promos are filtered out and the rest keep their order: of three with the second sold,
    // the first and third remain. Without a lobby the list is empty, and the widget is still
    // updated with it.
    std::vector<Models::CharacterPromo> unsold;
    if (auto* lobby = Lobby()) {
        std::copy_if(lobby->Promos.begin(), lobby->Promos.end(), std::back_inserter(unsold),
                     [](const Models::CharacterPromo& promo) { return !promo.Sold; });
    }
    gui.PromoContainerWidget->Update(unsold);
    gui.HighPingWidget->Show();
    gui.AchievementLevel->Show();
    gui.BloodWidget->Show();
    gui.LogoutWidget->Show();
    gui.HelperWidget->Show();
    // A one-shot request: the flag is dropped before the window opens, so the next entry into the
    // lobby does not open it again.
    if (gui.ArenaWindow->ShowAtEnterLobby) {
        gui.ArenaWindow->ShowAtEnterLobby = false;
        gui.ArenaWindow->Show();
    }
    auto* lobby = Lobby();
    auto* app = AppController::Instance;
    // The kill-server button needs both a staff player and a development build. In every other
    // case, a missing lobby included, the achievements window's debug node is hidden instead,
    // provided its view and that node exist.
    if (lobby && lobby->Staff && app && app->IsDevelopment()) {
        gui.KillServerWidget->Show();
    } else if (auto& view = gui.AchievementsWindow->View; view && view->DebugSetNull) {
        view->DebugSetNull->GetNode()->SetActive(false);
    }
    // Paired with the reset to false in Leave; both sides have to change together or the input
    // manager keeps the wrong mode.
    if (auto* input = App::Manager<Managers::Input>()) input->isLobby = true;
}

// The reset has already run here, so Clear is each controller's own cleanup rather than a way to
// hide it. For some, such as the helper, logout and kill-server widgets, it is empty.
void LobbyScreen::Leave(Managers::GUI& gui) {
    gui.AchievementsWidget->Clear();
    gui.MapWidget->Clear();
    gui.ChestsWidget->Clear();
    gui.HelperWidget->Clear();
    gui.CharacterWidget->Clear();
    gui.ResourcesWidget->Clear();
    gui.KillServerWidget->Clear();
    if (auto* input = App::Manager<Managers::Input>()) input->isLobby = false;
    gui.BattleChatTabWidget->Clear();
    gui.BattleChatMiniWidget->Clear();
    gui.VipWidget->Clear();
    gui.PromoContainerWidget->Clear();
    gui.FriendsWidget->Clear();
    gui.LogoutWidget->Clear();
    gui.BattleChatAlwaysWidget->Show();
}

void CharacterScreen::Enter(Managers::GUI& gui) {
    gui.TabsWidget->Clear();
    // SetContent adds an action instead of replacing one. The Clear in Leave is what keeps a
    // second visit from running the screen change twice on one click.
    gui.BackWidget->SetContent([] { CanvasController::SetScreen("Lobby"); });
    gui.BackWidget->Show();
    gui.PanelWidget->Show();
    gui.TabsWidget->Show();
    gui.NicknameWidget->Show();
    switch (gui.TabsWidget->PreviousTabType) {
        case 1: gui.EquipmentWidget->Show(); break;
        case 2: gui.BattleAttributesWidget->Show(); break;
        default: gui.BaseAttributesWidget->Show(); break;
    }
    gui.BaseAttributesWidget->Show();
    if (auto* lobby = Lobby()) lobby->ShowUnit(-1, -5.0f, -3.5f, -1, 1.4f, true);
}

void CharacterScreen::Leave(Managers::GUI& gui) {
    gui.BackWidget->Clear();
    gui.TabsWidget->Clear();
    gui.NicknameWidget->Clear();
    if (auto* visualizers = Visualizers()) visualizers->RemoveCharacter(0, true);
}

void BattleScreen::Enter(Managers::GUI& gui) {
    gui.BattleChatAlwaysWidget->Show();
    gui.BattleStatsTabWidget->Show();
    gui.BattleItemsWidget->Show();
    gui.BattleSkillsWidget->Show();
    gui.BattleRoomSkillsWidget->Show();
    gui.UltimateSkillWidget->Show();
    gui.BattleTimerWidget->Show();
    gui.PveWidget->Show();
}

// Clears more than Enter shows: the arena, finish and statistics windows, for example, are opened
// elsewhere, yet their state must not outlive the battle screen.
void BattleScreen::Leave(Managers::GUI& gui) {
    gui.ArenaWindow->Clear();
    gui.BattleStatsTabWidget->Clear();
    gui.BattleGoalsWidget->Clear();
    gui.BattleItemsWidget->Clear();
    gui.BattleBackpackTabWidget->Clear();
    gui.BattleSkillsWidget->Clear();
    gui.BattleRoomSkillsWidget->Clear();
    gui.BattleFinishWindow->Clear();
    gui.BattleStatsWindow->Clear();
    gui.BattleChatTabWidget->Clear();
    gui.BattleChatPanelWidget->Clear();
    gui.BattleTimerWidget->Clear();
    gui.PveWidget->Clear();
    gui.UltimateSkillWidget->Clear();
}

void MapScreen::Enter(Managers::GUI& gui) {
    gui.RewardsBarWidget->Show();
    gui.MapWindow->Show();
    gui.LogoutWidget->Show();
    gui.BattleChatAlwaysWidget->Show();
}

// The logout and chat widgets that Enter also shows are not cleared here; hiding them is left to
// the reset.
void MapScreen::Leave(Managers::GUI& gui) {
    gui.MapWindow->Clear();
    gui.RewardsBarWidget->Clear();
}

void ShopScreen::Enter(Managers::GUI& gui) {
    gui.BattleChatAlwaysWidget->Show();
    gui.ShopWindow->Show();
}

void ShopScreen::Leave(Managers::GUI& gui) { gui.ShopWindow->Clear(); }

void BlacksmithScreen::Enter(Managers::GUI& gui) {
    gui.BattleChatAlwaysWidget->Show();
    gui.BlacksmithWindow->Show();
}

void BlacksmithScreen::Leave(Managers::GUI& gui) { gui.BlacksmithWindow->Clear(); }

void ChestsScreen::Enter(Managers::GUI& gui) {
    gui.ChestsWindow->Show();
    gui.BattleChatAlwaysWidget->Show();
}

void ChestsScreen::Leave(Managers::GUI& gui) { gui.ChestsWindow->Clear(); }

void VipshopScreen::Enter(Managers::GUI& gui) {
    gui.BattleChatAlwaysWidget->Show();
    Log::Info("Vip scren entered");
}

void VipshopScreen::Leave(Managers::GUI&) {}

void CreationScreen::Enter(Managers::GUI&) { Log::Info("Creation scren entered"); }

void CreationScreen::Leave(Managers::GUI&) {
    if (auto* visualizers = Visualizers()) visualizers->RemoveCharacter(0, false);
}

// The pointer is borrowed from the caller and refreshed on both entering and leaving; this step
// does not own the GUI.
void OfflineScreen::Enter(Managers::GUI& gui) {
    guiManager = &gui;
    gui.OfflineWindow->Show();
}

void OfflineScreen::Leave(Managers::GUI& gui) { guiManager = &gui; }

void LoadScene::OnExecute() {
    // The first run: the start scene is already there.
    if (prev.size() <= 1) {
        prev = Path;
        return;
    }
    auto* canvas = CanvasController::Instance;
    if (canvas) canvas->ShowPreloader();
    Log::Info("------z{0}z------z{1}z------", prev, Path);
    Log::Info("Ini case");
    auto& scenes = Scene::Scenes::Instance();
    // Any Mode other than 1 counts as Single.
    const auto mode = Mode == 1 ? Scene::LoadMode::Additive : Scene::LoadMode::Single;
    // An additive load leaves earlier scenes in place, so the previous one is unloaded by hand.
    // This happens before the load: if Path equals prev, the opposite order could remove the scene
    // just loaded.
    if (mode == Scene::LoadMode::Additive && !prev.empty() && scenes.IsLoaded(prev)) scenes.Unload(prev);
    scenes.Load(Path, mode);
    // Updated only now, because the log line and the unload above still need the old path.
    prev = Path;
    if (canvas) {
        if (Path == "Character") {
            canvas->HidePreloader(0.3f);
        } else {
            canvas->HidePreloader();
        }
    }
    EndAction(true);
}

// Restarts both countdowns and the one-time flag. Without this a second run would inherit an
// expired time-out and end on its first update.
void Reconnect::OnExecute() {
    Connecting = false;
    Delay = 5.0f;
    Timeout = 10.0f;
    delayLeft_ = Delay;
    timeoutLeft_ = Timeout;
    asked_ = false;
}

void Reconnect::OnUpdate() {
    auto* client = App::Client();
    // Tested before the timers, so a connection that comes up in the very frame of the time-out
    // still counts as success and reports no error.
    if (client && client->Connected()) {
        EndAction(true);
        return;
    }
    const float dt = DeltaTime();
    delayLeft_ -= dt;
    timeoutLeft_ -= dt;
    // With frames of 0.5 s this block runs on the tenth update and the time-out below fires on the
    // twentieth. The flag limits it to one window and one attempt per run.
    if (!asked_ && delayLeft_ <= 0) {
        asked_ = true;
        if (auto* gui = App::GUI()) gui->ReconnectWindow->Show();
        // An attempt already under way is noted and not doubled. In the editor only the window
        // appears and no attempt is started.
        Connecting = client && client->Connecting;
        if (client && !Connecting && !Device::Platform::isEditor) client->StartClient();
    }
    // The step ends with success here too; the failure is reported through the client and not
    // through the step's result.
    if (timeoutLeft_ <= 0) {
        if (client) client->ReconnectErrored();
        EndAction(true);
    }
}

// The inequality works as an exclusive or: with "Lobby" committed and asked for, the comparison
// gives true, so the result is true when Not is false and false when Not is true.
bool ScreenIs::OnCheck() { return (CanvasController::Screen == Screen) != Not; }

}  // namespace Client

// The client halves of the rooms' events.

#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"

namespace {

// Copies the effects into a std::map, so they come out sorted by effect ID rather than in the
// order they arrived.
std::map<int, int> Plain(const Sys::Dictionary<std::int32_t, std::int32_t>& effects) {
    std::map<int, int> out;
    for (const auto& [id, level] : effects) out[id] = level;
    return out;
}

void Arrow(bool show) {
    if (auto* gui = App::GUI()) gui->PveWidget->ShowArrow(show);
}

}  // namespace

void PvEGoalProgressChangedEvent::Execute() {
    if (auto* gui = App::GUI()) gui->PveWidget->SetGoalProgress(Left);
}

void SelectRewardEffectsEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    // The cards follow the order the server offered them in.
    Windows::RewardEffectsWindowController::Offer offer(Effects.begin(), Effects.end());
    gui->RewardEffectsWindow->SetContent(offer, nullptr);
    gui->RewardEffectsWindow->Show();
}

void ShowRewardEffectsEvent::Execute() {
    if (auto* gui = App::GUI()) gui->PveWidget->SetRewardEffects(Plain(Effects));
}

void SetRoomEffectsEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    // The room's own effects come first and the map level's effects are appended, with no check
    // for repeats: Effects {4, 9} and LevelEffects {9} give {4, 9, 9}. Without definitions, or
    // without a row for CurrentLevel, only the room's effects are shown.
    std::vector<int> shown(Effects.begin(), Effects.end());
    const auto* definitions = App::Definitions();
    if (const auto* level = definitions ? definitions->MapLevels.Get(CurrentLevel) : nullptr)
        shown.insert(shown.end(), level->LevelEffects.begin(), level->LevelEffects.end());
    gui->PveWidget->SetRoomEffects(shown);
    // The skills panel is refilled from the whole list, so Clear has to run before the loop; after
    // it, the skills just set would be wiped.
    gui->BattleRoomSkillsWidget->Clear();
    for (int effect : shown) gui->BattleRoomSkillsWidget->SetSkill(effect, 1);
}

void UpdateRoomEffectsEvent::Execute() {
    if (auto* gui = App::GUI()) gui->PveWidget->UpdateRoomEffects(std::vector<int>(Effects.begin(), Effects.end()));
}

void ShowRoomObjectEvent::Execute() {
    Log::Info("~~~ showing object ~~~");
    const auto* definitions = App::Definitions();
    // An objectId of 0 means the room has no object. The row is then null, as it is when
    // definitions are not loaded, and the null is still passed on to the visualizers and the
    // skills panel below.
    const auto* row = objectId != 0 && definitions ? definitions->MapRoomObjects.Get(objectId) : nullptr;
    // A skin is looked up only while uses remain; a used-up object passes an empty name.
    const std::string skin = usesLeft > 0 ? RoomController::CaptiveSkin(row) : std::string();
    if (auto* visualizers = App::Manager<Managers::Visualizers>())
        visualizers->SetRoomObject(row, usesLeft > 0, skin, nullptr, nullptr);
    if (auto* gui = App::GUI()) gui->BattleRoomSkillsWidget->SetInteractSkill(row, usesLeft);
    if (auto* room = RoomController::Instance) room->DestroyObjects();
}

void UpdateRoomObjectEvent::Execute() {
    Log::Info("~~~ updating object ~~~");
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->UpdateRoomObject(usesLeft > 0);
    if (auto* gui = App::GUI()) gui->BattleRoomSkillsWidget->UpdateInteractSkill(usesLeft);
}

void SetNextRoomInfoEvent::Execute() {
    auto* gui = App::GUI();
    if (gui) {
        gui->DungeonWindow->Close();
        gui->PveWidget->ShowArrow(false);
        gui->PveWidget->nextRoom = roomName;
    }
    // Called on the class, ahead of the instance check, so the next room's data is handed over
    // even when there is no room view, and before Next starts the walk.
    RoomController::SetNextRoom(RoomDef, RoomBg, HasObject, UsesLeft, bgnum);
    // Stays empty unless mn is set, so of all the participants who receive this event only the one
    // who picked the exit sends NextRoomCommand. The direction is captured by value because the
    // callback may run after this event is gone.
    std::function<void()> walked;
    if (mn) {
        walked = [direction = Direction] {
            FakeExit::dt = 2;
            NextRoomCommand next;
            next.Direction = direction;
            if (auto* client = App::Client()) client->Send(next);
        };
    }
    if (auto* room = RoomController::Instance) {
        // The asking player's command goes once the heroes have walked in.
        room->Next(std::move(walked));
    } else if (walked) {
        // No room view to walk through: the run must still move on.
        walked();
    }
}

void CompleteRoomEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->PveWidget->Show();
    // The arrow stays hidden while a battle dialogue is open, even though the room is complete.
    gui->PveWidget->ShowArrow(!gui->BattleDialogueWidget->Opened);
    gui->DungeonWindow->SetCurrentRoom(CurrentRoom);
    Widgets::UsableElementWidgetView::OutOfBattle = true;
}

void ShowNextRoomButtonEvent::Execute() { Arrow(true); }

void HideNextRoomButtonEvent::Execute() { Arrow(false); }

void HideNextEvent::Execute() { Arrow(false); }

// Pending the battle dialogue widget: the dialogue is only written down.

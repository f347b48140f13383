// The client half of the battle dialogue: it opens once the units stand
// idle in place.

#include "pve/messages/dialogues.h"

#include "client/battle/entity_visualizer.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/widgets/usable_panel_widget_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/routine/task.h"
#include "platform/scene/node.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// True when each unit that counts plays an idle animation in its default place, and at once for an
// empty list. A unit that is gone gives false on every call, so the caller needs its own time
// limit.
bool Settled(const std::vector<std::weak_ptr<Entites::EntityVisualizer>>& units) {
    for (const auto& handle : units) {
        auto unit = handle.lock();
        const Scene::Node* root = unit ? unit->Root.Get() : nullptr;
        if (!root) return false;
        // Hidden and immortal units are not waited for.
        if (!root->ActiveSelf() || unit->Immortal) continue;
        const auto* skeleton = unit->skeletonAnimation.Get();
        const auto* current = skeleton ? skeleton->state.GetCurrent(0) : nullptr;
        // Without a skeleton or a current animation the name is empty, which counts as not idle.
        const std::string playing = current ? current->Name() : std::string();
        const bool idle = playing == "Idle" || playing == "Idle2" || playing == "Idle3";
        if (!idle || !unit->InDefaultPosition()) return false;
    }
    return true;
}

void ClearBars(Managers::GUI& gui) {
    gui.BattleItemsWidget->ClearSelect();
    gui.BattleSkillsWidget->ClearSelect();
    gui.BattleRoomSkillsWidget->ClearSelect();
}

// Blocks input and shows the dialogue first, waits for the units, then fills in the content after
// the delay. The unit list is taken once, so units that appear later are not waited for.
Task OpenBattleDialogue(int dialogue, float delay) {
    auto* gui = App::GUI();
    if (!gui) co_return;
    std::vector<std::weak_ptr<Entites::EntityVisualizer>> units;
    auto* visualizers = App::Manager<Managers::Visualizers>();
    if (visualizers)
        for (const auto& unit : visualizers->Units) units.push_back(unit);
    gui->PveWidget->ShowArrow(false);
    Widgets::UsableElementWidgetView::wait = true;
    ClearBars(*gui);
    if (visualizers) visualizers->ClearTargets();
    gui->BattleDialogueWidget->Show();
    // Limits the wait to about three seconds. At half a second a frame, the sixth frame brings it
    // to 0 and the seventh below, which ends the loop.
    float settle = 3.0f;
    while (!Settled(units)) {
        co_await NextFrame{};
        // The GUI may go away during a wait, so the pointer is fetched again after each one.
        gui = App::GUI();
        if (!gui) co_return;
        gui->BattleDialogueWidget->Show();
        gui->PveWidget->ShowArrow(false);
        settle -= Engine::Instance().DeltaTime();
        // Running out of time leaves only the loop, so the dialogue still opens; leaving the
        // battle screen ends the whole routine.
        if (settle < 0.0f) break;
        if (CanvasController::Screen != "Battle") co_return;
    }
    Log::Info(" DIALOGUE EVENT");
    co_await Seconds(delay);
    gui = App::GUI();
    if (!gui) co_return;
    gui->PveWidget->ShowArrow(false);
    gui->BattleDialogueWidget->Show();
    gui->BattleDialogueWidget->SetContent(dialogue);
    // Cleared a second time, for selections made during the wait.
    ClearBars(*gui);
}

}  // namespace

void ShowBattleDialogueEvent::Execute() { AppController::Run(OpenBattleDialogue(Dialogue, delay)); }

// One HUD frame in a battle with the sample templates and game data: the
// skills, items and room-effect bars with four cells each (their cooldown
// sweeps and displays, and the held use on every cell), the joystick held
// pushed, the PvE timer bar running, the low-health and death overlays, and
// the music and sound switchboard. The goal is under 0.3 ms on the Release
// build.

#include "bench/client_bench_world.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/hold_attack.h"
#include "client/battle/movable.h"
#include "client/battle/music_control.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float Frame = 1.0f / 30;

Sys::Decimal D(const char* text) { return *Sys::Decimal::Parse(text); }

// The shown cells of a bar that carry their template's held use.
template <class Bar>
int Cells(const Bar& bar) {
    int shown = 0;
    for (auto& cell : bar.elements) {
        Scene::Node* node = cell->ViewNode();
        if (node && cell->IsShown() && node->GetComponentInChildren<HoldAttack>()) ++shown;
    }
    return shown;
}

void BM_HudFrame(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ClientBench::StartShell();
    // The process root, which the battle scene manager gives its sound
    // switchboard.
    root->Node = Scene::Node::Create("AppController");
    Scene::DontDestroyOnLoad(root->Node);
    ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    auto* visuals = App::Manager<Managers::Visualizers>();
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* gui = App::GUI();
    CanvasController::Screen = "Battle";
    Scene::Scenes::Instance().Load("Battle");
    auto& engine = Engine::Instance();
    engine.Step(Frame);
    visuals->ShowCharacter(1, {-3, 0, 0}, {-3, 0, 0}, 10, 0, false, 1000, 0, "Hero", 0, false, false);
    visuals->ShowCharacter(2, {3, 0, 0}, {3, 0, 0}, 11, 0, true, 1000, 0, "Enemy", 2, false, false);
    // The consumables of four inventory slots.
    for (int slot = 1; slot <= 4; ++slot) {
        Models::Property item;
        item.Slot = slot;
        item.Prototype = 43;
        item.Amount = 3;
        lobby->Properties.push_back(item);
    }
    auto& skills = *gui->BattleSkillsWidget;
    auto& items = *gui->BattleItemsWidget;
    auto& rooms = *gui->BattleRoomSkillsWidget;
    for (auto* widget : std::initializer_list<UIControllerBase*>{&skills, &items, &rooms, gui->UltimateSkillWidget.get(),
                                                                  gui->BattleTimerWidget.get(), gui->PveWidget.get(),
                                                                  gui->BloodWidget.get(), gui->DeathFaderWidget.get()})
        widget->Show();
    for (int id : {5, 15, 40, 44}) skills.SetSkill(id, 1);
    for (int slot = 1; slot <= 4; ++slot) items.SetSkill(slot, 3);
    for (int id : {1, 2, 5, 25}) rooms.SetSkill(id, 1);
    engine.Step(Frame);
    const int cells = Cells(skills) + Cells(items);
    const int roomCells = Cells(rooms);
    if (cells + roomCells < 12) state.SkipWithError("fewer than twelve cells");
    if (!MusicControl::instance) state.SkipWithError("no sound switchboard");
    AppController::Run(gui->PveWidget->SetTimer(App::Definitions()->MapLevels.Get(5), D("1060"), D("1080"), D("1100"),
                                                D("1000"), D("1000.5")));
    // The joystick held pushed to the right.
    Scene::Node* stick = skills.ViewNode()->Find("Joystick");
    auto* movable = stick ? stick->GetComponent<Movable>() : nullptr;
    if (!movable || !movable->joy || !movable->center) state.SkipWithError("no joystick");
    HoldAttack::autoOn = true;
    Widgets::UsableElementWidgetView::WaitingForSrart = false;
    for (int i = 0; i < 300; ++i) engine.Step(Frame);
    int frame = 0;
    for (auto _ : state) {
        // Keep the cooldowns sweeping and the hero walking to and fro.
        if (frame % 30 == 0) {
            skills.SetCooldown(5, 0, 0.8f, false);
            items.SetCooldown(1, 0, 0.8f, false);
        }
        const float side = (frame / 60) % 2 ? -30.0f : 30.0f;
        if (movable) movable->joy->SetPosition(movable->center->Position() + Scene::Vec3{side, 0, 0});
        engine.Step(Frame);
        visuals->Update();
        ++frame;
    }
    state.counters["cells"] = static_cast<double>(cells + roomCells);
    state.counters["nodes"] = static_cast<double>(Scene::World::Instance().NodeCount());
    HoldAttack::autoOn = false;
    ManagersContainer::UnregisterAll();
    CanvasController::Instance = nullptr;
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

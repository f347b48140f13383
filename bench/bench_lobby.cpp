// One lobby frame on the "Lobby" scene with the sample game data: the seven
// buildings' lock badges and captions (looked up among the sample's texts),
// the chat input's hint, the town's own per-frame steps and the tutorial's
// (its control on the canvas, the tutorial widget and the pointer container
// shown as on a first visit). The goal is under 0.5 ms on the Release build.

#include "bench/client_bench_world.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/panel_widget_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "economy/messages/items.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr float Frame = 1.0f / 30;

void BM_LobbyFrame(benchmark::State& state) {
    std::shared_ptr<Managers::Definitions> definitions;
    auto root = ClientBench::StartWorld(&definitions);
    ClientBench::StartShell();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Loby>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
    auto* lobby = App::Manager<Managers::Lobby>();
    lobby->SetLanguage("en");
    lobby->SetAttribute(Definitions::AttributeCode::Level, 1);
    CanvasController::Screen = "Lobby";
    Scene::Scenes::Instance().Load("Lobby");
    auto& engine = Engine::Instance();
    for (int i = 0; i < 30; ++i) engine.Step(Frame);
    auto* town = App::Manager<Managers::Loby>();
    if (!town || !town->Temple || !town->Arena) state.SkipWithError("the town has no buildings");
    // A first visit: the tutorial's step and its pointers are on screen.
    auto* gui = App::GUI();
    gui->TutorialWidget->Show();
    gui->HelperWidget->Show();
    for (int i = 0; i < 2; ++i) engine.Step(Frame);
    if (!TutControl::instance || !gui->TutorialWidget->View || !gui->HelperWidget->View)
        state.SkipWithError("the tutorial is not running");
    for (auto _ : state) engine.Step(Frame);
    state.counters["texts"] = static_cast<double>(definitions->Holder ? definitions->Holder->Lang.size() : 0);
    state.counters["nodes"] = static_cast<double>(Scene::World::Instance().NodeCount());
    ManagersContainer::UnregisterAll();
    CanvasController::Instance = nullptr;
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One inventory event of 300 items, 12 of them worn, as the client handles
// it on arrival: through the lobby copy into the equipment places, the
// panel, the better-item check and its marks, the card and the chests mark.
// The goal is under 10 ms on the Release build.
void BM_InventoryEvent(benchmark::State& state) {
    std::shared_ptr<Managers::Definitions> definitions;
    auto root = ClientBench::StartWorld(&definitions);
    ClientBench::StartShell();
    auto* lobby = App::Manager<Managers::Lobby>();
    const auto* holder = definitions->Holder.get();
    if (!lobby || !holder || holder->ItemTypes.empty()) {
        state.SkipWithError("no game data");
        return;
    }
    lobby->Character = 1;
    lobby->Class = holder->Classes.empty() ? 0 : holder->Classes.front().ID;
    lobby->SetAttribute(Definitions::AttributeCode::Level, 30);
    auto* gui = App::GUI();
    gui->EquipmentWidget->Show();
    gui->PanelWidget->Show();
    gui->ChestsWidget->Show();
    SetProperiesEvent event;
    int index = 1;
    auto add = [&](int prototype, int amount, int slot, int shank) {
        auto p = std::make_shared<Models::Property>();
        p->Index = index++;
        p->Prototype = prototype;
        p->Amount = amount;
        p->Slot = slot;
        p->Shank = shank;
        p->Character = 1;
        event.Properties.push_back(std::move(p));
    };
    // Worn: one item per slot that some type fits, up to 12.
    for (const auto& slot : holder->Slots) {
        if (event.Properties.size() >= 12) break;
        for (const auto& type : holder->ItemTypes)
            if (std::find(type.Slots.begin(), type.Slots.end(), slot.ID) != type.Slots.end()) {
                add(type.ID, 1, slot.ID, 3);
                break;
            }
    }
    const auto worn = event.Properties.size();
    for (std::size_t i = 0; event.Properties.size() < 300; ++i) {
        const auto& type = holder->ItemTypes[i % holder->ItemTypes.size()];
        add(type.ID, 1 + static_cast<int>(i % 3), 0, static_cast<int>(i % 5));
    }
    auto& engine = Engine::Instance();
    for (int i = 0; i < 2; ++i) engine.Step(Frame);
    for (auto _ : state) {
        event.Execute();
        engine.Step(Frame);
        // Each round is a first arrival: the character's items go again.
        state.PauseTiming();
        for (const auto& p : event.Properties) lobby->RemoveProperty(p->Index);
        engine.Step(Frame);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(event.Properties.size());
    state.counters["worn"] = static_cast<double>(worn);
    ManagersContainer::UnregisterAll();
    CanvasController::Instance = nullptr;
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}
BENCHMARK(BM_InventoryEvent)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

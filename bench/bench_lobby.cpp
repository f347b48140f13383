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
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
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

}  // namespace

BENCHMARK_MAIN();

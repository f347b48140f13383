// The GUI manager's start: Init creating its 80 rows from their template
// files (read and parsed each time) under the UI root. The goal is under
// 50 ms on the Release build.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/popup_window_controller.h"
#include "core/managers_container.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// GAME_SOURCE_DIR names the sources; else the path this file was compiled
// from (relative to the build folder when compiled through ccache).
const std::string& TemplateFolder() {
    static const std::string folder = [] {
        const char* source = std::getenv("GAME_SOURCE_DIR");
        const auto root = source ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path().parent_path();
        return (root / "data" / "templates").string();
    }();
    return folder;
}

void BM_GuiInit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ManagersContainer::UnregisterAll();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        Scene::Resources::Instance().SetTemplateFolder(TemplateFolder());
        CanvasController::Attach(Scene::Node::Create("Canvas"));
        auto gui = std::make_shared<Managers::GUI>();
        state.ResumeTiming();
        ManagersContainer::RegisterManager(gui);
        benchmark::DoNotOptimize(gui->Ready());
        if (!gui->Ready() || !gui->PopupWindow->View) state.SkipWithError("the rows were not created");
    }
    ManagersContainer::UnregisterAll();
    Scene::World::Instance().Reset();
}
BENCHMARK(BM_GuiInit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One client battle frame: six figures moving, 30 floating numbers alive,
// three projectiles in flight, a room-wide fire rain, one hook and one beam.
// The goal is under 2 ms on the Release build (the client's frame at 30
// frames per second is 33 ms).

#include "bench/client_bench_world.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using P = VisualCodes::Projectiles;
constexpr float Frame = 1.0f / 30;

void BM_BattleSceneFrame(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    auto* visuals = App::Manager<Managers::Visualizers>();
    CanvasController::Screen = "Battle";
    Scene::Scenes::Instance().Load("Battle");
    auto& engine = Engine::Instance();
    engine.Step(Frame);
    for (std::int16_t id = 1; id <= 6; ++id) {
        const float x = id <= 3 ? -2.0f - id : 2.0f + id;
        visuals->ShowCharacter(id, {x, 0, 0}, {x, 0, 0}, id % 2 ? 10 : 11, 0, id > 3, 1000, 0, "Unit", id <= 3 ? 1 : 2,
                               false, false);
    }
    visuals->ShowChain(1, 4, 1, 600, true);
    visuals->ShowChain(2, 5, 2, 600, true);
    visuals->ShowAreaEffect(VisualCodes::AreaSpineEffects::FireRain, {0, 0, 0}, 600, false, 1);
    int frame = 0;
    for (auto _ : state) {
        // Keep the numbers, moves and flights going at the rate a busy
        // battle sends them.
        const std::int16_t id = static_cast<std::int16_t>(frame % 6 + 1);
        const float x = (frame / 6) % 2 ? 1.0f : -1.0f;
        visuals->StartMoveCharacter(id, {id <= 3 ? x - 3 : x + 3, 0.5f}, 1.0f, true, 0);
        // Six numbers a second, each alive five seconds: 30 at a time.
        if (frame % 5 == 0) visuals->ShowBillboardText(id, Billboard::Type::SimpleRed, 10 + frame % 90, 2);
        if (frame % 10 == 0) visuals->ShowProjectile(P::Arrow, {-3, 1, 0}, 4, 0.9f, 1, 0, 0);
        engine.Step(Frame);
        visuals->Update();
        ++frame;
    }
    std::size_t numbers = 0;
    for (const auto& unit : visuals->Units) {
        auto* panel = unit->BillboardController.Get();
        if (panel && panel->DamagesContainer) numbers += panel->DamagesContainer->ChildCount();
    }
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["nodes"] = static_cast<double>(Scene::World::Instance().NodeCount());
    ManagersContainer::UnregisterAll();
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}
BENCHMARK(BM_BattleSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// One client battle frame: six figures moving, 30 floating numbers alive,
// three projectiles in flight, a room-wide fire rain, one hook and one beam
// (its caster, a seventh figure, stands casting: a beam ends when its caster
// stops). The counters show that each of them is still there at the end.
// The goal is under 2 ms on the Release build (the client's frame at 30
// frames per second is 33 ms).

#include "bench/client_bench_world.h"
#include "client/battle/area_effect_controller.h"
#include "client/battle/sfx_controller.h"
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
#include "platform/ui/driver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

using P = VisualCodes::Projectiles;
constexpr float Frame = 1.0f / 30;

void BM_BattleSceneFrame(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    auto* visuals = App::Manager<Managers::Visualizers>();
    // The areas clean themselves up off the battle screen.
    CanvasController::Screen = CanvasController::ScreenTo = "Battle";
    Scene::Scenes::Instance().Load("Battle");
    auto& engine = Engine::Instance();
    engine.Step(Frame);
    for (std::int16_t id = 1; id <= 6; ++id) {
        const float x = id <= 3 ? -2.0f - id : 2.0f + id;
        visuals->ShowCharacter(id, {x, 0, 0}, {x, 0, 0}, id % 2 ? 10 : 11, 0, id > 3, 1000, 0, "Unit", id <= 3 ? 1 : 2,
                               false, false);
    }
    visuals->ShowCharacter(7, {-1, 1, 0}, {-1, 1, 0}, 11, 0, false, 1000, 0, "Caster", 1, false, false);
    visuals->SetAnimation(7, VisualCodes::Animations::DestructiveBeam, true);
    // The spawners add their hook configurations on their first frame.
    engine.Step(Frame);
    // The hook and the beam outlast the run.
    visuals->ShowChain(1, 4, 1, 1e6f, true);
    visuals->ShowChain(7, 5, 2, 1e6f, true);
    int frame = 0;
    for (auto _ : state) {
        // A room-wide rain of 3 s: its drops fall, burst and rest until it
        // is parked after about 6.1 s; the next one takes it from the pool.
        if (frame % 190 == 0) visuals->ShowAreaEffect(VisualCodes::AreaSpineEffects::FireRain, {0, 0, 0}, 3, false, 1);
        // Keep the numbers, moves and flights going at the rate a busy
        // battle sends them.
        const std::int16_t id = static_cast<std::int16_t>(frame % 6 + 1);
        const float x = (frame / 6) % 2 ? 1.0f : -1.0f;
        visuals->StartMoveCharacter(id, {id <= 3 ? x - 3 : x + 3, 0.5f}, 1.0f, true, 0);
        // Six numbers a second, each alive five seconds: 30 at a time.
        if (frame % 5 == 0) visuals->ShowBillboardText(id, Billboard::Type::SimpleRed, 10 + frame % 90, 2);
        // A homing arrow lands after about two thirds of its 0.9 s, some 17
        // frames: three or four in flight.
        if (frame % 5 == 0) visuals->ShowProjectile(P::Arrow, {-3, 1, 0}, 4, 0.9f, 1, 0, 0);
        engine.Step(Frame);
        visuals->Update();
        ++frame;
    }
    std::size_t numbers = 0;
    for (const auto& unit : visuals->Units) {
        auto* panel = unit->BillboardController.Get();
        if (panel && panel->DamagesContainer) numbers += panel->DamagesContainer->ChildCount();
    }
    std::size_t flying = 0, drops = 0;
    for (const auto& effect : visuals->effects) flying += effect && effect->ActiveSelf();
    // A reused area is listed once for every play.
    std::set<Scene::Node*> areas;
    for (const auto& area : visuals->AreaEffectsGroups) {
        Scene::Node* rain = area ? area->GetNode() : nullptr;
        if (!rain || !rain->ActiveInHierarchy() || !areas.insert(rain).second) continue;
        for (std::size_t i = 0; i < rain->ChildCount(); ++i) drops += rain->Child(i)->ActiveSelf();
    }
    auto* hooker = visuals->GetUnit(1);
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["flying"] = static_cast<double>(flying);
    state.counters["drops"] = static_cast<double>(drops);
    state.counters["hooks"] = hooker && hooker->SfxController ? static_cast<double>(hooker->SfxController->hooksObjects.size()) : 0;
    state.counters["beams"] = UI::Driver::Find("Storm_mid") ? 1 : 0;
    state.counters["nodes"] = static_cast<double>(Scene::World::Instance().NodeCount());
    ManagersContainer::UnregisterAll();
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}
// A three-minute battle at 30 frames per second: the spent arrows pile up
// under the projectiles root as they do in a battle.
BENCHMARK(BM_BattleSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(5400)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();

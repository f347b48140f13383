// The skill tree's rebuild on the sample game data: the knight's skills
// pushed by the lobby copy (slots, variants, the card's refresh), the tree's
// cells and, one frame later, its lines with their fills and points. The
// goal is under 15 ms on the Release build, half a frame at 30 per second.

#include "bench/client_bench_world.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/abilities_window_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "platform/loop/engine.h"
#include "platform/scene/world.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float Frame = 1.0f / 30;

std::shared_ptr<Models::SkillInfo> Learnt(int skill, int level, int slot) {
    auto info = std::make_shared<Models::SkillInfo>();
    info->Skill = skill;
    info->Level = level;
    info->Slot = slot;
    return info;
}

void BM_SkillTreeRebuild(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ClientBench::StartShell();
    auto* lobby = App::Manager<Managers::Lobby>();
    lobby->Class = 10;
    lobby->SetAttribute(Definitions::AttributeCode::Level, 20);
    auto& engine = Engine::Instance();
    auto* tree = App::GUI()->AbilitiesWindow.get();
    tree->Show();
    engine.Step(Frame);
    // Three worn actives, a worn passive with a variant, the rest learnt in the bag.
    const std::vector<std::shared_ptr<Models::SkillInfo>> skills{
        Learnt(5, 3, 1),  Learnt(23, 2, 2), Learnt(17, 1, 3), Learnt(25, 1, 1), Learnt(18, 2, 0),
        Learnt(19, 4, 0), Learnt(20, 1, 0), Learnt(21, 1, 2), Learnt(24, 5, 0), Learnt(28, 1, 0)};
    for (auto _ : state) {
        lobby->SetSkillsInfo(skills);
        engine.Step(Frame);
    }
    int lines = 0;
    for (const auto& line : tree->connections) lines += line->Prefab && line->Prefab->ActiveSelf() ? 1 : 0;
    if (lines == 0) state.SkipWithError("no line was drawn");
    state.counters["lines"] = lines;
    state.counters["skills"] = static_cast<double>(tree->skills.size());
    ManagersContainer::UnregisterAll();
    CanvasController::Instance = nullptr;
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}
BENCHMARK(BM_SkillTreeRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One server frame of the PvE manager with 5000 running level runs: every
// run's decimal clock advanced by the frame time, the timer messages of the
// runs whose clock crosses a fifth second, and the town check's countdown.
// The goal is under 1 ms per frame in a Release build.

#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/managers_container.h"
#include "platform/log/log.h"
#include "pve/pve.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_PvETick(benchmark::State& state) {
    const int runs = static_cast<int>(state.range(0));
    Log::SetConsole(false);
    ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
    auto* pve = ManagersContainer::Get<Managers::PvE>();
    std::vector<std::shared_ptr<Models::Battle>> battles;
    for (int i = 0; i < runs; ++i) {
        auto battle = std::make_shared<Models::Battle>();
        battle->State(Models::Battle::BattleState::Active);
        battles.push_back(battle);
        auto run = std::make_shared<Managers::PvE::MapLevelProgress>();
        // Spread over the clock, so some cross a fifth second each frame.
        run->CurrentTime = Sys::Decimal::FromInt(1700000000 + i % 50);
        run->Proxy = std::make_shared<Entites::Proxy>(nullptr, nullptr, std::weak_ptr<Entites::Unit>(), battle);
        pve->levels.push_back(run);
    }
    for (auto _ : state) {
        pve->Tick(0.1f);
        benchmark::DoNotOptimize(pve->levels.front()->CurrentTime);
    }
    state.SetItemsProcessed(state.iterations() * runs);
    ManagersContainer::UnregisterAll();
}
BENCHMARK(BM_PvETick)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

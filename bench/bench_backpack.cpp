// The backpack's slot chooser over a full bag: 300 own items of the sample
// game data that fit the slot, filtered, ordered by sale price and laid out
// as cells with their item cells and marks (goal under 15 ms, half a frame
// at 30 per second). Release build.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/backpack_window_controller.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/world.h"
#include "bench/client_bench_world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Shell {
    std::unique_ptr<AppController> root = ClientBench::StartWorld();
    Shell() { ClientBench::StartShell(); }
    ~Shell() {
        ManagersContainer::UnregisterAll();
        Scene::World::Instance().Reset();
    }
};

void BM_SlotChooserOf300(benchmark::State& state) {
    Shell shell;
    const auto* definitions = App::Definitions();
    auto* lobby = App::Manager<Managers::Lobby>();
    const Definitions::Slot* slot = definitions->Slots.Get(1);
    std::vector<int> fitting;
    for (const auto& type : definitions->ItemTypes)
        if (std::find(type.Slots.begin(), type.Slots.end(), 1) != type.Slots.end()) fitting.push_back(type.ID);
    if (!slot || fitting.empty()) {
        state.SkipWithError("the sample data has no items of slot 1");
        return;
    }
    lobby->Character = 7;
    for (int i = 0; i < 300; ++i) {
        Models::Property item;
        item.Index = i + 1;
        item.Prototype = fitting[static_cast<std::size_t>(i) % fitting.size()];
        item.Amount = 1;
        item.Shank = i % 10;
        item.Character = 7;
        lobby->Properties.push_back(item);
    }
    // A worn item in the slot, so every cell is compared with it.
    lobby->Properties.front().Slot = 1;
    auto* backpack = App::GUI()->BackpackWindow.get();
    backpack->Show();
    for (auto _ : state) {
        backpack->SetContent(slot, false, -1);
        state.PauseTiming();
        Scene::World::Instance().RunEndOfFrame();
        state.ResumeTiming();
    }
    if (backpack->lastCnt != 299) state.SkipWithError("not every fitting item was listed");
}
BENCHMARK(BM_SlotChooserOf300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

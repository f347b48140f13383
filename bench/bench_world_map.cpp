// The world map with the sample game data: its start (34 locations, a quest
// card per place) and one activation's fill as the server's answers give it
// (34 locations, the region paint, the towers). The goal is under 10 ms for
// each on the Release build.

#include "bench/client_bench_world.h"
#include "client/shell/gui.h"
#include "client/widgets/map_quest_widget.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/direct_answers.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "pve/messages/map.h"
#include "pve/messages/towns.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the pointer by reference so that the root is destroyed here, after the managers and the
// scene but before the resources are reset, and not at the end of the caller. The canvas pointer
// is cleared before the world that holds the canvas node is reset.
void Stop(std::unique_ptr<AppController>& root) {
    ManagersContainer::UnregisterAll();
    CanvasController::Instance = nullptr;
    Scene::World::Instance().Reset();
    root.reset();
    Scene::Resources::Instance().Reset();
}

void BM_WorldMapStart(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ClientBench::StartShell();
    auto* view = App::GUI()->MapWindow->View.Get();
    if (!view) state.SkipWithError("no map template");
    std::size_t cards = 0;
    for (auto _ : state) {
        // The start on the map's own view: the locations and their cards.
        Windows::MapWindowController fresh;
        // The view belongs to the GUI's own window and is only lent to the fresh controller, so
        // whatever Start adds to it outlives the pass.
        fresh.View = view;
        fresh.Start();
        state.PauseTiming();
        // Zeroed on each pass, so the counter gives the cards of one start and not the sum of all.
        cards = 0;
        for (const auto& l : fresh.locations)
            for (const auto& card : l->QuestControllers) {
                ++cards;
                // No engine frame runs inside this loop, so the cards are removed at once instead
                // of being left for a frame's end. Otherwise the shared view would gain a full set
                // of cards with each pass.
                if (auto* node = card->ViewNode()) Scene::DestroyImmediate(node);
            }
        // The clock runs again before the closing brace, so destroying the fresh controller is
        // part of the measured time.
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
    Stop(root);
}
// At least two seconds of measuring, so that passes of several milliseconds are averaged over many
// iterations.
BENCHMARK(BM_WorldMapStart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WorldMapFill(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ClientBench::StartShell();
    auto* gui = App::GUI();
    auto* map = gui->MapWindow.get();
    map->Show();
    // The first frame after Show is spent here, outside the measured loop.
    Engine::Instance().Step(1.0f / 30);
    std::vector<SetMapLocationEvent> locations;
    for (int id = 1; id <= 34; ++id) {
        SetMapLocationEvent event;
        event.ID = id;
        event.loco = std::make_shared<Models::Location>();
        event.loco->ID = id;
        // Iterates over the addresses of the slots, so the assignment fills the location itself
        // and not a copy. In all, 34 locations with three slots give 102 quests.
        for (auto* slot : {&event.loco->Slot1, &event.loco->Slot2, &event.loco->Slot3}) {
            *slot = std::make_shared<Models::LocationSlot>();
            (*slot)->CurrentQuest = std::make_shared<Models::Quest>();
            (*slot)->CurrentQuest->ID = 1;
        }
        locations.push_back(event);
    }
    std::vector<ReceiveTownEvent> towns;
    for (const char* town : {"bronzeTower1", "silverTower1", "goldTower2"}) {
        ReceiveTownEvent event;
        event.town = town;
        for (int i = 0; i < 3; ++i) {
            auto unit = std::make_shared<CompactEquip>();
            unit->name = "Holder" + std::to_string(i);
            unit->power = 100 + i;
            event.comp.push_back(unit);
        }
        // One hour before the present time, so the date lies in the past whenever the bench runs.
        event.dt = Sys::DateTime::FromUnixSeconds(WallClock::UtcNow() - 3600);
        towns.push_back(event);
    }
    auto answer = std::make_shared<Managers::LocResponse>();
    answer->data = std::make_shared<Managers::LocResp>();
    // The leading "0" shifts the text by one: it has 35 characters, and positions 1 to 34 line up
    // with the location IDs 1 to 34.
    answer->data->progress = "0" + std::string(34, '1');
    for (auto _ : state) {
        // The events are built once and executed again on each pass, so only their handling is
        // timed. Paint takes no argument, which is why the answer is put into lastMap before it.
        for (auto& event : locations) event.Execute();
        map->lastMap = answer;
        map->Paint();
        for (auto& event : towns) event.Execute();
    }
    Stop(root);
}
BENCHMARK(BM_WorldMapFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

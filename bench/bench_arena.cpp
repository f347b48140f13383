// The arena window of a party of three over the sample game data: its Show
// (the battle-pass track of every step, the world-boss cards, the party
// panel; goal under 2 ms) and one frame of the open window (under 0.2 ms).
// Release build.

#include "bench/client_bench_world.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "platform/loop/engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float Frame = 1.0f / 30;

struct OpenArena {
    std::unique_ptr<AppController> root = ClientBench::StartWorld();
    Windows::ArenaWindowController* arena = nullptr;

    OpenArena() {
        ClientBench::StartShell();
        auto* lobby = App::Manager<Managers::Lobby>();
        lobby->level = 12;
        lobby->SetAttribute(Definitions::AttributeCode::Experience, 1550);
        for (int card : {470, 471, 472}) {
            Models::Property property;
            property.Prototype = card;
            property.Amount = 2;
            lobby->Properties.push_back(property);
        }
        arena = App::GUI()->ArenaWindow.get();
        std::vector<std::shared_ptr<Models::PartyChar>> party;
        for (int id = 1; id <= 3; ++id) {
            auto member = std::make_shared<Models::PartyChar>();
            member->charo = std::make_shared<Models::Character>();
            member->charo->ID = id;
            member->charo->Name = "Member" + std::to_string(id);
            member->state = id == 1 ? 5 : 1;
            party.push_back(member);
        }
        arena->ReceiveParty(party, std::nullopt);
        arena->Show();
        Engine::Instance().Step(Frame);
    }
    ~OpenArena() {
        ManagersContainer::UnregisterAll();
        Windows::ArenaWindowController::ResetStatics();
        Scene::World::Instance().Reset();
    }
};

void BM_ArenaShow(benchmark::State& state) {
    OpenArena open;
    for (auto _ : state) {
        open.arena->Show();
        state.PauseTiming();
        // The marker's routine of each Show runs off the clock.
        Engine::Instance().Step(0.35f);
        state.ResumeTiming();
    }
    if (!open.arena->View->bosses[2]->ActiveSelf()) state.SkipWithError("a boss card is missing");
}
BENCHMARK(BM_ArenaShow)->Unit(benchmark::kMicrosecond);

void BM_ArenaFrame(benchmark::State& state) {
    OpenArena open;
    Engine::Instance().Step(0.35f);
    for (auto _ : state) Engine::Instance().Step(Frame);
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

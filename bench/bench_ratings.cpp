// The ratings window on a full answer: a "ratings/get/" text of three
// 1000-place boards bound, cut and laid out as the window's rows (goal under
// 10 ms). Release build.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/ratings_window_controller.h"
#include "core/app.h"
#include "platform/json/json.h"
#include "platform/scene/world.h"
#include "bench/client_bench_world.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

// The other places get the IDs 1001 to 2000, so 7 occurs once in each board.
constexpr int Me = 7;

// The player at place 537 of each board.
std::string Answer() {
    nlohmann::json answer{{"error", ""}, {"topWinsTime", 3600}, {"topRankTime", 90061}, {"topStrengthTime", 200}};
    for (const char* board : {"topWins", "topStrength", "topRank"}) {
        // Places are keyed by their number as text, and the library's default object sorts keys as
        // strings: "10" comes before "2" in the dumped text. Place 537 carries the value 4463 and
        // the delta 0.
        nlohmann::json places = nlohmann::json::object();
        for (int place = 1; place <= 1000; ++place)
            places[std::to_string(place)] = {{"id", place == 537 ? Me : 1000 + place},
                                             {"name", "Player" + std::to_string(place)},
                                             {"value", 5000 - place},
                                             {"delta", place % 5 - 2}};
        answer[board] = places;
    }
    return answer.dump();
}

void BM_RatingsAnswerBoundCutAndLaidOut(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ClientBench::StartShell();
    // The lobby manager exists only after StartShell. Setting its character to the ID at place 537
    // puts the player's own row far below the top ten.
    App::Manager<Managers::Lobby>()->Character = Me;
    auto* window = App::GUI()->RatingsWindow.get();
    window->Show();
    const std::string text = Answer();
    for (auto _ : state) {
        // A new holder for each pass, because the handler call below moves the old one away.
        Windows::RatingsHolder data;
        if (!Json::FromText(text, data)) state.SkipWithError("the answer did not bind");
        window->ResponceHandler(std::move(data));
        // The scene's end-of-frame work runs on every pass but with the clock stopped, so the
        // figure covers binding and the handler alone.
        state.PauseTiming();
        Scene::World::Instance().RunEndOfFrame();
        state.ResumeTiming();
    }
    // Checks the layout left by the last pass, so that a run that built no proper rows is not
    // reported as a fast one.
    if (window->View->tables[2].Parent->ChildCount() != 10) state.SkipWithError("the season board is not cut to ten rows");
    ManagersContainer::UnregisterAll();
    Scene::World::Instance().Reset();
}
BENCHMARK(BM_RatingsAnswerBoundCutAndLaidOut)->Unit(benchmark::kMillisecond);

// Needs no world or shell, since binding works on the text alone. The gap between the two results
// is the window's share.
void BM_RatingsAnswerBoundOnly(benchmark::State& state) {
    const std::string text = Answer();
    for (auto _ : state) {
        Windows::RatingsHolder data;
        if (!Json::FromText(text, data)) state.SkipWithError("the answer did not bind");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_RatingsAnswerBoundOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

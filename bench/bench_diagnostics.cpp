// The operator's views of a busy server: building and writing the state dump
// of 5000 players, 3000 battle proxies and 500 PvE runs, and one log line
// through each of the server's two log files (the per-day log keeps its
// writer open; the application log opens and closes its file per line).

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/tools.h"
#include "diagnostics/debug_file.h"
#include "diagnostics/debugger.h"
#include "diagnostics/messages/ask_all_info.h"
#include "persistence/definitions/battles.h"
#include "persistence/definitions/world.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "pve/pve.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two runs at the same time from sharing a folder or deleting
// each other's files.
fs::path Folder(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}

// Builds an account with one character of the same ID and makes that character current, so 7 gives
// "acc7" with "Hero7". Each call returns new objects: a player and a proxy made from the same
// number share the ID but not the account.
std::shared_ptr<Entites::Account> Account(int id) {
    auto record = std::make_shared<Models::Account>();
    record->ID = id;
    record->Name = "acc" + std::to_string(id);
    auto account = std::make_shared<Entites::Account>(record);
    auto character = std::make_shared<Models::Character>();
    character->ID = id;
    character->Name = "Hero" + std::to_string(id);
    auto live = std::make_shared<Entites::Character>(character, false);
    account->Characters.push_back(live);
    account->SetCurrentCharacter(live);
    return account;
}

void BM_DumpOfABusyServer(benchmark::State& state) {
    Log::SetConsole(false);
    const fs::path folder = Folder("bench_dump");
    fs::create_directories(folder);
    auto app = std::make_unique<AppController>();
    // The data folder is a temporary one, so the files written during the run can be removed as a
    // whole at the end.
    app->Config.DataFolder = folder.string();
    app->Config.DumpKeep = 2;
    ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
    // Registration takes ownership of the managers, so plain pointers are fetched afterwards. They
    // are valid until UnregisterAll below.
    auto* players = App::Manager<Managers::Players>();
    auto* battles = App::Manager<Managers::Battles>();
    auto* pve = App::Manager<Managers::PvE>();
    // The battle is given the address of this local, which is declared first and therefore
    // outlives the local battle pointer.
    Definitions::Battleconfig config;
    config.Name = "2v2";
    auto battle = std::make_shared<Models::Battle>(5, &config);
    battle->State(Models::Battle::BattleState::Active);
    // The lists are filled directly, without any connection or login. All 3000 proxies share the
    // one battle, and their unit handles are empty, so locking one gives null.
    for (int i = 0; i < 5000; ++i) players->players.push_back(std::make_shared<Entites::Player>(nullptr, Account(i)));
    for (int i = 0; i < 3000; ++i)
        battles->Proxies.push_back(
            std::make_shared<Entites::Proxy>(nullptr, Account(i), std::weak_ptr<Entites::Unit>(), battle));
    Definitions::MapLevel levelDef;
    levelDef.Name = "G1L1";
    Definitions::Room roomDef;
    roomDef.Name = "R1";
    // One immutable copy of the level definition serves all 500 runs.
    const auto definition = std::make_shared<const Definitions::MapLevel>(levelDef);
    for (int i = 0; i < 500; ++i) {
        // The level has to exist before its room, because the room's constructor takes it.
        auto level = std::make_shared<Managers::PvE::MapLevelProgress>();
        level->Definition = definition;
        level->Owner = Account(i);
        level->CurrentRoom =
            std::make_shared<Managers::PvE::RoomProgress>(&roomDef, level, Definitions::RoomTransitions());
        pve->levels.push_back(level);
    }
    // Declared outside the loop so that the size of the last dump can be reported as a counter.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string dump = AskAllInfoCommand::Doing();
        bytes = dump.size();
        benchmark::DoNotOptimize(dump.data());
    }
    state.counters["dump_bytes"] = static_cast<double>(bytes);
    // Teardown goes from the inside out: the entities first, while managers and local definitions
    // still exist, then the managers, then the controller, and the folder last.
    pve->levels.clear();
    battles->Proxies.clear();
    players->players.clear();
    ManagersContainer::UnregisterAll();
    app.reset();
    fs::remove_all(folder);
}
BENCHMARK(BM_DumpOfABusyServer)->Unit(benchmark::kMillisecond);

// One line through one of the two files, on a headless process.
template <class File>
void LogLine(benchmark::State& state, const char* name) {
    Log::SetConsole(false);
    // This setting is global to the process, so it is put back to its defaults at the end of the
    // function.
    Tools::Platform().graphicsDevice = false;
    const fs::path folder = Folder(name);
    auto app = std::make_unique<AppController>();
    // The folder is configured before the component is added, so the component finds it whenever
    // it first looks.
    app->Config.DataFolder = (folder / "data").string();
    Scene::Node* node = Scene::Node::Create("AppController");
    auto* file = node->AddComponent<File>();
    // With if constexpr the assignment is dropped for Debugger; a plain if would need that type to
    // have a limit member as well.
    if constexpr (std::is_same_v<File, DebugFile>) file->limit = 1 << 30;
    // Cyrillic letters take two bytes each in UTF-8, so the line is 101 bytes long: 40 up to and
    // including the bracket, 60 of filler and the closing bracket.
    const std::string line = "Игрок покинул сервер (" + std::string(60, 'x') + ")";
    std::vector<double> micros;
    // Room for 1,048,576 samples, about 8 MB, keeps the vector from reallocating inside the loop
    // until that many lines are logged.
    micros.reserve(1 << 20);
    for (auto _ : state) {
        // The framework reports an average over all iterations, so each line is also timed
        // separately to obtain the slow tail.
        const auto start = std::chrono::steady_clock::now();
        Log::Info(line);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        // With 1000 samples this picks index 990 of the sorted times. The index is always below
        // the size, and the check above covers an empty run.
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
    // The component goes first, while the controller and the folder still exist.
    Scene::DestroyImmediate(node);
    app.reset();
    Tools::Platform() = {};
    fs::remove_all(folder);
}

void BM_DayLogLine(benchmark::State& state) { LogLine<Debugger>(state, "bench_daylog"); }
BENCHMARK(BM_DayLogLine)->Unit(benchmark::kMicrosecond);

void BM_ApplicationLogLine(benchmark::State& state) { LogLine<DebugFile>(state, "bench_applog"); }
BENCHMARK(BM_ApplicationLogLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

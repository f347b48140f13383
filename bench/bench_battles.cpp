// 1000, 2000 and 3000 3v3 battles of bots on one core: the headless server graph
// with the in-process stand-in web back end on a private database, every
// battle joined through the battle manager, the countdowns spread over the
// first 10 s, then the graph's tick at 0.1 s a frame for 100 simulated
// seconds through the fights, ends and finishes. Reported: p50, p99 and the
// worst frame (and the frame thread's CPU time per frame, p50 and p99),
// bots only and with one player's proxy per battle over the in-memory
// transport. Goal: p99 under 50 ms for 2000 battles of bots, in Release.
//
// Needs a database: GAME_DB_ENV names the settings file scripts/db writes
// (for instance build/test/mariadb/env); without it the bench is skipped.
// GAME_BENCH_CPU pins the frame's thread to that core; the heap is on huge
// pages as the server runs (GAME_BENCH_SMALL_PAGES: 4 KiB). Run each form in a
// process of its own (--benchmark_filter=players:0/battles:2000/, say):
// the server graph is set up once per process.
//
// The second bench runs 100,000 short bot duels one after another, each
// ended by a team kill, and prints the resident memory every 10,000: a
// finished battle leaves nothing behind, so it stays flat.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/players.h"
#include "core/roles.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/db/db.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/net/network_manager.h"
#include "platform/routine/routines.h"
#include "tools/webapi/server.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// GAME_BENCH_BATTLES sets every run's count instead, smaller for a quick look.
int BattleCount(int given) {
    const char* set = std::getenv("GAME_BENCH_BATTLES");
    return set ? std::max(10, std::atoi(set)) : given;
}
constexpr int Frames = 1000;  // 100 s at 0.1 s

std::map<std::string, std::string> ReadEnv(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The stand-in's bot roster, as its run script loads it.
bool LoadRoster(const Db::Settings& settings, const std::string& source) {
    Db::Connection sql(settings);
    if (!sql.Open()) return false;
    std::ifstream in(source + "/tools/webapi/seed.sql");
    std::stringstream text;
    text << in.rdbuf();
    return sql.ExecuteScript(text.str()).Ok;
}

// Web answers finish between frames, as a busy server sees them. Bounded
// by wall time, not by a count of polls: the stand-in answers thousands of
// equipment calls at its own pace, and a bot whose answer comes after the
// frames have started joins a battle that is already fighting.
void Drain() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (Http::Client::Shared().InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        Http::Client::Shared().PollNow();
        Engine::Instance().Step(0.0f);
        if (Http::Client::Shared().InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The headless server graph on the in-process stand-in and a private
// database, ready once the game data and the bot roster arrived.
struct Server {
    std::unique_ptr<WebApi::Server> web;
    std::unique_ptr<Roles::Process> process;
    std::filesystem::path folder;
    Managers::Battles* battles = nullptr;
    Managers::Players* players = nullptr;
    Managers::Bots* bots = nullptr;

    // Null with the bench skipped when something is missing.
    static std::unique_ptr<Server> Start(benchmark::State& state) {
        auto skip = [&state](const char* why) {
            state.SkipWithError(why);
            for (auto _ : state) {
            }
            return nullptr;
        };
        const char* envPath = std::getenv("GAME_DB_ENV");
        if (!envPath) return skip("GAME_DB_ENV is not set");
        const std::string source = std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".";
        auto env = ReadEnv(envPath);
        Db::Settings db;
        db.Socket = env["GAME_DB_SOCKET"];
        db.Database = env["GAME_DB_NAME"];
        db.User = env["GAME_DB_USER"];
        db.Password = env["GAME_DB_PASSWORD"];
        Log::SetConsole(std::getenv("GAME_BENCH_LOG") != nullptr);
        if (!LoadRoster(db, source)) return skip("the bot roster could not be loaded");

        auto self = std::make_unique<Server>();
        WebApi::Options options;
        options.port = 0;
        options.dataFolder = source + "/data";
        options.databaseEnv = envPath;
        self->web = std::make_unique<WebApi::Server>(options);
        self->web->Bind();
        self->web->StartInBackground();
        // One core for the game's frame; the stand-in's threads stay free.
        if (const char* cpu = std::getenv("GAME_BENCH_CPU")) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(std::atoi(cpu), &set);
            sched_setaffinity(0, sizeof set, &set);
        }

        Engine::Instance().Reset();
        Routines::Shared().AttachToEngine();
        WallClock::SetFake(1798000000.0);
        self->folder = std::filesystem::temp_directory_path() / ("bench-battles-" + std::to_string(::getpid()));
        Roles::Options roleOptions;
        roleOptions.noDevice = true;
        roleOptions.graphsFolder = source + "/data/graphs";
        self->process = std::make_unique<Roles::Process>(roleOptions);
        auto& root = self->process->Root();
        root.Config.DataFolder = self->folder.string();
        root.Config.ServerPort = 0;
        root.Config.ApiAddress = "127.0.0.1:" + std::to_string(self->web->Port());
        root.Config.DatabaseAddress = db.Socket;
        root.Config.DatabaseBase = db.Database;
        root.Config.DatabaseUsername = db.User;
        root.Config.DatabasePassword = db.Password;
        root.Config.BattleSeed = 1;
        root.Network().settings.Transport = Net::TransportKind::Memory;
        self->process->Setup();
        auto* bots = App::Manager<Managers::Bots>();
        for (int i = 0; i < 20000 && !(bots && bots->Loaded() && !bots->Holder.empty()); ++i) {
            Engine::Instance().Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bots = App::Manager<Managers::Bots>();
        }
        if (!App::Definitions() || !bots || bots->Holder.empty()) {
            self.reset();
            return skip("no game data or bot roster from the stand-in");
        }
        self->bots = bots;
        self->battles = App::Manager<Managers::Battles>();
        self->players = App::Manager<Managers::Players>();
        return self;
    }

    ~Server() {
        if (process) process->Shutdown();
        process.reset();
        if (web) web->Stop();
        Routines::Shared().StopAll();
        WallClock::UseSystem();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

const Definitions::Battleconfig* ConfigNamed(const std::string& name) {
    for (const auto& row : App::Definitions()->Battleconfig)
        if (row.Name == name) return &row;
    return nullptr;
}

void BM_ThousandBattles(benchmark::State& state) {
    const bool withPlayers = state.range(0) != 0;
    const int BattleCount = ::BattleCount(static_cast<int>(state.range(1)));
    auto server = Server::Start(state);
    if (!server) return;
    auto& root = server->process->Root();
    auto* bots = server->bots;
    auto* battles = server->battles;
    auto* players = server->players;
    const auto* config = ConfigNamed("3v3");

    // Players: one client each over the in-memory transport, signed in as
    // the registry holds a session, with a copy of a roster character.
    std::vector<std::unique_ptr<Net::NetworkManager>> clients;
    std::vector<Net::ConnectionPtr> connections;
    if (withPlayers) {
        const int port = root.Network().GetServer().ListeningPort();
        for (int i = 0; i < BattleCount; ++i) {
            auto client = std::make_unique<Net::NetworkManager>();
            client->settings.Transport = Net::TransportKind::Memory;
            client->settings.NetworkPort = port;
            client->StartClient();
            clients.push_back(std::move(client));
        }
        for (int i = 0; i < 50; ++i) Engine::Instance().Step(0.0f);
        connections = root.Network().GetServer().Connections();
    }

    std::vector<std::shared_ptr<Models::Battle>> created;
    const auto& roster = bots->Holder;
    for (int i = 0; i < BattleCount; ++i) {
        auto battle = battles->CreateBattle(config);
        battle->IsPvP = true;
        for (int seat = 0; seat < 6; ++seat) {
            const auto& record = roster[static_cast<std::size_t>(i * 6 + seat) % roster.size()];
            auto character = std::make_shared<Entites::Character>(record, true);
            const std::uint8_t team = seat < 3 ? 1 : 2;
            if (withPlayers && seat == 0 && static_cast<std::size_t>(i) < connections.size()) {
                auto copy = std::make_shared<Models::Character>(*record);
                copy->ID = 900000 + i;
                copy->Name = "Player" + std::to_string(i);
                auto accountRecord = std::make_shared<Models::Account>();
                accountRecord->ID = 800000 + i;
                auto account = std::make_shared<Entites::Account>(accountRecord);
                auto own = std::make_shared<Entites::Character>(copy, false);
                account->Characters.push_back(own);
                account->SetCurrentCharacter(own);
                players->players.push_back(std::make_shared<Entites::Player>(connections[i], account));
                battles->AddBattleRoomMember(
                    battle, std::make_shared<Managers::Battles::BattlePlayerCharacter>(own, connections[i]), team,
                    false);
            } else {
                battles->AddBattleRoomMember(battle, std::make_shared<Managers::Battles::BattleCharacter>(character),
                                             team, false);
            }
        }
        created.push_back(battle);
        if (i % 50 == 49) Drain();
    }
    Drain();
    std::size_t attached = 0;
    for (const auto& b : created) attached += b->Units.size();

    std::vector<double> ms, cpuMs;
    std::vector<int> running;
    std::vector<double> startedAt;
    ms.reserve(Frames);
    cpuMs.reserve(Frames);
    // The frame thread's own CPU time beside the wall time: on a machine
    // shared with other work the wall time also counts the waits for a core.
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    // GAME_BENCH_FRAMES names a file for each frame's wall and CPU time, the
    // battles still on after it and its start on the monotonic clock (for
    // perf record -k CLOCK_MONOTONIC), to see where the slow frames fall.
    const char* framesOut = std::getenv("GAME_BENCH_FRAMES");
    for (auto _ : state) {
        for (int frame = 0; frame < Frames; ++frame) {
            // The countdowns start spread over the first 10 s.
            if (frame < 100)
                for (int i = frame * BattleCount / 100; i < (frame + 1) * BattleCount / 100; ++i)
                    created[static_cast<std::size_t>(i)]->Start();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpu();
            WallClock::Advance(0.1);
            Engine::Instance().Step(0.1f);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpuMs.push_back(threadCpu() - cpuStart);
            if (framesOut) {
                startedAt.push_back(std::chrono::duration<double>(start.time_since_epoch()).count());
                running.push_back(static_cast<int>(std::count_if(created.begin(), created.end(), [](const auto& b) {
                    return b->State() != Models::Battle::BattleState::Unactive;
                })));
            }
        }
    }
    if (framesOut) {
        std::ofstream file(framesOut);
        for (std::size_t i = 0; i < ms.size(); ++i)
            file << i << ' ' << ms[i] << ' ' << cpuMs[i] << ' ' << running[i] << ' ' << std::fixed
                 << startedAt[i] << std::defaultfloat << '\n';
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))]; };
    // Of the battles still on: those where nobody has taken a hit would
    // point at a fight that cannot end; the others are only long.
    int finished = 0, untouched = 0, losses = 0;
    for (const auto& b : created) {
        if (b->State() == Models::Battle::BattleState::Unactive) {
            ++finished;
            continue;
        }
        bool hit = false;
        for (const auto& handle : b->Units)
            if (auto unit = handle.lock()) {
                hit = hit || unit->CombatAttribute(Definitions::CombatAttributeCode::Damage) > 0;
                losses += unit->IsDead ? 1 : 0;
            }
        untouched += hit ? 0 : 1;
    }
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = sorted.back();
    std::sort(cpuMs.begin(), cpuMs.end());
    state.counters["cpu_p50_ms"] = cpuMs[cpuMs.size() / 2];
    state.counters["cpu_p99_ms"] = cpuMs[std::min(cpuMs.size() - 1, cpuMs.size() * 99 / 100)];
    state.counters["finished"] = finished;
    state.counters["unfinished_untouched"] = untouched;
    state.counters["unfinished_dead_units"] = losses;
    state.counters["units_missing_at_start"] = static_cast<double>(created.size() * 6 - attached);
    state.counters["proxies"] = static_cast<double>(withPlayers ? BattleCount : 0);

    for (auto& c : clients) c->StopClient();
}

// Bots only at 1000, 2000 and 3000 battles, then with players at 1000.
BENCHMARK(BM_ThousandBattles)
    ->ArgNames({"players", "battles"})
    ->Args({0, 1000})
    ->Args({0, 2000})
    ->Args({0, 3000})
    ->Args({1, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Resident memory of the process, in MiB.
double ResidentMiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Short bot duels one after another, each ended by a team kill: a finished
// battle must leave nothing behind, so the resident memory stays flat.
// Printed every 10,000 battles; GAME_BENCH_SHORT_BATTLES makes it smaller.
void BM_ShortBattlesOneAfterAnother(benchmark::State& state) {
    auto server = Server::Start(state);
    if (!server) return;
    const int total = std::getenv("GAME_BENCH_SHORT_BATTLES")
                          ? std::max(1000, std::atoi(std::getenv("GAME_BENCH_SHORT_BATTLES")))
                          : 100000;
    const auto* config = ConfigNamed("1v1");
    const auto& roster = server->bots->Holder;
    std::vector<double> resident;
    for (auto _ : state) {
        for (int i = 0; i < total; ++i) {
            auto battle = server->battles->CreateBattle(config);
            for (int seat = 0; seat < 2; ++seat) {
                const auto& record = roster[static_cast<std::size_t>(i * 2 + seat) % roster.size()];
                server->battles->AddBattleRoomMember(
                    battle,
                    std::make_shared<Managers::Battles::BattleCharacter>(
                        std::make_shared<Entites::Character>(record, true)),
                    static_cast<std::uint8_t>(seat + 1), false);
            }
            Drain();
            battle->Start();
            Engine::Instance().Step(0.1f);
            for (const auto& handle : std::vector<Models::Battle::UnitHandle>(battle->Units))
                if (auto unit = handle.lock(); unit && unit->Team == 2) unit->ForceDeath();
            // The one-second wait, the award and the finish a second later.
            for (int frame = 0; frame < 30; ++frame) Engine::Instance().Step(0.1f);
            std::weak_ptr<Models::Battle> gone = battle;
            battle.reset();
            if (!gone.expired()) state.counters["battles_kept"] += 1;
            if ((i + 1) % 10000 == 0 || i + 1 == total) {
                resident.push_back(ResidentMiB());
                std::fprintf(stderr, "%d battles: resident %.1f MiB, listed %zu\n", i + 1, resident.back(),
                             server->battles->All().size());
            }
        }
    }
    if (!resident.empty()) {
        state.counters["resident_first_MiB"] = resident.front();
        state.counters["resident_last_MiB"] = resident.back();
        state.counters["listed_at_end"] = static_cast<double>(server->battles->All().size());
    }
}

BENCHMARK(BM_ShortBattlesOneAfterAnother)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Runs with the heap on huge pages, as scripts/run-server starts the game:
// the process starts itself again with the allocator's setting unless it
// has it or GAME_BENCH_SMALL_PAGES is set.
int main(int argc, char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const bool huge = tunables && std::string_view(tunables).find("glibc.malloc.hugetlb=1") != std::string_view::npos;
    if (!huge && !std::getenv("GAME_BENCH_SMALL_PAGES")) {
        const std::string value = std::string(tunables ? tunables : "") + (tunables ? ":" : "") + "glibc.malloc.hugetlb=1";
        ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("bench_battles: cannot start again with huge pages");
    }
    std::fprintf(stderr, "bench_battles: heap on %s pages\n", huge ? "huge" : "4 KiB");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

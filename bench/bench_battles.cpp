// A thousand 3v3 battles of bots on one core: the headless server graph
// with the in-process stand-in web back end on a private database, every
// battle joined through the battle manager, the countdowns spread over the
// first 10 s, then the graph's tick at 0.1 s a frame for 100 simulated
// seconds through the fights, ends and finishes. Reported: p50, p99 and the
// worst frame, bots only and with one player's proxy per battle over the
// in-memory transport. Goal: p99 under 50 ms for bots only, in Release.
//
// Needs a database: GAME_DB_ENV names the settings file scripts/db writes
// (for instance build/test/mariadb/env); without it the bench is skipped.
// GAME_BENCH_CPU pins the frame's thread to that core. Run the two forms
// one per process (--benchmark_filter=/0, then /1): the server graph is
// set up once per process.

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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// GAME_BENCH_BATTLES makes it smaller for a quick look.
const int BattleCount = std::getenv("GAME_BENCH_BATTLES") ? std::max(10, std::atoi(std::getenv("GAME_BENCH_BATTLES"))) : 1000;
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

void BM_ThousandBattles(benchmark::State& state) {
    const bool withPlayers = state.range(0) != 0;
    const char* envPath = std::getenv("GAME_DB_ENV");
    if (!envPath) {
        state.SkipWithError("GAME_DB_ENV is not set");
        for (auto _ : state) {
        }
        return;
    }
    const std::string source = std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".";
    auto env = ReadEnv(envPath);
    Db::Settings db;
    db.Socket = env["GAME_DB_SOCKET"];
    db.Database = env["GAME_DB_NAME"];
    db.User = env["GAME_DB_USER"];
    db.Password = env["GAME_DB_PASSWORD"];
    Log::SetConsole(std::getenv("GAME_BENCH_LOG") != nullptr);
    if (!LoadRoster(db, source)) {
        state.SkipWithError("the bot roster could not be loaded");
        for (auto _ : state) {
        }
        return;
    }

    WebApi::Options options;
    options.port = 0;
    options.dataFolder = source + "/data";
    options.databaseEnv = envPath;
    WebApi::Server web(options);
    web.Bind();
    web.StartInBackground();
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
    const auto folder = std::filesystem::temp_directory_path() / ("bench-battles-" + std::to_string(::getpid()));
    Roles::Options roleOptions;
    roleOptions.noDevice = true;
    roleOptions.graphsFolder = source + "/data/graphs";
    auto process = std::make_unique<Roles::Process>(roleOptions);
    auto& root = process->Root();
    root.Config.DataFolder = folder.string();
    root.Config.ServerPort = 0;
    root.Config.ApiAddress = "127.0.0.1:" + std::to_string(web.Port());
    root.Config.DatabaseAddress = db.Socket;
    root.Config.DatabaseBase = db.Database;
    root.Config.DatabaseUsername = db.User;
    root.Config.DatabasePassword = db.Password;
    root.Config.BattleSeed = 1;
    root.Network().settings.Transport = Net::TransportKind::Memory;
    process->Setup();
    auto* bots = App::Manager<Managers::Bots>();
    for (int i = 0; i < 20000 && !(bots && bots->Loaded() && !bots->Holder.empty()); ++i) {
        Engine::Instance().Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bots = App::Manager<Managers::Bots>();
    }
    if (!App::Definitions() || !bots || bots->Holder.empty()) {
        state.SkipWithError("no game data or bot roster from the stand-in");
        for (auto _ : state) {
        }
        process->Shutdown();
        web.Stop();
        return;
    }
    auto* battles = App::Manager<Managers::Battles>();
    auto* players = App::Manager<Managers::Players>();
    const Definitions::Battleconfig* config = nullptr;
    for (const auto& row : App::Definitions()->Battleconfig)
        if (row.Name == "3v3") config = &row;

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

    std::vector<double> ms;
    ms.reserve(Frames);
    for (auto _ : state) {
        for (int frame = 0; frame < Frames; ++frame) {
            // The countdowns start spread over the first 10 s.
            if (frame < 100)
                for (int i = frame * BattleCount / 100; i < (frame + 1) * BattleCount / 100; ++i)
                    created[static_cast<std::size_t>(i)]->Start();
            const auto start = std::chrono::steady_clock::now();
            WallClock::Advance(0.1);
            Engine::Instance().Step(0.1f);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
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
    state.counters["finished"] = finished;
    state.counters["unfinished_untouched"] = untouched;
    state.counters["unfinished_dead_units"] = losses;
    state.counters["units_missing_at_start"] = static_cast<double>(created.size() * 6 - attached);
    state.counters["proxies"] = static_cast<double>(withPlayers ? BattleCount : 0);

    for (auto& c : clients) c->StopClient();
    process->Shutdown();
    process.reset();
    web.Stop();
    Routines::Shared().StopAll();
    WallClock::UseSystem();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_ThousandBattles)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The round queues and battle assembly at full load, in one process without
// services: 3000 signed-in solo players of spread strengths queued for one
// 3v3 round against a roster of 500 bots, assembled up to the battles
// created (no units: the units manager is absent, so members are not
// placed); and the matchmaker's frame with 5000 queued connections, whose
// waiting-time events the send layer drops (no connection is ready).
// Each event's traffic-log line is written as a running server writes it.
// Goals: StartBattle under 50 ms; Tick under 5 ms a frame.

#include "battle/battles.h"
#include "battle/bots.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "core/traffic_log.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/matchmaker.h"
#include "matchmaking/parties.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "platform/random/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<Net::ConnectionPtr> SignedIn(int count) {
    auto* players = App::Manager<Managers::Players>();
    players->players.clear();
    Net::Settings settings;
    std::vector<Net::ConnectionPtr> connections;
    Random random;
    random.Seed(7);
    for (int i = 0; i < count; ++i) {
        auto connection = std::make_shared<Net::Connection>(nullptr, i + 1, nullptr, settings);
        auto record = std::make_shared<Models::Character>();
        record->ID = 100000 + i;
        record->Name = "P" + std::to_string(i);
        record->StrengthCoefficient = random.Range(20, 400);
        record->Strength = random.Range(5, 100);
        auto account = std::make_shared<Entites::Account>(std::make_shared<Models::Account>());
        account->ID = i + 1;
        auto character = std::make_shared<Entites::Character>(record, false);
        character->StrengthCoefficient = record->StrengthCoefficient;
        account->SetCurrentCharacter(character);
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        connections.push_back(connection);
    }
    return connections;
}

void Roster(int count) {
    auto* bots = App::Manager<Managers::Bots>();
    bots->Holder.clear();
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<Models::Character>();
        record->ID = 200000 + i;
        record->Name = "#Bot" + std::to_string(i);
        record->StrengthCoefficient = 10 + i;
        record->Strength = 10 + i / 5;
        bots->Holder.push_back(record);
    }
}

void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetConsole(false);
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Parties>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Bots>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Battles>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::MatchLobby>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Matchmaker>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Server>());
}

void BM_StartBattle3v3(benchmark::State& state) {
    Register();
    const auto queue = SignedIn(3000);
    Roster(500);
    auto* battles = App::Manager<Managers::Battles>();
    for (auto _ : state) {
        battles->StartBattle(queue, nullptr, 6, -1);
        state.PauseTiming();
        const auto made = battles->battles.size();
        battles->battles.clear();
        state.counters["battles"] = static_cast<double>(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartBattle3v3)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MatchmakerTick(benchmark::State& state) {
    Register();
    const auto connections = SignedIn(5000);
    auto* mm = App::Manager<Managers::Matchmaker>();
    mm->startTime1 = mm->startTime2 = mm->startTime3 = mm->startTime4 = 1e12;
    const Managers::Battles::BattleType kinds[] = {Managers::Battles::BattleType::Battle1x1,
                                                   Managers::Battles::BattleType::Battle2x2,
                                                   Managers::Battles::BattleType::Battle3x3,
                                                   Managers::Battles::BattleType::Tournament};
    for (std::size_t i = 0; i < connections.size(); ++i) mm->JoinToQueue(connections[i], kinds[i % 4], -1);
    // The first frame opens each character's traffic log; a running server
    // opened them at the characters' first events.
    mm->Tick(0.1f);
    // The frame's end writes the traffic-log lines that are due.
    for (auto _ : state) {
        mm->Tick(0.1f);
        TrafficLog::FlushDue();
    }
}
BENCHMARK(BM_MatchmakerTick)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Before the statics the managers' shutdown still reads go.
    ManagersContainer::UnregisterAll();
    return 0;
}

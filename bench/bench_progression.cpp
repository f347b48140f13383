// One statistic increment of a signed-in character over 200 achievements of
// 5 levels each, two of them on the incremented key: the level
// announcements, the two new-achievement checks and the events they send
// to a client over the in-memory transport. The store is left out (no
// database manager): bench_database measures a statement. The second run
// leaves the account without a stored current character, so the server's
// per-character traffic log (a file line per event) is not written.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/achievements_manager.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Achievements = 200, Levels = 5;

void Increment(benchmark::State& state, bool trafficLog) {
    Log::SetConsole(false);
    auto app = std::make_unique<AppController>();
    app->Config.ServerPort = 0;
    app->Network().settings.Transport = Net::TransportKind::Memory;
    auto document = std::make_shared<Models::DefinitionsHolder>();
    for (int i = 0; i < 50; ++i) {
        Definitions::Statistic s;
        s.ID = i + 1;
        s.Key = "stat" + std::to_string(i);
        document->Statistics.push_back(s);
    }
    for (int a = 1; a <= Achievements; ++a) {
        Definitions::Achievement achievement;
        achievement.ID = a;
        achievement.Type = static_cast<AchievementType>(a % 3);
        // Achievements 1 and 2 follow the incremented key; the others spread over the rest.
        achievement.Parameter = a <= 2 ? "stat0" : "stat" + std::to_string(1 + a % 49);
        document->Achievements.push_back(achievement);
        for (int l = 1; l <= Levels; ++l) {
            Definitions::AchievementLevel level;
            level.Achievement = a;
            level.Level = l;
            level.StatAmount = l * 10;
            document->AchievementLevels.push_back(level);
        }
    }
    auto definitions = std::make_unique<Managers::Definitions>();
    definitions->SetLoaded(document);
    ManagersContainer::RegisterManager(std::move(definitions));
    ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Statistics>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::AchievementsManager>());
    App::Server()->Start();
    Net::NetworkManager client;
    client.settings.Transport = Net::TransportKind::Memory;
    client.settings.NetworkPort = app->Network().GetServer().ListeningPort();
    client.StartClient();
    for (int i = 0; i < 5; ++i) Engine::Instance().Step(0.0f);
    const auto connections = app->Network().GetServer().Connections();
    if (connections.empty()) {
        state.SkipWithError("no client connection");
        for (auto _ : state) {
        }
        return;
    }
    auto record = std::make_shared<Models::Account>();
    record->ID = 1;
    auto account = std::make_shared<Entites::Account>(record);
    auto model = std::make_shared<Models::Character>();
    model->ID = 10;
    auto character = std::make_shared<Entites::Character>(model, false);
    account->Characters.push_back(character);
    if (trafficLog) account->SetCurrentCharacter(character);
    connections.front()->MarkSignedIn();
    App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(connections.front(), account));
    auto* statistics = App::Manager<Managers::Statistics>();
    for (const auto& s : document->Statistics) statistics->CreateStatistic(1, 10, s.Key, 0);
    auto* achievements = App::Manager<Managers::AchievementsManager>();
    achievements->RequestAchievements(1, 10);
    auto holder = achievements->GetHolder(1, 10);
    for (const auto& a : document->Achievements) {
        auto row = std::make_shared<Models::AchievementProgress>();
        row->achievement = std::make_shared<Definitions::Achievement>(a);
        holder->achievementsList.push_back(row);
    }
    // Every increment crosses a level of both achievements on the key, up and down in turn.
    int sign = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(statistics->IncrementStatistic(1, 10, "stat0", sign * 10));
        sign = -sign;
        state.PauseTiming();
        Engine::Instance().Step(0.0f);
        state.ResumeTiming();
    }
    client.StopClient();
    ManagersContainer::UnregisterManager(Managers::AchievementsManager::StaticClass());
    ManagersContainer::UnregisterManager(Managers::Statistics::StaticClass());
    ManagersContainer::UnregisterManager(Managers::Server::StaticClass());
    ManagersContainer::UnregisterManager(Managers::Players::StaticClass());
    ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
}

void BM_IncrementWithAchievementChecks(benchmark::State& state) { Increment(state, true); }
void BM_IncrementWithAchievementChecksNoTrafficLog(benchmark::State& state) { Increment(state, false); }

BENCHMARK(BM_IncrementWithAchievementChecks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IncrementWithAchievementChecksNoTrafficLog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The parties' and duel lobbies' frame and the two player searches with
// 5000 signed-in players, in one process without services: every player in
// a party of one, 2000 pair cooldowns running, and statistics held for
// each character (four in five pass the search's "G1" and "G3" filters). Goals: both ticks together
// under 0.5 ms a frame; one opponent search and one candidate search under
// 2 ms each.

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/models/statistics_holder.h"
#include "economy/statistics.h"
#include "persistence/definitions/characters.h"
#include "matchmaking/candidates.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/parties.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "platform/random/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Character IDs run from 100000 to 104999 and account IDs from 1 to 5000, both derived from the
// loop index, so the loops below can name a player by arithmetic alone.
constexpr int Players = 5000;

// The account of index 0, from whose side the opponent search runs. Setup fills it, so it is null
// until then.
std::shared_ptr<Entites::Account> first;

// The benchmark library may call each function several times while it looks for an iteration
// count. The static flag keeps the later calls from registering the managers again and doubling
// the players.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetConsole(false);
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Parties>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::MatchLobby>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Statistics>());
    auto* statistics = App::Manager<Managers::Statistics>();
    auto definition = [](const char* key) {
        auto statistic = std::make_shared<Definitions::Statistic>();
        statistic->Key = key;
        return statistic;
    };
    const auto g1 = definition("G1"), g3 = definition("G3");
    auto* players = App::Manager<Managers::Players>();
    Net::Settings settings;
    Random random;
    // The fixed seed gives the same strengths on every run, so timings can be compared.
    random.Seed(11);
    for (int i = 0; i < Players; ++i) {
        auto connection = std::make_shared<Net::Connection>(nullptr, i + 1, nullptr, settings);
        auto record = std::make_shared<Models::Character>();
        record->ID = 100000 + i;
        record->Name = "P" + std::to_string(i);
        record->Strength = random.Range(5, 300);
        auto account = std::make_shared<Entites::Account>(std::make_shared<Models::Account>());
        account->ID = i + 1;
        account->SetCurrentCharacter(std::make_shared<Entites::Character>(record, false));
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        auto holder = std::make_shared<Models::StatisticsHolder>(account->ID, record->ID);
        // Indexes 0, 5, 10 and so on hold 3 in G1, which makes 1000 of the 5000; the others hold
        // 8. G3 is 1 for everyone.
        for (const auto& [statistic, value] : {std::pair{g1, i % 5 == 0 ? 3 : 8}, std::pair{g3, 1}}) {
            auto entry = std::make_shared<Models::CharacterStatistic>();
            entry->Statitic = statistic;
            entry->Value = value;
            holder->Statistics.push_back(entry);
        }
        statistics->holders.push_back(holder);
        if (!first) first = account;
    }
    auto* parties = App::Manager<Managers::Parties>();
    // Called for its effect on the manager; the returned value is dropped. The "parties" counter
    // shows how many parties there were after the run.
    for (int i = 0; i < Players; ++i) parties->GetMyParty(100000 + i);
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    for (int i = 0; i < 2000; ++i) {
        // Pairs each of the first 2000 characters with the one seven places on: 100000 with
        // 100007, up to 101999 with 102006. No pair repeats.
        const auto key = Managers::MatchLobby::GetHash(100000 + i, 100000 + (i + 7) % Players);
        // Both maps are filled under the same key, so each pair has a try count as well as a time.
        lobbies->denyTrys[key] = 1;
        lobbies->denyTimes[key] = 600;
    }
}

void BM_PartiesAndLobbiesTick(benchmark::State& state) {
    Setup();
    auto* parties = App::Manager<Managers::Parties>();
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    // One iteration holds both ticks, so the reported time is their sum. Setup stays outside the
    // loop and is not measured.
    for (auto _ : state) {
        parties->Tick();
        lobbies->Tick();
    }
    state.counters["parties"] = static_cast<double>(parties->parties.size());
    // Read after the loop, so it shows the cooldowns still held once the ticks have run.
    state.counters["cooldowns"] = static_cast<double>(lobbies->denyTimes.size());
}
BENCHMARK(BM_PartiesAndLobbiesTick)->Unit(benchmark::kMicrosecond);

void BM_OpponentSearch(benchmark::State& state) {
    Setup();
    for (auto _ : state) benchmark::DoNotOptimize(Duels::OpponentSearch(first, 150, "", -1));
}
BENCHMARK(BM_OpponentSearch)->Unit(benchmark::kMicrosecond);

void BM_CandidateSearch(benchmark::State& state) {
    Setup();
    // Character 100000 is the current character of the first account, so both searches start from
    // the same player. DoNotOptimize keeps the compiler from dropping the unused result.
    for (auto _ : state) benchmark::DoNotOptimize(Candidates::Search(100000, 150, "", false));
}
BENCHMARK(BM_CandidateSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The chat's fan-out: one general message delivered to 5000 signed-in
// players over the in-memory transport, each copy with that player's own
// name as `me`. The clients drain what arrived between iterations, outside
// the timing; the server writes its traffic logs as it does in service.
// Reports the server's cost per delivery.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/chat.h"
#include "persistence/models/chat_message.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/connection.h"
#include "platform/net/network_manager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Players = 5000;

// Builds a server and 5000 clients in one process, makes the signed-in state by hand, then times
// Chat::Broadcast alone. The library may call this function several times while it settles on an
// iteration count, so each call sets up and tears down its own graph.
void BM_GeneralMessageFanOut(benchmark::State& state) {
    Log::SetConsole(false);
    auto app = std::make_unique<AppController>();
    app->Config.ServerPort = 0;
    // The traffic logs of 5000 characters, as a server writes them, removed afterwards.
    const auto folder = std::filesystem::temp_directory_path() / ("bench_chat-" + std::to_string(::getpid()));
    app->Config.DataFolder = folder.string();
    // Every client connects from this one process, so the limit per address has to lie above the
    // client count: 5010 for 5000 clients.
    app->Config.NetMaxConnectionsPerAddress = Players + 10;
    app->Network().settings.Transport = Net::TransportKind::Memory;
    ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    App::Server()->Start();
    // The configured port is 0, so the number the clients need is known only once the server has
    // started.
    const int port = app->Network().GetServer().ListeningPort();
    std::vector<std::unique_ptr<Net::NetworkManager>> clients;
    for (int i = 0; i < Players; ++i) {
        auto client = std::make_unique<Net::NetworkManager>();
        client->settings.Transport = Net::TransportKind::Memory;
        client->settings.NetworkPort = port;
        client->StartClient();
        clients.push_back(std::move(client));
    }
    // Steps of zero length let the connections complete without moving game time forward.
    for (int i = 0; i < 10; ++i) Engine::Instance().Step(0.0f);
    const auto connections = app->Network().GetServer().Connections();
    // The loop below indexes connections by player number up to 4999, so a smaller count would
    // read past the end. After SkipWithError the empty loop runs no iterations.
    if (connections.size() != static_cast<std::size_t>(Players)) {
        state.SkipWithError("not every client connected");
        for (auto _ : state) {
        }
        std::filesystem::remove_all(folder);
        return;
    }
    auto* players = App::Manager<Managers::Players>();
    // Pairs connection i with an account and a character without any sign-in exchange: i = 7 gives
    // account 8 and character 100007, named "Player7".
    for (int i = 0; i < Players; ++i) {
        auto record = std::make_shared<Models::Account>();
        record->ID = i + 1;
        auto account = std::make_shared<Entites::Account>(record);
        auto model = std::make_shared<Models::Character>();
        model->ID = 100000 + i;
        model->Name = "Player" + std::to_string(i);
        auto character = std::make_shared<Entites::Character>(model, false);
        account->Characters.push_back(character);
        account->SetCurrentCharacter(character);
        connections[static_cast<std::size_t>(i)]->MarkSignedIn();
        players->players.push_back(std::make_shared<Entites::Player>(connections[static_cast<std::size_t>(i)], account));
    }
    auto message = std::make_shared<Models::ChatMessage>("Anyone up for a duel tonight?", "Player0", 1, "*", false,
                                                         false, 42, 1800, 0);
    message->ID = 1;
    // Once untimed: the first send to a character opens its traffic log.
    Chat::Broadcast(message);
    Engine::Instance().Step(0.0f);
    // Only the broadcast is on the clock. The untimed step handles the copies just sent, so one
    // iteration's traffic does not pile up into the next.
    for (auto _ : state) {
        Chat::Broadcast(message);
        state.PauseTiming();
        Engine::Instance().Step(0.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Players);
    // kIsRate divides the deliveries by the elapsed time and kInvert turns that into seconds per
    // delivery: 10 ms for one broadcast would show as 2 µs.
    state.counters["per_delivery"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Players, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Clients stop first, then the server, then the managers go while app still exists; the log
    // folder is removed last.
    for (auto& client : clients) client->StopClient();
    App::Server()->Stop();
    ManagersContainer::UnregisterAll();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GeneralMessageFanOut)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

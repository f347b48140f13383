// The client's heap over long play: an hour of client frames of a recorded
// 2v2 battle stream played on a loop, then an hour in the lobby town with the
// general chat running at 10 lines a second, both in frame time (the frames themselves run as fast as they can). Every five
// minutes of frame time it prints the bytes in use on the heap; the client
// keeps nothing that grows with play, so after the first minutes the figure
// stays flat. The counters give the growth over each hour after its first
// five minutes.

#include "bench/client_bench_world.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "core/serialize_provider.h"
#include "matchmaking/messages/chat.h"
#include "persistence/models/chat_message.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"
#include "platform/scene/scenes.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float Frame = 1.0f / 30;
constexpr int FramesPerMinute = 30 * 60;
constexpr int Minutes = 60;
constexpr int ReportEvery = 5;         // minutes
constexpr int ClientFramesPerBattleFrame = 3;  // the server's battle steps are 0.1 s

struct Message {
    std::uint64_t frame = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
};

// The stream kept with the client tests: one message a line, "frame id name
// hex-bytes", as the client's connection received it.
std::vector<Message> LoadStream() {
    std::vector<Message> out;
    std::ifstream in(ClientBench::SourceDir() + "/tests/client/battle/data/battle_stream.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Message m;
        std::string name, hex;
        if (!(fields >> m.frame >> m.id >> name)) continue;
        fields >> hex;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            m.body.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(m));
    }
    return out;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Runs `minutes` of client frames, calling `frame` before each, and prints
// the heap every few minutes; the growth after the first report.
double Hour(const char* what, int minutes, const std::function<void(std::uint64_t)>& frame) {
    auto& engine = Engine::Instance();
    std::size_t settled = 0;
    std::size_t last = 0;
    const std::uint64_t total = static_cast<std::uint64_t>(minutes) * FramesPerMinute;
    for (std::uint64_t i = 0; i < total; ++i) {
        frame(i);
        engine.Step(Frame);
        if ((i + 1) % (static_cast<std::uint64_t>(ReportEvery) * FramesPerMinute) == 0) {
            last = HeapInUse();
            if (settled == 0) settled = last;
            std::printf("%s %3llu min: heap %zu bytes in use\n", what,
                        static_cast<unsigned long long>((i + 1) / FramesPerMinute), last);
            std::fflush(stdout);
        }
    }
    return static_cast<double>(last) - static_cast<double>(settled);
}

void BM_ClientHeapOverAnHourOfBattleAndAnHourInTheLobby(benchmark::State& state) {
    auto root = ClientBench::StartWorld();
    ClientBench::StartShell();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    root->Config.ServerPort = 0;
    // A stream player stands in for the server: no sign-in, no pings.
    root->Config.NetInactivityCheck = false;
    root->Config.NetSignInIdleTimeout = 0;
    root->Config.NetReadyTimeout = 0;
    root->Config.NetFrameTimeout = 0;
    root->Network().settings.Transport = Net::TransportKind::Memory;
    App::Client()->StartHost();
    auto& engine = Engine::Instance();
    for (int i = 0; i < 10 && !App::Client()->Connected(); ++i) engine.Step(Frame);
    const auto stream = LoadStream();
    auto connections = root->Network().GetServer().Connections();
    if (!App::Client()->Connected() || connections.empty() || stream.empty()) {
        state.SkipWithError("no client connection or no stream");
        for (auto _ : state) {
        }
        return;
    }
    Net::ConnectionPtr wire = connections[0];
    const std::uint64_t first = stream.front().frame;
    const std::uint64_t length = (stream.back().frame - first) * ClientFramesPerBattleFrame + 6 * 30;

    for (auto _ : state) {
        CanvasController::Screen = CanvasController::ScreenTo = "Battle";
        Scene::Scenes::Instance().Load("Battle");
        engine.Step(Frame);
        std::size_t next = 0;
        const double battle = Hour("battle", Minutes, [&](std::uint64_t i) {
            const std::uint64_t at = i % length;
            // Each pass of the loop is a new battle of the same units; the
            // one before ends as the player leaves its result window, which
            // empties the battle scene.
            if (at == 0) {
                next = 0;
                if (i != 0)
                    if (auto* visuals = App::Manager<Managers::Visualizers>()) visuals->RemoveAll();
            }
            while (next < stream.size() && (stream[next].frame - first) * ClientFramesPerBattleFrame <= at) {
                const auto& m = stream[next++];
                wire->Send(m.id, m.body, Net::ReliableChannel);
            }
            auto* visuals = App::Manager<Managers::Visualizers>();
            if (visuals) visuals->Update();
            // The stream does reach the scene: its figures at the close of the first pass.
            if (i + 1 == length && visuals) std::printf("battle: %zu figures after the first pass of %llu frames\n",
                                                        visuals->Units.size(), static_cast<unsigned long long>(length));
        });
        CanvasController::Screen = CanvasController::ScreenTo = "Lobby";
        if (auto* visuals = App::Manager<Managers::Visualizers>()) visuals->RemoveAll();
        Scene::Scenes::Instance().Load("Lobby");
        // The general chat at 10 lines a second, each line its own event,
        // as the server sends them to a lobby client with the chat closed.
        SerializeProviderBinaryFormatter serializer;
        int line = 0;
        const double lobby = Hour("lobby", Minutes, [&](std::uint64_t i) {
            const int due = static_cast<int>((i + 1) * 10 / 30);
            for (; line < due; ++line) {
                ReceiveChatEvent event;
                auto m = std::make_shared<Models::ChatMessage>();
                m->ID = 1000 + line;
                m->Sender = "Talker" + std::to_string(line % 7);
                m->Reciever = "*";
                m->Message = "a line of the general chat number " + std::to_string(line);
                event.messages.push_back(std::move(m));
                event.me = "Anna";
                EventMessage envelope;
                envelope.Value = serializer.Serialize(event);
                std::vector<std::uint8_t> body;
                Wire::Writer writer(body);
                envelope.Serialize(writer);
                wire->Send(EventMessage::MessageId, body, Net::ReliableChannel);
            }
        });
        state.counters["chat_lines"] = line;
        // The lines reached the chat: its general cache holds the newest.
        if (auto* gui = App::GUI()) state.counters["chat_cached"] = static_cast<double>(gui->BattleChatPanelWidget->cachedMessages.size());
        if (!App::Client()->Connected()) state.SkipWithError("the stream's connection closed during the battle hour");
        state.counters["battle_growth_bytes"] = battle;
        state.counters["lobby_growth_bytes"] = lobby;
        state.counters["heap_end_bytes"] = static_cast<double>(HeapInUse());
    }
    App::Client()->StopHost();
    ManagersContainer::UnregisterAll();
}

BENCHMARK(BM_ClientHeapOverAnHourOfBattleAndAnHourInTheLobby)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// The server half: the networking layer on the frame loop, answering every
// command envelope with an event envelope carrying the same bytes.

#include "tools/loadgen/loadgen.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <vector>
#include <cstdio>

namespace LoadGen {
namespace {

class EchoServer : public Net::NetworkManager {
public:
    // The two overrides count connections and the CommandId handler in RunServer counts messages.
    // RunServer prints all four after the loop ends, so they have to outlive Run.
    long connects = 0, disconnects = 0, received = 0, sent = 0;

protected:
    void OnServerConnect(const Net::ConnectionPtr&) override { ++connects; }
    void OnServerDisconnect(const Net::ConnectionPtr&) override { ++disconnects; }
};

void OnSignal(int) { Engine::Instance().Quit(0); }

}  // namespace

int RunServer(const ServerOptions& options) {
    // The server lives on this stack frame, and the handler and frame callbacks below hold
    // references to it. They stay valid because engine.Run() returns before the function does.
    EchoServer server;
    server.settings.ListenAddress = "127.0.0.1";
    server.settings.NetworkPort = options.port;
    server.settings.MaxConnections = options.maxConnections;
    server.settings.MaxConnectionsPerAddress = options.maxPerAddress;
    server.settings.InactivityTimeout = 10000.0f;
    server.settings.HandleBetweenFrames = !options.frameOnly;
    server.settings.NetworkThreads = options.netThreads;
    server.GetServer().RegisterHandler(CommandId, [&server](const Net::NetworkMessage& m) {
        ++server.received;
        // An echo counts as sent only if the connection is ready and Send accepts it, so sent can
        // fall behind received. The gap is the number of commands that got no reply.
        if (m.conn->IsReady() && m.conn->Send(EventId, m.body)) ++server.sent;
    });
    // A failed start returns before the port file is written, so a port file written by this run
    // means the server was listening.
    if (!server.StartServer()) return 1;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    auto& engine = Engine::Instance();
    engine.SetTargetFrameRate(options.fps);
    // Bounded: the server ends by itself even if nobody stops it.
    engine.Phase(FramePhase::Update).Add([&engine, &options] {
        if (engine.RealTime() > options.maxSeconds) engine.Quit(0);
    });
    // How long each frame's work takes, from the poll to the flush.
    std::vector<double> frameWork;
    // Room for every expected frame plus a margin, so the vector need not grow while frames are
    // timed: 10 seconds at 60 frames reserves 616 entries.
    frameWork.reserve(static_cast<std::size_t>(options.maxSeconds * options.fps) + 16);
    std::chrono::steady_clock::time_point frameStart;
    // The start stamp is added before AttachToEngine and the closing one after it. Where a phase
    // runs its callbacks in the order they were added, the pair encloses the network work.
    engine.Phase(FramePhase::Input).Add([&frameStart] { frameStart = std::chrono::steady_clock::now(); });
    server.AttachToEngine();
    engine.Phase(FramePhase::EndOfFrame).Add([&frameStart, &frameWork, &server] {
        // Frames before the first command are left out, as they would pull the percentiles down.
        // Once one command has arrived, idle frames count too.
        if (server.received > 0)
            frameWork.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
    });
    WritePortFile(options.portFile, server.GetServer().ListeningPort());
    std::printf("loadgen server: listening on 127.0.0.1:%d at %d frames per second, %s\n",
                server.GetServer().ListeningPort(), options.fps,
                options.frameOnly ? "messages wait for the frame" : "messages handled as they arrive");
    // Output to a pipe or file is buffered in blocks, so without the flush a waiting script would
    // not see this line while Run blocks.
    std::fflush(stdout);
    const int code = engine.Run();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("loadgen server: %ld connects, %ld disconnects, %ld commands in, %ld events out, cpu %.2f s\n",
                server.connects, server.disconnects, server.received, server.sent,
                usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    std::sort(frameWork.begin(), frameWork.end());
    if (!frameWork.empty()) {
        // The list must be sorted and not empty. With 200 samples p50 reads index 100 and p99
        // index 198; the cap keeps the index inside the list.
        auto at = [&](double p) { return frameWork[std::min(frameWork.size() - 1, static_cast<std::size_t>(p * frameWork.size()))]; };
        std::printf("loadgen server: frame work ms p50 %.2f p99 %.2f max %.2f over %zu frames\n", at(0.5), at(0.99),
                    frameWork.back(), frameWork.size());
    }
    std::fflush(stdout);
    return code;
}

}  // namespace LoadGen

// loadgen serve [--port P] [--fps F] [--max-seconds S] [--frame-only] [--net-threads N] [--max-connections N] [--plain]
// loadgen run [--connections N] [--seconds T] [--rate R] [--port P] [--server-fps F] [--threads K]
//             [--frame-only] [--no-spawn] [--server-pid PID] [--spin] [--net-threads N] [--plain]
// loadgen abuse idle|partial|flood|amplify|signin|chat [--connections N] [--sources K] [--seconds T] [--rate R]
//             [--players P] [--bytes B] [--no-ready] [--game --port P [--server-pid PID]] [--prefix S]
//             [--save FILE | --load FILE] [--then-rate R ...]
// loadgen economy --port P [--players N] [--seconds T] [--rate R] [--prefix S] [--reward C,A,...] [--threads K]
//             [--sources K]
// Only loopback addresses are accepted; every count and duration is bounded.

#include "tools/loadgen/loadgen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Arg(int& i, int argc, char** argv, const char* name, double& out) {
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
    out = std::atof(argv[++i]);
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: loadgen serve [--port P] [--fps F] [--max-seconds S] [--frame-only] [--net-threads N]\n"
                 "                     [--max-connections N] [--plain]\n"
                 "       loadgen run [--connections N] [--seconds T] [--rate R] [--port P] [--server-fps F]\n"
                 "                   [--threads K] [--frame-only] [--no-spawn] [--server-pid PID] [--spin]\n"
                 "                   [--net-threads N] [--plain]\n"
                 "       loadgen abuse idle|partial|flood|amplify|signin|chat [--connections N] [--sources K]\n"
                 "                   [--seconds T] [--rate R] [--players P] [--bytes B] [--no-ready] [--threads K]\n"
                 "                   [--game --port P [--server-pid PID]] [--prefix S] [--save FILE | --load FILE]\n"
                 "                   [--then-rate R ...]\n"
                 "       loadgen economy --port P [--players N] [--seconds T] [--rate R] [--prefix S]\n"
                 "                   [--reward CODE,AMOUNT,...] [--threads K] [--sources K]\n"
                 "--rate: commands per second per connection; --frame-only: the server handles messages\n"
                 "only in frames; --net-threads: the server's socket threads (0: none); --plain: a plain\n"
                 "single-threaded asio echo server, the baseline; --server-pid: a server started elsewhere, to measure its CPU time;\n"
                 "--sources: loopback addresses the hostile peers come from; --game: the target is a game\n"
                 "server on --port, whose probes are sign-ins; chat: the seeded players --prefix + N (bench/chat),\n"
                 "--rate general messages a second for --seconds, then --seconds at each --then-rate;\n"
                 "economy: the seeded players --prefix + N (bench/economy) buy, sell, open chests and take\n"
                 "rewards, --rate operations a second each; --reward is what their notices pay\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    double v = 0;
    if (mode == "serve") {
        LoadGen::ServerOptions o;
        for (int i = 2; i < argc; ++i) {
            if (Arg(i, argc, argv, "--port", v)) o.port = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--fps", v)) o.fps = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--max-seconds", v)) o.maxSeconds = v;
            else if (std::strcmp(argv[i], "--port-file") == 0 && i + 1 < argc) o.portFile = argv[++i];
            else if (std::strcmp(argv[i], "--frame-only") == 0) o.frameOnly = true;
            else if (Arg(i, argc, argv, "--max-per-address", v)) o.maxPerAddress = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--net-threads", v)) o.netThreads = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--max-connections", v)) o.maxConnections = static_cast<int>(v);
            else if (std::strcmp(argv[i], "--plain") == 0) o.plain = true;
            else return Usage();
        }
        if (o.fps < 1 || o.fps > 240 || o.maxSeconds <= 0 || o.maxSeconds > 3600) return Usage();
        return o.plain ? LoadGen::RunPlainServer(o) : LoadGen::RunServer(o);
    }
    if (mode == "run") {
        LoadGen::GeneratorOptions o;
        double rate = 1000.0 / o.intervalMs;
        double pid = 0;
        for (int i = 2; i < argc; ++i) {
            if (Arg(i, argc, argv, "--connections", v)) o.connections = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--rate", rate)) {}
            else if (Arg(i, argc, argv, "--server-pid", pid)) o.serverPid = static_cast<int>(pid);
            else if (std::strcmp(argv[i], "--frame-only") == 0) o.frameOnly = true;
            else if (Arg(i, argc, argv, "--seconds", v)) o.seconds = v;
            else if (Arg(i, argc, argv, "--port", v)) o.port = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--server-fps", v)) o.serverFps = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--threads", v)) o.threads = static_cast<int>(v);
            else if (std::strcmp(argv[i], "--no-spawn") == 0) o.spawnServer = false;
            else if (std::strcmp(argv[i], "--spin") == 0) o.spin = true;
            else if (Arg(i, argc, argv, "--net-threads", v)) o.netThreads = static_cast<int>(v);
            else if (std::strcmp(argv[i], "--plain") == 0) o.plain = true;
            else return Usage();
        }
        if (o.connections < 1 || o.connections > 20000 || o.seconds <= 0 || o.seconds > 600 || o.threads < 1 ||
            o.threads > 64 || o.serverFps < 1 || o.serverFps > 240 || rate < 0.1 || rate > 1000 || pid < 0)
            return Usage();
        o.intervalMs = 1000.0 / rate;
        return LoadGen::RunGenerator(o, argv[0]);
    }
    if (mode == "abuse" && argc >= 3) {
        LoadGen::AbuseOptions o;
        o.mode = argv[2];
        double pid = 0;
        for (int i = 3; i < argc; ++i) {
            if (Arg(i, argc, argv, "--connections", v)) o.connections = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--sources", v)) o.sources = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--seconds", v)) o.seconds = v;
            else if (Arg(i, argc, argv, "--rate", v)) o.rate = v;
            else if (Arg(i, argc, argv, "--then-rate", v)) o.thenRates.push_back(v);
            else if (Arg(i, argc, argv, "--players", v)) o.players = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--bytes", v)) o.bytes = static_cast<std::size_t>(v);
            else if (Arg(i, argc, argv, "--threads", v)) o.threads = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--port", v)) o.port = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--server-fps", v)) o.serverFps = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--server-pid", pid)) o.serverPid = static_cast<int>(pid);
            else if (std::strcmp(argv[i], "--no-ready") == 0) o.ready = false;
            else if (std::strcmp(argv[i], "--game") == 0) o.game = true;
            else if (std::strcmp(argv[i], "--prefix") == 0 && i + 1 < argc) o.prefix = argv[++i];
            else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) o.save = argv[++i];
            else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) o.load = argv[++i];
            else return Usage();
        }
        o.spawnServer = !o.game;
        const bool known = o.mode == "idle" || o.mode == "partial" || o.mode == "flood" || o.mode == "amplify" ||
                           o.mode == "signin" || o.mode == "chat";
        const bool gameOnly = o.mode == "signin" || o.mode == "chat";
        // Chat's rate is the whole server's: every one of 5000 players at its allowance.
        const double most = o.mode == "chat" ? 10000 : 1000;
        if (!known || (gameOnly && !o.game) || (o.game && o.port <= 0) || o.connections < 1 ||
            o.connections > 20000 || o.sources < 1 || o.sources > 60000 || o.seconds <= 0 || o.seconds > 600 ||
            o.rate < 0.1 || o.rate > most ||
            std::any_of(o.thenRates.begin(), o.thenRates.end(), [most](double r) { return r < 0.1 || r > most; }) ||
            o.players < 0 || o.players > 1000 || o.bytes < 1 ||
            o.bytes > (1u << 20) || o.threads < 1 || o.threads > 64 || o.serverFps < 1 || o.serverFps > 240 ||
            pid < 0 || o.prefix.empty() || o.prefix.size() > 40)
            return Usage();
        return LoadGen::RunAbuse(o, argv[0]);
    }
    if (mode == "economy") {
        LoadGen::EconomyOptions o;
        std::string reward;
        for (int i = 2; i < argc; ++i) {
            if (Arg(i, argc, argv, "--port", v)) o.port = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--players", v)) o.players = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--seconds", v)) o.seconds = v;
            else if (Arg(i, argc, argv, "--rate", v)) o.rate = v;
            else if (Arg(i, argc, argv, "--threads", v)) o.threads = static_cast<int>(v);
            else if (Arg(i, argc, argv, "--sources", v)) o.sources = static_cast<int>(v);
            else if (std::strcmp(argv[i], "--prefix") == 0 && i + 1 < argc) o.prefix = argv[++i];
            else if (std::strcmp(argv[i], "--reward") == 0 && i + 1 < argc) reward = argv[++i];
            else return Usage();
        }
        std::vector<std::int32_t> values;
        for (std::size_t at = 0; at < reward.size();) {
            const auto comma = std::min(reward.find(',', at), reward.size());
            values.push_back(std::atoi(reward.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) o.reward.push_back({values[i], values[i + 1]});
        if (o.port <= 0 || o.port > 65535 || o.players < 1 || o.players > 5000 || o.seconds <= 0 ||
            o.seconds > 3600 || o.rate < 0.01 || o.rate > 100 || o.threads < 1 || o.threads > 64 ||
            o.sources < 1 || o.sources > 60000 || o.prefix.empty() || o.prefix.size() > 40 || values.size() % 2 != 0 || o.reward.size() > 16)
            return Usage();
        return LoadGen::RunEconomy(o);
    }
    return Usage();
}

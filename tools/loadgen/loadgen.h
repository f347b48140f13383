#pragma once
// Shared between the two halves of the load tool.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace LoadGen {

struct ServerOptions {
    int port = 7790;
    int fps = 10;
    int maxConnections = 5000;
    double maxSeconds = 300.0;  // the process ends by itself after this
    std::string portFile;       // where the bound port is written (for port 0)
    bool frameOnly = false;     // messages wait for the frame (HandleBetweenFrames off)
    int maxPerAddress = 20000;  // the generator's connections share an address
    int netThreads = -1;        // the layer's socket threads (-1: its default, 0: none)
    bool plain = false;         // the plain asio echo server instead of the layer
};

struct GeneratorOptions {
    std::string address = "127.0.0.1";
    int port = 7790;  // 0: the spawned server picks a free one
    int connections = 5000;
    double seconds = 30.0;
    double intervalMs = 100.0;
    int threads = 4;
    int serverFps = 10;
    bool spawnServer = true;   // start the server as a child process
    bool frameOnly = false;    // passed to the spawned server
    int serverPid = 0;         // a server started elsewhere, for its CPU time
    bool spin = false;         // generator threads poll without sleeping
    int netThreads = -1;       // passed to the spawned server
    bool plain = false;        // spawn the plain asio echo server
};

// Hostile peers beside a few well-behaved players, against the echo
// server (spawned) or a game server (--game, started elsewhere).
struct AbuseOptions {
    std::string mode;  // idle, partial, flood, amplify, signin
    int port = 0;
    bool spawnServer = true;
    bool game = false;  // the target is the game: probes are sign-ins
    int serverPid = 0;  // for its memory and CPU time
    int serverFps = 10;
    int connections = 1000;
    int sources = 1;  // loopback addresses the hostile peers come from
    double seconds = 20.0;
    bool ready = true;             // idle: the peers report ready
    double rate = 130.0;           // flood, amplify: messages a second per peer
    std::vector<double> thenRates;  // chat: further runs after the first, one a rate
    int players = 20;              // well-behaved peers, 10 probes a second each
    std::size_t bytes = 250000;    // partial: bytes of the frame sent
    std::string prefix = "load";   // signin: nicknames are prefix + number
    std::string save, load;        // signin: nickname and secret pairs
    int threads = 4;
};

// Seeded players trading against a game server started elsewhere.
struct EconomyOptions {
    int port = 0;
    int players = 50;
    double seconds = 30.0;
    double rate = 1.0;            // operations a second per player
    std::string prefix = "econ";  // nicknames prefix + N, characters prefix + "c" + N
    int sources = 100;            // loopback addresses the players come from
    // The reward of every player's seeded notices: [code, amount] pairs.
    std::vector<std::vector<std::int32_t>> reward;
    int threads = 4;
};

int RunServer(const ServerOptions& options);
int RunPlainServer(const ServerOptions& options);
int RunGenerator(const GeneratorOptions& options, const std::string& selfPath);
int RunAbuse(const AbuseOptions& options, const std::string& selfPath);
int RunEconomy(const EconomyOptions& options);

// Shared by the modes.
pid_t SpawnServer(const std::string& selfPath, int port, int fps, double maxSeconds,
                  const std::vector<std::string>& extra, int& boundPort);
void StopServer(pid_t server);
double ProcessCpuSeconds(pid_t pid);
// CPU time of the process's main thread alone (its frame thread).
double MainThreadCpuSeconds(pid_t pid);
// Where a server started with port 0 tells its port; nothing for no path.
void WritePortFile(const std::string& path, int port);
double ProcessRssMb(pid_t pid);
bool IsLoopback(const std::string& address);
// The index-th loopback address of the hostile peers.
std::string SourceAddress(int index);

// The command envelope's identifier and its reply's.
constexpr std::uint16_t CommandId = 0x5633;
constexpr std::uint16_t EventId = 0xCDC4;

}  // namespace LoadGen

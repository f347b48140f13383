#pragma once
// Shared between the two halves of the load tool.

#include <cstdint>
#include <string>

namespace LoadGen {

struct ServerOptions {
    int port = 7790;
    int fps = 10;
    int maxConnections = 5000;
    double maxSeconds = 300.0;  // the process ends by itself after this
    std::string portFile;       // where the bound port is written (for port 0)
    bool frameOnly = false;     // messages wait for the frame (HandleBetweenFrames off)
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
};

int RunServer(const ServerOptions& options);
int RunGenerator(const GeneratorOptions& options, const std::string& selfPath);

// The command envelope's identifier and its reply's.
constexpr std::uint16_t CommandId = 0x5633;
constexpr std::uint16_t EventId = 0xCDC4;

}  // namespace LoadGen

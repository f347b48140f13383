// What the load tool's modes share: the spawned echo server, figures read
// from /proc, loopback addresses.

#include "tools/loadgen/loadgen.h"

#include <asio.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace LoadGen {

// Runs this same binary as a child in serve mode and learns its port through a file named after
// the parent's pid. Gives the child's pid, or -1 with boundPort left at 0.
pid_t SpawnServer(const std::string& selfPath, int port, int fps, double maxSeconds,
                  const std::vector<std::string>& extra, int& boundPort) {
    const std::string portFile = "/tmp/loadgen_port_" + std::to_string(getpid());
    // A file left by an earlier process with the same pid would be taken for this server's port.
    std::remove(portFile.c_str());
    const pid_t server = fork();
    if (server == 0) {
        const std::string portText = std::to_string(port);
        const std::string fpsText = std::to_string(fps);
        const std::string bound = std::to_string(static_cast<int>(maxSeconds));
        // The array holds bare pointers, so the strings above must live until execv.
        std::vector<const char*> argv{selfPath.c_str(), "serve",         "--port",       portText.c_str(),
                                      "--fps",          fpsText.c_str(), "--max-seconds", bound.c_str(),
                                      "--port-file",    portFile.c_str()};
        for (auto& e : extra) argv.push_back(e.c_str());
        argv.push_back(nullptr);
        execv(selfPath.c_str(), const_cast<char* const*>(argv.data()));
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    boundPort = 0;
    // The server writes its port once it listens.
    for (int i = 0; i < 200; ++i) {
        // A missing or still empty file just means another try: 200 of them, 25 ms apart, give
        // about 5 s.
        std::ifstream in(portFile);
        int read = 0;
        if (in >> read && read > 0) {
            boundPort = read;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::remove(portFile.c_str());
    if (boundPort <= 0) {
        std::fprintf(stderr, "loadgen: the server did not start\n");
        StopServer(server);
        return -1;
    }
    return server;
}

// The guard matters because kill takes 0 or -1 as a whole group of processes. The wait blocks
// until the child has ended and reaps it.
void StopServer(pid_t server) {
    if (server <= 0) return;
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
}

namespace {

double StatCpuSeconds(const std::string& path) {
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = content.rfind(')');
    if (close == std::string::npos) return 0;
    // The name may itself hold spaces or brackets, so counting starts after the last one: "7 (a b)
    // S 1" leaves "S 1".
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    // Fields after the name start at the state (field 3); utime and stime are 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    // Clock ticks to seconds: at 100 ticks per second, 250 + 50 gives 3.0.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double ProcessCpuSeconds(pid_t pid) { return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// On Linux the main thread's id equals the pid.
double MainThreadCpuSeconds(pid_t pid) {
    return StatCpuSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
}

void WritePortFile(const std::string& path, int port) {
    if (path.empty()) return;
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "%d\n", port);
        std::fclose(f);
    }
}

double ProcessRssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The figure is in kB: "VmRSS: 20480 kB" gives 20.
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// Takes literal addresses only; a host name does not parse and gives false.
bool IsLoopback(const std::string& address) {
    asio::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    return !ec && ip.is_loopback();
}

std::string SourceAddress(int index) {
    // 127.1.x.y: all of 127/8 reaches loopback, and 127.0.0.1 stays the players'.
    return "127.1." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
}

}  // namespace LoadGen

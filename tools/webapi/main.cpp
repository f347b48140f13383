// The stand-in web back end as a program of its own.
//
//   webapi [--listen 127.0.0.1] [--port 8080] [--data data] [--database-env run/db/env]
//          [--port-file F] [--payload-max BYTES] [--threads N] [--help-cooldown SECONDS]
//          [--test [--fail N] [--gzip] [--delay-ms N]]
//
// --test turns on the failure switches and "/__control/"; only tests pass it.

#include "platform/log/log.h"
#include "tools/webapi/server.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

bool ToInt(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: webapi [--listen ADDR] [--port N] [--data DIR] [--database-env FILE] [--port-file FILE]\n"
                 "              [--payload-max BYTES] [--threads N] [--help-cooldown SECONDS] [--test [--fail N] [--gzip] [--delay-ms N]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    WebApi::Options options;
    std::string portFile;
    long long failNext = 0, delayMs = 0;
    bool gzip = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long number = 0;
        const char* value = nullptr;
        if (arg == "--gzip") {
            gzip = true;
            continue;
        }
        if (arg == "--test") {
            options.testSwitches = true;
            continue;
        }
        if (!(value = next())) return Usage();
        if (arg == "--listen") options.listenAddress = value;
        else if (arg == "--data") options.dataFolder = value;
        else if (arg == "--database-env") options.databaseEnv = value;
        else if (arg == "--port-file") portFile = value;
        else if (!ToInt(value, number) || number < 0) return Usage();
        else if (arg == "--port") options.port = static_cast<int>(number);
        else if (arg == "--payload-max") options.payloadMaxBytes = static_cast<std::size_t>(number);
        else if (arg == "--threads") options.threads = static_cast<int>(number);
        else if (arg == "--fail") failNext = number;
        else if (arg == "--delay-ms") delayMs = number;
        else if (arg == "--help-cooldown") options.helpCooldownSeconds = number;
        else return Usage();
    }

    if ((failNext > 0 || gzip || delayMs > 0) && !options.testSwitches) {
        std::fprintf(stderr, "webapi: --fail, --gzip and --delay-ms need --test\n");
        return Usage();
    }

    // Signals are taken by one waiting thread, so the server stops cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    WebApi::Server server(options);
    if (!options.databaseEnv.empty() && !server.HasDatabase()) return 1;
    if (failNext > 0) server.Switch().FailNext(static_cast<int>(failNext), 503);
    if (gzip) server.Switch().SetGzipAlways(true);
    if (delayMs > 0) server.Switch().SetDelay(static_cast<int>(delayMs));
    if (!server.Bind()) {
        Log::Error("webapi: cannot listen on {}:{}", options.listenAddress, options.port);
        return 1;
    }
    if (!portFile.empty()) {
        std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << server.Port() << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    Log::Info("webapi: listening on http://{}:{}/", options.listenAddress, server.Port());
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.Stop();
    });
    server.Serve();
    // Serve also ends on its own failure: wake the waiter so it can end.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    Log::Info("webapi: stopped");
    return 0;
}

/*
 * Runs the webapi program as a child process and talks to it over loopback. The constructor spawns
 * it with port 0 and waits for it to write its real port to a file in a private temporary folder;
 * port_ above zero is the sign that this worked. Control sends one request to that port, and Held
 * and Requests read numbers out of the JSON it returns. The destructor stops the child first and
 * then deletes the folder.
 */
#include "tests/support/webapi_stand_in.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// An unset variable reads as "", since building a std::string from a null pointer is undefined.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}


}  // namespace

std::string WebApiStandIn::DatabaseEnv() {
    // A path given in GAME_DB_ENV wins and is returned without a look at the disk; the fallback
    // under the binary folder has to exist.
    std::string env = Env("GAME_DB_ENV");
    if (!env.empty()) return env;
    std::string binary = Env("GAME_BINARY_DIR");
    if (binary.empty()) return "";
    auto path = std::filesystem::path(binary) / "mariadb" / "env";
    return std::filesystem::exists(path) ? path.string() : "";
}

// Failure is not thrown: an early return leaves port_ at 0, so callers have to ask Running().
WebApiStandIn::WebApiStandIn(std::string dataFolder, std::string databaseEnv, bool testSwitches,
                             std::vector<std::string> extra) {
    std::string binary = Env("GAME_BINARY_DIR");
    std::string source = Env("GAME_SOURCE_DIR");
    if (binary.empty()) return;
    if (dataFolder.empty()) dataFolder = source + "/data";
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/webapi-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    std::string portFile = folder_ + "/port";
    std::string program = binary + "/tools/webapi/webapi";
    std::vector<std::string> args = {program, "--port", "0", "--port-file", portFile, "--data", dataFolder,
                                     "--threads", "8"};
    if (testSwitches) args.push_back("--test");
    args.insert(args.end(), extra.begin(), extra.end());
    if (!databaseEnv.empty()) {
        args.push_back("--database-env");
        args.push_back(databaseEnv);
    }
    // These pointers lead into the strings of args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        // Keeps the destructor from signalling a process that was never started.
        pid_ = -1;
        return;
    }
    // The sanitised stand-in loads the game data first; on a machine busy
    // with parallel tests that takes well over its usual second.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(portFile);
        int port = 0;
        // Until the file exists and holds a number the read fails, and the loop tries again.
        if (in >> port && port > 0) {
            port_ = port;
            return;
        }
        int status = 0;
        // A child that has already exited is reaped here; clearing pid_ keeps the destructor from
        // signalling an ID the system may have given away since.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

WebApiStandIn::~WebApiStandIn() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

std::string WebApiStandIn::Address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string WebApiStandIn::Control(const std::string& what) const {
    // A plain HTTP/1.0 exchange: the support library links no HTTP client.
    if (port_ <= 0) return "";
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // Under HTTP/1.0 the server closes after its answer, so reading until recv gives 0
        // collects the whole of it.
        std::string request = "GET /__control/" + what + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    auto body = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos) return "";
    return answer.substr(body + 4);
}

int WebApiStandIn::Held() const {
    // The false turns parse exceptions off: an empty answer becomes a discarded value, no object,
    // and counts as 0.
    const auto answer = nlohmann::json::parse(Control("held"), nullptr, false);
    return answer.is_object() ? answer.value("held", 0) : 0;
}

int WebApiStandIn::Requests(const std::string& path) const {
    // The counts go past the bound of the request list, which a busy run of
    // many tests on one stand-in rolls over.
    const auto seen = nlohmann::json::parse(Control("counts"), nullptr, false);
    if (!seen.is_object() || !seen.contains("counts") || !seen["counts"].is_object()) return 0;
    // Counts are keyed with the leading slash, so "item/update/" is looked up as "/item/update/";
    // a path not yet asked for gives 0.
    return seen["counts"].value("/" + path, 0);
}

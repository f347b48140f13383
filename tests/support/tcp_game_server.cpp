/*
 * Writes a configuration file, launches the game binary on it as a child process and waits for its
 * start-up line. Start first checks that the database and the web back end are there, so a missing
 * one gives a readable reason instead of a long timeout. Every failure returns false with that
 * reason in why. Stop ends the child, and the destructor calls it before deleting the folder that
 * holds the configuration and the data.
 */
#include "tests/support/tcp_game_server.h"

#include "tests/support/child_process.h"
#include "tests/support/database_fixture.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// An unset variable becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A file that is missing or empty gives an empty string, which Start takes as the back end not
// running.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

TcpGameServer::TcpGameServer(const std::string& name)
    : folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // The process id keeps parallel test processes apart. Within one process two servers need
    // different names, or the second would wipe the first one's folder here.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

TcpGameServer::~TcpGameServer() {
    Stop();
    std::error_code ec;
    // The error_code form reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(folder_, ec);
}

int TcpGameServer::FreePort() { return FreeLoopbackPort(); }

bool TcpGameServer::Start(std::string& why, std::chrono::milliseconds limit) {
    auto db = TestDb::ReadEnv();
    if (!db) {
        why = "the private database is not running; run the tests through ctest";
        return false;
    }
    api_ = FirstLine(Env("GAME_BINARY_DIR") + "/test-webapi/address");
    if (api_.empty()) {
        why = "the stand-in web back end is not running; run the tests through ctest";
        return false;
    }
    // Chosen anew on each Start, so clients must read Port() after it and not keep the number
    // across a restart.
    port_ = FreePort();
    if (port_ <= 0) {
        why = "no free loopback port";
        return false;
    }
    // The configuration holds the database password: owner-only, as
    // scripts/run-server writes it.
    const auto config = folder_ / "server.json";
    {
        // The file is created empty, then restricted, then reopened for writing: truncating an
        // existing file keeps its mode, so the password is written only once the permissions are
        // narrow.
        std::ofstream(config).close();
        std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::ofstream out(config);
        nlohmann::json settings{{"ApiAddress", api_},
                              {"ServerAddress", "127.0.0.1"},
                              {"ServerPort", port_},
                              {"DatabaseAddress", (*db)["GAME_DB_SOCKET"]},
                              {"DatabaseBase", (*db)["GAME_DB_NAME"]},
                              {"DatabaseUsername", (*db)["GAME_DB_USER"]},
                              {"DatabasePassword", (*db)["GAME_DB_PASSWORD"]},
                              {"DataFolder", (folder_ / "server").string()}};
        // Applied over the defaults above, so Set can replace any of them, and the last value for
        // a key wins. Flags come after texts and win over a text of the same key. Neither list is
        // cleared, so they hold for later starts too.
        for (const auto& [key, value] : settings_) settings[key] = value;
        for (const auto& [key, value] : flags_) settings[key] = value;
        out << settings.dump(2);
    }
    const std::string source = Env("GAME_SOURCE_DIR");
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        Env("GAME_BINARY_DIR") + "/app/game", "-nographics", "-config", config.string(), "-graphs",
        source + "/data/graphs"});
    if (!process_->Started()) {
        why = "game did not start";
        return false;
    }
    // Readiness is judged by this text in the child's output, so it must match what the server
    // prints. On a timeout the process object is kept, and its output goes into the reason.
    if (!process_->WaitFor("Сервер начал свою работу", limit)) {
        why = "the server did not come up:\n" + process_->Output();
        return false;
    }
    return true;
}

int TcpGameServer::Stop() {
    // With nothing running the result is 0, so the destructor may follow an explicit Stop.
    if (!process_) return 0;
    const int code = process_->Stop(std::chrono::seconds(20));
    process_.reset();
    return code;
}

// The real executable in both roles, each through its own graph from
// data/graphs: the headless server against the test database and the
// shared stand-in web back end, and a client connected to it over TCP.
// Every manager a graph registers must report ready, so a manager added to
// a graph is checked here without touching this test.

#include "tests/support/child_process.h"
#include "tests/support/database_fixture.h"
#include "tests/support/role_graphs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Start-up of a sanitised build against real services: generous, but one
// bound for the whole run, so a missing line does not wait once per check.
constexpr auto StartLimit = 120s;
constexpr auto StopLimit = 20s;

std::string SourceDir() { return std::getenv("GAME_SOURCE_DIR"); }
std::string BinaryDir() { return std::getenv("GAME_BINARY_DIR"); }

// The short names of the graph's managers, as their ready lines name them.
std::vector<std::string> GraphManagers(const std::string& file) {
    std::vector<std::string> names;
    for (const auto& full : RoleGraphs::Managers(file)) names.push_back(RoleGraphs::ShortName(full));
    return names;
}

// The managers whose ready line the output holds, in output order.
std::vector<std::string> ReadyLines(const std::string& output) {
    std::vector<std::string> names;
    std::istringstream lines(output);
    const std::string suffix = " manager ready";
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(line.substr(0, line.size() - suffix.size()));
    }
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

class BinaryStart : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("binary-start-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A configuration file of the test's own; the server's holds the
    // database password, so only its owner may read it.
    std::string WriteConfig(const std::string& name, const nlohmann::json& config) const {
        const auto path = folder / name;
        std::ofstream(path) << config.dump(2);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return path.string();
    }

    std::vector<std::string> Game(const std::string& config, bool headless) const {
        std::vector<std::string> args{BinaryDir() + "/app/game"};
        if (headless) args.push_back("-nographics");
        args.insert(args.end(), {"-config", config, "-graphs", SourceDir() + "/data/graphs", "-templates",
                                 SourceDir() + "/data/templates"});
        return args;
    }

    // What is left of the run's time.
    std::chrono::milliseconds Left() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return std::max(left, std::chrono::milliseconds(0));
    }

    std::filesystem::path folder;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + StartLimit;
};

TEST_F(BinaryStart, ServerAndClientRegisterEveryManagerOfTheirGraphsAndStopOnSigterm) {
    const auto serverManagers = GraphManagers("server.json");
    const auto clientManagers = GraphManagers("client.json");
    ASSERT_FALSE(serverManagers.empty());
    ASSERT_FALSE(clientManagers.empty());

    // The database the shared stand-in reads, and the stand-in itself.
    auto db = TestDb::ReadEnv();
    ASSERT_TRUE(db) << "the private database is not running; run the tests through ctest";
    const std::string api = ReadLine(BinaryDir() + "/test-webapi/address");
    ASSERT_FALSE(api.empty()) << "the stand-in web back end is not running; run the tests through ctest";
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);

    const auto serverConfig = WriteConfig("server.json", {{"DatabaseAddress", (*db)["GAME_DB_SOCKET"]},
                                                          {"DatabaseBase", (*db)["GAME_DB_NAME"]},
                                                          {"DatabaseUsername", (*db)["GAME_DB_USER"]},
                                                          {"DatabasePassword", (*db)["GAME_DB_PASSWORD"]},
                                                          {"ApiAddress", api},
                                                          {"ServerPort", port},
                                                          {"DataFolder", (folder / "server").string()}});
    // The client's file never holds the database credentials.
    const auto clientConfig = WriteConfig("client.json", {{"ApiAddress", api},
                                                          {"ServerAddress", "127.0.0.1"},
                                                          {"ServerPort", port},
                                                          {"DataFolder", (folder / "client").string()}});

    ChildProcess server(Game(serverConfig, true));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.WaitFor("Сервер начал свою работу", Left())) << server.Output();
    for (const auto& name : serverManagers)
        EXPECT_TRUE(server.WaitFor(name + " manager ready", Left())) << name;

    // Without -nographics, and with the platform's graphics device, the
    // process is a client.
    ChildProcess client(Game(clientConfig, false));
    ASSERT_TRUE(client.Started());
    for (const auto& name : clientManagers)
        EXPECT_TRUE(client.WaitFor(name + " manager ready", Left())) << name;
    EXPECT_TRUE(client.WaitFor("Клиент успешно подключился", Left())) << client.Output();
    EXPECT_TRUE(server.WaitFor("На сервер зашел новый игрок (127.0.0.1)", Left())) << server.Output();

    EXPECT_EQ(client.Stop(StopLimit), 0) << client.Output();
    EXPECT_TRUE(server.WaitFor("Игрок покинул сервер (127.0.0.1)", StopLimit)) << server.Output();
    EXPECT_EQ(server.Stop(StopLimit), 0) << server.Output();

    // Each role reports exactly its own graph's managers, each once, and
    // finds every manager it waits for.
    EXPECT_EQ(Sorted(ReadyLines(server.Output())), Sorted(serverManagers)) << server.Output();
    EXPECT_EQ(Sorted(ReadyLines(client.Output())), Sorted(clientManagers)) << client.Output();
    for (const auto* process : {&server, &client})
        EXPECT_EQ(process->Output().find("not found in container!"), std::string::npos) << process->Output();
    // The client builds its whole interface from the template files.
    EXPECT_EQ(client.Output().find("Resource not found: "), std::string::npos) << client.Output();
    // The password reaches the server through its file, never its log.
    const std::string password = (*db)["GAME_DB_PASSWORD"];
    if (!password.empty()) {
        EXPECT_EQ(server.Output().find(password), std::string::npos);
    }
}

}  // namespace

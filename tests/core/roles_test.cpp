/*
 * Starts whole game processes through Roles::Process and checks which role the arguments and
 * platform give them, and what that role sets up. Each process test takes options from OptionsFor,
 * which writes small graph files, then calls Setup and ends with Shutdown unless Setup is meant to
 * fail. The engine, the scene world, the platform flags, the managers and the shared web client
 * outlive a single process object, so the fixture and some tests put them back. Config loading and
 * command line overrides are tested without a process.
 */
#include "core/managers_container.h"
#include "core/roles.h"
#include "core/tools.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_web_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <thread>

namespace {

class RolesTest : public EngineFixture {
protected:
    // The world is emptied after the base fixture is up, so nodes left by an earlier test cannot
    // be found by this one.
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
    }
    // Platform flags go back to their defaults first, since a test that sets mobile would
    // otherwise turn later servers into clients. Managers are dropped while the base fixture is
    // still up, and the world is emptied last.
    void TearDown() override {
        Tools::Platform() = {};
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
        Scene::World::Instance().Reset();
    }
    // Role graphs of core's own steps, so these tests need no other layer.
    Roles::Options OptionsFor(std::vector<std::string> args) {
        auto options = Roles::ParseOptions(args);
        // One folder per process: ctest runs these tests side by side.
        options.graphsFolder = ::testing::TempDir() + "roles_graphs_" + std::to_string(getpid());
        // An output stream does not create missing folders, so this has to come before the graphs
        // are written. It does not mind a folder left by an earlier test of the same process.
        std::filesystem::create_directories(options.graphsFolder);
        const char* graph = R"({"start": "Managers", "states": [
            {"name": "Managers", "actions": [{"type": "RegisterManagers", "Types": []}],
             "transitions": [{"to": "Main"}]},
            {"name": "Main"}]})";
        // Both roles get the same graph, which registers no managers and moves on to Main. Each
        // stream is a temporary that closes at the end of its statement, so the files are complete
        // before Setup opens them.
        std::ofstream(options.graphsFolder + "/server.json") << graph;
        std::ofstream(options.graphsFolder + "/client.json") << graph;
        return options;
    }
};

TEST_F(RolesTest, HeadlessRunsTheServerGraphAtItsFrameRate) {
    // The capture has to exist before Setup, which logs the frame rate line.
    Log::Capture capture;
    Roles::Process process(OptionsFor({"game", "-nographics"}));
    ASSERT_TRUE(process.Setup());
    EXPECT_TRUE(capture.Contains("FrameRate: 10"));
    EXPECT_EQ(engine().TargetFrameRate(), 10);
    EXPECT_TRUE(process.IsServer());
    EXPECT_FALSE(process.IsClient());
    // The graph advances with the engine's frames; two are enough here to go from Managers to
    // Main.
    Frames(2);
    EXPECT_EQ(process.ServerGraph()->CurrentState(), "Main");
    EXPECT_EQ(process.Root().Canvas, nullptr);
    process.Shutdown();
}

TEST_F(RolesTest, AServerKeepsItsOwnLogFileWithItsValuesBounded) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("roles_log_" + std::to_string(getpid()));
    // A process id can come round again, and a log left from an older run could satisfy or spoil
    // the searches below.
    std::filesystem::remove_all(folder);
    {
        Roles::Process process(OptionsFor({"game", "-nographics"}));
        process.Root().Config.DataFolder = folder.string();
        // With a limit of 8, the value of 1000 letters is logged as its first eight followed by
        // "...(1000 bytes)". Both settings are made before Setup so that they hold from the first
        // lines.
        process.Root().Config.LogMaxValueLength = 8;
        ASSERT_TRUE(process.Setup());
        Log::Info("FACEBOOK DEBUG: command {}", std::string(1000, 'n'));
        process.Shutdown();
        // Written after Shutdown, this line must not reach the file, which shows that the process
        // let go of its log.
        Log::Info("after the end");
    }
    // The limit belongs to the log and not to the process object, so the 8 set above would
    // otherwise carry over into later tests.
    Log::SetValueLimit(256);
    std::ifstream in(folder / "game.log");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("FrameRate: 10\n"), std::string::npos) << all;
    EXPECT_NE(all.find("FACEBOOK DEBUG: command nnnnnnnn...(1000 bytes)\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("after the end"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST_F(RolesTest, ClientRunsAtThirtyInTheBackgroundAndAPhoneIsAlwaysAClient) {
    Log::Capture capture;
    Roles::Process process(OptionsFor({"game", "-nographics"}));
    // The arguments alone would give a server, as the headless test shows. Setting the flag before
    // Setup is enough to make the process a client.
    Tools::Platform().mobile = true;
    ASSERT_TRUE(process.Setup());
    EXPECT_EQ(engine().TargetFrameRate(), 30);
    EXPECT_TRUE(engine().RunInBackground());
    EXPECT_TRUE(process.IsClient());
    EXPECT_FALSE(process.IsServer());
    EXPECT_FALSE(capture.ContainsPart("FrameRate"));
    ASSERT_NE(process.Root().Canvas, nullptr);
    EXPECT_EQ(process.Root().Node->Find("Canvas"), process.Root().Canvas);
    process.Shutdown();
}

TEST_F(RolesTest, AStopLetsAWebRequestUnderWayReachTheBackEndButWaitsOnlySoLong) {
    // Declared outside both blocks, so the web server is still there while each process shuts
    // down.
    ScriptedWebApi api;
    ASSERT_TRUE(api.Running());
    // The back end takes its time over the write; a silent one never answers
    // within the stop's wait.
    api.Serve("items/add/", [](const ScriptedWebApi::Call&) {
        // The delay keeps the write unanswered when Shutdown begins, so the test passes only if
        // the stop really waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return Json::Value::parse(R"({"error":"","data":{}})");
    });
    api.Serve("silent/", [](const ScriptedWebApi::Call&) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return Json::Value::parse(R"({"error":"","data":{}})");
    });
    Log::Capture capture;
    {
        Roles::Process process(OptionsFor({"game", "-nographics"}));
        ASSERT_TRUE(process.Setup());
        Http::Request write;
        write.Url = "http://" + api.Address() + "/items/add/";
        write.Form = Http::Fields{{"data", R"({"prototype": 385, "amount": 3})"}};
        auto pending = Http::Client::Shared().Send(std::move(write));
        // No frame runs between Send and Shutdown, so the request has to be completed by the stop
        // itself.
        process.Shutdown();
        EXPECT_EQ(api.Count("items/add/"), 1) << "the write left before the process ended";
        EXPECT_TRUE(pending->Succeeded());
        EXPECT_EQ(pending->Status, 200);
        EXPECT_TRUE(capture.Contains("Shutdown: waiting for 1 web requests"));
    }
    {
        Roles::Process process(OptionsFor({"game", "-nographics"}));
        // The three times must stay in order: a wait of 0.5 seconds, a test bound of 2 and an
        // answer after 3. A stop that waited for the answer would overrun the bound.
        process.SetDrainSeconds(0.5);
        ASSERT_TRUE(process.Setup());
        Http::Request call;
        call.Url = "http://" + api.Address() + "/silent/";
        call.Form = Http::Fields{{"data", "{}"}};
        auto pending = Http::Client::Shared().Send(std::move(call));
        const auto start = std::chrono::steady_clock::now();
        process.Shutdown();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the stop gave up waiting";
        EXPECT_TRUE(capture.Contains("Shutdown: 1 web requests left unfinished"));
        // The client is shared by the whole test program, so the unanswered request is dropped
        // here and not left for the next test.
        Http::Client::Shared().CancelAll();
    }
}

TEST_F(RolesTest, HostModeRunsBothGraphs) {
    Roles::Process process(OptionsFor({"game", "-host"}));
    ASSERT_TRUE(process.Setup());
    EXPECT_TRUE(process.IsServer());
    EXPECT_TRUE(process.IsClient());
    process.Shutdown();
}

TEST_F(RolesTest, ConfigFileAndOverridesByFieldName) {
    const std::string path = ::testing::TempDir() + "roles_config_" + std::to_string(getpid()) + ".json";
    // The second key is all lower case and still has to fill HeadlessFramerate, so field names
    // match without regard to case.
    std::ofstream(path) << R"({"ApiAddress": "127.0.0.1:8080", "headlessframerate": 20, "DatabasePassword": "s3cret"})";
    Config config;
    std::string error;
    ASSERT_TRUE(Roles::LoadConfig(path, config, error)) << error;
    EXPECT_EQ(config.ApiAddress, "127.0.0.1:8080");
    EXPECT_EQ(config.HeadlessFramerate, 20);
    // The overrides work on the config just loaded, so the frame rate goes from 20 to 5. The
    // program name and -nographics name no field and must be passed over without an error.
    ASSERT_TRUE(Roles::ApplyOverrides({"game", "-nographics", "-HeadlessFramerate", "5", "-isproduction", "true",
                                       "-ServerAddress", "example.test"},
                                      config, error))
        << error;
    EXPECT_EQ(config.HeadlessFramerate, 5);
    EXPECT_TRUE(config.IsProduction);
    EXPECT_EQ(config.ServerAddress, "example.test");
    // The field exists but "fast" is not a number, so the call reports failure.
    EXPECT_FALSE(Roles::ApplyOverrides({"game", "-HeadlessFramerate", "fast"}, config, error));
    EXPECT_FALSE(Roles::LoadConfig(path + ".missing", config, error));
}

TEST_F(RolesTest, AMissingGraphFailsTheSetupWithAReason) {
    Log::Capture capture;
    auto options = OptionsFor({"game", "-nographics"});
    // Replaces the folder OptionsFor has just filled, so the server graph cannot be opened and
    // Setup must return false and log the path it tried.
    options.graphsFolder = "/nonexistent";
    Roles::Process process(options);
    EXPECT_FALSE(process.Setup());
    EXPECT_TRUE(capture.Contains("Graph server.json: cannot open /nonexistent/server.json"));
}

}  // namespace

// The server's two log files, in process with the headless flag set: what
// each line holds, the limits, the escaping, the rotation and retention, the
// folders' rights, and nothing on a client.

#include "core/app_controller.h"
#include "core/tools.h"
#include "diagnostics/debug_file.h"
#include "diagnostics/debugger.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the two log components, DebugFile and Debugger, against a private folder and a faked clock,
// and compares the files they write line by line. SetUp prepares the configuration and the
// headless flag, a test changes what it needs, and Start then attaches both components to one
// node. Messages go in through Log and come back through Lines, which flushes first. Stop takes
// the node down, so a test can start over with the same clock and folder.
class ServerLogsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Process id and test name keep parallel runs apart; the removal below clears what a
        // crashed run with the same id left.
        folder = fs::temp_directory_path() /
                 ("server-logs-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        root = std::make_unique<AppController>();
        root->Config.DataFolder = (folder / "data").string();
        Tools::Platform().graphicsDevice = false;
        // 28 December 2024, 14:05:09 local time.
        WallClock::SetFake(1735394709.0, 0);
        Log::SetConsole(false);
    }
    void TearDown() override {
        // The components go first, while the root, the clock and the folder they work with are
        // still there.
        Stop();
        Log::SetConsole(true);
        WallClock::UseSystem();
        Tools::Platform() = {};
        root.reset();
        fs::remove_all(folder);
        EngineFixture::TearDown();
    }
    void Start() {
        node = Scene::Node::Create("AppController");
        file = node->AddComponent<DebugFile>();
        day = node->AddComponent<Debugger>();
    }
    // Clearing the pointers lets TearDown call this again after a test has already stopped the
    // components.
    void Stop() {
        if (node) Scene::DestroyImmediate(node);
        node = nullptr;
        file = nullptr;
        day = nullptr;
    }
    // What the log and the files still hold is written out first.
    static std::vector<std::string> Lines(const fs::path& path) {
        Log::Flush();
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Named after midnight of the day the faked clock starts on; it stays this path even when a
    // test moves the clock on.
    fs::path DayLog() const { return folder / "data" / "laggy" / "12_28_2024 00_00_00"; }

    fs::path folder;
    std::unique_ptr<AppController> root;
    Scene::Node* node = nullptr;
    DebugFile* file = nullptr;
    Debugger* day = nullptr;
};

TEST_F(ServerLogsTest, EachFileWritesEveryMessageOnItsOwnLines) {
    Start();
    const std::string app = "logs/app.20241228.140509." + std::to_string(::getpid()) + ".log";
    EXPECT_EQ(fs::path(file->path), folder / "data" / app);
    for (const fs::path& made : {folder / "data", folder / "data" / "logs"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    Log::Warning("a warning");
    // The application log gives each trace line its own line and closes the trace with an empty
    // one; the day log puts the trace on one ERROR line with escaped breaks.
    Log::WriteTraced(Log::Kind::Error, "an error", "at First()\nat Second()");
    Log::Write(Log::Level::Info, std::string(5000, 'x'));
    // Breaks and control characters come out as visible escapes, so one message cannot pass for
    // several lines.
    Log::Info("line\r\nbreak \x1b[31m");

    EXPECT_EQ(Lines(folder / "data" / app),
              (std::vector<std::string>{"[2024.12.28 14:05:09]: a warning", "[2024.12.28 14:05:09]: an error",
                                        "at First()", "at Second()", "", "[2024.12.28 14:05:09]: " + std::string(5000, 'x'),
                                        "[2024.12.28 14:05:09]: line\\r\\nbreak \\x1b[31m"}));
    const std::string at = "12/28/2024 14:05:09 ";
    EXPECT_EQ(Lines(DayLog()),
              (std::vector<std::string>{at + "RESTARTED", at + "LOG:a warning", at + "LOG:an error",
                                        at + "ERROR:at First()\\nat Second()", at + "LOG:" + std::string(2000, 'x'),
                                        at + "LOG:line\\r\\nbreak \\x1b[31m"}));
}

TEST_F(ServerLogsTest, TheApplicationLogStopsAtItsLimitAndCutsOnlyHugeMessages) {
    Start();
    for (int i = 0; i < 10000; ++i) Log::Info("m");
    // One message past the limit of 10000: the application log drops it, the day log still takes
    // it.
    Log::Info("the 10001st");
    EXPECT_EQ(Lines(file->path).size(), 10000u);
    EXPECT_EQ(Lines(DayLog()).back(), "12/28/2024 14:05:09 LOG:the 10001st");

    Stop();
    // Clock and process id are unchanged, so the path is the same; the single line found below
    // shows that the file begins anew and the count with it.
    Start();
    // 70000 bytes of a two-byte letter: cut at a letter, its length noted.
    std::string huge;
    for (int i = 0; i < 35000; ++i) huge += "ж";
    Log::Write(Log::Level::Info, huge);
    auto lines = Lines(file->path);
    ASSERT_EQ(lines.size(), 1u);
    // 64 * 1024 is 65536 bytes, an even number, so the cut falls between two-byte letters.
    EXPECT_EQ(lines[0], "[2024.12.28 14:05:09]: " + huge.substr(0, 64 * 1024) + "...(70000 bytes)");
    // The per-day log cuts at 2000 letters, never inside one.
    EXPECT_EQ(Lines(DayLog()).back(), "12/28/2024 14:05:09 LOG:" + huge.substr(0, 4000));
}

TEST_F(ServerLogsTest, FoldersAreMadeOwnerOnlyTheDayLogRotatesAndOldApplicationLogsGo) {
    root->Config.LagLogMaxBytes = 400;
    root->Config.LagLogKeep = 2;
    root->Config.AppLogKeep = 3;
    fs::create_directories(folder / "data" / "logs");
    // Three old logs and the new one make four for a limit of three, so the one of 1 January has
    // to go.
    for (const char* old : {"app.20240101.000000.1.log", "app.20240102.000000.1.log", "app.20240103.000000.1.log"})
        std::ofstream(folder / "data" / "logs" / old) << "old\n";
    Start();
    // The restart line and these 40 lines come to 1300 bytes, more than the 1200 that three pieces
    // of 400 may hold, so the oldest piece must be dropped.
    for (int i = 0; i < 40; ++i) Log::Info("line {}", i);
    // The missing folders are made owner-only.
    for (const fs::path& made : {folder / "data" / "laggy"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    EXPECT_EQ(fs::status(file->path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(DayLog()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The newest three stay, the new one among them.
    EXPECT_FALSE(fs::exists(folder / "data" / "logs" / "app.20240101.000000.1.log"));
    EXPECT_TRUE(fs::exists(folder / "data" / "logs" / "app.20240102.000000.1.log"));
    EXPECT_TRUE(fs::exists(folder / "data" / "logs" / "app.20240103.000000.1.log"));
    // The day log and two older pieces, each under the bound; the newest line last.
    EXPECT_TRUE(fs::exists(DayLog().string() + ".1"));
    EXPECT_TRUE(fs::exists(DayLog().string() + ".2"));
    EXPECT_FALSE(fs::exists(DayLog().string() + ".3"));
    for (const auto& piece : {DayLog().string(), DayLog().string() + ".1", DayLog().string() + ".2"})
        EXPECT_LE(fs::file_size(piece), 400u) << piece;
    EXPECT_EQ(Lines(DayLog()).back(), "12/28/2024 14:05:09 LOG:line 39");
}

// The day log holds its lines back like the log's own files: a line is on
// disk soon without another one after it, an error line at once.
TEST_F(ServerLogsTest, TheDayLogWritesAHeldLineOutSoonAndAnErrorAtOnce) {
    Start();
    // Reads the file as it is, without the flush in Lines, which would hide how long a line is
    // held back.
    const auto onDisk = [&] {
        std::ifstream in(DayLog(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    Log::Info("held");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (onDisk().find("LOG:held\n") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(onDisk().find("LOG:held\n"), std::string::npos);
    Log::Error("failed");
    EXPECT_NE(onDisk().find("LOG:failed\n"), std::string::npos);
}

TEST_F(ServerLogsTest, TheDayLogKeepsItsFirstDayAcrossMidnight) {
    Start();
    Log::Info("before");
    // 14:05:09 plus twelve hours is 02:05:09 on the 29th: the stamps follow the clock, the file
    // name does not.
    WallClock::Advance(12 * 3600);
    Log::Info("after");
    EXPECT_EQ(Lines(DayLog()).back(), "12/29/2024 02:05:09 LOG:after");
    EXPECT_FALSE(fs::exists(folder / "data" / "laggy" / "12_29_2024 00_00_00"));
}

TEST_F(ServerLogsTest, AClientWritesNothing) {
    Tools::Platform().graphicsDevice = true;
    Start();
    Log::Error("on a client");
    EXPECT_FALSE(fs::exists(folder / "data" / "logs"));
    EXPECT_FALSE(fs::exists(folder / "data" / "laggy"));
}

TEST_F(ServerLogsTest, AnUnwritableFolderTurnsTheFileOffWithoutLoggingAboutIt) {
    fs::create_directories(folder);
    // A plain file at this path makes creating the folder fail for every user, which removed
    // rights would not do for root.
    std::ofstream(folder / "data") << "a file where the folder should be";
    Log::Capture logs;
    Start();
    Log::Info("lost");
    // Capturing began before Start, so a message about the failed file would show up here next to
    // the one line.
    EXPECT_EQ(logs.Lines(), std::vector<std::string>{"lost"});
}

}  // namespace

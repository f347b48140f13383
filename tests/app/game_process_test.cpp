// The game executable itself: role start-up and a clean stop on a signal.

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(GameProcess, HeadlessServerStartsAndStopsCleanlyOnSigterm) {
    const char* bin = std::getenv("GAME_BINARY_DIR");
    const char* src = std::getenv("GAME_SOURCE_DIR");
    ASSERT_TRUE(bin && src);
    ChildProcess child({std::string(bin) + "/app/game", "-nographics", "-graphs", std::string(src) + "/data/graphs"});
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.WaitFor("FrameRate: 10", std::chrono::seconds(20))) << child.Output();
    EXPECT_EQ(child.Stop(std::chrono::seconds(5)), 0) << child.Output();
}

// A server logs a line for every command; a test that only reads its output
// at the end must not freeze it in mid-battle once the pipe is full.
TEST(GameProcess, AChildThatWritesMoreThanThePipeHoldsRunsOnWhileNobodyAsksForItsOutput) {
    const auto marker = std::filesystem::temp_directory_path() /
                        ("child-process-written-" + std::to_string(::getpid()));
    std::filesystem::remove(marker);
    ChildProcess child({"/bin/sh", "-c", "yes 'a line the server logs' | head -c 1048576; echo; echo written; touch \"$0\"",
                        marker.string()});
    ASSERT_TRUE(child.Started());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the child stopped in a write";
    EXPECT_TRUE(child.WaitFor("written", std::chrono::seconds(5)));
    EXPECT_GT(child.Output().size(), 1048576u);
    EXPECT_EQ(child.Stop(std::chrono::seconds(5)), 0);
    std::filesystem::remove(marker);
}

}  // namespace

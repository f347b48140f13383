// The game executable itself: role start-up and a clean stop on a signal.

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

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

}  // namespace

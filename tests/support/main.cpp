#include "tests/support/engine_fixture.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("GAME_SOURCE_DIR", GAME_SOURCE_DIR_DEFAULT, 0);
    setenv("GAME_BINARY_DIR", GAME_BINARY_DIR_DEFAULT, 0);
    // Tests read the log through captures; the console stays quiet unless asked.
    if (!std::getenv("GAME_TEST_LOG")) Log::SetConsole(false);
    return RUN_ALL_TESTS();
}

// The journeys work the client as a player does: no journey file calls a
// window's or a controller's own entry points, a button's handler, or the
// client's send path.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

TEST(JourneyRules, NoJourneyFileReachesAroundTheInterface) {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::regex forbidden(R"(\bShow\(|\bInvoke\(|OnPointer|\bPlay\(\)|\bSend\()");
    for (const char* file : {"tests/app/journey_test.cpp", "tests/app/journey_skills_test.cpp", "tests/app/journey_chests_test.cpp",
                             "tests/app/journey_arena_test.cpp", "tests/app/journey_vip_test.cpp", "tests/app/town_journey.h",
                             "tests/support/journey.h", "tests/support/journey.cpp"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(source) + "/" + file);
        ASSERT_TRUE(in) << "missing";
        int number = 0;
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            ++lines;
            EXPECT_FALSE(std::regex_search(line, forbidden)) << "line " << number << ": " << line;
        }
        EXPECT_GT(lines, 10);
    }
}

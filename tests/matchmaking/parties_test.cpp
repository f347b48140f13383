/*
 * Draws 200 strings for each pair of bounds from GetRandomString and compares the lengths seen and
 * the letters used with what the bounds allow.
 */
#include "matchmaking/parties.h"

#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Parties, RandomStringsDrawTheirLengthAndLettersFromTheGivenRange) {
    struct Case {
        int min, max;
        std::set<std::size_t> lengths;
    };
    // The maximum is exclusive unless it equals the minimum.
    const std::vector<Case> cases{{6, 6, {6}}, {10, 10, {10}}, {4, 7, {4, 5, 6}}, {0, 0, {0}}};
    for (const auto& c : cases) {
        std::set<std::size_t> seen;
        for (int i = 0; i < 200; ++i) {
            auto text = Managers::Parties::GetRandomString(c.min, c.max);
            seen.insert(text.size());
            EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << text;
        }
        EXPECT_EQ(seen, c.lengths) << c.min << " " << c.max;
    }
}

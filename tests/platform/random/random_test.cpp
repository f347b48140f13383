/*
 * Two generators built from one seed must hand out the same mixed run of int and float draws. Int
 * ranges leave out the upper bound, while float ranges may reach it.
 */
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Range(0, 5);
        EXPECT_EQ(x, b.Range(0, 5));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
        seen.insert(x);
        float f = a.Range(1.5f, 2.5f);
        EXPECT_EQ(f, b.Range(1.5f, 2.5f));
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST(Random, EmptyRangesGiveTheLowerBound) {
    Random r(1);
    EXPECT_EQ(r.Range(7, 7), 7);
    EXPECT_EQ(r.Range(7, 3), 7);
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    // INT_MIN is written as a subtraction because 2147483648 does not fit an int literal; the
    // width of this range, 4294967295, does not fit an int either.
    EXPECT_EQ(r.Range(-2147483647 - 1, 2147483647) <= 2147483646, true);
}

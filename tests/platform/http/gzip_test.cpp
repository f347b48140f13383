/*
 * Checks that Gzip and Gunzip undo each other, and that Gunzip yields no value for damaged,
 * foreign or oversized input.
 */
#include "platform/http/gzip.h"

#include <gtest/gtest.h>

#include <string>

TEST(Gzip, RoundTripAndRefusals) {
    std::string text(100000, 'x');
    std::string packed = Http::Gzip(text);
    ASSERT_TRUE(Http::LooksGzip(packed));
    EXPECT_EQ(Http::Gunzip(packed).value_or(""), text);
    EXPECT_FALSE(Http::Gunzip(packed.substr(0, packed.size() / 2)));  // truncated
    EXPECT_FALSE(Http::Gunzip(packed + "junk"));                     // trailing bytes
    EXPECT_FALSE(Http::Gunzip("{\"plain\":1}"));                     // not gzip
    EXPECT_FALSE(Http::Gunzip(packed, 1000));                         // inflates past the cap
    // With "x" as the fallback, an empty result proves a value was returned.
    EXPECT_EQ(Http::Gunzip(Http::Gzip("")).value_or("x"), "");
}

/*
 * Checks when value holders notify: an assignment raises its notice without comparing old and new,
 * and the second type adds a notice ahead of the change.
 */
#include "core/extended_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ExtendedValue, EverySetNotifiesEqualValuesIncluded) {
    ExtendedValue<int> value;
    EXPECT_EQ(value.Value(), 0);
    std::vector<int> seen;
    value.OnChange.Add([&](const int& v) { seen.push_back(v); });
    value = 5;
    value = 5;
    EXPECT_EQ(seen, (std::vector<int>{5, 5}));
}

TEST(ExtendedValueBef, BeforeNoticeSeesTheOldValueAfterNoticeTheNew) {
    ExtendedValueBef<int> value(3);
    std::vector<std::string> trace;
    // Reading Value() inside the notice shows that the store happens between the two notices: 3 is
    // still held here, 7 in the next.
    value.OnChangeBef.Add([&](const int& old) { trace.push_back("bef " + std::to_string(old) + "/" + std::to_string(value.Value())); });
    value.OnChange.Add([&](const int& now) { trace.push_back("aft " + std::to_string(now) + "/" + std::to_string(value.Value())); });
    value = 7;
    EXPECT_EQ(trace, (std::vector<std::string>{"bef 3/3", "aft 7/7"}));
}

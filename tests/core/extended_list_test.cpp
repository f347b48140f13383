/*
 * Exercises the notices a list raises while it is changed. Subscribers are attached first and
 * write what they receive into a local trace, counter or copy; the test then changes the list and
 * compares that record with the final contents. Together the cases fix the index each notice
 * carries, the data handed over when a whole batch is added or cleared, and that rejected changes
 * raise nothing.
 */
#include "core/extended_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ExtendedList, NoticesCarryIndexAndItem) {
    ExtendedList<std::string> list;
    std::vector<std::string> trace;
    // The returned subscriber outlives this call, so it copies the parameter what, while trace is
    // shared by reference and collects the notices of all three events in one order.
    auto record = [&](const char* what) {
        return [&trace, what](const IndexedEventArgs<int, std::string>& e) {
            trace.push_back(std::string(what) + " " + std::to_string(e.Key) + " " + e.Value);
        };
    };
    list.OnAddItem.Add(record("add"));
    list.OnRemoveItem.Add(record("remove"));
    list.OnElementChange.Add(record("set"));
    list.Add("a");
    list.Add("b");
    list.Add("a");  // index 2 on a list of two
    list.Insert(0, "z");
    list.Set(1, "c");
    EXPECT_TRUE(list.Remove("a"));   // first occurrence, at index 3 now
    EXPECT_FALSE(list.Remove("q"));  // absent: nothing raised
    list.RemoveAt(0);
    // The contents go a,b,a, then z,a,b,a, then z,c,b,a. Removing "a" therefore reports 3, and
    // RemoveAt(0) leaves c,b.
    EXPECT_EQ(trace, (std::vector<std::string>{"add 0 a", "add 1 b", "add 2 a", "add 0 z", "set 1 c", "remove 3 a",
                                               "remove 0 z"}));
    EXPECT_EQ(list.Inner(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(list.FindIndex([](const std::string& s) { return s == "x"; }), -1);
    EXPECT_EQ(list.Find([](const std::string& s) { return s == "x"; }), "");
}

TEST(ExtendedList, ClearPassesASnapshotThatSurvivesRefilling) {
    ExtendedList<int> list;
    list.AddRange(std::vector<int>{1, 2, 3});
    std::vector<int> cleared;
    list.OnClear.Add([&](const ItemEventArgs<std::vector<int>>& e) {
        list.Add(9);  // a subscriber refills during the notice
        // Read after the refill and still 1,2,3, so the notice does not carry a view of the live
        // list.
        cleared = e.Value;
    });
    list.Clear();
    EXPECT_EQ(cleared, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Inner(), (std::vector<int>{9}));
}

TEST(ExtendedList, IndexesOutsideTheListAreRejectedWithoutNotice) {
    ExtendedList<int> list;
    list.Add(1);
    int notices = 0;
    list.OnAddItem.Add([&](const auto&) { ++notices; });
    list.OnRemoveItem.Add([&](const auto&) { ++notices; });
    list.OnElementChange.Add([&](const auto&) { ++notices; });
    EXPECT_THROW(list.Insert(2, 5), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(1), std::out_of_range);
    EXPECT_THROW(list.Set(-1, 5), std::out_of_range);
    EXPECT_THROW(list.Get(1), std::out_of_range);
    list.Insert(1, 5);  // Count itself is a valid insertion point
    // The Add above ran before the subscriptions, so the single notice is that of Insert(1, 5).
    EXPECT_EQ(notices, 1);
}

TEST(ExtendedList, AddRangeHandsOverTheItemsAdded) {
    ExtendedList<int> a, b;
    b.AddRange(std::vector<int>{4, 5});
    std::vector<int> added;
    a.OnAddRange.Add([&](const ItemEventArgs<std::vector<int>>& e) { added = e.Value; });
    a.AddRange(b);
    EXPECT_EQ(added, (std::vector<int>{4, 5}));
    EXPECT_EQ(a.Count(), 2);
}

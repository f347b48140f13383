/*
 * Pins down how the two multicast events behave when subscribers come and go, also in the middle
 * of a dispatch. A removal takes effect at once, while an addition waits for the next Invoke. Each
 * callback pushes its argument times ten plus its own digit, so 23 means the third callback was
 * called with 2.
 */
#include "platform/event/keyed_multicast.h"
#include "platform/event/multicast.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Multicast, CallsInOrderAndToleratesDetachDuringDispatch) {
    Multicast<int> event;
    std::vector<int> calls;
    // Declared ahead of the Add because the callback captures it by reference; the real id is
    // filled in once Add returns, before any Invoke.
    SubscriptionId second = 0;
    event.Add([&](int v) { calls.push_back(v * 10 + 1); });
    second = event.Add([&](int v) {
        calls.push_back(v * 10 + 2);
        event.Remove(second);  // detaches itself
    });
    SubscriptionId fourth = 0;
    event.Add([&](int v) {
        calls.push_back(v * 10 + 3);
        event.Remove(fourth);  // detaches a later one: it is not called
        event.Add([&](int w) { calls.push_back(w * 10 + 5); });  // next dispatch only
    });
    fourth = event.Add([&](int v) { calls.push_back(v * 10 + 4); });

    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{11, 12, 13}));
    calls.clear();
    // The third callback adds another 5 in this dispatch too, yet 25 appears once: only the one
    // added during Invoke(1) is due.
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{21, 23, 25}));
}

TEST(Multicast, WithoutSubscribersDoesNothingAndReportsIt) {
    Multicast<> event;
    EXPECT_FALSE(event.HasSubscribers());
    event.Invoke();
    auto id = event.Add([] {});
    EXPECT_TRUE(event.HasSubscribers());
    event.Remove(id);
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Multicast, ScopedSubscriptionDetachesWithItsOwner) {
    Multicast<> event;
    int n = 0;
    {
        // The subscription lasts as long as this block, so the Invoke after it leaves n at 1.
        ScopedSubscription<> sub(event, [&] { ++n; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(n, 1);
}

// Raised for some keys, only their subscribers run, in the order they
// subscribed over all the keys named, each once.
TEST(KeyedMulticast, CallsOnlyTheNamedKeysSubscribersInSubscriptionOrder) {
    KeyedMulticast<int, std::less<>, int> event;
    std::vector<int> calls;
    // The tag is captured by value because the parameter is gone once note returns, while calls
    // outlives the subscriptions' use.
    auto note = [&](int tag) { return [&, tag](int v) { calls.push_back(v * 10 + tag); }; };
    event.Add(1, note(1));
    event.Add(2, note(2));
    event.Add(3, note(3));
    event.Add(1, note(4));
    const int one = 1, two = 2, three = 3, none = 9;
    // Key 1 has tags 1 and 4, key 2 has tag 2. Naming 1 and 2 in either order gives 11, 12, 14, a
    // key named twice counts once, and unknown or null keys add nothing.
    const struct {
        std::vector<const int*> keys;
        std::vector<int> calls;
    } cases[] = {
        {{&one}, {11, 14}},
        {{&one, &two}, {11, 12, 14}},
        {{&two, &one}, {11, 12, 14}},
        {{&one, &one}, {11, 14}},
        {{&three, &none}, {13}},
        {{&none, nullptr}, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        // A braced list has its length fixed at compile time, so one key and two keys need
        // separate calls.
        if (c.keys.size() == 1) event.Invoke({c.keys[0]}, 1);
        else event.Invoke({c.keys[0], c.keys[1]}, 1);
        EXPECT_EQ(calls, c.calls) << c.keys.size();
    }
    EXPECT_EQ(event.Count(), 4u);
}

TEST(KeyedMulticast, ADetachDuringDispatchHoldsAndAnAddWaitsForTheNext) {
    KeyedMulticast<int, std::less<>, int> event;
    std::vector<int> calls;
    SubscriptionId later = 0;
    event.Add(1, [&](int v) {
        calls.push_back(v * 10 + 1);
        event.Remove(2, later);  // under the other key: not called
        event.Add(2, [&](int w) { calls.push_back(w * 10 + 5); });
    });
    later = event.Add(2, [&](int v) { calls.push_back(v * 10 + 2); });
    const int one = 1, two = 2;
    event.Invoke({&one, &two}, 1);
    EXPECT_EQ(calls, (std::vector<int>{11}));
    calls.clear();
    // Id 1 belongs to the first Add above, whose result was not kept; with it gone only the
    // callback added during the last dispatch answers.
    event.Remove(1, 1);
    event.Invoke({&one, &two}, 2);
    EXPECT_EQ(calls, (std::vector<int>{25}));
    event.Remove(7, 1);  // an unknown key changes nothing
    EXPECT_EQ(event.Count(), 1u);
}

#include "platform/event/multicast.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Multicast, CallsInOrderAndToleratesDetachDuringDispatch) {
    Multicast<int> event;
    std::vector<int> calls;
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
        ScopedSubscription<> sub(event, [&] { ++n; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(n, 1);
}

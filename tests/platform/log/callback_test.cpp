// The engine's log-message callback: every line with its kind and trace,
// and a subscriber that logs from inside its own call.

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(LogCallback, EveryLineArrivesWithItsKindAndTrace) {
    Log::SetConsole(false);
    std::vector<std::tuple<std::string, std::string, Log::Kind>> seen;
    // The callback refers to a local, so it must be unsubscribed before the test ends.
    const auto id = Log::Subscribe([&](std::string_view m, std::string_view t, Log::Kind k) {
        // The views are copied into strings, because a view does not keep its text alive.
        seen.emplace_back(std::string(m), std::string(t), k);
    });
    Log::Info("plain {}", 1);
    Log::Warning("careful");
    Log::Error("broken");
    // The trace comes first here, before the format and its values, yet subscribers receive the
    // message first and the trace second.
    Log::Exception("in a routine", "Routine error: {}", "boom");
    Log::WriteTraced(Log::Kind::Assert, "assert", "at here");
    Log::Unsubscribe(id);
    Log::Info("not seen");
    Log::SetConsole(true);
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, std::string, Log::Kind>>{
                        {"plain 1", "", Log::Kind::Log},
                        {"careful", "", Log::Kind::Warning},
                        {"broken", "", Log::Kind::Error},
                        {"Routine error: boom", "in a routine", Log::Kind::Exception},
                        {"assert", "at here", Log::Kind::Assert}}));
}

TEST(LogCallback, ASubscriberThatLogsIsNotCalledForItsOwnLine) {
    Log::SetConsole(false);
    Log::Capture capture;
    int calls = 0, others = 0;
    const auto id = Log::Subscribe([&](std::string_view, std::string_view, Log::Kind) {
        ++calls;
        // Without a guard, this line would call the same subscriber again without end.
        Log::Info("from inside");
    });
    const auto other = Log::Subscribe([&](std::string_view, std::string_view, Log::Kind) { ++others; });
    Log::Info("outside");
    Log::Unsubscribe(id);
    Log::Unsubscribe(other);
    Log::SetConsole(true);
    // "outside" calls both subscribers. The line logged inside skips the one that is still running
    // but reaches the other, which makes one call against two.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 2) << "the other subscriber sees the inner line too";
    // The outer line stands first, although the inner one was logged before the outer call
    // returned.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"outside", "from inside"}));
}

}  // namespace

#pragma once
// Stand-ins for the two analytics services, which no process here reaches:
// each records its calls, keeping only the newest `Bound` for tests to read.
// The API key is kept to initialise with and never recorded or logged.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <variant>

namespace Device {

// An event property: int, float, bool, date-time (seconds since 1970) or text.
struct DateTime {
    double seconds = 0;
    bool operator==(const DateTime&) const = default;
};
using AnalyticsValue = std::variant<std::int64_t, double, bool, DateTime, std::string>;
using AnalyticsProperties = std::map<std::string, AnalyticsValue>;

class ProductAnalytics {
public:
    static constexpr std::size_t Bound = 1000;
    struct Call {
        std::string what;  // "logging", "init", "user_id", "user_property", "event"
        std::string name;  // the event, property or user ID
        AnalyticsProperties properties;
        std::string value;  // a user property's value
    };
    static void EnableLogging(bool on);
    static void Init(const std::string& apiKey);
    static void SetUserId(const std::string& id);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void LogEvent(const std::string& name, const AnalyticsProperties& properties = {});

    static bool Initialised();
    static const std::deque<Call>& Calls();
    static void Reset();
};

class SecondAnalytics {
public:
    static constexpr std::size_t Bound = 1000;
    struct Call {
        std::string name;
        std::string param;
        std::string value;
    };
    static void LogEvent(const std::string& name, const std::string& param, const std::string& value);
    static const std::deque<Call>& Calls();
    static void Reset();
};

}  // namespace Device

/*
 * Lets tests query the recorded analytics calls by kind and name, then read single properties from
 * a call found. Each search rereads the recorder's list, so results include calls left from
 * earlier unless that list was cleared. Property readers return marker values instead of failing,
 * which makes a mismatch show its cause.
 */
#pragma once
// Reading the product-analytics stand-in's recorded calls in tests.

#include "platform/device/analytics.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace AnalyticsCalls {

inline std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& call : Device::ProductAnalytics::Calls())
        if (call.what == "event") names.push_back(call.name);
    return names;
}

inline int Count(const std::string& name) {
    const auto names = EventNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// The newest event of that name; null when none was logged.
inline const Device::ProductAnalytics::Call* Last(const std::string& name) {
    // Scanning runs to the end so a later match replaces an earlier one. The result points at the
    // recorded element, not a copy, so use it before the list changes.
    const Device::ProductAnalytics::Call* found = nullptr;
    for (const auto& call : Device::ProductAnalytics::Calls())
        if (call.what == "event" && call.name == name) found = &call;
    return found;
}

// The newest call of a kind ("user_id", "user_property", ...) and name
// (any name when empty); null when none.
inline const Device::ProductAnalytics::Call* LastOf(const std::string& what, const std::string& name = "") {
    const Device::ProductAnalytics::Call* found = nullptr;
    for (const auto& call : Device::ProductAnalytics::Calls())
        if (call.what == what && (name.empty() || call.name == name)) found = &call;
    return found;
}

inline std::string Text(const Device::ProductAnalytics::Call& call, const std::string& key) {
    const auto it = call.properties.find(key);
    if (it == call.properties.end()) return "<missing " + key + ">";
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : "<not text>";
}

inline std::int64_t Int(const Device::ProductAnalytics::Call& call, const std::string& key) {
    const auto it = call.properties.find(key);
    // A missing key gives -999999, while a value held as any type other than int64, such as text,
    // gives -888888.
    if (it == call.properties.end()) return -999999;
    const auto* value = std::get_if<std::int64_t>(&it->second);
    return value ? *value : -888888;
}

inline bool Has(const Device::ProductAnalytics::Call& call, const std::string& key) {
    return call.properties.count(key) != 0;
}

}  // namespace AnalyticsCalls

/*
 * Records analytics calls in two in-memory queues, one per service, and sends nothing. Each
 * logging method builds a Call and passes it to Keep, which drops the oldest beyond the bound;
 * Calls exposes the live queue and Reset empties it. The queues are shared by the whole process
 * and have no lock.
 */
#include "platform/device/analytics.h"

namespace Device {

namespace {

// The flag is separate from the queue because the "init" record can be pushed out by later calls.
struct Product {
    std::deque<ProductAnalytics::Call> calls;
    bool initialised = false;
};
Product& product() {
    static Product p;
    return p;
}
std::deque<SecondAnalytics::Call>& second() {
    static std::deque<SecondAnalytics::Call> calls;
    return calls;
}

// With 1000 calls held, one more makes 1001 and the oldest leaves from the front.
template <class T>
void Keep(std::deque<T>& calls, T call, std::size_t bound) {
    calls.push_back(std::move(call));
    while (calls.size() > bound) calls.pop_front();
}

}  // namespace

void ProductAnalytics::EnableLogging(bool on) { Keep(product().calls, Call{"logging", on ? "on" : "off", {}, {}}, Bound); }

void ProductAnalytics::Init(const std::string& apiKey) {
    // The key is used, never kept: the record shows only that it was given.
    product().initialised = !apiKey.empty();
    // Recorded even when the key was empty and the flag stayed false.
    Keep(product().calls, Call{"init", {}, {}, {}}, Bound);
}

void ProductAnalytics::SetUserId(const std::string& id) { Keep(product().calls, Call{"user_id", id, {}, {}}, Bound); }

void ProductAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Keep(product().calls, Call{"user_property", name, {}, value}, Bound);
}

void ProductAnalytics::LogEvent(const std::string& name, const AnalyticsProperties& properties) {
    Keep(product().calls, Call{"event", name, properties, {}}, Bound);
}

bool ProductAnalytics::Initialised() { return product().initialised; }
// Returns a reference, so later calls show through it and may invalidate iterators.
const std::deque<ProductAnalytics::Call>& ProductAnalytics::Calls() { return product().calls; }
void ProductAnalytics::Reset() { product() = Product{}; }

void SecondAnalytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
    Keep(second(), Call{name, param, value}, Bound);
}
const std::deque<SecondAnalytics::Call>& SecondAnalytics::Calls() { return second(); }
void SecondAnalytics::Reset() { second().clear(); }

}  // namespace Device

/*
 * Serves UTC and local time from the system clock or from pinned values, with one flag switching
 * both readings together. LocalNow folds the zone offset into the seconds count, and InvariantText
 * formats such a count without applying a zone again.
 */
#include "platform/loop/wall_clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace WallClock {
namespace {
bool fake = false;
double fakeUtc = 0.0;
std::int64_t fakeOffset = 0;
}  // namespace

double UtcNow() {
    if (fake) return fakeUtc;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t LocalOffsetSeconds() {
    if (fake) return fakeOffset;
    // The zone is read once a second: time stamps ask for every log line,
    // and a zone's offset only changes on a whole second.
    std::time_t now = std::time(nullptr);
    // Each thread has its own cache, so no lock is needed; -1 makes the first call miss.
    thread_local std::time_t cachedSecond = -1;
    thread_local std::int64_t cachedOffset = 0;
    if (now == cachedSecond) return cachedOffset;
    std::tm local{};
    localtime_r(&now, &local);
    cachedSecond = now;
    cachedOffset = local.tm_gmtoff;
    return cachedOffset;
}

double LocalNow() { return UtcNow() + static_cast<double>(LocalOffsetSeconds()); }

void SetFake(double utcSeconds, std::int64_t localOffsetSeconds) {
    fake = true;
    fakeUtc = utcSeconds;
    fakeOffset = localOffsetSeconds;
}

void Advance(double seconds) {
    // Moves only a pinned clock; on system time the call does nothing.
    if (fake) fakeUtc += seconds;
}

void UseSystem() { fake = false; }

bool IsFake() { return fake; }

}  // namespace WallClock

namespace WallClock {

std::string InvariantText(double localSeconds) {
    // Floor rather than truncation keeps times before 1970 right: -0.5 becomes -1, which prints as
    // 12/31/1969 23:59:59.
    const auto whole = static_cast<std::time_t>(std::floor(localSeconds));
    std::tm t{};
    gmtime_r(&whole, &t);
    char text[80];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace WallClock

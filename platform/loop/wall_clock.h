#pragma once
// Wall clocks (UTC and local) that tests can pin or move.

#include <cstdint>

namespace WallClock {

// Seconds since 1970-01-01 00:00:00 UTC, with the fraction.
double UtcNow();
// Local time minus UTC, in seconds, at the current time.
std::int64_t LocalOffsetSeconds();
// Local wall time as seconds since 1970 in the local zone.
double LocalNow();

// Pins the clocks; the offset is the local zone's distance from UTC.
void SetFake(double utcSeconds, std::int64_t localOffsetSeconds = 0);
void Advance(double seconds);
void UseSystem();
bool IsFake();

}  // namespace WallClock

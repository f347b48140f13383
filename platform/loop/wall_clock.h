#pragma once
// Wall clocks (UTC and local) that tests can pin or move.

#include <cstdint>
#include <string>

namespace WallClock {

// Seconds since 1970-01-01 00:00:00 UTC, with the fraction.
double UtcNow();
// Local time minus UTC, in seconds, at the current time.
std::int64_t LocalOffsetSeconds();
// Local wall time as seconds since 1970 in the local zone.
double LocalNow();

// The invariant culture's default date-and-time text of a local time
// (seconds since 1970 in the local zone): "12/28/2024 14:05:09".
std::string InvariantText(double localSeconds);

// Pins the clocks; the offset is the local zone's distance from UTC.
void SetFake(double utcSeconds, std::int64_t localOffsetSeconds = 0);
void Advance(double seconds);
void UseSystem();
bool IsFake();

}  // namespace WallClock

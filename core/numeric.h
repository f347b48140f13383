#pragma once
// Conversions into 32-bit integers that are defined for every input: game
// data and effect values can be large enough to leave the range.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Numeric {

inline std::int32_t Clamp32(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

// Whether a sum taken in 64 bits fits a stored amount: a 32-bit count or
// balance, never negative.
inline bool FitsAmount(std::int64_t value) { return value >= 0 && value <= std::numeric_limits<std::int32_t>::max(); }

// Truncated toward zero and saturated; NaN gives 0.
inline std::int32_t TruncSaturated(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Rounded to the nearest, halves to even (the default rounding mode), saturated; NaN gives 0.
inline std::int32_t RoundSaturated(double value) {
    return std::isnan(value) ? 0 : TruncSaturated(std::nearbyint(value));
}

}  // namespace Numeric

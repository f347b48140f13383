/*
 * Turns raw 64-bit engine draws into bounded integers, doubles and floats. Every draw advances the
 * same engine state, so the order of calls decides what a seed yields.
 */
#include "platform/random/random.h"

int Random::Range(int lo, int hiExclusive) {
    // An empty range draws nothing and leaves the sequence where it was.
    if (hiExclusive <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(r % span));
}

double Random::Next01() {
    // The shift leaves 53 bits, which a double holds exactly.
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

float Random::Range(float lo, float hi) {
    // Negated so that a NaN bound also returns lo.
    if (!(hi > lo)) return lo;
    // 24 bits over [0, 1] inclusive so both ends can come up.
    const double t = static_cast<double>(engine_() >> 40) / 16777215.0;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

#pragma once
// The one seedable source of chance. Distributions are written here on top of
// the engine because std distributions differ between standard libraries,
// and a battle must replay identically from a seed.

#include <cstdint>
#include <random>

class Random {
public:
    explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // [lo, hiExclusive); lo when the range is empty.
    int Range(int lo, int hiExclusive);
    // [lo, hi], both ends possible; lo when hi <= lo.
    float Range(float lo, float hi);
    // [0, 1)
    double Next01();

    // The process-wide source used by game code.
    static Random& Shared();

private:
    std::mt19937_64 engine_;
};

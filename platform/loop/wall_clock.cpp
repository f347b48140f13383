#include "platform/loop/wall_clock.h"

#include <chrono>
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
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

double LocalNow() { return UtcNow() + static_cast<double>(LocalOffsetSeconds()); }

void SetFake(double utcSeconds, std::int64_t localOffsetSeconds) {
    fake = true;
    fakeUtc = utcSeconds;
    fakeOffset = localOffsetSeconds;
}

void Advance(double seconds) {
    if (fake) fakeUtc += seconds;
}

void UseSystem() { fake = false; }

bool IsFake() { return fake; }

}  // namespace WallClock

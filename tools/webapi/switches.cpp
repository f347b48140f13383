/*
 * Keeps the faults to apply to coming requests and hands them out one request at a time. Setters
 * arm counters, Next spends them and returns a Shaping that tells its caller what to do, and
 * WaitForRelease blocks a held request until Release or a time limit. All the state sits behind
 * one mutex, so setters may run while requests are being served.
 */
#include "tools/webapi/switches.h"

#include <algorithm>

namespace WebApi {

// Matching is case-sensitive, and an unknown name yields None rather than a failure.
ErrorKind ErrorKindFromName(const std::string& name) {
    if (name == "string" || name == "text") return ErrorKind::Text;
    if (name == "false") return ErrorKind::False;
    if (name == "0" || name == "zero") return ErrorKind::Zero;
    if (name == "capital") return ErrorKind::Capital;
    if (name == "null") return ErrorKind::Null;
    if (name == "empty") return ErrorKind::Empty;
    return ErrorKind::None;
}

void Switches::FailNext(int count, int status) {
    std::lock_guard lock(mutex_);
    failNext_ = count;
    failStatus_ = status;
}

void Switches::EmptyNext(int count) {
    std::lock_guard lock(mutex_);
    emptyNext_ = count;
}

void Switches::GzipNext(int count) {
    std::lock_guard lock(mutex_);
    gzipNext_ = count;
}

void Switches::SetGzipAlways(bool on) {
    std::lock_guard lock(mutex_);
    gzipAlways_ = on;
}

void Switches::ErrorNext(int count, ErrorKind kind) {
    std::lock_guard lock(mutex_);
    errorNext_ = count;
    errorKind_ = kind;
}

void Switches::NonJsonNext(int count) {
    std::lock_guard lock(mutex_);
    nonJsonNext_ = count;
}

void Switches::HoldNext(int count) {
    std::lock_guard lock(mutex_);
    holdNext_ = count;
}

void Switches::LoseNext(int count) {
    std::lock_guard lock(mutex_);
    loseNext_ = count;
}

namespace {
std::string Trimmed(std::string path) {
    // A path of slashes alone, or an empty one, ends up empty; "/a/b" becomes "a/b/", so both
    // spellings of a route compare equal.
    path.erase(0, path.find_first_not_of('/'));
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
}  // namespace

// An empty path lifts the aim. With after = 2, the first two matching requests pass without
// touching the counters and the third is the first to spend them.
void Switches::Aim(const std::string& path, int after) {
    std::lock_guard lock(mutex_);
    aimPath_ = Trimmed(path);
    aimAfter_ = after < 0 ? 0 : after;
}

void Switches::SetDelay(int ms) {
    std::lock_guard lock(mutex_);
    delayMs_ = ms;
}

void Switches::Release() {
    std::lock_guard lock(mutex_);
    ++releaseGeneration_;
    released_.notify_all();
}

void Switches::Reset() {
    {
        std::lock_guard lock(mutex_);
        failNext_ = emptyNext_ = gzipNext_ = errorNext_ = nonJsonNext_ = holdNext_ = loseNext_ = delayMs_ = 0;
        aimAfter_ = 0;
        aimPath_.clear();
        failStatus_ = 503;
        gzipAlways_ = false;
        errorKind_ = ErrorKind::None;
        randomPercent_ = 0;
    }
    // Release locks mutex_ itself, so the block above gives the lock up first. The random failure
    // totals survive a reset.
    Release();
}

std::pair<long, long> Switches::RandomFailures() const {
    std::lock_guard lock(mutex_);
    return {randomBefore_, randomAfter_};
}

void Switches::SetRandomFailures(int percent) {
    std::lock_guard lock(mutex_);
    randomPercent_ = std::clamp(percent, 0, 100);
}

Shaping Switches::Next(const std::string& path) {
    std::lock_guard lock(mutex_);
    Shaping s;
    s.delayMs = delayMs_;
    // A draw of 0 to 99 below the percentage hits, so 30 means draws 0 to 29. A hit returns early
    // and spends neither the aim nor any counter.
    if (randomPercent_ > 0 && std::uniform_int_distribution<int>(0, 99)(random_) < randomPercent_) {
        if (std::uniform_int_distribution<int>(0, 1)(random_) == 0) {
            s.failStatus = 503;
            ++randomBefore_;
        } else {
            s.lose = true;
            ++randomAfter_;
        }
        return s;
    }
    if (!aimPath_.empty()) {
        if (Trimmed(path) != aimPath_) return s;
        if (aimAfter_ > 0) {
            --aimAfter_;
            return s;
        }
    }
    // Lose and hold fall through and can combine with what follows, while a failure or empty body
    // returns at once and leaves the later counters for another request.
    if (loseNext_ > 0) {
        --loseNext_;
        s.lose = true;
    }
    if (holdNext_ > 0) {
        --holdNext_;
        s.hold = true;
    }
    if (failNext_ > 0) {
        --failNext_;
        s.failStatus = failStatus_;
        return s;
    }
    if (emptyNext_ > 0) {
        --emptyNext_;
        s.emptyBody = true;
        return s;
    }
    if (nonJsonNext_ > 0) {
        --nonJsonNext_;
        s.nonJson = true;
    } else if (errorNext_ > 0) {
        --errorNext_;
        s.error = errorKind_;
    }
    if (gzipAlways_) {
        s.gzip = true;
    } else if (gzipNext_ > 0) {
        --gzipNext_;
        s.gzip = true;
    }
    return s;
}

bool Switches::WaitForRelease(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Only a release after this point counts. Comparing generations also ignores spurious wakeups,
    // and the wait drops the lock so Release can get in.
    std::uint64_t generation = releaseGeneration_;
    ++held_;
    bool released = released_.wait_for(lock, limit, [&] { return releaseGeneration_ != generation; });
    --held_;
    return released;
}

int Switches::Held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace WebApi

#pragma once
// Failure switches for tests: each armed switch shapes the next answers the
// stand-in gives, then disarms itself.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace WebApi {

enum class ErrorKind { None, Text, False, Zero, Capital, Null, Empty };

// Parses "string", "false", "0", "capital", "null", "empty"; None otherwise.
ErrorKind ErrorKindFromName(const std::string& name);

struct Shaping {
    int failStatus = 0;  // answer with this status and no JSON
    bool emptyBody = false;
    bool gzip = false;
    ErrorKind error = ErrorKind::None;
    bool nonJson = false;
    bool hold = false;
    bool lose = false;  // run the route, then answer a failure
    int delayMs = 0;
};

class Switches {
public:
    void FailNext(int count, int status);
    void EmptyNext(int count);
    void GzipNext(int count);
    void SetGzipAlways(bool on);
    void ErrorNext(int count, ErrorKind kind);
    void NonJsonNext(int count);
    void HoldNext(int count);
    // The route runs, then the answer is a failure: work done, answer lost.
    void LoseNext(int count);
    // From now on the armed switches shape only answers of this path, and
    // only after the first `after` of them passed.
    void Aim(const std::string& path, int after);
    void SetDelay(int ms);
    // From now on each answer fails with this chance in percent, until
    // reset: half of them before the route runs, half after (work done,
    // answer lost).
    void SetRandomFailures(int percent);
    // Lets every held answer go.
    void Release();
    void Reset();

    // Takes what applies to one answer of the path, consuming the counters.
    Shaping Next(const std::string& path = {});
    // Blocks a held answer until Release (or the limit, so nothing hangs
    // for ever); true when released.
    bool WaitForRelease(std::chrono::milliseconds limit);
    int Held() const;
    // The answers failed at random so far: before their route ran, after it.
    std::pair<long, long> RandomFailures() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    int failNext_ = 0, failStatus_ = 503, emptyNext_ = 0, gzipNext_ = 0, errorNext_ = 0, nonJsonNext_ = 0,
        holdNext_ = 0, loseNext_ = 0, delayMs_ = 0, held_ = 0, aimAfter_ = 0;
    std::string aimPath_;
    bool gzipAlways_ = false;
    ErrorKind errorKind_ = ErrorKind::None;
    std::uint64_t releaseGeneration_ = 0;
    int randomPercent_ = 0;
    long randomBefore_ = 0, randomAfter_ = 0;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace WebApi

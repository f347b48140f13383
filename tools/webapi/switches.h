#pragma once
// Failure switches for tests: each armed switch shapes the next answers the
// stand-in gives, then disarms itself.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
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
    void SetDelay(int ms);
    // Lets every held answer go.
    void Release();
    void Reset();

    // Takes what applies to one answer, consuming the counters.
    Shaping Next();
    // Blocks a held answer until Release (or the limit, so nothing hangs
    // for ever); true when released.
    bool WaitForRelease(std::chrono::milliseconds limit);
    int Held() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    int failNext_ = 0, failStatus_ = 503, emptyNext_ = 0, gzipNext_ = 0, errorNext_ = 0, nonJsonNext_ = 0,
        holdNext_ = 0, delayMs_ = 0, held_ = 0;
    bool gzipAlways_ = false;
    ErrorKind errorKind_ = ErrorKind::None;
    std::uint64_t releaseGeneration_ = 0;
};

}  // namespace WebApi

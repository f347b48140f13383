#pragma once
// A program started by a test, with its standard output and error read
// through one pipe, and stopped with a signal at the end. A thread of its
// own keeps reading: a chatty child whose pipe filled up while the test
// looked elsewhere would block in its next write and stop in mid-run.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class ChildProcess {
public:
    // args[0] is the program's path.
    explicit ChildProcess(const std::vector<std::string>& args);
    // Kills a child that is still running, so no test leaves one behind.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Reads until the text has been written or the time runs out.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit);
    // SIGTERM, then waits for the exit and reads the rest of the output.
    // The exit code; -1 when a signal ended it; -2 when it had to be killed.
    int Stop(std::chrono::milliseconds limit);
    // Everything read so far.
    std::string Output() const;

private:
    void Read();
    // Ends the reading thread, after the rest of the output when the child is gone.
    void StopReading();

    pid_t pid_ = -1;
    int out_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable grew_;
    std::string output_;
    bool ended_ = false;
    bool stop_ = false;
    std::thread reader_;
};

// A loopback port nobody listens on right now, for a child server to take.
int FreeLoopbackPort();

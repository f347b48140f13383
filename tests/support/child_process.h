#pragma once
// A program started by a test, with its standard output and error read
// through one pipe, and stopped with a signal at the end.

#include <chrono>
#include <string>
#include <sys/types.h>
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
    const std::string& Output() const { return output_; }

private:
    // Reads what is there, waiting at most `wait`: 1 after reading, 0 when
    // nothing came, -1 at the end of the output.
    int ReadSome(std::chrono::milliseconds wait);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// A loopback port nobody listens on right now, for a child server to take.
int FreeLoopbackPort();

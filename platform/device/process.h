#pragma once
// Starting an outside program: by path with an argument list, without a
// shell (no argument can become a command of its own) and with its output
// discarded. Nothing waits for it.

#include <memory>
#include <string>
#include <vector>

namespace Device {

struct StartedProgram {
    std::string path;
    std::vector<std::string> args;
};

class Process {
public:
    // False, with the reason in `error` when given, when it could not start.
    static bool Start(const std::string& path, const std::vector<std::string>& args, std::string* error = nullptr);

    // While one lives, starts are recorded instead of run, and answer as
    // `fails` says (a test's stand-in for the outside program).
    class Recorder {
    public:
        explicit Recorder(bool fails = false);
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        const std::vector<StartedProgram>& Started() const { return started_; }

    private:
        friend class Process;
        bool fails_;
        std::vector<StartedProgram> started_;
        Recorder* previous_ = nullptr;
    };
};

}  // namespace Device

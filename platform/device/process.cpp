/*
 * Starts a program through posix_spawn or, while a Recorder lives, only notes the request. The
 * file-local pointer names the newest Recorder, and each one restores its predecessor when
 * destroyed, so nested ones must end in reverse order of creation.
 */
#include "platform/device/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstring>

extern char** environ;

namespace Device {

namespace {
Process::Recorder* recorder = nullptr;
}

Process::Recorder::Recorder(bool fails) : fails_(fails), previous_(recorder) { recorder = this; }

Process::Recorder::~Recorder() { recorder = previous_; }

bool Process::Start(const std::string& path, const std::vector<std::string>& args, std::string* error) {
    if (recorder) {
        recorder->started_.push_back({path, args});
        if (recorder->fails_ && error) *error = "not started (recorded)";
        return !recorder->fails_;
    }
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(path);
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers lead into storage, which must not change until the spawn returns. Path "/bin/x"
    // with argument "a" gives "/bin/x", "a", null.
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        if (error) *error = std::strerror(failed);
        return false;
    }
    return true;
}

}  // namespace Device

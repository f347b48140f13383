#pragma once
// Builds the C# peer (fixtures/Game.cs) with mcs into the build tree once,
// under a file lock so parallel test processes share one build, and runs it
// with mono. A missing compiler or runtime fails the calling test loudly.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace MonoPeer {

inline std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command; its output (both streams) goes to output.
inline int Shell(const std::string& command, std::string& output) {
    const std::string log = std::filesystem::temp_directory_path() / ("nrbf_peer_" + std::to_string(getpid()) + ".log");
    const int status = std::system((command + " >" + Quote(log) + " 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    std::filesystem::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The path of Game.exe, built if missing or older than its source; empty
// after a failed assertion.
inline std::string Executable() {
    const std::filesystem::path source =
        std::filesystem::path(Env("GAME_SOURCE_DIR", ".")) / "tests/platform/nrbf/fixtures/Game.cs";
    const std::filesystem::path dir = std::filesystem::path(Env("GAME_BINARY_DIR", ".")) / "nrbf_peer";
    const std::filesystem::path exe = dir / "Game.exe";
    std::string output;
    if (Shell("command -v mcs && command -v mono", output) != 0) {
        ADD_FAILURE() << "mcs or mono is missing: the interop tests need the Debian packages mono-mcs and "
                         "mono-runtime (scripts/setup installs them)";
        return {};
    }
    if (!std::filesystem::exists(source)) {
        ADD_FAILURE() << "fixture source missing: " << source;
        return {};
    }
    std::filesystem::create_directories(dir);
    const int lock = open((dir / "build.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        ADD_FAILURE() << "cannot lock " << dir;
        return {};
    }
    std::error_code ec;
    const bool fresh = std::filesystem::exists(exe) &&
                       std::filesystem::last_write_time(exe, ec) >= std::filesystem::last_write_time(source, ec);
    bool ok = true;
    if (!fresh) {
        // The assembly takes its name from the output file, and that name is
        // the library name the serialiser writes for our classes.
        const int rc = Shell("mcs -nologo -warn:0 -out:" + Quote(exe.string()) + " " + Quote(source.string()), output);
        if (rc != 0) {
            ADD_FAILURE() << "mcs failed:\n" << output;
            ok = false;
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok ? exe.string() : std::string{};
}

// Runs the peer with the given arguments; the exit code, with its output.
inline int Run(const std::string& exe, const std::string& args, std::string& output) {
    return Shell("mono " + Quote(exe) + " " + args, output);
}

}  // namespace MonoPeer

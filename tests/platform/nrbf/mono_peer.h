#pragma once
// Builds the C# peer (fixtures/Game.cs and Compare.cs) with mcs into the build tree once,
// under a file lock so parallel test processes share one build, and runs it
// with mono. A missing compiler or runtime fails the calling test loudly.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace MonoPeer {

inline std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command; its output (both streams) goes to output.
inline int Shell(const std::string& command, std::string& output) {
    const std::string log = std::filesystem::temp_directory_path() / ("nrbf_peer_" + std::to_string(getpid()) + ".log");
    const int status = std::system(("{ " + command + "; } >" + Quote(log) + " 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    std::filesystem::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds exe from C# sources. The assembly takes its name from the output
// file, and that name is the library name the serialiser writes for our classes.
inline int Compile(const std::filesystem::path& exe, const std::vector<std::filesystem::path>& sources,
                   std::string& output) {
    std::string command = "mcs -nologo -warn:0 -out:" + Quote(exe.string());
    for (const auto& source : sources) command += " " + Quote(source.string());
    return Shell(command, output);
}

// The path of Game.exe, built if missing or older than its source; empty
// after a failed assertion.
inline std::string Executable() {
    const std::filesystem::path fixtures = std::filesystem::path(Env("GAME_SOURCE_DIR", ".")) / "tests/platform/nrbf/fixtures";
    const std::filesystem::path source = fixtures / "Game.cs";
    const std::filesystem::path compare = fixtures / "Compare.cs";
    const std::filesystem::path dir = std::filesystem::path(Env("GAME_BINARY_DIR", ".")) / "nrbf_peer";
    const std::filesystem::path exe = dir / "Game.exe";
    std::string output;
    if (Shell("command -v mcs && command -v mono", output) != 0) {
        ADD_FAILURE() << "mcs or mono is missing: the interop tests need the Debian packages mono-mcs and "
                         "mono-runtime (scripts/setup installs them)";
        return {};
    }
    if (!std::filesystem::exists(source) || !std::filesystem::exists(compare)) {
        ADD_FAILURE() << "fixture source missing in " << fixtures;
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
                       std::filesystem::last_write_time(exe, ec) >= std::filesystem::last_write_time(source, ec) &&
                       std::filesystem::last_write_time(exe, ec) >= std::filesystem::last_write_time(compare, ec);
    bool ok = true;
    if (!fresh) {
        const int rc = Compile(exe, {source, compare}, output);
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

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where two payloads part, with the bytes around it; "" when they are equal.
inline std::string ByteDifference(const std::vector<std::uint8_t>& ours, const std::vector<std::uint8_t>& theirs) {
    std::size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    if (i == ours.size() && i == theirs.size()) return "";
    auto around = [&](const std::vector<std::uint8_t>& b) {
        std::string s;
        for (std::size_t k = i > 16 ? i - 16 : 0; k < std::min(b.size(), i + 24); ++k) s += fmt::format("{:02x} ", b[k]);
        return s;
    };
    return fmt::format("first difference at offset {} (sizes {} and {})\n ours:   {}\n theirs: {}", i, ours.size(),
                       theirs.size(), around(ours), around(theirs));
}

}  // namespace MonoPeer

#pragma once
// The server's traffic logs: "userlogs/all.log" and one file per character,
// rewritten the first time the character shows up in this process.

#include "platform/reflect/reflect.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace TrafficLog {

// Local time as "yyyy-MM-dd hh:mm:ss" on the 12-hour clock, without AM/PM.
const std::string& TimeStamp();

// A value longer than this is cut in the payload, its length noted.
constexpr std::size_t MaxValueBytes = 1024;

// A text as a log line shows it: escaped, and past the bound cut on a
// character boundary with its length noted.
std::string Bounded(const std::string& text);

// "|name:value" for each public field (constants included) whose value is
// not null, in declaration order, the class's own before its base's. Values
// are escaped and cut; fields that hold secrets (tokens, passwords) are left
// out.
std::string PayloadText(const Reflect::Object& object);

// Size bound of one log file and how many rotated files ("x.log.1" the
// newest) are kept; the server sets them from its configuration.
struct Limits {
    std::uint64_t maxBytes = 16u << 20;
    int keep = 3;
};
void SetLimits(Limits limits);

// One open log file. Lines are gathered and written once the first of them
// waited FlushDelay (the server checks every frame), once a batch is large,
// or by FlushAll; the file rotates once a line would take it past the size
// bound. A file a line a frame goes to is written once a second, not once a
// line.
class Writer {
public:
    Writer(std::FILE* file, std::string path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void WriteLine(std::string_view line);
    void Flush();
    // A line is about to come: fetches the memory it goes to, so that
    // callers writing to many files can overlap the waits.
    void Prepare() const { __builtin_prefetch(pending_.data() + pending_.size(), 1); }

private:
    void Rotate();
    std::FILE* file_;
    std::string path_;
    std::string pending_;
    std::uint64_t size_ = 0;
};

// Seconds a gathered line waits at most before FlushDue writes it.
constexpr double FlushDelay = 1.0;

// Writes the writers whose first gathered line waited FlushDelay.
void FlushDue();
// Writes what every open writer gathered.
void FlushAll();

// Opens "<folder>/userlogs/all.log" for appending; null when it cannot.
std::unique_ptr<Writer> OpenMain(const std::string& dataFolder);

// The character's writer: the first call in the process for that file
// creates or truncates it, later calls return the same writer; null when
// the file cannot be made.
Writer* CharacterWriter(const std::string& dataFolder, int characterId);

// Closes every character writer (tests start each case afresh).
void CloseAllForTests();

}  // namespace TrafficLog

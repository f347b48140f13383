#pragma once
// The server's traffic logs: "userlogs/all.log" and one file per character,
// rewritten the first time the character shows up in this process.

#include "platform/reflect/reflect.h"

#include <cstdio>
#include <memory>
#include <string>

namespace TrafficLog {

// Local time as "yyyy-MM-dd hh:mm:ss" on the 12-hour clock, without AM/PM.
std::string TimeStamp();

// "|name:value" for each public field (constants included) whose value is
// not null, in declaration order, the class's own before its base's.
std::string PayloadText(const Reflect::Object& object);

// One open log file; lines are flushed as they are written.
class Writer {
public:
    explicit Writer(std::FILE* file) : file_(file) {}
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void WriteLine(const std::string& line);

private:
    std::FILE* file_;
};

// Opens "<folder>/userlogs/all.log" for appending; null when it cannot.
std::unique_ptr<Writer> OpenMain(const std::string& dataFolder);

// The character's writer: the first call in the process for that file
// creates or truncates it, later calls return the same writer; null when
// the file cannot be made.
Writer* CharacterWriter(const std::string& dataFolder, int characterId);

// Closes every character writer (tests start each case afresh).
void CloseAllForTests();

}  // namespace TrafficLog

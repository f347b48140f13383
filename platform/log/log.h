#pragma once
// The engine log: plain UTF-8 lines to standard output, to files and to
// capture sinks that tests read.

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Log {

enum class Level { Info, Warning, Error };

std::string_view LevelName(Level level);

class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(Level level, std::string_view line) = 0;
};

void AddSink(std::shared_ptr<Sink> sink);
void RemoveSink(const std::shared_ptr<Sink>& sink);

// Standard output is a sink like any other; tests turn it off to stay quiet.
void SetConsole(bool enabled);

void Write(Level level, std::string_view text);

inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Appends every line to a file; the file is opened once and flushed per line
// so a crash loses nothing already logged.
class FileSink : public Sink {
public:
    explicit FileSink(const std::string& path, bool append = true);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(Level level, std::string_view line) override;

private:
    std::FILE* file_ = nullptr;
};

struct Entry {
    Level level;
    std::string text;
};

// Collects every line written while it lives.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Entry> Entries() const;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;        // a line equal to text
    bool ContainsPart(std::string_view part) const;    // a line containing part
    int Count(std::string_view text) const;
    void Clear();

private:
    class Collector;
    std::shared_ptr<Collector> collector_;
};

}  // namespace Log

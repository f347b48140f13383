#pragma once
// The engine log: plain UTF-8 lines to standard output, to files and to
// capture sinks that tests read. Every sink sees each line as it is
// written; the console and the files hold their bytes back and write them
// out together (within 50 ms, at once for an error line, and at exit), so
// a busy frame costs no system call per line.

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Log {

enum class Level { Info, Warning, Error };

std::string_view LevelName(Level level);

class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(Level level, std::string_view line) = 0;
    // Writes out what the sink holds back. Called from any thread: the
    // log's flushing thread, the writer of an error line, exit.
    virtual void Flush() {}
};

void AddSink(std::shared_ptr<Sink> sink);
// The sink has written out everything it was given once this returns.
void RemoveSink(const std::shared_ptr<Sink>& sink);

// Standard output is a sink like any other; tests turn it off to stay quiet.
void SetConsole(bool enabled);

void Write(Level level, std::string_view text);

// Writes out every line held back, in order, before it returns.
void Flush();

// Asks the flushing thread to call every sink's Flush within 50 ms, for a
// sink that holds back what reached it by another way than Write.
void FlushSoon();

inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

// The engine's log-message callback: every message with its stack trace
// (empty when none is known) and its kind. Info, Warning and Error lines are
// of the kinds Log, Warning and Error.
enum class Kind { Error, Assert, Warning, Log, Exception };
Kind KindOf(Level level);
using MessageCallback = std::function<void(std::string_view message, std::string_view stackTrace, Kind kind)>;
// A subscriber that logs during its own call is not called again for that line.
std::uint64_t Subscribe(MessageCallback callback);
void Unsubscribe(std::uint64_t id);
// A line with its stack trace; sinks get the line at the kind's level.
void WriteTraced(Kind kind, std::string_view text, std::string_view stackTrace);

// The text with its control and invisible format characters written out
// ("\n", "\t", "\x01", "\u202e"), backslashes doubled and broken UTF-8
// bytes as "\xff", so no value can start a line of its own or hide one.
std::string Escape(std::string_view text);

// The most characters of one value a line shows (256 unless the process
// sets it; 0: no bound), so no value from outside can make a long line.
void SetValueLimit(std::size_t characters);
std::size_t ValueLimit();

// The text as a line shows a value: its first ValueLimit characters,
// escaped, and when cut its length noted ("...(200000 bytes)").
std::string Bounded(std::string_view text);

namespace Detail {
// Texts and characters are cut and escaped; every other value is formatted
// as it is.
template <class T>
decltype(auto) Safe(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view> ||
                  std::is_same_v<std::decay_t<U>, const char*> || std::is_same_v<std::decay_t<U>, char*>)
        return Bounded(value);
    else if constexpr (std::is_same_v<U, char>)
        return Escape(std::string_view(&value, 1));
    else
        return (value);
}

// The format was checked against the arguments where it was written.
template <class... Args>
std::string Format(fmt::string_view format, const Args&... args) {
    return fmt::vformat(format, fmt::make_format_args(Safe(args)...));
}
}  // namespace Detail

// Every text interpolated into a line is cut and escaped (Bounded).
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, Detail::Format(fmt::string_view(format), args...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, Detail::Format(fmt::string_view(format), args...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, Detail::Format(fmt::string_view(format), args...));
}

// An exception that a routine or a handler caught, with what the catch
// site knows of where it happened as its trace.
template <class... Args>
void Exception(std::string_view where, fmt::format_string<Args...> format, Args&&... args) {
    WriteTraced(Kind::Exception, Detail::Format(fmt::string_view(format), args...), where);
}

namespace Detail {
// Lines held back for a file, written out in their order by whichever
// thread flushes first.
class HeldLines {
public:
    // True when so much is held that the writer should flush now.
    bool Add(std::string_view line);
    // Writes what is held to the file, which `write` guards.
    void WriteOut(std::FILE* file);
    std::mutex write;

private:
    std::mutex mutex_;
    std::string held_;
    std::string spare_;
};
}  // namespace Detail

// Appends every line to a file, opened once. An error line goes out at
// once with everything before it, so a fault that follows one loses none.
class FileSink : public Sink {
public:
    explicit FileSink(const std::string& path, bool append = true);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(Level level, std::string_view line) override;
    void Flush() override;

private:
    std::FILE* file_ = nullptr;
    Detail::HeldLines held_;
};

// Moves "path" to "path.1", "path.1" to "path.2" and so on, dropping
// "path.<keep>"; with keep 0 nothing moves.
void RotateFiles(const std::string& path, int keep);

// A FileSink that starts a new file once a line would take the file past
// maxBytes, keeping `keep` older ones (RotateFiles), so the log never holds
// more than about (keep + 1) * maxBytes.
class RotatingFileSink : public Sink {
public:
    RotatingFileSink(std::string path, std::uint64_t maxBytes, int keep);
    ~RotatingFileSink() override;
    RotatingFileSink(const RotatingFileSink&) = delete;
    RotatingFileSink& operator=(const RotatingFileSink&) = delete;
    bool IsOpen() const { return open_; }
    void Write(Level level, std::string_view line) override;
    void Flush() override;

private:
    std::string path_;
    std::uint64_t maxBytes_;
    int keep_;
    std::mutex sizeMutex_;
    std::uint64_t size_ = 0;  // written and held
    bool open_ = false;
    std::FILE* file_ = nullptr;  // guarded by held_.write
    Detail::HeldLines held_;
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

#include "platform/log/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include <pthread.h>

namespace Log {
namespace {

// The longest a line waits for the flushing thread, and the bytes held
// back before the writer writes them out itself.
constexpr auto HoldTime = std::chrono::milliseconds(50);
constexpr std::size_t HoldLimit = 1024 * 1024;

// Console lines of one stream, in the order they came.
struct ConsoleRun {
    std::FILE* out;
    std::string bytes;
};

struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Sink>> sinks;
    bool console = true;
    std::vector<ConsoleRun> held;
    std::size_t heldBytes = 0;
    // Orders the console's writes; `writing` is only touched under it.
    std::mutex consoleWrite;
    std::vector<ConsoleRun> writing;
    // The flushing thread, started by the first line held back and stopped
    // at exit, after which every line goes out as it is written.
    std::thread flusher;
    std::condition_variable wake;
    bool dirty = false;
    bool stopping = false;
    bool direct = false;
};

// Never destroyed: objects torn down at exit may still log.
State& GetState() {
    static State* state = new State;
    return *state;
}

void FlushLoop() {
    auto& state = GetState();
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.wake.wait(lock, [&] { return state.dirty || state.stopping; });
        if (state.stopping) return;
        // What comes meanwhile goes out in the same writes.
        if (state.wake.wait_for(lock, HoldTime, [&] { return state.stopping; })) return;
        state.dirty = false;
        lock.unlock();
        Flush();
        lock.lock();
    }
}

// A child made by fork has no flushing thread; it starts one of its own
// when it logs. What is held goes out first, so a child that exits does not
// write the parent's lines again, and the locks are taken around the fork so
// none is left held.
void BeforeFork() {
    Flush();
    auto& state = GetState();
    state.consoleWrite.lock();
    state.mutex.lock();
}
void AfterForkInParent() {
    auto& state = GetState();
    state.mutex.unlock();
    state.consoleWrite.unlock();
}
void AfterForkInChild() {
    auto& state = GetState();
    // The thread is not in this process: its handle is let go, not joined.
    new (&state.flusher) std::thread();
    state.dirty = false;
    state.held.clear();
    state.heldBytes = 0;
    state.mutex.unlock();
    state.consoleWrite.unlock();
}

void StopFlushing() {
    auto& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        state.stopping = true;
        state.direct = true;
    }
    state.wake.notify_all();
    if (state.flusher.joinable()) state.flusher.join();
    Flush();
}

struct Subscriber {
    std::uint64_t id;
    std::shared_ptr<MessageCallback> callback;
};
struct Subscribers {
    std::mutex mutex;
    // Replaced whole on a change, so a line takes the list without copying it.
    std::shared_ptr<const std::vector<Subscriber>> list = std::make_shared<const std::vector<Subscriber>>();
    std::uint64_t next = 1;
};
// Never destroyed: components that subscribe may outlive static destruction.
Subscribers& GetSubscribers() {
    static auto* subscribers = new Subscribers;
    return *subscribers;
}

// Outside the sinks' lock, so a subscriber may log; its own lines do not
// reach it again.
void Notify(std::string_view text, std::string_view stackTrace, Kind kind) {
    auto& subs = GetSubscribers();
    std::shared_ptr<const std::vector<Subscriber>> copy;
    {
        std::lock_guard lock(subs.mutex);
        if (subs.list->empty()) return;
        copy = subs.list;
    }
    // The subscribers this thread is inside of now.
    thread_local std::vector<std::uint64_t> inside;
    for (auto& s : *copy) {
        if (std::find(inside.begin(), inside.end(), s.id) != inside.end()) continue;
        inside.push_back(s.id);
        (*s.callback)(text, stackTrace, kind);
        std::erase(inside, s.id);
    }
}

// Under the state's lock: the flushing thread writes out within HoldTime.
void MarkDirty(State& state) {
    if (state.dirty) return;
    state.dirty = true;
    if (!state.flusher.joinable()) {
        static const bool once = [] {
            std::atexit(StopFlushing);
            pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
            return true;
        }();
        (void)once;
        state.flusher = std::thread(FlushLoop);
    }
    state.wake.notify_one();
}

// The console and the sinks; the callback subscribers come after.
void WriteSinks(Level level, std::string_view text) {
    auto& state = GetState();
    bool now = level == Level::Error;
    {
        // The game runs on one thread; the lock only guards sinks that helper
        // threads of libraries might reach.
        std::lock_guard lock(state.mutex);
        if (state.console) {
            std::FILE* out = level == Level::Info ? stdout : stderr;
            if (state.held.empty() || state.held.back().out != out) state.held.push_back({out, {}});
            state.held.back().bytes.append(text).push_back('\n');
            state.heldBytes += text.size() + 1;
            now = now || state.heldBytes >= HoldLimit;
        }
        for (auto& sink : state.sinks) sink->Write(level, text);
        now = now || state.direct;
        if (!now) MarkDirty(state);
    }
    if (now) Flush();
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Info: return "Info";
        case Level::Warning: return "Warning";
        case Level::Error: return "Error";
    }
    return "Info";
}

void AddSink(std::shared_ptr<Sink> sink) {
    auto& state = GetState();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<Sink>& sink) {
    auto& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        std::erase(state.sinks, sink);
    }
    if (sink) sink->Flush();
}

void FlushSoon() {
    auto& state = GetState();
    bool now = false;
    {
        std::lock_guard lock(state.mutex);
        now = state.direct;
        if (!now) MarkDirty(state);
    }
    if (now) Flush();
}

void SetConsole(bool enabled) {
    auto& state = GetState();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

void Write(Level level, std::string_view text) {
    WriteSinks(level, text);
    Notify(text, {}, KindOf(level));
}

Kind KindOf(Level level) {
    switch (level) {
        case Level::Info: return Kind::Log;
        case Level::Warning: return Kind::Warning;
        case Level::Error: return Kind::Error;
    }
    return Kind::Log;
}

std::uint64_t Subscribe(MessageCallback callback) {
    auto& subs = GetSubscribers();
    std::lock_guard lock(subs.mutex);
    const std::uint64_t id = subs.next++;
    auto list = std::make_shared<std::vector<Subscriber>>(*subs.list);
    list->push_back({id, std::make_shared<MessageCallback>(std::move(callback))});
    subs.list = std::move(list);
    return id;
}

void Unsubscribe(std::uint64_t id) {
    auto& subs = GetSubscribers();
    std::lock_guard lock(subs.mutex);
    auto list = std::make_shared<std::vector<Subscriber>>(*subs.list);
    std::erase_if(*list, [id](const Subscriber& s) { return s.id == id; });
    subs.list = std::move(list);
}

void WriteTraced(Kind kind, std::string_view text, std::string_view stackTrace) {
    const Level level = kind == Kind::Log ? Level::Info : kind == Kind::Warning ? Level::Warning : Level::Error;
    WriteSinks(level, text);
    Notify(text, stackTrace, kind);
}

void Flush() {
    auto& state = GetState();
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        std::lock_guard write(state.consoleWrite);
        {
            std::lock_guard lock(state.mutex);
            state.writing.swap(state.held);
            state.heldBytes = 0;
            sinks = state.sinks;
        }
        for (const auto& run : state.writing) {
            std::fwrite(run.bytes.data(), 1, run.bytes.size(), run.out);
            std::fflush(run.out);
        }
        state.writing.clear();
    }
    for (auto& sink : sinks) sink->Flush();
}

namespace Detail {

bool HeldLines::Add(std::string_view line) {
    std::lock_guard lock(mutex_);
    held_.append(line).push_back('\n');
    return held_.size() >= HoldLimit;
}

void HeldLines::WriteOut(std::FILE* file) {
    {
        std::lock_guard lock(mutex_);
        if (held_.empty()) return;
        // The spare is empty: the next lines reuse its room.
        held_.swap(spare_);
    }
    if (file) {
        std::fwrite(spare_.data(), 1, spare_.size(), file);
        std::fflush(file);
    }
    spare_.clear();
}

}  // namespace Detail

FileSink::FileSink(const std::string& path, bool append) {
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
}

FileSink::~FileSink() {
    if (!file_) return;
    Flush();
    std::fclose(file_);
}

void FileSink::Write(Level level, std::string_view line) {
    if (!file_) return;
    if (held_.Add(line) || level == Level::Error) Flush();
}

void FileSink::Flush() {
    if (!file_) return;
    std::lock_guard write(held_.write);
    held_.WriteOut(file_);
}

void RotateFiles(const std::string& path, int keep) {
    if (keep <= 0) return;
    std::error_code ec;
    const auto old = [&](int n) { return path + "." + std::to_string(n); };
    std::filesystem::remove(old(keep), ec);
    for (int n = keep - 1; n >= 1; --n) std::filesystem::rename(old(n), old(n + 1), ec);
    std::filesystem::rename(path, old(1), ec);
}

RotatingFileSink::RotatingFileSink(std::string path, std::uint64_t maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(std::max(keep, 0)) {
    file_ = std::fopen(path_.c_str(), "ab");
    open_ = file_ != nullptr;
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
        const long at = std::ftell(file_);
        if (at > 0) size_ = static_cast<std::uint64_t>(at);
    }
}

RotatingFileSink::~RotatingFileSink() {
    Flush();
    if (file_) std::fclose(file_);
}

void RotatingFileSink::Write(Level level, std::string_view line) {
    std::unique_lock size(sizeMutex_);
    if (!open_) return;
    const std::uint64_t bytes = line.size() + 1;
    if (size_ > 0 && size_ + bytes > maxBytes_) {
        std::lock_guard write(held_.write);
        // What is held belongs to the file before the turn.
        held_.WriteOut(file_);
        std::fclose(file_);
        RotateFiles(path_, keep_);
        // Without older pieces to keep, the file starts again empty.
        file_ = std::fopen(path_.c_str(), "wb");
        size_ = 0;
        open_ = file_ != nullptr;
        if (!open_) return;
    }
    size_ += bytes;
    const bool now = held_.Add(line) || level == Level::Error;
    size.unlock();
    if (now) Flush();
}

void RotatingFileSink::Flush() {
    std::lock_guard write(held_.write);
    if (file_) held_.WriteOut(file_);
}

class Capture::Collector : public Sink {
public:
    void Write(Level level, std::string_view line) override {
        std::lock_guard lock(mutex);
        entries.push_back({level, std::string(line)});
    }
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

Capture::Capture() : collector_(std::make_shared<Collector>()) { AddSink(collector_); }

Capture::~Capture() { RemoveSink(collector_); }

std::vector<Entry> Capture::Entries() const {
    std::lock_guard lock(collector_->mutex);
    return collector_->entries;
}

std::vector<std::string> Capture::Lines() const {
    std::vector<std::string> lines;
    for (auto& e : Entries()) lines.push_back(e.text);
    return lines;
}

bool Capture::Contains(std::string_view text) const { return Count(text) > 0; }

bool Capture::ContainsPart(std::string_view part) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

int Capture::Count(std::string_view text) const {
    auto lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

void Capture::Clear() {
    std::lock_guard lock(collector_->mutex);
    collector_->entries.clear();
}

}  // namespace Log

namespace Log {

namespace {

// Invisible format characters that can reorder or hide text on a screen.
bool Hidden(std::uint32_t c) {
    return (c >= 0x80 && c <= 0x9f) || c == 0x061c || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x2069) || c == 0xfeff;
}

// The length of the UTF-8 sequence at `i` and its code point; 0 when broken.
std::size_t Sequence(std::string_view text, std::size_t i, std::uint32_t& code) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b >= 0xf0 && b <= 0xf4 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 && b < 0xe0 ? 2 : 0;
    if (b >= 0xf5) length = 0;
    if (length == 0 || i + length > text.size()) return 0;
    code = b & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xc0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3f);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

}  // namespace

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto plain = [](unsigned char b) { return b >= 0x20 && b < 0x7f && b != '\\'; };
    for (std::size_t i = 0; i < text.size();) {
        // Most lines are plain text: copied a stretch at a time.
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            switch (b) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\\': out += "\\\\"; break;
                default: out += fmt::format("\\x{:02x}", b);
            }
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t length = Sequence(text, i, code);
        if (length == 0) {
            out += fmt::format("\\x{:02x}", b);
            ++i;
        } else {
            if (Hidden(code))
                out += fmt::format("\\u{:04x}", code);
            else
                out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

namespace {
std::atomic<std::size_t>& Limit() {
    static std::atomic<std::size_t> limit{256};
    return limit;
}
}  // namespace

void SetValueLimit(std::size_t characters) { Limit() = characters; }

std::size_t ValueLimit() { return Limit(); }

std::string Bounded(std::string_view text) {
    const std::size_t limit = ValueLimit();
    if (limit == 0 || text.size() <= limit) return Escape(text);
    std::size_t end = 0;
    for (std::size_t kept = 0; kept < limit && end < text.size(); ++kept) {
        std::uint32_t code = 0;
        end += std::max<std::size_t>(Sequence(text, end, code), 1);
    }
    if (end >= text.size()) return Escape(text);
    return fmt::format("{}...({} bytes)", Escape(text.substr(0, end)), text.size());
}

}  // namespace Log

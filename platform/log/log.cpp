#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>

namespace Log {
namespace {

struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Sink>> sinks;
    bool console = true;
};

State& GetState() {
    static State state;
    return state;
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
    std::lock_guard lock(state.mutex);
    std::erase(state.sinks, sink);
}

void SetConsole(bool enabled) {
    auto& state = GetState();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

void Write(Level level, std::string_view text) {
    auto& state = GetState();
    // The game runs on one thread; the lock only guards sinks that helper
    // threads of libraries might reach.
    std::lock_guard lock(state.mutex);
    if (state.console) {
        std::FILE* out = level == Level::Info ? stdout : stderr;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    for (auto& sink : state.sinks) sink->Write(level, text);
}

FileSink::FileSink(const std::string& path, bool append) {
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(Level, std::string_view line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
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

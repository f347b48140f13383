#include "diagnostics/debugger.h"

#include "core/app_controller.h"
#include "core/tools.h"
#include "diagnostics/log_text.h"
#include "diagnostics/owner_files.h"
#include "platform/loop/wall_clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const ::Config& Settings() {
    static const ::Config defaults;
    return AppController::Instance ? AppController::Instance->Config : defaults;
}

// Today's midnight in the default format, as a file name.
std::string DayName() {
    const double now = WallClock::LocalNow();
    std::string name = WallClock::InvariantText(std::floor(now / 86400.0) * 86400.0);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '.' || c == ':'; }, '_');
    return name;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Bytes held before the writer writes them out itself.
constexpr std::size_t HoldLimit = 64 * 1024;

}  // namespace

// The open writer (a descriptor in append mode, -1 before the first line)
// and what is held for it. A sink of the log only so that the log's
// flushing thread, an error line anywhere and exit write it out.
class Debugger::Writer : public Log::Sink {
public:
    ~Writer() override { Close(); }
    void Write(Log::Level, std::string_view) override {}
    void Flush() override {
        std::lock_guard lock(mutex);
        WriteOut();
    }

    bool Open() {
        const fs::path folder = fs::path(Settings().DataFolder) / "laggy";
        if (path.empty()) path = (folder / DayName()).string();
        if (!Diagnostics::MakeOwnerFolder(folder)) return false;
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const off_t end = ::lseek(fd, 0, SEEK_END);
        size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        return true;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void Broken() {
        broken = true;
        held.clear();
        Close();
        std::fprintf(stdout, "The per-day log is off: %s cannot be written\n", Log::Escape(path).c_str());
    }
    void WriteOut() {
        if (held.empty() || fd < 0) return;
        if (!WriteAll(fd, held)) {
            Broken();
            return;
        }
        held.clear();
    }
    // Under the lock. True when the held lines were empty before: the log
    // is then asked to write them out soon.
    bool Add(std::string_view now, std::string_view prefix, std::string_view text) {
        if (broken) return false;
        const bool first = fd < 0 && path.empty();
        if (fd < 0 && !Open()) {
            Broken();
            return false;
        }
        line.clear();
        if (first) line.append(now).append(" RESTARTED\n");
        line.append(now).append(" ").append(prefix).append(text).append("\n");
        const auto& config = Settings();
        const auto bound = static_cast<std::uint64_t>(std::max(config.LagLogMaxBytes, 1));
        if (size > 0 && size + line.size() > bound) {
            // What is held belongs to the file before the turn. The name
            // stays the first day's; older pieces move to ".1", ".2"...
            WriteOut();
            if (broken) return false;
            Close();
            Log::RotateFiles(path, config.LagLogKeep);
            std::error_code ec;
            if (config.LagLogKeep <= 0) fs::remove(path, ec);
            if (!Open()) {
                Broken();
                return false;
            }
        }
        const bool wasEmpty = held.empty();
        held.append(line);
        size += line.size();
        if (held.size() >= HoldLimit) WriteOut();
        return wasEmpty && !held.empty();
    }

    std::mutex mutex;
    int fd = -1;
    std::string path;
    std::uint64_t size = 0;
    bool broken = false;
    std::string held;
    std::string line;
};

Debugger::~Debugger() {
    if (subscription_) Log::Unsubscribe(subscription_);
    // Writes out what is held.
    if (writer_) Log::RemoveSink(writer_);
}

std::string Debugger::Path() const {
    if (!writer_) return {};
    std::lock_guard lock(writer_->mutex);
    return writer_->path;
}

void Debugger::OnEnable() {
    if (subscription_) return;
    if (!writer_) {
        writer_ = std::make_shared<Writer>();
        Log::AddSink(writer_);
    }
    subscription_ = Log::Subscribe(
        [this](std::string_view message, std::string_view trace, Log::Kind kind) { OnMessage(message, trace, kind); });
}

void Debugger::OnDisable() {
    if (!subscription_) return;
    Log::Unsubscribe(subscription_);
    subscription_ = 0;
    if (writer_) writer_->Flush();
}

// The time text changes once a second; every line of that second shares it.
const std::string& Debugger::Now() {
    const double now = std::floor(WallClock::LocalNow());
    if (now != nowSecond_) {
        nowSecond_ = now;
        nowText_ = WallClock::InvariantText(now);
    }
    return nowText_;
}

void Debugger::OnMessage(std::string_view message, std::string_view stackTrace, Log::Kind kind) {
    if (!Tools::IsHeadless() || !writer_) return;
    bool soon = false;
    {
        std::lock_guard lock(writer_->mutex);
        const std::string& now = Now();
        soon = writer_->Add(now, "LOG:", Log::Escape(Diagnostics::CutView(message, MaxCharacters)));
        if (kind != Log::Kind::Log && !stackTrace.empty())
            soon = writer_->Add(now, "ERROR:", Log::Escape(Diagnostics::CutView(stackTrace, MaxCharacters))) || soon;
        // What goes wrong is on disk before whatever comes of it.
        if (kind != Log::Kind::Log && kind != Log::Kind::Warning) {
            writer_->WriteOut();
            soon = false;
        }
    }
    if (soon) Log::FlushSoon();
}

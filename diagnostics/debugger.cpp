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

}  // namespace

Debugger::~Debugger() {
    if (subscription_) Log::Unsubscribe(subscription_);
    Close();
}

void Debugger::OnEnable() {
    if (subscription_) return;
    subscription_ = Log::Subscribe(
        [this](std::string_view message, std::string_view trace, Log::Kind kind) { OnMessage(message, trace, kind); });
}

void Debugger::OnDisable() {
    if (!subscription_) return;
    Log::Unsubscribe(subscription_);
    subscription_ = 0;
}

void Debugger::Close() {
    if (sw_ >= 0) ::close(sw_);
    sw_ = -1;
}

bool Debugger::Open() {
    const fs::path folder = fs::path(Settings().DataFolder) / "laggy";
    if (path_.empty()) path_ = (folder / DayName()).string();
    if (!Diagnostics::MakeOwnerFolder(folder)) return false;
    sw_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (sw_ < 0) return false;
    const off_t end = ::lseek(sw_, 0, SEEK_END);
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    return true;
}

void Debugger::WriteLine(std::string_view prefix, std::string_view text) {
    if (broken_) return;
    const bool first = sw_ < 0 && path_.empty();
    if (sw_ < 0 && !Open()) {
        broken_ = true;
        std::fprintf(stdout, "The per-day log is off: %s cannot be written\n", Log::Escape(path_).c_str());
        return;
    }
    // One buffer for every line: a line costs its one write and no
    // allocation.
    std::string& line = line_;
    line.clear();
    if (first) line.append(Now()).append(" RESTARTED\n");
    line.append(Now()).append(" ").append(prefix).append(text).append("\n");
    const auto& config = Settings();
    const auto bound = static_cast<std::uint64_t>(std::max(config.LagLogMaxBytes, 1));
    if (size_ > 0 && size_ + line.size() > bound) {
        // The name stays the first day's; older pieces move to ".1", ".2"...
        Close();
        Log::RotateFiles(path_, config.LagLogKeep);
        std::error_code ec;
        if (config.LagLogKeep <= 0) fs::remove(path_, ec);
        if (!Open()) {
            broken_ = true;
            std::fprintf(stdout, "The per-day log is off: %s cannot be written\n", Log::Escape(path_).c_str());
            return;
        }
    }
    if (!WriteAll(sw_, line)) {
        broken_ = true;
        Close();
        std::fprintf(stdout, "The per-day log is off: %s cannot be written\n", Log::Escape(path_).c_str());
        return;
    }
    size_ += line.size();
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
    if (!Tools::IsHeadless()) return;
    std::lock_guard lock(mutex_);
    WriteLine("LOG:", Log::Escape(Diagnostics::CutView(message, MaxCharacters)));
    if (kind != Log::Kind::Log && !stackTrace.empty())
        WriteLine("ERROR:", Log::Escape(Diagnostics::CutView(stackTrace, MaxCharacters)));
}

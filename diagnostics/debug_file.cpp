/*
 * Copies the log of a headless process into one file per start. OnEnable picks the folder and
 * name, makes room among the older files and subscribes last, so OnMessage finds the path already
 * set. Each message then becomes one appended entry, until the limit is used up or a write fails.
 * A nonzero subscription_ marks the file as on; OnDisable and the destructor both end it.
 */
#include "diagnostics/debug_file.h"

#include "core/app_controller.h"
#include "core/tools.h"
#include "diagnostics/log_text.h"
#include "diagnostics/owner_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The defaults are static because a reference to them is returned while no controller exists.
const ::Config& Settings() {
    static const ::Config defaults;
    return AppController::Instance ? AppController::Instance->Config : defaults;
}

// Every start makes a new file: the newest `keep` stay, counting the new one
// (not written yet).
void KeepNewest(const fs::path& folder, int keep) {
    std::error_code ec;
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // "app." and ".log" take 8 bytes, so a name needs at least one more between them to count.
        if (name.rfind("app.", 0) == 0 && name.size() > 8 && name.ends_with(".log")) logs.push_back(entry.path());
    }
    // The names begin with a fixed-width date and time, so sorting by name puts the older stamps
    // first.
    std::sort(logs.begin(), logs.end());
    // One place is left for the file about to start: with keep 5 and 7 old files, kept is 4 and
    // the first 3 go. A keep of 0 or less counts as 1, which removes all the old ones.
    const std::size_t kept = static_cast<std::size_t>(std::max(keep, 1) - 1);
    for (std::size_t i = 0; i + kept < logs.size(); ++i) fs::remove(logs[i], ec);
}

// A message as one line shows it, bounded: a message over the bound is cut
// at a character boundary before it is escaped, its length noted.
std::string Line(std::string_view message) {
    if (message.size() <= DebugFile::MaxMessageBytes) return Log::Escape(message);
    // The bound may fall inside a UTF-8 character; stepping back over its continuation bytes ends
    // the cut before its first byte. The message is longer than the bound here, so message[cut]
    // exists.
    std::size_t cut = DebugFile::MaxMessageBytes;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    return Log::Escape(message.substr(0, cut)) + "...(" + std::to_string(message.size()) + " bytes)";
}

}  // namespace

DebugFile::~DebugFile() {
    if (subscription_) Log::Unsubscribe(subscription_);
}

void DebugFile::OnEnable() {
    if (!Tools::IsHeadless() || subscription_) return;
    const auto& config = Settings();
    const fs::path folder = fs::path(config.DataFolder) / "logs";
    if (!Diagnostics::MakeOwnerFolder(folder)) {
        std::fprintf(stdout, "The application log is off: %s cannot be made\n", Log::Escape(folder.string()).c_str());
        return;
    }
    path = (folder / ("app." + Diagnostics::LocalTimeText("%Y%m%d.%H%M%S") + "." + std::to_string(::getpid()) +
                      ".log"))
               .string();
    std::error_code ec;
    // OnMessage appends, so a leftover of the same second and process ID would otherwise run on
    // into this log.
    fs::remove(path, ec);
    KeepNewest(folder, config.AppLogKeep);
    subscription_ = Log::Subscribe(
        [this](std::string_view message, std::string_view trace, Log::Kind kind) { OnMessage(message, trace, kind); });
}

void DebugFile::OnDisable() {
    if (!subscription_) return;
    Log::Unsubscribe(subscription_);
    // Zero lets a later OnEnable subscribe again, with a new file name.
    subscription_ = 0;
}

void DebugFile::OnMessage(std::string_view message, std::string_view stackTrace, Log::Kind) {
    // Covers the limit, the broken flag and the write together, so entries from different threads
    // cannot mix.
    std::lock_guard lock(mutex_);
    if (limit <= 0 || broken_) return;
    std::string text = "[" + Diagnostics::LocalTimeText("%Y.%m.%d %H:%M:%S") + "]: " + Line(message) + "\n";
    if (!stackTrace.empty()) {
        // The trace line by line, each escaped as a message is.
        std::string_view rest = stackTrace;
        while (!rest.empty()) {
            // Without a further line break find gives npos, which min turns into the length of the
            // rest. For "a\nb" the first round takes "a" and drops two bytes, the second takes "b"
            // and drops the last one.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view part = rest.substr(0, end);
            if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
            text += Line(part) + "\n";
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        text += "\n";
    }
    // Opened and closed per message, as the engine's own file is.
    if (!Diagnostics::WriteOwnerFile(path, text, true)) {
        // One failed write turns the file off for the life of the component: nothing sets the flag
        // back.
        broken_ = true;
        std::fprintf(stdout, "The application log is off: %s cannot be written\n", Log::Escape(path).c_str());
        return;
    }
    // Only a written message counts, and its trace costs nothing extra.
    --limit;
}

/*
 * Rewrites one text file with the latest checked request, at a limited rate for each connection.
 * Write first asks Allowed, which counts attempts in a static table that ResetForTests empties,
 * and only then opens the file.
 */
#include "core/check_file.h"

#include "core/app_controller.h"
#include "core/traffic_log.h"
#include "platform/loop/wall_clock.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace CheckFile {

namespace {

struct Window {
    double start = 0;
    int writes = 0;
};

// By connection address: a handle reused by a later connection only shares
// what is left of one minute.
std::map<const void*, Window>& Windows() {
    static std::map<const void*, Window> windows;
    return windows;
}

bool Allowed(const Net::ConnectionPtr& sender) {
    const double now = WallClock::UtcNow();
    auto& windows = Windows();
    // Entries a minute old go first, so the lookup below starts afresh: writes at 0, 10, 20, 30
    // and 40 s use up the five, one at 50 s is refused and one at 60 s passes.
    std::erase_if(windows, [now](const auto& entry) { return now - entry.second.start >= 60.0; });
    auto& window = windows[sender.get()];
    if (window.writes == 0) window.start = now;
    if (window.writes >= WritesPerMinute) return false;
    ++window.writes;
    return true;
}

}  // namespace

bool Write(const Net::ConnectionPtr& sender, const std::vector<std::pair<std::string, std::string>>& lines) {
    // The attempt is counted even if the file then fails to open.
    if (!Allowed(sender)) return false;
    const std::string folder =
        AppController::Instance ? AppController::Instance->Config.DataFolder : std::string("run/data");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream file(std::filesystem::path(folder) / "login_check.txt", std::ios::trunc);
    if (!file) return false;
    for (const auto& [key, value] : lines) file << key << ':' << TrafficLog::Bounded(value) << '\n';
    return static_cast<bool>(file);
}

void ResetForTests() { Windows().clear(); }

}  // namespace CheckFile

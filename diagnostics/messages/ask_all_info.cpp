/*
 * Builds a text dump of the server's live state, keeps it as a file and sends it to the staff
 * member who asked. Execute checks the sender, Doing builds and stores the text, and Execute then
 * answers with a copy that fits the network; AllInfoEvent writes that copy to a file where it
 * arrives. The stored file and the answer both go through Fit, each with its own limit. lastFile
 * carries the name of the last dump written from Doing to Execute, so that a cut answer can name
 * it.
 */
#include "diagnostics/messages/ask_all_info.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/players.h"
#include "core/server.h"
#include "diagnostics/owner_files.h"
#include "diagnostics/staff.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/matchmaker.h"
#include "persistence/definitions/battles.h"
#include "persistence/definitions/world.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "pve/pve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <regex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Fit counts on its length of two bytes when it looks for the last whole line.
const char* const End = "\r\n";

// Set only after a successful write, and empty until the first one.
std::string lastFile;

const ::Config& Settings() {
    static const ::Config defaults;
    return AppController::Instance ? AppController::Instance->Config : defaults;
}

// A name as one line shows it: no value can break the line or forge one.
std::string Name(const std::string& text) { return Log::Escape(text); }

// A value outside the named states shows as its number, so the dump still tells what it was.
std::string StateName(Models::Battle::BattleState state) {
    switch (state) {
        case Models::Battle::BattleState::Init: return "Init";
        case Models::Battle::BattleState::Unactive: return "Unactive";
        case Models::Battle::BattleState::Active: return "Active";
        case Models::Battle::BattleState::Paused: return "Paused";
    }
    return std::to_string(static_cast<int>(state));
}

// Each entry ends its line even when it is null or has no account, so the number of lines equals
// the size of the list.
void Proxies(std::string& out, const std::vector<std::shared_ptr<Entites::Proxy>>& proxies) {
    for (const auto& proxy : proxies) {
        if (proxy && proxy->Account) {
            auto character = proxy->Account->CurrentCharacter();
            out += character ? Name(character->Name) : std::string("null");
            out += ' ';
            // The proxy holds its battle weakly; the lock keeps the battle alive while its name
            // and state are read, and a battle already gone shows as NULL.
            auto battle = proxy->Battle.lock();
            if (!battle) {
                out += " NULL ";
            } else {
                out += ' ';
                out += battle->Definition ? Name(battle->Definition->Name) : std::string("NULL");
                out += ' ';
                out += StateName(battle->State());
            }
        }
        out += End;
    }
}

// The flag changes only how gaps are worded: a waiting player without an account or a current
// character is marked as an error, while for the others it is plain information.
void Players(std::string& out, const std::vector<std::shared_ptr<Entites::Player>>& players, bool waiting) {
    for (const auto& player : players) {
        auto account = player ? player->Account : nullptr;
        if (!account) {
            out += waiting ? "CODDING ERROR: account null" : "null account";
        } else if (auto character = account->CurrentCharacter()) {
            out += Name(character->Name) + " " + std::to_string(character->ID);
        } else if (waiting) {
            out += "CODDING ERROR: current character null for account" + Name(account->Name);
        } else {
            out += Name(account->Name) + " null";
        }
        out += End;
    }
}

// "yyyy-MM-dd hh:mm" of the local time, the hour on the 12-hour clock.
std::string DumpName() {
    // The clock value is local already, so gmtime_r only splits it into fields.
    const auto now = static_cast<std::time_t>(std::floor(WallClock::LocalNow()));
    std::tm t{};
    gmtime_r(&now, &t);
    // Hours 0 and 12 both become 12, and 13 becomes 1. So 00:05 and 12:05 of one day give the same
    // name, and the order of names is not the order of time.
    const int hour = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, hour, t.tm_min);
}

// The newest dumps up to the setting stay; older ones go.
void KeepNewest(const fs::path& folder, int keep) {
    // The dumps lie directly in the data folder beside other files, so only a whole name in the
    // form of DumpName, with or without a number such as " (2)", may be removed. A looser pattern
    // would delete other data.
    static const std::regex dumpName(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}( \(\d+\))?)");
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> dumps;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || !std::regex_match(entry.path().filename().string(), dumpName)) continue;
        dumps.emplace_back(entry.last_write_time(ec), entry.path());
    }
    // A negative setting keeps every dump; 0 removes them all, the newest too.
    if (keep < 0 || dumps.size() <= static_cast<std::size_t>(keep)) return;
    // Sorts by write time, and by path where the times are equal, because the names carry a
    // 12-hour clock.
    std::sort(dumps.begin(), dumps.end());
    // With 12 dumps and a setting of 10, the entries 0 and 1 go.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < dumps.size(); ++i) fs::remove(dumps[i].second, ec);
}

}  // namespace

// Each heading is written even when its manager does not exist, so the dump keeps the same layout.
// Names go through Name, because a line break inside one would look like another entry.
std::string AskAllInfoCommand::Build() {
    std::string out;
    out += "PROXIES:\r\n";
    auto* battles = App::Manager<Managers::Battles>();
    if (battles) Proxies(out, battles->Proxies);
    out += "AWAITING PROXIES:\r\n";
    if (battles) Proxies(out, battles->AwaitingProxies);
    out += "ROB IMMUNE TIMES:\r\n";
    if (auto* lobbies = App::Manager<Managers::MatchLobby>())
        for (const auto& [name, seconds] : lobbies->robDenyTimes) out += fmt::format("{} {}\r\n", Name(name), seconds);
    auto* players = App::Manager<Managers::Players>();
    out += "PLAYERS:\r\n";
    if (players) Players(out, players->players, false);
    out += "AWATING PLAYERS:\r\n";
    if (players) Players(out, players->awaiting, true);
    out += "QUEUE:\r\n";
    auto* matchmaker = App::Manager<Managers::Matchmaker>();
    out += fmt::format("battle3 : {}\r\n", matchmaker ? matchmaker->battle3Queue.size() : 0);
    out += fmt::format("battle2 : {}\r\n", matchmaker ? matchmaker->scrimmageQueue.size() : 0);
    out += fmt::format("battle1 : {}\r\n", matchmaker ? matchmaker->quickBattleQueue.size() : 0);
    out += " PVE LEVELS:\r\n";
    if (auto* pve = App::Manager<Managers::PvE>())
        for (const auto& level : pve->levels) {
            if (!level) continue;
            out += level->Definition ? Name(level->Definition->Name) : std::string("NULL");
            out += ' ';
            // A level without an owner and an owner without a current character both show as NULL.
            auto owner = level->Owner ? level->Owner->CurrentCharacter() : nullptr;
            out += owner ? Name(owner->Name) + " " : std::string("NULL");
            if (level->CurrentRoom && level->CurrentRoom->Definition) out += Name(level->CurrentRoom->Definition->Name);
            out += End;
        }
    return out;
}

// Returns at most limit bytes: the text itself if it fits, else its first whole lines and a
// closing line that names the file.
std::string AskAllInfoCommand::Fit(const std::string& text, std::size_t limit, const std::string& file) {
    if (text.size() <= limit) return text;
    const std::string closing = "... cut: the whole dump is in \"" + Name(file) + "\"\r\n";
    // When not even the closing line fits, the result is empty rather than a broken piece of it.
    if (closing.size() > limit) return std::string();
    // The kept lines and their line ends take at most what the closing line leaves.
    const std::size_t room = limit - closing.size();
    std::size_t cut = 0;
    // With a limit of 1000 and a closing line of 60 bytes, room is 940 and the search starts at
    // 938, so the line end found stops at byte 940 at the latest. The test keeps the unsigned
    // subtraction from wrapping. If no line end is found, cut stays 0 and only the closing line is
    // left.
    if (room >= 2)
        if (auto at = text.rfind(End, room - 2); at != std::string::npos) cut = at + 2;
    return text.substr(0, cut) + closing;
}

std::string AskAllInfoCommand::LastFile() { return lastFile; }

// Returns the uncut text, since the answer to the sender has a different limit from the file.
std::string AskAllInfoCommand::Doing() {
    const auto& config = Settings();
    std::string text = Build();
    const fs::path folder = config.DataFolder;
    const std::string base = DumpName();
    // Two dumps in one minute, or twelve hours apart, each keep a file.
    std::error_code ec;
    fs::path path = folder / base;
    // A taken name gets " (2)", then " (3)" and so on, until one is free.
    for (int n = 2; fs::exists(path, ec); ++n) path = folder / fmt::format("{} ({})", base, n);
    const std::size_t limit = static_cast<std::size_t>(std::max(config.DumpMaxBytes, 1024));
    // One byte of the limit is left for the line feed added after the cut. The limit itself is at
    // least 1024, whatever the setting says.
    std::string content = Fit(text, limit - 1, path.filename().string()) + "\n";
    if (Diagnostics::WriteOwnerFile(path, content, false)) {
        lastFile = path.filename().string();
        // Runs after the write, so the new dump counts among those kept, and a failed write costs
        // no older dump.
        KeepNewest(folder, config.DumpKeep);
    } else {
        std::fprintf(stdout, "The state dump %s could not be written\n", Log::Escape(path.string()).c_str());
    }
    return text;
}

void AskAllInfoCommand::Execute(const Net::ConnectionPtr& sender) {
    // Without an account from this check the command ends here: no dump is built and nothing is
    // sent back.
    auto account = Diagnostics::StaffSender(sender, "AskAllInfoCommand");
    if (!account) return;
    Log::Info("AskAllInfoCommand from {0}", account->Name);
    // Must run before the answer is cut, because it sets the lastFile that the closing line names.
    const std::string text = Doing();
    // The event must fit one frame of the network, with room for its envelope.
    const auto frame = static_cast<std::size_t>(std::max(Settings().NetMaxMessageSize, 8192));
    AllInfoEvent answer;
    // 4096 bytes are held back for the envelope. The frame counts as at least 8192, so the
    // subtraction cannot wrap and leaves at least 4096 for the text.
    answer.ans = Fit(text, frame - 4096, lastFile);
    if (auto* server = App::Server()) server->Send(sender, answer);
}

// The file name is fixed, so every answer goes to the same allinfo.txt; a failed write is only
// logged.
void AllInfoEvent::Execute() {
    const auto& config = Settings();
    const fs::path path = fs::path(config.DataFolder) / "allinfo.txt";
    if (!Diagnostics::WriteOwnerFile(path, ans + "\n", false))
        Log::Warning("allinfo.txt could not be written in {}", config.DataFolder);
}

// Per character and hint name, the time the hint was last closed. The forms
// carry no proof of who asks: anyone who knows a character's ID can read
// or reset its hint timers, which only decide when a tutorial hint shows.

#include "tools/webapi/routes_help.h"

#include "tools/webapi/call_fields.h"

#include "platform/db/db.h"
#include "platform/log/log.h"
#include "tools/webapi/server.h"
#include "tools/webapi/store.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

namespace WebApi {

namespace {

// The names set_help accepts. A new one must fit the 16 characters of the tip column, and the
// array size must match the list: a size larger than the list would leave null pointers that
// KnownHint would then compare.
constexpr std::array<const char*, 9> HintNames = {"charo", "ability", "jetoni", "chests", "daily",
                                                   "shank", "arena",   "lab",    "syntez"};

// Compares the text exactly, so "Daily" is not a known hint.
bool KnownHint(const std::string& name) {
    return std::find(HintNames.begin(), HintNames.end(), name) != HintNames.end();
}

// A positive whole number of at most nine digits, nothing else.
std::optional<long long> CharacterId(const std::map<std::string, std::string>& form) {
    auto found = form.find("character_id");
    if (found == form.end()) return std::nullopt;
    const std::string& text = found->second;
    // Nine digits reach at most 999999999, which fits both the INT column and atoll. Signs and
    // spaces are refused, so "-5" and "+5" are no IDs.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long long id = std::atoll(text.c_str());
    // "0" and "000" pass the digit test and are stopped here; "007" is accepted as 7.
    if (id <= 0) return std::nullopt;
    return id;
}

// One connection for both hint paths. Run takes no lock itself, so handlers must hold the mutex
// around it; the constructor needs none, as nobody else has the object yet.
struct HelpStore {
    std::mutex mutex;
    std::unique_ptr<Db::Connection> db;
    // Set only in the constructor, so handlers may read it without the mutex. While it is false,
    // db can be null and must not be used.
    bool ready = false;

    // Missing settings, a failed open or a failed table creation each leave ready false, and the
    // constructor is not run again, so the paths then answer "database unavailable" until a
    // restart.
    explicit HelpStore(const std::string& envFile) {
        auto settings = ReadDatabaseEnv(envFile);
        if (!settings) return;
        db = std::make_unique<Db::Connection>(*settings);
        if (!db->Open()) return;
        // The unique key on character and tip is what lets set_help update a row in place instead
        // of adding a second one.
        ready = Run("CREATE TABLE IF NOT EXISTS webapi_help (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                    "character_id INT NOT NULL, tip VARCHAR(16) NOT NULL, closed_at BIGINT NOT NULL, "
                    "UNIQUE KEY (character_id, tip)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                    {});
    }

    bool Run(std::string_view sql, std::initializer_list<Db::Value> values, const Db::RowHandler& onRow = {}) {
        Db::Result r = db->Execute(sql, values, onRow);
        if (!r) Log::Error("webapi: database: {}", r.Error);
        return r.Ok;
    }
};

// With closedAt 1000, a cooldown of 600 and the clock at 1200, nextTime is 1600 and left is 400.
// At 2000 left is held at 0, while nextTime stays 1600.
Json Record(long long id, const std::string& tip, long long character, long long closedAt, long long cooldown) {
    const long long next = closedAt + cooldown;
    const long long left = std::max(0LL, next - Now());
    return Json{{"id", id}, {"tip", tip}, {"character", character}, {"left", static_cast<double>(left)},
                {"nextTime", next}};
}

// The column must be one the query selects, since the result of Find is used directly.
long long Int(const Db::Row& row, const char* column) { return std::atoll(Db::ToText(*row.Find(column)).c_str()); }

}  // namespace

void AddHelpRoutes(Server& server, const std::string& databaseEnv, long long cooldownSeconds) {
    auto store = std::make_shared<HelpStore>(databaseEnv);

    server.AddRoute("character/get_help/", [store, cooldownSeconds](const Call& call) {
        if (!store->ready) return Answer::Error("database unavailable");
        auto character = CharacterId(call.form);
        if (!call.post || !character) return Answer::Error("bad request: character_id");
        Json rows = Json::array();
        // Taken after the checks, so a bad request does not wait for the connection, and held
        // until the rows are read.
        std::lock_guard lock(store->mutex);
        const bool ok = store->Run(
            "SELECT id, tip, closed_at FROM webapi_help WHERE character_id = ? ORDER BY id", {std::int64_t(*character)},
            [&](const Db::Row& row) {
                rows.push_back(Record(Int(row, "id"), Db::ToText(*row.Find("tip")), *character, Int(row, "closed_at"),
                                      cooldownSeconds));
            });
        // If the query fails, rows already collected are dropped instead of being sent as a
        // partial list.
        return ok ? Answer::Data(std::move(rows)) : Answer::Error("database failure");
    });

    server.AddRoute("character/set_help/", [store, cooldownSeconds](const Call& call) {
        if (!store->ready) return Answer::Error("database unavailable");
        auto character = CharacterId(call.form);
        auto name = call.form.find("help_name");
        if (!call.post || !character) return Answer::Error("bad request: character_id");
        if (name == call.form.end() || !KnownHint(name->second)) return Answer::Error("bad request: help_name");
        // One reading of the clock serves both the stored row and the answer, so nextTime agrees
        // with what a later get_help computes.
        const long long now = Now();
        std::lock_guard lock(store->mutex);
        // Closing "daily" twice leaves one row with its first ID and the later time.
        if (!store->Run("INSERT INTO webapi_help (character_id, tip, closed_at) VALUES (?, ?, ?) "
                        "ON DUPLICATE KEY UPDATE closed_at = VALUES(closed_at)",
                        {std::int64_t(*character), name->second, std::int64_t(now)}))
            return Answer::Error("database failure");
        long long id = 0;
        // Run returns only success, so the row's ID is looked up by its unique pair, under the
        // same lock as the insert.
        store->Run("SELECT id FROM webapi_help WHERE character_id = ? AND tip = ?",
                   {std::int64_t(*character), name->second}, [&](const Db::Row& row) { id = Int(row, "id"); });
        return Answer::Data(Record(id, name->second, *character, now, cooldownSeconds));
    });
}

}  // namespace WebApi

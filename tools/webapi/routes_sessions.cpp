// A nickname signs in only with the secret its first sign-in handed out
// (the stand-in keeps a salted hash of it); a user name only with its
// password. Both compare in constant time.

#include "tools/webapi/routes_sessions.h"

#include "tools/webapi/call_fields.h"
#include "tools/webapi/hashes.h"

#include "platform/db/db.h"
#include "platform/log/log.h"
#include "tools/webapi/server.h"
#include "tools/webapi/store.h"


#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace WebApi {

namespace {

Answer Refused(const std::string& why) {
    Answer a;
    a.body = Json{{"error", ""}, {"data", nullptr}, {"refused", why}};
    return a;
}

// The secrets and the settable check answer, on a connection of their own.
struct Sessions {
    std::mutex mutex;
    std::unique_ptr<Db::Connection> db;
    bool ready = false;
    // The next check answer: extra seconds, items delivered once, wins reset once.
    long long timeOffset = 0;
    int bonusGloryTimer = 0;
    std::string minClientVersion;
    Json items = Json::array();
    int resetWins = 0;

    explicit Sessions(const std::string& envFile) {
        auto settings = ReadDatabaseEnv(envFile);
        if (!settings) return;
        db = std::make_unique<Db::Connection>(*settings);
        if (!db->Open()) return;
        ready = Run("CREATE TABLE IF NOT EXISTS webapi_secret (player_id INT NOT NULL PRIMARY KEY, salt VARCHAR(64) "
                    "NOT NULL, hash VARCHAR(128) NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                    {});
    }

    bool Run(std::string_view sql, std::initializer_list<Db::Value> values, const Db::RowHandler& onRow = {},
             Db::Result* out = nullptr) {
        Db::Result r = db->Execute(sql, values, onRow);
        if (!r) Log::Error("webapi: database: {}", r.Error);
        if (out) *out = r;
        return r.Ok;
    }

    // The account's player ID by its user name; 0 when none, nullopt on failure.
    std::optional<long long> PlayerId(const std::string& name) {
        long long id = 0;
        if (!Run("SELECT p.id FROM auth_user u JOIN player_player p ON p.user_id = u.id WHERE u.username = ? "
                 "ORDER BY p.id LIMIT 1",
                 {name}, [&](const Db::Row& row) { id = std::atoll(Db::ToText(*row.Find("id")).c_str()); }))
            return std::nullopt;
        return id;
    }
};

}  // namespace

void AddSessionRoutes(Server& server, const std::string& databaseEnv) {
    auto sessions = std::make_shared<Sessions>(databaseEnv);
    Store* store = server.GetStore();

    server.AddRoute("character/login/", [sessions, store](const Call& call) {
        if (!store || !store->Connected() || !sessions->ready) return Answer::Error("database unavailable");
        if (!call.data || !call.data->is_object()) return Answer::Error("bad request: data");
        auto nickname = Text(*call.data, "nickname");
        auto secret = Text(*call.data, "secret");
        if (!nickname || !secret) return Answer::Error("bad request: nickname");
        if (nickname->empty()) return Answer::Error("empty nickname");
        std::lock_guard lock(sessions->mutex);
        auto existing = sessions->PlayerId(*nickname);
        if (!existing) return Answer::Error("database error");
        if (*existing != 0) {
            std::string salt, hash;
            if (!sessions->Run("SELECT salt, hash FROM webapi_secret WHERE player_id = ?", {std::int64_t(*existing)},
                               [&](const Db::Row& row) {
                                   salt = Db::ToText(*row.Find("salt"));
                                   hash = Db::ToText(*row.Find("hash"));
                               }))
                return Answer::Error("database error");
            if (hash.empty() || secret->empty() || !SameText(SecretHash(*secret, salt), hash))
                return Refused("wrong secret");
            // A client-given external reference neither finds nor binds an account here.
            auto account = store->AccountByNickname(*nickname, "");
            return account ? Answer::Data(std::move(*account)) : Answer::Error("database error");
        }
        auto account = store->AccountByNickname(*nickname, "");
        if (!account) return Answer::Error("database error");
        std::string fresh = RandomHex(32);
        std::string salt = RandomHex(16);
        Db::Result stored;
        if (fresh.empty() || salt.empty() ||
            !sessions->Run("INSERT IGNORE INTO webapi_secret (player_id, salt, hash) VALUES (?, ?, ?)",
                           {std::int64_t((*account)["ID"].get<long long>()), salt, SecretHash(fresh, salt)}, {},
                           &stored))
            return Answer::Error("database error");
        if (stored.AffectedRows == 0) return Refused("wrong secret");
        Answer a;
        a.body = Json{{"error", ""}, {"data", std::move(*account)}, {"secret", fresh}};
        return a;
    });

    server.AddRoute("user/get/", [sessions, store](const Call& call) {
        if (!store || !store->Connected() || !sessions->ready) return Answer::Error("database unavailable");
        if (!call.data || !call.data->is_object()) return Answer::Error("bad request: data");
        auto user = Text(*call.data, "username");
        auto password = Text(*call.data, "password");
        if (!user || !password || user->empty() || password->empty()) return Answer::Error("bad request: username");
        std::lock_guard lock(sessions->mutex);
        std::string salt, hash;
        if (!sessions->Run("SELECT w.salt, w.hash FROM auth_user u JOIN webapi_password w ON w.user_id = u.id "
                           "WHERE u.username = ? LIMIT 1",
                           {*user}, [&](const Db::Row& row) {
                               salt = Db::ToText(*row.Find("salt"));
                               hash = Db::ToText(*row.Find("hash"));
                           }))
            return Answer::Error("database error");
        if (hash.empty() || !SameText(PasswordHash(*password, salt), hash))
            return Answer::Error("wrong user name or password");
        auto account = store->AccountByNickname(*user, "");
        return account ? Answer::Data(std::move(*account)) : Answer::Error("database error");
    });

    server.AddRoute("characters/check/", [sessions](const Call&) {
        std::lock_guard lock(sessions->mutex);
        long long now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        Answer a;
        a.body = Json::object();
        a.body["error"] = "";
        a.body["serverTime"] = now + sessions->timeOffset;
        a.body["items"] = std::exchange(sessions->items, Json::array());
        a.body["resetWins"] = std::exchange(sessions->resetWins, 0);
        a.body["bonusGloryTimer"] = sessions->bonusGloryTimer;
        a.body["minClientVersion"] = sessions->minClientVersion;
        return a;
    });

    // Tests shape the next check answers: {"timeOffset", "bonusGloryTimer",
    // "minClientVersion", "items" (delivered once), "resetWins" (once)}.
    server.AddRoute("stand-in/check/", [sessions](const Call& call) {
        if (!call.data || !call.data->is_object()) return Answer::Error("bad request: data");
        std::lock_guard lock(sessions->mutex);
        const auto& d = *call.data;
        if (d.contains("timeOffset") && d["timeOffset"].is_number_integer())
            sessions->timeOffset = d["timeOffset"].get<long long>();
        if (d.contains("bonusGloryTimer") && d["bonusGloryTimer"].is_number_integer())
            sessions->bonusGloryTimer = d["bonusGloryTimer"].get<int>();
        if (d.contains("minClientVersion") && d["minClientVersion"].is_string())
            sessions->minClientVersion = d["minClientVersion"].get<std::string>();
        if (d.contains("items") && d["items"].is_array()) sessions->items = Json(d["items"]);
        if (d.contains("resetWins") && d["resetWins"].is_number_integer())
            sessions->resetWins = d["resetWins"].get<int>();
        return Answer::Data(true);
    });
}

}  // namespace WebApi

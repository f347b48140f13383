// A nickname's first sign-in brings the secret its client made, and the
// stand-in keeps a salted hash of it; later sign-ins must bring the same
// secret. The secret is stored before the account is made, so a repeated
// call with the same secret finishes what a lost one began. A user name
// signs in only with its password. Both compare in constant time.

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
#include <optional>

namespace WebApi {

namespace {

// The user name column's width, in characters.
constexpr std::size_t MaxNicknameLength = 150;
// A new account's secret carries at least 128 bits as hex.
constexpr std::size_t MinSecretLength = 32;
constexpr std::size_t MaxSecretLength = 512;

std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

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
        // Keyed by the account's user name, as auth_user is (same collation).
        ready = Run("CREATE TABLE IF NOT EXISTS webapi_nick_secret (username VARCHAR(150) NOT NULL PRIMARY KEY, "
                    "salt VARCHAR(64) NOT NULL, hash VARCHAR(128) NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                    {});
    }

    struct Secret {
        std::string salt, hash;
    };
    // The stored secret of a user name (empty when none); nullopt on failure.
    std::optional<Secret> StoredSecret(const std::string& name) {
        Secret secret;
        if (!Run("SELECT salt, hash FROM webapi_nick_secret WHERE username = ?", {name}, [&](const Db::Row& row) {
                secret.salt = Db::ToText(*row.Find("salt"));
                secret.hash = Db::ToText(*row.Find("hash"));
            }))
            return std::nullopt;
        return secret;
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
        if (CodePoints(*nickname) > MaxNicknameLength) return Answer::Error("nickname too long");
        if (secret->size() > MaxSecretLength) return Refused("wrong secret");
        const auto* create = Member(*call.data, "mayCreate");
        const bool mayCreate = !create || !create->is_boolean() || create->get<bool>();
        std::lock_guard lock(sessions->mutex);
        auto known = sessions->StoredSecret(*nickname);
        if (!known) return Answer::Error("database error");
        if (known->hash.empty()) {
            // An account from before secrets (or made elsewhere) is never
            // claimed by whoever names it first.
            auto existing = sessions->PlayerId(*nickname);
            if (!existing) return Answer::Error("database error");
            if (*existing != 0) return Refused("wrong secret");
            if (secret->size() < MinSecretLength) return Answer::Error("the secret is too short");
            if (!mayCreate) return Answer::Error("too many new accounts from this address, try again later");
            std::string salt = RandomHex(16);
            Db::Result stored;
            if (salt.empty() ||
                !sessions->Run("INSERT IGNORE INTO webapi_nick_secret (username, salt, hash) VALUES (?, ?, ?)",
                               {*nickname, salt, SecretHash(*secret, salt)}, {}, &stored))
                return Answer::Error("database error");
            // A call with another secret got there first: compare with its.
            if (stored.AffectedRows == 0) known = sessions->StoredSecret(*nickname);
            else known = Sessions::Secret{salt, SecretHash(*secret, salt)};
            if (!known) return Answer::Error("database error");
        }
        if (!SameText(SecretHash(*secret, known->salt), known->hash)) return Refused("wrong secret");
        auto created = sessions->PlayerId(*nickname);
        if (!created) return Answer::Error("database error");
        // A client-given external reference neither finds nor binds an account here.
        auto account = store->AccountByNickname(*nickname, "");
        if (!account) return Answer::Error("database error");
        Answer a;
        a.body = Json{{"error", ""}, {"data", std::move(*account)}, {"created", *created == 0}};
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
            return Refused("wrong user name or password");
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

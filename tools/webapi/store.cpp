/*
 * Keeps accounts, characters, items, shops, ratings and rewards in a MySQL database and hands them
 * back as JSON in the shape the game reads. One connection, held by Store::Impl, serves every
 * caller: the public methods that query take mutex_ first, so the statements of two threads never
 * mix inside one transaction, while Impl's helpers expect that lock to be held already. The
 * constructor must have opened the database and made its tables before any query runs. An empty
 * optional or a false from a setter stands for failure; a missing row mostly has an answer of its
 * own, such as 0, false or an empty list.
 */
#include "tools/webapi/store.h"

#include "platform/db/db.h"
#include "platform/log/log.h"
#include "tools/webapi/call_fields.h"
#include "tools/webapi/hashes.h"


#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace WebApi {

namespace {

// Run one after another at each start, so each statement must be harmless when its table is there.
// IF NOT EXISTS leaves a present table exactly as it is: a column added to a statement here
// reaches new databases only, and an older one needs its own ALTER TABLE.
const char* OwnTables[] = {
    "CREATE TABLE IF NOT EXISTS webapi_lastlogin (character_id INT NOT NULL PRIMARY KEY, "
    "last_login BIGINT NOT NULL DEFAULT 0) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_pushtoken (account_id INT NOT NULL PRIMARY KEY, "
    "token VARCHAR(512) NOT NULL DEFAULT '') ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_password (user_id INT NOT NULL PRIMARY KEY, salt VARCHAR(64) NOT NULL, "
    "hash VARCHAR(128) NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_battlelog (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, battle_id INT NOT NULL, "
    "record MEDIUMTEXT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_rating (character_id INT NOT NULL, rating VARCHAR(16) NOT NULL, "
    "amount INT NOT NULL DEFAULT 0, PRIMARY KEY (character_id, rating)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_itemkey (store_key VARCHAR(64) NOT NULL PRIMARY KEY, "
    "item_id INT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    // Relative amount changes by their one-time keys: applied once, and an
    // undo seen first keeps a late change from counting.
    "CREATE TABLE IF NOT EXISTS webapi_itemchange (change_key VARCHAR(64) NOT NULL PRIMARY KEY, "
    "item_id INT NOT NULL, amount INT NOT NULL, undone TINYINT NOT NULL DEFAULT 0) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_shop (character_id INT NOT NULL PRIMARY KEY, "
    "reset_time BIGINT NOT NULL DEFAULT 0) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_shopproduct (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
    "character_id INT NOT NULL, product INT NOT NULL, rarity VARCHAR(16) NOT NULL DEFAULT '', amount INT NOT NULL, "
    "cost INT NOT NULL, bought TINYINT NOT NULL DEFAULT 0, KEY (character_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    // The one-time keys of paid refreshes: a repeated one draws no new shop.
    "CREATE TABLE IF NOT EXISTS webapi_shopkey (update_key VARCHAR(64) NOT NULL PRIMARY KEY, "
    "character_id INT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_pveprogress (character_id INT NOT NULL PRIMARY KEY, "
    "locations MEDIUMTEXT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_freelots (character_id INT NOT NULL PRIMARY KEY, "
    "lots MEDIUMTEXT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_battlepass (character_id INT NOT NULL, level_id INT NOT NULL, "
    "PRIMARY KEY (character_id, level_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_regionmask (character_id INT NOT NULL PRIMARY KEY, "
    "mask TEXT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_labprogress (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
    "character_id INT NOT NULL, level_id INT NOT NULL, value INT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_promo (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, character_id INT NOT NULL, "
    "promo INT NOT NULL, left_time BIGINT NOT NULL, sold TINYINT NOT NULL DEFAULT 0, KEY (character_id)) "
    "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_ratingstart (character_id INT NOT NULL, rating VARCHAR(16) NOT NULL, "
    "period BIGINT NOT NULL, amount INT NOT NULL, PRIMARY KEY (character_id, rating, period)) "
    "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_ratingreward (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
    "character_id INT NOT NULL, amount INT NOT NULL, prototype INT NOT NULL, source VARCHAR(16) NOT NULL DEFAULT '', "
    "KEY (character_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    "CREATE TABLE IF NOT EXISTS webapi_acceptday (character_id INT NOT NULL, day DATE NOT NULL, "
    "amount INT NOT NULL, last_value INT NOT NULL DEFAULT 0, PRIMARY KEY (character_id, day)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
    // The server's record of the rating rewards it paid; data/schema.sql makes it too.
    "CREATE TABLE IF NOT EXISTS character_ratingrewardtaken (reward_id INT NOT NULL PRIMARY KEY, "
    "character_id INT NOT NULL DEFAULT 0) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
};

// Reads a column as a whole number whatever type the driver delivered. A double loses its fraction
// (2.9 gives 2), text is read up to its first non-digit ("12x" gives 12), and a missing column, a
// NULL or text without digits gives 0. A caller that must tell NULL from 0 has to look at the
// value itself, as ItemRows does for the owner.
long long Int(const Db::Row& row, std::string_view column) {
    const Db::Value* v = row.Find(column);
    if (!v) return 0;
    if (auto* i = std::get_if<std::int64_t>(v)) return *i;
    if (auto* d = std::get_if<double>(v)) return static_cast<long long>(*d);
    if (auto* s = std::get_if<std::string>(v)) return std::atoll(s->c_str());
    return 0;
}

// A column missing from the row gives an empty string, the same as an empty column, so a misspelt
// column name shows up only as empty text.
std::string Text(const Db::Row& row, std::string_view column) {
    const Db::Value* v = row.Find(column);
    return v ? Db::ToText(*v) : std::string();
}

}  // namespace

// The connection and the lookup tables, kept out of the header. Nothing in here locks: each method
// relies on the Store method that calls it to hold mutex_, and only the constructor runs without
// it.
struct Store::Impl {
    // Stays null when the settings file yields nothing. Run and the direct Execute calls
    // dereference it unchecked, so callers have to ask Connected() before they use any method that
    // queries.
    std::unique_ptr<Db::Connection> db;
    // Class ID to the key the game knows the class by; empty until SetClassKeys, and Character
    // then writes the ID as text.
    std::map<int, std::string> classKeys;
    // Item prototype ID to its tier, read together with slotSets by CompactEquips.
    std::map<int, int> tiers;
    // Slot number to the name of the JSON field that shows this slot, such as "bodySet".
    std::map<int, std::string> slotSets;
    // Turns true only after the connection opened and every table statement succeeded, and is not
    // set back afterwards.
    bool ready = false;

    // The one path for queries with a fixed list of values. Rows reach the caller through onRow
    // while the statement runs, so results are gathered in captured variables, which keep their
    // starting value when no row comes. True means the statement ran, not that it found or changed
    // anything; a caller that needs the row count or the new ID passes out.
    bool Run(std::string_view sql, std::initializer_list<Db::Value> values, const Db::RowHandler& onRow = {},
             Db::Result* out = nullptr) {
        Db::Result r = db->Execute(sql, values, onRow);
        // Logged here once, so callers only pass the failure on and need not log it again.
        if (!r) Log::Error("webapi: database: {}", r.Error);
        // Copied on failure too, so the fields of out count only when Run returned true.
        if (out) *out = r;
        return r.Ok;
    }

    // Turns a full character_character row into the game's JSON. It needs SELECT *, since a column
    // left out of the query would silently read as 0 or as empty text.
    Json Character(const Db::Row& row) const {
        int clas = static_cast<int>(Int(row, "clas_id"));
        auto key = classKeys.find(clas);
        Json c = Json::object();
        c["ID"] = Int(row, "id");
        c["Name"] = Text(row, "name");
        // The game knows a class by its key here, not by its ID.
        c["CharacterClass"] = key != classKeys.end() ? key->second : std::to_string(clas);
        c["StrengthCoefficient"] = Int(row, "strengthCoefficient");
        c["ModifierCs"] = Int(row, "modifierCs");
        c["LastBattleWin"] = Int(row, "lastBattleWin") != 0;
        c["Level"] = Int(row, "level_id");
        c["Experience"] = Int(row, "experience");
        c["Gold"] = Int(row, "gold");
        c["Crystal"] = Int(row, "crystal");
        c["Power"] = Int(row, "power");
        c["BasePower"] = Int(row, "power");
        c["Strength"] = Int(row, "strength");
        c["Fix"] = Int(row, "fix");
        c["Intelligence"] = Int(row, "intelligence");
        c["Constitution"] = Int(row, "constitution");
        c["Points"] = Int(row, "points");
        c["Glory"] = Int(row, "glory");
        c["WinsToday"] = Int(row, "winsToday");
        c["VipEnds"] = Int(row, "vipEnds");
        c["Paying"] = Int(row, "paying") != 0;
        c["Gender"] = Int(row, "gender");
        c["Facetype"] = Int(row, "facetype_id");
        // The table numbers these looks in one run of IDs, while the game counts each kind from 0:
        // facecolor_id 3 becomes 0, hairtype_id 10 becomes 0 and haircolor_id 22 becomes 0.
        // CompactEquips subtracts the same numbers, so the two places have to change together.
        c["Facecolor"] = Int(row, "facecolor_id") - 3;
        c["Hairtype"] = Int(row, "hairtype_id") - 10;
        c["Haircolor"] = Int(row, "haircolor_id") - 22;
        c["Gift"] = Int(row, "gift");
        c["NextGift"] = Int(row, "nextGift");
        c["GiftTier"] = Int(row, "giftTier");
        return c;
    }

    // Builds the account answer with all its characters, oldest ID first. Name and refer are
    // written as given and not looked up again. An account without characters gets an empty array;
    // only a failed query gives an empty optional.
    std::optional<Json> Account(long long id, const std::string& name, const std::string& refer) {
        Json account = Json::object();
        account["ID"] = id;
        account["Name"] = name;
        account["FacebookRefer"] = refer;
        // Remains false when no player row has this ID.
        bool staff = false;
        if (!Run("SELECT is_stuff FROM player_player WHERE id = ?", {std::int64_t(id)},
                 [&](const Db::Row& row) { staff = Int(row, "is_stuff") != 0; }))
            return std::nullopt;
        account["IsStuff"] = staff;
        Json characters = Json::array();
        if (!Run("SELECT * FROM character_character WHERE player_id = ? ORDER BY id", {std::int64_t(id)},
                 [&](const Db::Row& row) { characters.push_back(Character(row)); }))
            return std::nullopt;
        account["Characters"] = std::move(characters);
        return account;
    }

    // Loads items with their bonuses. The where text is pasted into the SQL, so it must be a
    // literal from this code with a "?" for every value; anything that comes from a request
    // belongs in values.
    std::optional<std::vector<Json>> ItemRows(std::string_view where, std::initializer_list<Db::Value> values) {
        std::vector<Json> items;
        std::string sql = "SELECT * FROM item_item WHERE " + std::string(where) + " ORDER BY id";
        if (!Run(sql, values, [&](const Db::Row& row) {
                Json item = Json::object();
                item["ID"] = Int(row, "id");
                item["Prototype"] = Int(row, "prototype_id");
                item["Account"] = Int(row, "player_id");
                const Db::Value* ch = row.Find("character_id");
                // A NULL owner is passed on as JSON null. Int alone would turn it into 0, which
                // reads like a character ID.
                item["Character"] = ch && !Db::IsNull(*ch) ? Json(Int(row, "character_id")) : Json(nullptr);
                item["Slot"] = Int(row, "slot");
                item["Shank"] = Int(row, "shank");
                item["Amount"] = Int(row, "amount");
                item["Bonuses"] = Json::array();
                item["EnhancedStrength"] = Int(row, "enhancedStrength");
                item["EnhancedIntelligence"] = Int(row, "enhancedIntelligence");
                item["EnhancedConstitution"] = Int(row, "enhancedConstitution");
                items.push_back(std::move(item));
            }))
            return std::nullopt;
        // A second pass, so that no bonus query starts while the first query is still handing out
        // rows on the same connection. It costs one query per item: 30 items take 31 queries.
        for (auto& item : items) {
            if (!Run("SELECT randombonuses_id FROM item_item_bonuses WHERE item_id = ? ORDER BY id",
                     {std::int64_t(item["ID"].get<long long>())},
                     [&](const Db::Row& row) { item["Bonuses"].push_back(Int(row, "randombonuses_id")); }))
                return std::nullopt;
        }
        return items;
    }
};

// Each early return leaves ready false, so the object still exists but Connected() reports that it
// can't be used. The order matters: settings, open connection, tables, and only then ready.
Store::Store(const std::string& envFile) : impl_(std::make_unique<Impl>()) {
    auto settings = ReadDatabaseEnv(envFile);
    if (!settings) {
        Log::Error("webapi: no database settings in {}", envFile);
        return;
    }
    impl_->db = std::make_unique<Db::Connection>(*settings);
    Db::Result opened = impl_->db->Open();
    if (!opened) {
        Log::Error("webapi: cannot open the database: {}", opened.Error);
        return;
    }
    for (const char* sql : OwnTables) {
        if (!impl_->Run(sql, {})) return;
    }
    impl_->ready = true;
}

Store::~Store() = default;

// Tells whether the constructor got through. It does not ask the server again, so a connection
// lost later still reads as connected.
bool Store::Connected() const { return impl_->ready; }

// Replaces the whole table; IDs missing from the new one fall back to their number as text.
void Store::SetClassKeys(std::map<int, std::string> keys) {
    std::lock_guard lock(mutex_);
    impl_->classKeys = std::move(keys);
}

// Both maps are swapped under one lock, so CompactEquips never pairs new tiers with old slot
// names.
void Store::SetItemData(std::map<int, int> tiers, std::map<int, std::string> slotSets) {
    std::lock_guard lock(mutex_);
    impl_->tiers = std::move(tiers);
    impl_->slotSets = std::move(slotSets);
}

// Finds an account or makes one. The refer ID is tried first, then the username, and only when
// both find nothing are an auth_user row and its player_player row inserted. The answer carries
// the refer ID that was passed in, and an account that was found keeps its stored one unchanged.
std::optional<Json> Store::AccountByNickname(const std::string& nickname, const std::string& facebookRefer) {
    std::lock_guard lock(mutex_);
    long long id = 0;
    std::string name;
    // Shared by both lookups. An id still at 0 afterwards means that no row was found, which works
    // because AUTO_INCREMENT IDs start at 1. The name comes from the table, so an account found by
    // its refer ID shows its own username and not the nickname sent.
    auto take = [&](const Db::Row& row) {
        id = Int(row, "id");
        name = Text(row, "username");
    };
    if (!facebookRefer.empty() &&
        !impl_->Run("SELECT p.id, u.username FROM player_player p JOIN auth_user u ON u.id = p.user_id "
                    "WHERE p.facebookReferId = ? ORDER BY p.id LIMIT 1",
                    {facebookRefer}, take))
        return std::nullopt;
    // Skipped when the refer ID already matched, so that match wins even if another account bears
    // the nickname.
    if (id == 0 && !impl_->Run("SELECT p.id, u.username FROM auth_user u JOIN player_player p ON p.user_id = u.id "
                               "WHERE u.username = ? ORDER BY p.id LIMIT 1",
                               {nickname}, take))
        return std::nullopt;
    if (id == 0) {
        Db::Result user, player;
        if (!impl_->Run("INSERT INTO auth_user (username) VALUES (?)", {nickname}, {}, &user)) return std::nullopt;
        // An account without a refer ID stores NULL and not an empty string, which keeps "none"
        // apart from a real value.
        Db::Value refer = facebookRefer.empty() ? Db::Value(nullptr) : Db::Value(facebookRefer);
        // Needs the ID that the first insert produced, so the user row has to come first.
        if (!impl_->Run("INSERT INTO player_player (user_id, facebookReferId) VALUES (?, ?)",
                        {std::int64_t(user.LastInsertId), refer}, {}, &player))
            return std::nullopt;
        id = static_cast<long long>(player.LastInsertId);
        name = nickname;
    }
    return impl_->Account(id, name, facebookRefer);
}

// Loads the stored salt, hashes the given password with it and compares the result with the stored
// hash. An unknown name, an account without a password, a wrong password and a failed query all
// give the same empty optional. FacebookRefer is empty in this answer.
std::optional<Json> Store::AccountByPassword(const std::string& username, const std::string& password) {
    std::lock_guard lock(mutex_);
    long long id = 0;
    std::string salt, hash;
    if (!impl_->Run("SELECT p.id, w.salt, w.hash FROM auth_user u JOIN webapi_password w ON w.user_id = u.id "
                    "JOIN player_player p ON p.user_id = u.id WHERE u.username = ? ORDER BY p.id LIMIT 1",
                    {username}, [&](const Db::Row& row) {
                        id = Int(row, "id");
                        salt = Text(row, "salt");
                        hash = Text(row, "hash");
                    }))
        return std::nullopt;
    // An empty hash is refused before the comparison, so a row without a hash can't be matched by
    // anything.
    if (id == 0 || hash.empty() || !SameText(PasswordHash(password, salt), hash)) return std::nullopt;
    return impl_->Account(id, username, "");
}

// Draws a new salt on each call, so setting the same password twice stores two different hashes.
// The INSERT takes the user ID from auth_user; for a username that isn't there it selects no row,
// writes nothing and still returns true.
bool Store::SetPassword(const std::string& username, const std::string& password) {
    std::lock_guard lock(mutex_);
    std::string salt = RandomHex(16);
    // Without random bytes nothing is stored, and the old password stays in force.
    if (salt.empty()) return false;
    return impl_->Run("INSERT INTO webapi_password (user_id, salt, hash) SELECT id, ?, ? FROM auth_user "
                      "WHERE username = ? ON DUPLICATE KEY UPDATE salt = VALUES(salt), hash = VALUES(hash)",
                      {salt, PasswordHash(password, salt), username});
}

// Maps every character ID to one value, with the IDs as text because JSON object keys are strings.
// "lastlogin" lists only characters that have a row in webapi_lastlogin, while "level" and "name"
// cover the whole character table.
std::optional<Json> Store::CharacterColumnMap(const std::string& column) {
    std::lock_guard lock(mutex_);
    // The column comes from the route table, never from a request.
    std::string sql = column == "lastlogin" ? "SELECT character_id AS id, last_login AS v FROM webapi_lastlogin"
                      : column == "level"   ? "SELECT id, level_id AS v FROM character_character"
                                            : "SELECT id, name AS v FROM character_character";
    Json map = Json::object();
    // Has to agree with the query chosen above: names go out as JSON strings, the other two
    // columns as numbers.
    bool text = column == "name";
    if (!impl_->Run(sql, {}, [&](const Db::Row& row) {
            std::string key = std::to_string(Int(row, "id"));
            map[key] = text ? Json(Text(row, "v")) : Json(Int(row, "v"));
        }))
        return std::nullopt;
    return map;
}

// Inserts or overwrites in one statement: character_id is the primary key, so a second call hits
// the duplicate and VALUES(last_login) takes the new time. The other setters with ON DUPLICATE KEY
// work the same way.
bool Store::SetLastLogin(int characterId, long long lastLogin) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_lastlogin (character_id, last_login) VALUES (?, ?) "
                      "ON DUPLICATE KEY UPDATE last_login = VALUES(last_login)",
                      {std::int64_t(characterId), std::int64_t(lastLogin)});
}

// One token per account: a new one replaces the old.
bool Store::SetToken(int accountId, const std::string& token) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_pushtoken (account_id, token) VALUES (?, ?) "
                      "ON DUPLICATE KEY UPDATE token = VALUES(token)",
                      {std::int64_t(accountId), token});
}

// An empty optional means that the query failed, false that there is no such character. Callers
// should keep the two apart and not treat a database error as a missing character.
std::optional<bool> Store::CharacterExists(int characterId) {
    std::lock_guard lock(mutex_);
    bool found = false;
    if (!impl_->Run("SELECT id FROM character_character WHERE id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row&) { found = true; }))
        return std::nullopt;
    return found;
}

// Removes the character and the rows that hang on it. The statements run one by one without a
// transaction, and the character row goes last, so after a failure halfway the character is still
// there and the call can be repeated. False means that no character had this ID.
std::optional<bool> Store::DeleteCharacter(int characterId) {
    std::lock_guard lock(mutex_);
    Db::Value id = std::int64_t(characterId);
    // Bonuses must go first: they are found through item_item, and once the items are deleted
    // nothing links the bonus rows to the character any more.
    for (const char* sql : {"DELETE FROM item_item_bonuses WHERE item_id IN (SELECT id FROM item_item WHERE "
                            "character_id = ?)",
                            "DELETE FROM item_item WHERE character_id = ?",
                            "DELETE FROM character_characterskills WHERE character_id = ?",
                            "DELETE FROM character_characterachievements WHERE character_id = ?",
                            "DELETE FROM statistic_characterstatistic WHERE character_id = ?",
                            "DELETE FROM webapi_lastlogin WHERE character_id = ?"}) {
        if (!impl_->Run(sql, {id})) return std::nullopt;
    }
    Db::Result r;
    if (!impl_->Run("DELETE FROM character_character WHERE id = ?", {id}, {}, &r)) return std::nullopt;
    return r.AffectedRows > 0;
}

// Gives the short looks of several characters, keyed by ID as text. An ID without a character is
// left out of the map, so the answer can hold fewer entries than were asked for.
std::optional<Json> Store::CompactEquips(const std::vector<int>& ids) {
    std::lock_guard lock(mutex_);
    Json map = Json::object();
    for (int id : ids) {
        bool ok = impl_->Run("SELECT * FROM character_character WHERE id = ?", {std::int64_t(id)},
                             [&](const Db::Row& row) {
                                 Json c = Json::object();
                                 // All six fields are present even for a character that wears
                                 // nothing; 0 then means an empty slot.
                                 for (const char* set : {"bodySet", "bootsSet", "handsSet", "leftSet", "pantsSet",
                                                         "rightSet"})
                                     c[set] = 0;
                                 c["power"] = Int(row, "power");
                                 c["Gender"] = Int(row, "gender");
                                 c["Facecolor"] = Int(row, "facecolor_id") - 3;
                                 c["Facetype"] = Int(row, "facetype_id");
                                 c["Haircolor"] = Int(row, "haircolor_id") - 22;
                                 c["Hairtype"] = Int(row, "hairtype_id") - 10;
                                 c["level"] = Int(row, "level_id");
                                 c["powerAC"] = Int(row, "power");
                                 c["Class"] = Int(row, "clas_id");
                                 c["name"] = Text(row, "name");
                                 c["charid"] = Int(row, "id");
                                 map[std::to_string(id)] = std::move(c);
                             });
        if (!ok) return std::nullopt;
        // A worn item's set byte is its type's Tier + 1, as equipping sets the slot.
        ok = impl_->Run("SELECT slot, prototype_id FROM item_item WHERE character_id = ? AND slot > 0 ORDER BY id",
                        {std::int64_t(id)}, [&](const Db::Row& row) {
                            auto set = impl_->slotSets.find(static_cast<int>(Int(row, "slot")));
                            auto tier = impl_->tiers.find(static_cast<int>(Int(row, "prototype_id")));
                            auto entry = map.find(std::to_string(id));
                            // Skips slots the game shows no set for, item types without a known
                            // tier, and items whose character row is missing. Without the last
                            // check the code would write through an end iterator.
                            if (set == impl_->slotSets.end() || tier == impl_->tiers.end() || entry == map.end())
                                return;
                            (*entry)[set->second] = tier->second + 1;
                        });
        if (!ok) return std::nullopt;
    }
    return map;
}

// Covers worn and stored items alike. A character without items, or an unknown ID, gives an empty
// array.
std::optional<Json> Store::Items(int characterId) {
    std::lock_guard lock(mutex_);
    auto items = impl_->ItemRows("character_id = ?", {std::int64_t(characterId)});
    if (!items) return std::nullopt;
    return Json(std::move(*items));
}

// Unlike CompactEquips, every ID asked for gets an entry, with an empty array where there are no
// items. One failed query drops the whole answer.
std::optional<Json> Store::ItemsOf(const std::vector<int>& ids) {
    std::lock_guard lock(mutex_);
    Json map = Json::object();
    for (int id : ids) {
        auto items = impl_->ItemRows("character_id = ?", {std::int64_t(id)});
        if (!items) return std::nullopt;
        map[std::to_string(id)] = Json(std::move(*items));
    }
    return map;
}

// Creates or updates one item and returns the row as stored. An id that exists is updated;
// otherwise a new row is made under an ID the database picks, and the id sent is not reused.
// storeKey makes a repeated creation return the first row, and changeKey turns the amount into a
// relative change that counts once. The item must be a JSON object, because key() throws for an
// array.
std::optional<Json> Store::UpsertItem(const nlohmann::json& item) {
    // Finds a field whatever its letter case, so "id" also matches "ID". A missing field, or one
    // that isn't a whole number, gives 0. On an update this 0 is written like any other value, so
    // the sender has to send the full item and not just the fields that changed.
    auto number = [&](const char* name) -> std::int64_t {
        for (auto it = item.begin(); it != item.end(); ++it) {
            std::string key = it.key();
            if (key.size() == std::strlen(name) &&
                std::equal(key.begin(), key.end(), name, [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }) &&
                it->is_number_integer())
                return it->get<std::int64_t>();
        }
        return 0;
    };
    const nlohmann::json* character = nullptr;
    const nlohmann::json* bonuses = nullptr;
    std::string storeKey, changeKey;
    bool undoChange = false;
    for (auto it = item.begin(); it != item.end(); ++it) {
        std::string key = it.key();
        for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "character") character = &*it;
        if (key == "bonuses") bonuses = &*it;
        // 64 is the width of the key columns. A longer key, or one that isn't a string, is treated
        // as if none had been sent.
        if (key == "storekey" && it->is_string() && it->get<std::string>().size() <= 64) storeKey = it->get<std::string>();
        if (key == "changekey" && it->is_string() && it->get<std::string>().size() <= 64)
            changeKey = it->get<std::string>();
        if (key == "undochange" && it->is_boolean()) undoChange = it->get<bool>();
    }
    // A missing, null or non-integer character stores NULL: the item then belongs to the account
    // but to no character.
    Db::Value owner = character && character->is_number_integer() ? Db::Value(character->get<std::int64_t>())
                                                                  : Db::Value(nullptr);
    // Taken only now, since reading the request needs no database. It must stand before the
    // transaction object: destructors run in reverse order, so the rollback finishes before
    // another thread gets the connection.
    std::lock_guard lock(mutex_);
    // The row, its key and its bonuses are written together or not at all.
    struct Transaction {
        // Rolls back on every return that comes before the commit, so the many early exits below
        // need no cleanup of their own. A new exit is covered as well, as long as committed is set
        // only after COMMIT succeeded.
        Store::Impl& impl;
        bool committed = false;
        ~Transaction() {
            if (!committed) impl.Run("ROLLBACK", {});
        }
    } transaction{*impl_};
    if (!impl_->Run("START TRANSACTION", {})) return std::nullopt;
    std::int64_t id = number("id");
    bool exists = false;
    std::int64_t storedAmount = 0;
    // FOR UPDATE locks the row until the transaction ends. Another connection can't change the
    // amount between this read and the UPDATE, which the relative change below depends on.
    if (id > 0 && !impl_->Run("SELECT id, amount FROM item_item WHERE id = ? FOR UPDATE", {id}, [&](const Db::Row& row) {
            exists = true;
            storedAmount = Int(row, "amount");
        }))
        return std::nullopt;
    // A change of a row that is gone makes no new one.
    if (!exists && !changeKey.empty()) return std::nullopt;
    // A creation sent again, for example after a lost answer. If the first call made item 501
    // under this key, the second finds 501 and returns that row as it is now; the other fields of
    // the repeated request are ignored.
    if (!exists && !storeKey.empty()) {
        std::int64_t made = 0;
        if (!impl_->Run("SELECT item_id FROM webapi_itemkey WHERE store_key = ?", {storeKey},
                        [&](const Db::Row& row) { made = Int(row, "item_id"); }))
            return std::nullopt;
        if (made > 0) {
            auto stored = impl_->ItemRows("id = ?", {made});
            if (!stored) return std::nullopt;
            if (!stored->empty()) return stored->front();
            // The row was deleted since: its ID, and no new row.
            Json gone = Json::object();
            for (auto it = item.begin(); it != item.end(); ++it) gone[it.key()] = *it;
            gone["ID"] = made;
            return gone;
        }
    }
    // The order is shared by the UPDATE and the INSERT below, and the amount is replaced through
    // its index 4. Adding or moving a value means changing both statements and that index.
    std::initializer_list<Db::Value> common = {owner,
                                                number("account"),
                                                number("slot"),
                                                number("shank"),
                                                number("amount"),
                                                number("prototype"),
                                                number("enhancedStrength"),
                                                number("enhancedIntelligence"),
                                                number("enhancedConstitution")};
    if (exists) {
        std::vector<Db::Value> values(common);
        if (!changeKey.empty()) {
            // The amount moves by the change, once per key, whatever else
            // wrote the row since the sender read it.
            const std::int64_t change = number("amountChange");
            // Worked through with 10 stored and a change of -3: the first call gives 7 and records
            // the key, and a repeat finds the key and leaves 7. An undo gives 7 - (-3) = 10 and
            // marks the key undone; a second undo changes nothing. If the undo comes first, it
            // records the key as undone with the amount untouched, and the late change then finds
            // the key and doesn't count.
            bool seen = false, wasUndone = false;
            if (!impl_->Run("SELECT undone FROM webapi_itemchange WHERE change_key = ? FOR UPDATE", {changeKey},
                            [&](const Db::Row& row) {
                                seen = true;
                                wasUndone = Int(row, "undone") != 0;
                            }))
                return std::nullopt;
            std::int64_t amount = storedAmount;
            if (!undoChange && !seen) amount += change;
            // Subtracts the amountChange of the undo request, not the amount kept with the key, so
            // an undo has to carry the same number as the change it takes back.
            if (undoChange && seen && !wasUndone) amount -= change;
            // Refuses to go below 0 or past what the INT column holds: 2 stored with a change of
            // -5 would be -3. This returns before the key is recorded, so the same key can still
            // succeed later, once the stock allows it.
            if (amount < 0 || amount > INT32_MAX) return std::nullopt;
            if (!seen && !impl_->Run("INSERT INTO webapi_itemchange (change_key, item_id, amount, undone) "
                                     "VALUES (?, ?, ?, ?)",
                                     {changeKey, id, change, std::int64_t{undoChange ? 1 : 0}}))
                return std::nullopt;
            if (seen && undoChange && !wasUndone &&
                !impl_->Run("UPDATE webapi_itemchange SET undone = 1 WHERE change_key = ?", {changeKey}))
                return std::nullopt;
            // Replaces the amount sent, which may be out of date, with the one worked out from the
            // locked row. The other columns are still written from the request.
            values[4] = amount;
        }
        // The tenth value, for the "?" in WHERE id = ?.
        values.push_back(id);
        if (!impl_->db->Execute("UPDATE item_item SET character_id = ?, player_id = ?, slot = ?, shank = ?, "
                                "amount = ?, prototype_id = ?, enhancedStrength = ?, enhancedIntelligence = ?, "
                                "enhancedConstitution = ? WHERE id = ?",
                                values))
            return std::nullopt;
    } else {
        std::vector<Db::Value> values(common);
        // Called directly because Run takes only a fixed list and not a vector, so the error has
        // to be logged here.
        Db::Result r = impl_->db->Execute(
            "INSERT INTO item_item (character_id, player_id, slot, shank, amount, prototype_id, enhancedStrength, "
            "enhancedIntelligence, enhancedConstitution) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
        if (!r) {
            Log::Error("webapi: database: {}", r.Error);
            return std::nullopt;
        }
        id = static_cast<std::int64_t>(r.LastInsertId);
        // store_key is the primary key: if another connection has stored the same key meanwhile,
        // this insert fails and the rollback takes the new item with it, so one key never leaves
        // two items.
        if (!storeKey.empty() &&
            !impl_->Run("INSERT INTO webapi_itemkey (store_key, item_id) VALUES (?, ?)", {storeKey, id}))
            return std::nullopt;
    }
    // An array replaces all bonuses, and an empty one clears them. When the field is missing or
    // isn't an array, the stored bonuses stay as they are.
    if (bonuses && bonuses->is_array()) {
        if (!impl_->Run("DELETE FROM item_item_bonuses WHERE item_id = ?", {id})) return std::nullopt;
        for (const auto& b : *bonuses) {
            if (!b.is_number_integer()) continue;
            if (!impl_->Run("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, ?)",
                            {id, b.get<std::int64_t>()}))
                return std::nullopt;
        }
    }
    // Read inside the transaction, so the answer shows what this call wrote, including the ID and
    // the amount worked out here. If COMMIT fails, committed stays false and the caller gets no
    // item.
    auto stored = impl_->ItemRows("id = ?", {id});
    if (!stored || stored->empty() || !impl_->Run("COMMIT", {})) return std::nullopt;
    transaction.committed = true;
    return stored->front();
}

// Has three outcomes: an empty optional for a failed query, JSON null for a character that never
// had a shop drawn, and the shop object. A shop with no products is still an object with an empty
// list, which is why the row in webapi_shop decides and not the products.
std::optional<Json> Store::StoredShop(int characterId) {
    std::lock_guard lock(mutex_);
    std::optional<long long> reset;
    if (!impl_->Run("SELECT reset_time FROM webapi_shop WHERE character_id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row& row) { reset = Int(row, "reset_time"); }))
        return std::nullopt;
    if (!reset) return Json(nullptr);
    Json products = Json::array();
    if (!impl_->Run("SELECT * FROM webapi_shopproduct WHERE character_id = ? ORDER BY id", {std::int64_t(characterId)},
                    [&](const Db::Row& row) {
                        products.push_back(Json{{"ID", Int(row, "id")},
                                                {"Product", Int(row, "product")},
                                                {"Rarity", Text(row, "rarity")},
                                                {"Amount", Int(row, "amount")},
                                                {"Cost", Int(row, "cost")},
                                                {"Bought", Int(row, "bought") != 0}});
                    }))
        return std::nullopt;
    return Json{{"owner", characterId}, {"products", std::move(products)}, {"resetTime", *reset}};
}

// Swaps the character's shop for a new one and returns what is stored. With a key, the swap
// happens once: a repeat leaves the shop alone, purchases included, and returns it as it stands.
// An empty key draws anew on each call.
std::optional<Json> Store::ReplaceShop(int characterId, const std::vector<Json>& products, long long resetTime,
                                       const std::string& key) {
    {
        // The inner block ends the lock and the transaction before StoredShop runs, because
        // StoredShop locks mutex_ itself and one thread would otherwise lock it twice.
        std::lock_guard lock(mutex_);
        const std::int64_t id = characterId;
        // The shop and its key are written together or not at all.
        struct Transaction {
            Store::Impl& impl;
            bool committed = false;
            ~Transaction() {
                if (!committed) impl.Run("ROLLBACK", {});
            }
        } transaction{*impl_};
        if (!impl_->Run("START TRANSACTION", {})) return std::nullopt;
        std::optional<std::int64_t> drewFor;
        if (!key.empty() &&
            !impl_->Run("SELECT character_id FROM webapi_shopkey WHERE update_key = ? FOR UPDATE", {key},
                        [&](const Db::Row& row) { drewFor = Int(row, "character_id"); }))
            return std::nullopt;
        // A key belongs to the character that used it first. If character 7 drew with it, the same
        // key sent for character 8 fails and changes neither shop.
        if (drewFor && *drewFor != id) return std::nullopt;
        // Drawn already for this key: the shop as it is now.
        if (!drewFor) {
            if (!key.empty() &&
                !impl_->Run("INSERT INTO webapi_shopkey (update_key, character_id) VALUES (?, ?)", {key, id}))
                return std::nullopt;
            // The old products go before the new ones are inserted. New rows start with bought at
            // its default of 0 and get new IDs, so product IDs from the earlier shop no longer
            // match anything.
            if (!impl_->Run("DELETE FROM webapi_shopproduct WHERE character_id = ?", {id}) ||
                !impl_->Run("REPLACE INTO webapi_shop (character_id, reset_time) VALUES (?, ?)",
                            {id, std::int64_t(resetTime)}))
                return std::nullopt;
            for (const auto& p : products) {
                // Looks for the exact lower-case name, unlike the lookup in UpsertItem, and takes
                // 0 for a missing field or one that isn't a whole number.
                const auto number = [&p](const char* name) -> std::int64_t {
                    auto it = p.find(name);
                    return it != p.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
                };
                auto rarity = p.find("rarity");
                std::string text = rarity != p.end() && rarity->is_string() ? rarity->get<std::string>() : "";
                if (!impl_->Run("INSERT INTO webapi_shopproduct (character_id, product, rarity, amount, cost) "
                                "VALUES (?, ?, ?, ?, ?)",
                                {id, number("product"), text.substr(0, 16), number("amount"), number("cost")}))
                    return std::nullopt;
            }
        }
        if (!impl_->Run("COMMIT", {})) return std::nullopt;
        transaction.committed = true;
    }
    return StoredShop(characterId);
}

// Marks one product as bought; false means that no product has this ID. The row is looked up first
// because MySQL by default counts changed rows, not matched ones: a product bought before would
// report 0 just like an unknown ID. Buying it again therefore returns true.
std::optional<bool> Store::BuyShopProduct(int productId) {
    std::lock_guard lock(mutex_);
    bool known = false;
    if (!impl_->Run("SELECT id FROM webapi_shopproduct WHERE id = ?", {std::int64_t(productId)},
                    [&](const Db::Row&) { known = true; }))
        return std::nullopt;
    if (!known) return false;
    if (!impl_->Run("UPDATE webapi_shopproduct SET bought = 1 WHERE id = ?", {std::int64_t(productId)}))
        return std::nullopt;
    return true;
}

// Returns up to amount bots, lowest ID first, each with its skills and worn items. Bots are
// ordinary characters whose name begins with "#". Skills and items are queried after the first
// statement is done, two lookups for each bot plus one for the bonuses of each item.
std::optional<Json> Store::Bots(int amount) {
    std::lock_guard lock(mutex_);
    Json bots = Json::array();
    if (!impl_->Run("SELECT * FROM character_character WHERE name LIKE '#%' ORDER BY id LIMIT ?",
                    {std::int64_t(amount)}, [&](const Db::Row& row) { bots.push_back(impl_->Character(row)); }))
        return std::nullopt;
    for (auto& bot : bots) {
        // The "#" marks a bot in the table only; the game writes it back.
        bot["Name"] = bot["Name"].get<std::string>().substr(1);
        const std::int64_t id = bot["ID"].get<long long>();
        Json skills = Json::array();
        if (!impl_->Run("SELECT skill_id, level, slot FROM character_characterskills WHERE character_id = ? ORDER BY id",
                        {id}, [&](const Db::Row& row) {
                            skills.push_back({{"Skill", Int(row, "skill_id")},
                                              {"Level", Int(row, "level")},
                                              {"Slot", Int(row, "slot")}});
                        }))
            return std::nullopt;
        bot["Skills"] = std::move(skills);
        // Leaves out items in slot 0, so only what the bot wears is listed.
        auto items = impl_->ItemRows("character_id = ? AND slot <> 0", {id});
        if (!items) return std::nullopt;
        bot["Inventory"] = Json(std::move(*items));
    }
    return bots;
}

// Adds a row on every call. battle_id isn't unique in the table, so a battle saved twice is kept
// twice.
bool Store::SaveBattle(int battleId, const std::string& record) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_battlelog (battle_id, record) VALUES (?, ?)",
                      {std::int64_t(battleId), record});
}

namespace {

// Wins are counted per day, strength per week, rank per season of 30 days.
long long RatingPeriodSeconds(const std::string& rating) {
    // 86400, 604800 and 2592000 seconds. Any name other than "wins" and "strength" gets the 30
    // days. Dividing Now() by the length gives the number of the period, and the stored start rows
    // are keyed by that number, so a changed length detaches them from their periods.
    if (rating == "wins") return 24 * 3600;
    if (rating == "strength") return 7 * 24 * 3600;
    return 30 * 24 * 3600;
}

}  // namespace

// Stores a new value and, on the first change of a period, the value before it. With 120 stored, a
// set to 130 records 120 as the start; a later set to 145 leaves the start alone, and RatingTable
// shows a delta of 25. A character without a rating starts from 0.
bool Store::SetRating(int characterId, const std::string& rating, int amount) {
    std::lock_guard lock(mutex_);
    // The value before the first change of the period is where its delta counts from.
    const long long period = Now() / RatingPeriodSeconds(rating);
    // Must run before the value is written, since it copies the old amount; the other way round
    // each period would start from the new value. IGNORE keeps the first start when the period
    // already has one.
    if (!impl_->Run("INSERT IGNORE INTO webapi_ratingstart (character_id, rating, period, amount) "
                    "SELECT ?, ?, ?, COALESCE((SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = ?), 0)",
                    {std::int64_t(characterId), rating, std::int64_t(period), std::int64_t(characterId), rating}))
        return false;
    return impl_->Run("INSERT INTO webapi_rating (character_id, rating, amount) VALUES (?, ?, ?) "
                      "ON DUPLICATE KEY UPDATE amount = VALUES(amount)",
                      {std::int64_t(characterId), rating, std::int64_t(amount)});
}

// For a caller that knows the delta itself: the start is worked back from it, so value 150 with
// delta 20 stores 130. Unlike SetRating, this overwrites a start already recorded for the period.
bool Store::SetRatingWithDelta(int characterId, const std::string& rating, int value, int delta) {
    std::lock_guard lock(mutex_);
    const long long period = Now() / RatingPeriodSeconds(rating);
    // Widened before subtracting, so a large value with a negative delta can't overflow int.
    const long long start = static_cast<long long>(value) - delta;
    if (!impl_->Run("INSERT INTO webapi_ratingstart (character_id, rating, period, amount) VALUES (?, ?, ?, ?) "
                    "ON DUPLICATE KEY UPDATE amount = VALUES(amount)",
                    {std::int64_t(characterId), rating, std::int64_t(period), std::int64_t(start)}))
        return false;
    return impl_->Run("INSERT INTO webapi_rating (character_id, rating, amount) VALUES (?, ?, ?) "
                      "ON DUPLICATE KEY UPDATE amount = VALUES(amount)",
                      {std::int64_t(characterId), rating, std::int64_t(value)});
}

// Sets a fixed number of seconds to report for a rating; a negative number removes it again, while
// 0 is kept as a real value. It lives in memory only and has its own mutex, so it never waits for
// a database call.
void Store::SetRatingSeconds(const std::string& rating, long long seconds) {
    std::lock_guard lock(secondsMutex_);
    if (seconds < 0) {
        ratingSeconds_.erase(rating);
    } else {
        ratingSeconds_[rating] = seconds;
    }
}

// The fixed number wins and doesn't count down; without one the time comes from the clock.
long long Store::RatingSeconds(const std::string& rating) {
    std::lock_guard lock(secondsMutex_);
    auto set = ratingSeconds_.find(rating);
    return set != ratingSeconds_.end() ? set->second : RatingSecondsLeft(rating);
}

// Builds the ranking keyed by place, "1" being the best. Equal amounts are ordered by the lower
// character ID, so places are stable and no two characters share one. An asker outside the first
// limit places is added under its own place.
std::optional<Json> Store::RatingTable(const std::string& rating, int limit, int asker) {
    std::lock_guard lock(mutex_);
    Json table = Json::object();
    int place = 0;
    bool listed = false;
    const long long period = Now() / RatingPeriodSeconds(rating);
    const auto score = [&table](const Db::Row& row, int at) {
        table[std::to_string(at)] = Json{{"ID", Int(row, "character_id")},
                                         {"Name", Text(row, "name")},
                                         {"Value", Int(row, "amount")},
                                         {"Delta", Int(row, "amount") - Int(row, "start")}};
    };
    // Without a start row for this period the start falls back to the current amount, so a rating
    // untouched since the period began shows a delta of 0.
    if (!impl_->Run("SELECT r.character_id, r.amount, c.name, COALESCE(s.amount, r.amount) AS start "
                    "FROM webapi_rating r LEFT JOIN character_character c ON c.id = r.character_id "
                    "LEFT JOIN webapi_ratingstart s ON s.character_id = r.character_id AND s.rating = r.rating "
                    "AND s.period = ? WHERE r.rating = ? ORDER BY r.amount DESC, r.character_id LIMIT ?",
                    {std::int64_t(period), rating, std::int64_t(limit)}, [&](const Db::Row& row) {
                        if (Int(row, "character_id") == asker) listed = true;
                        score(row, ++place);
                    }))
        return std::nullopt;
    // An asker of 0 or less means that nobody asks.
    if (listed || asker <= 0) return table;
    // The asker below the listed places: its own place in the same order.
    if (!impl_->Run("SELECT r.character_id, r.amount, c.name, COALESCE(s.amount, r.amount) AS start, "
                    "(SELECT COUNT(*) FROM webapi_rating o WHERE o.rating = r.rating AND (o.amount > r.amount OR "
                    "(o.amount = r.amount AND o.character_id < r.character_id))) AS ahead "
                    "FROM webapi_rating r LEFT JOIN character_character c ON c.id = r.character_id "
                    "LEFT JOIN webapi_ratingstart s ON s.character_id = r.character_id AND s.rating = r.rating "
                    "AND s.period = ? WHERE r.rating = ? AND r.character_id = ?",
                    {std::int64_t(period), rating, std::int64_t(asker)},
                    [&](const Db::Row& row) { score(row, static_cast<int>(Int(row, "ahead")) + 1); }))
        return std::nullopt;
    return table;
}

// Changes a character's gold and returns the signed change, negative for a loss. A percent above 0
// takes that share and amount is ignored; otherwise amount is added as it is, so a negative one
// takes gold. An unknown character gives 0.
std::optional<int> Store::Rob(int whom, int amount, int percent) {
    std::lock_guard lock(mutex_);
    // -1 marks "no row", as 0 is an ordinary amount of gold.
    long long gold = -1;
    if (!impl_->Run("SELECT gold FROM character_character WHERE id = ?", {std::int64_t(whom)},
                    [&](const Db::Row& row) { gold = Int(row, "gold"); }))
        return std::nullopt;
    if (gold < 0) return 0;
    // Whole-number division rounds the loss down: 10 percent of 155 takes 15, and 10 percent of 9
    // takes nothing.
    long long change = percent > 0 ? -(gold * percent / 100) : amount;
    // No more can be taken than there is: with 40 gold and an amount of -100 the change becomes
    // -40.
    if (gold + change < 0) change = -gold;
    if (change == 0) return 0;
    // Adds to the column instead of writing a computed total, so gold that another connection
    // changed since the SELECT isn't overwritten. The last condition keeps the sum from falling
    // below 0.
    if (!impl_->Run("UPDATE character_character SET gold = gold + ? WHERE id = ? AND gold + ? >= 0",
                    {std::int64_t(change), std::int64_t(whom), std::int64_t(change)}))
        return std::nullopt;
    return static_cast<int>(change);
}

// Returns the stored array, or an empty one when there is no row or the text can't be used.
std::optional<Json> Store::PvEProgress(int characterId) {
    std::lock_guard lock(mutex_);
    Json locations = Json::array();
    if (!impl_->Run("SELECT locations FROM webapi_pveprogress WHERE character_id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row& row) {
                        // With false as the last argument a parse error gives a discarded value
                        // instead of an exception. That value is no array, so broken text falls
                        // back to the empty list.
                        auto stored = Json::parse(Text(row, "locations"), nullptr, false);
                        if (stored.is_array()) locations = std::move(stored);
                    }))
        return std::nullopt;
    return locations;
}

// Stores the text unchecked; PvEProgress reads anything that isn't a JSON array as an empty list.
bool Store::SetPvEProgress(int characterId, const std::string& locations) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_pveprogress (character_id, locations) VALUES (?, ?) "
                      "ON DUPLICATE KEY UPDATE locations = VALUES(locations)",
                      {std::int64_t(characterId), locations});
}

// Works like PvEProgress but expects a JSON object, so a missing or unusable row gives {}.
std::optional<Json> Store::FreeLots(int characterId) {
    std::lock_guard lock(mutex_);
    Json lots = Json::object();
    if (!impl_->Run("SELECT lots FROM webapi_freelots WHERE character_id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row& row) {
                        auto stored = Json::parse(Text(row, "lots"), nullptr, false);
                        if (stored.is_object()) lots = std::move(stored);
                    }))
        return std::nullopt;
    return lots;
}

bool Store::SetFreeLots(int characterId, const std::string& lots) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_freelots (character_id, lots) VALUES (?, ?) "
                      "ON DUPLICATE KEY UPDATE lots = VALUES(lots)",
                      {std::int64_t(characterId), lots});
}

// An empty set means that nothing was taken yet, an empty optional that the query failed.
std::optional<std::set<int>> Store::BattlepassTaken(int characterId) {
    std::lock_guard lock(mutex_);
    std::set<int> taken;
    if (!impl_->Run("SELECT level_id FROM webapi_battlepass WHERE character_id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row& row) { taken.insert(static_cast<int>(Int(row, "level_id"))); }))
        return std::nullopt;
    return taken;
}

// The pair of character and level is the primary key, so IGNORE makes a repeated call change
// nothing and still return true. The result therefore doesn't tell whether the level was taken
// before.
bool Store::SetBattlepassTaken(int characterId, int levelId) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT IGNORE INTO webapi_battlepass (character_id, level_id) VALUES (?, ?)",
                      {std::int64_t(characterId), std::int64_t(levelId)});
}

// Takes the mark back; true as well when there was none.
bool Store::UnsetBattlepassTaken(int characterId, int levelId) {
    std::lock_guard lock(mutex_);
    return impl_->Run("DELETE FROM webapi_battlepass WHERE character_id = ? AND level_id = ?",
                      {std::int64_t(characterId), std::int64_t(levelId)});
}

// A character without a row gets an empty mask, which is also its state after ResetRegionMask.
std::optional<std::string> Store::RegionMask(int characterId) {
    std::lock_guard lock(mutex_);
    std::string mask;
    if (!impl_->Run("SELECT mask FROM webapi_regionmask WHERE character_id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row& row) { mask = Text(row, "mask"); }))
        return std::nullopt;
    return mask;
}

bool Store::SetRegionMask(int characterId, const std::string& mask) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_regionmask (character_id, mask) VALUES (?, ?) "
                      "ON DUPLICATE KEY UPDATE mask = VALUES(mask)",
                      {std::int64_t(characterId), mask});
}

bool Store::ResetRegionMask(int characterId) {
    std::lock_guard lock(mutex_);
    // A new character has no row: every location closed.
    return impl_->Run("DELETE FROM webapi_regionmask WHERE character_id = ?", {std::int64_t(characterId)});
}

// Adds a row each time and overwrites none, so a level can appear several times for one character.
bool Store::AddLabProgress(int characterId, int level, int value) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_labprogress (character_id, level_id, value) VALUES (?, ?, ?)",
                      {std::int64_t(characterId), std::int64_t(level), std::int64_t(value)});
}

// Rows come in the order they were added. The values fill LabProgress by position: row ID,
// character, level, value.
std::optional<std::vector<Store::LabProgress>> Store::LabProgressOf(int characterId) {
    std::lock_guard lock(mutex_);
    std::vector<LabProgress> rows;
    if (!impl_->Run("SELECT id, character_id, level_id, value FROM webapi_labprogress WHERE character_id = ? ORDER BY id",
                    {std::int64_t(characterId)}, [&](const Db::Row& row) {
                        rows.push_back({static_cast<int>(Int(row, "id")), static_cast<int>(Int(row, "character_id")),
                                        static_cast<int>(Int(row, "level_id")), static_cast<int>(Int(row, "value"))});
                    }))
        return std::nullopt;
    return rows;
}

// The day is the database's UTC date, so the count starts over at midnight UTC without any
// cleanup: the new day simply has no row yet, which reads as 0.
std::optional<int> Store::AcceptedToday(int characterId) {
    std::lock_guard lock(mutex_);
    int amount = 0;
    if (!impl_->Run("SELECT amount FROM webapi_acceptday WHERE character_id = ? AND day = UTC_DATE()",
                    {std::int64_t(characterId)}, [&](const Db::Row& row) { amount = static_cast<int>(Int(row, "amount")); }))
        return std::nullopt;
    return amount;
}

// Counts one more acceptance for today. value isn't added up, only kept as the latest: calls with
// 5 and then 9 leave amount 2 and last_value 9. The sum is done in SQL, so no separate read can go
// stale.
bool Store::AddAcceptedToday(int characterId, int value) {
    std::lock_guard lock(mutex_);
    return impl_->Run("INSERT INTO webapi_acceptday (character_id, day, amount, last_value) VALUES (?, UTC_DATE(), 1, ?) "
                      "ON DUPLICATE KEY UPDATE amount = amount + 1, last_value = VALUES(last_value)",
                      {std::int64_t(characterId), std::int64_t(value)});
}

// Two layers of optional: the outer one is empty when the query failed, the inner one when no such
// character exists. A caller has to check both before using the number.
std::optional<std::optional<int>> Store::Gold(int characterId) {
    std::lock_guard lock(mutex_);
    std::optional<int> gold;
    if (!impl_->Run("SELECT gold FROM character_character WHERE id = ?", {std::int64_t(characterId)},
                    [&](const Db::Row& row) { gold = static_cast<int>(Int(row, "gold")); }))
        return std::nullopt;
    return gold;
}

// Runs from the full length down to 1 and never reaches 0: for "wins", 86399 seconds into the day
// leave 1, and the next second gives 86400 again. It touches neither the database nor a lock, so
// RatingSeconds can call it while holding its own mutex.
long long RatingSecondsLeft(const std::string& rating) {
    const long long length = RatingPeriodSeconds(rating);
    return length - Now() % length;
}

// Lists sold offers as well, marked by Sold, so the caller has to filter them if it wants only
// open ones.
std::optional<Json> Store::Promos(int characterId) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    if (!impl_->Run("SELECT id, promo, left_time, sold FROM webapi_promo WHERE character_id = ? ORDER BY id",
                    {std::int64_t(characterId)}, [&](const Db::Row& row) {
                        list.push_back({{"ID", Int(row, "id")},
                                        {"Promo", Int(row, "promo")},
                                        {"LeftTime", Int(row, "left_time")},
                                        {"Sold", Int(row, "sold") != 0}});
                    }))
        return std::nullopt;
    return list;
}

// Builds the answer from the arguments and the new row ID in the same shape as an entry of Promos,
// without reading the row back. Sold is false because the column defaults to 0.
std::optional<Json> Store::AddPromo(int characterId, int promo, long long leftTime) {
    std::lock_guard lock(mutex_);
    Db::Result result;
    if (!impl_->Run("INSERT INTO webapi_promo (character_id, promo, left_time) VALUES (?, ?, ?)",
                    {std::int64_t(characterId), std::int64_t(promo), std::int64_t(leftTime)}, {}, &result))
        return std::nullopt;
    return Json{{"ID", static_cast<long long>(result.LastInsertId)}, {"Promo", promo}, {"LeftTime", leftTime}, {"Sold", false}};
}

// The check and the change are one statement, so of two sales of the same offer only one gets
// true. False means that the offer was sold already or doesn't exist.
std::optional<bool> Store::SellPromo(int offerId) {
    std::lock_guard lock(mutex_);
    Db::Result result;
    if (!impl_->Run("UPDATE webapi_promo SET sold = 1 WHERE id = ? AND sold = 0", {std::int64_t(offerId)}, {}, &result))
        return std::nullopt;
    return result.AffectedRows == 1;
}

// Undoes SellPromo, so the offer can be sold again. It also returns true when the offer was open
// or is unknown.
bool Store::UnsellPromo(int offerId) {
    std::lock_guard lock(mutex_);
    return impl_->Run("UPDATE webapi_promo SET sold = 0 WHERE id = ?", {std::int64_t(offerId)});
}

// Rewards that are not yet recorded as paid in character_ratingrewardtaken. A paid one disappears
// from this list at once, even while its own row still exists. NOT IN is reliable here because
// reward_id can't be NULL; a single NULL in the subquery would empty the list.
std::optional<Json> Store::PendingRatingRewards(int characterId) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    if (!impl_->Run("SELECT id, amount, prototype, source FROM webapi_ratingreward WHERE character_id = ? AND id NOT IN "
                    "(SELECT reward_id FROM character_ratingrewardtaken) ORDER BY id",
                    {std::int64_t(characterId)}, [&](const Db::Row& row) {
                        list.push_back({{"id", Int(row, "id")},
                                        {"amount", Int(row, "amount")},
                                        {"prototype", Int(row, "prototype")},
                                        {"source", Text(row, "source")}});
                    }))
        return std::nullopt;
    return list;
}

// The second condition protects unpaid rewards: an ID that has no paid record deletes nothing. The
// call still returns true then, so the result only says that the statement ran.
bool Store::DeleteTakenRatingReward(int rewardId) {
    std::lock_guard lock(mutex_);
    return impl_->Run("DELETE FROM webapi_ratingreward WHERE id = ? AND id IN "
                      "(SELECT reward_id FROM character_ratingrewardtaken)",
                      {std::int64_t(rewardId)});
}

// Returns the new row's ID, the number that PendingRatingRewards lists and DeleteTakenRatingReward
// expects.
std::optional<int> Store::AddRatingReward(int characterId, int amount, int prototype, const std::string& source) {
    std::lock_guard lock(mutex_);
    Db::Result result;
    if (!impl_->Run("INSERT INTO webapi_ratingreward (character_id, amount, prototype, source) VALUES (?, ?, ?, ?)",
                    {std::int64_t(characterId), std::int64_t(amount), std::int64_t(prototype), source}, {}, &result))
        return std::nullopt;
    return static_cast<int>(result.LastInsertId);
}

// Reads KEY=value lines, where a repeated key takes the last value. Nothing is trimmed or
// unquoted, so spaces and quotes become part of the key or value. A file that can't be opened and
// one without any "=" both give an empty optional.
std::optional<Db::Settings> ReadDatabaseEnv(const std::string& path) {
    std::map<std::string, std::string> env;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first "=" only, so "KEY=a=b" gives the value "a=b". Lines without one are
        // skipped.
        auto eq = line.find('=');
        if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (env.empty()) return std::nullopt;
    Db::Settings settings;
    settings.Socket = env["GAME_DB_SOCKET"];
    // Asks count first, because operator[] would create an empty entry and hide that the key is
    // missing. A line with an empty host counts as present and is kept empty.
    settings.Host = env.count("GAME_DB_HOST") ? env["GAME_DB_HOST"] : "127.0.0.1";
    // A missing or non-numeric port becomes 0.
    settings.Port = static_cast<unsigned>(std::atoi(env["GAME_DB_PORT"].c_str()));
    settings.Database = env["GAME_DB_NAME"];
    settings.User = env["GAME_DB_USER"];
    settings.Password = env["GAME_DB_PASSWORD"];
    return settings;
}

}  // namespace WebApi

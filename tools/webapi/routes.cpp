// The web API paths the game calls and how the stand-in answers them.

#include "platform/log/log.h"
#include "tools/webapi/call_fields.h"
#include "tools/webapi/routes_economy.h"
#include "tools/webapi/routes_pve.h"
#include "tools/webapi/routes_help.h"
#include "tools/webapi/routes_sessions.h"
#include "tools/webapi/server.h"
#include "tools/webapi/store.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace WebApi {

namespace {

// Builds the class id to key table. Parsing is told not to throw, so broken text or a missing list
// gives an empty table, and an entry without a usable ID or Key is skipped. If an ID appears
// twice, the later entry wins.
std::map<int, std::string> ClassKeys(const std::string& definitionsText) {
    std::map<int, std::string> keys;
    auto doc = nlohmann::json::parse(definitionsText, nullptr, false);
    const auto* classes = doc.is_discarded() ? nullptr : Member(doc, "Classes");
    if (!classes || !classes->is_array()) return keys;
    for (const auto& c : *classes) {
        auto id = Int32(c, "ID");
        auto key = Text(c, "Key");
        if (id && key && !key->empty()) keys[*id] = *key;
    }
    return keys;
}

// Item type tiers and the compact set member of each equipment slot.
std::pair<std::map<int, int>, std::map<int, std::string>> ItemData(const std::string& text) {
    std::pair<std::map<int, int>, std::map<int, std::string>> data;
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return data;
    // The two lists are looked up by their exact names, unlike "Classes" above, while the members
    // inside each entry still match in any case.
    if (auto types = document.find("ItemTypes"); types != document.end() && types->is_array())
        for (const auto& t : *types) {
            auto id = Int32(t, "ID");
            auto tier = Int32(t, "Tier");
            // An item type needs both numbers to be listed; one with a missing or non-integer tier
            // is left out rather than given a default.
            if (id && tier) data.first[*id] = *tier;
        }
    // Capability names must match exactly. A slot with ID 4 and capability "Legs" is stored as 4
    // -> "pantsSet"; a slot whose capability is not listed here gets no entry.
    static const std::map<std::string, std::string> Sets = {{"Right_Hand", "rightSet"}, {"Left_Hand", "leftSet"},
                                                            {"Boots", "bootsSet"},      {"Legs", "pantsSet"},
                                                            {"Chest", "bodySet"},       {"Gloves", "handsSet"}};
    if (auto slots = document.find("Slots"); slots != document.end() && slots->is_array())
        for (const auto& slot : *slots) {
            auto id = Int32(slot, "ID");
            auto capability = Text(slot, "Capability");
            if (!id || !capability) continue;
            if (auto set = Sets.find(*capability); set != Sets.end()) data.second[*id] = set->second;
        }
    return data;
}

}  // namespace

// The game data and the paths that answer without the database.
void Server::AddDataRoutes() {
    const std::string definitionsPath = (std::filesystem::path(options_.dataFolder) / "definitions.json").string();
    // The store gets its tables once, when the routes are added, while the route below reads the
    // file on every call. A changed file therefore reaches callers at once, but the store only
    // after a restart. If the file cannot be read, the text is empty and so are the tables.
    if (store_) {
        std::ifstream in(definitionsPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        store_->SetClassKeys(ClassKeys(text.str()));
        auto [tiers, sets] = ItemData(text.str());
        store_->SetItemData(std::move(tiers), std::move(sets));
    }

    AddRoute("definitions/all/", [definitionsPath](const Call&) {
        std::ifstream in(definitionsPath, std::ios::binary);
        if (!in) return Answer::Error("definitions unavailable");
        std::stringstream text;
        text << in.rdbuf();
        Answer a;
        // The file's text goes out as it stands, without being parsed, so this route does not
        // notice broken JSON.
        a.raw = text.str();
        return a;
    });

    AddRoute("ratings/warm/", [](const Call&) { return Answer::Data(true); });

    AddRoute("info/battleend/", [](const Call& call) {
        // Only the presence of the record is checked; its contents are not read or stored.
        if (!call.data) return Missing("data");
        return Answer::Data("ok");
    });

    // A fixed answer in which only serverTime changes, taken from Now() as whole seconds. It needs
    // no store, so it also works without a database.
    AddRoute("characters/check/", [](const Call&) {
        Answer a;
        a.body = Json::object();
        a.body["error"] = "";
        a.body["serverTime"] = Now();
        a.body["items"] = Json::array();
        a.body["resetWins"] = 0;
        a.body["bonusGloryTimer"] = 0;
        a.body["minClientVersion"] = "";
        return a;
    });
}

// Accounts by nickname or by user name and password.
void Server::AddAccountRoutes() {
    AddDbRoute(*this, "character/login/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto nickname = Text(*call.data, "nickname");
        auto refer = Text(*call.data, "facebookRefer");
        // Text reads an absent member as empty text, so this refuses only members of the wrong
        // type. That is why the empty nickname has a check of its own.
        if (!nickname || !refer) return Missing("nickname");
        // An empty name would make every empty sign-in the same account.
        if (nickname->empty()) return Answer::Error("empty nickname");
        auto account = s.AccountByNickname(*nickname, *refer);
        return account ? Answer::Data(std::move(*account)) : Failed();
    });

    AddDbRoute(*this, "user/get/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto user = Text(*call.data, "username");
        auto password = Text(*call.data, "password");
        // An absent user name or password arrives here as empty text, so the empty checks are what
        // make both members required.
        if (!user || !password || user->empty() || password->empty()) return Missing("username");
        auto account = s.AccountByPassword(*user, *password);
        // An empty result gets the same answer whatever its cause, so the caller is not told
        // whether the name or the password was wrong.
        return account ? Answer::Data(std::move(*account)) : Answer::Error("wrong user name or password");
    });
}

// Character columns, sign-in times, tokens and removal.
void Server::AddCharacterRoutes() {
    for (auto [path, column] : {std::pair{"characters/get_last_login/", "lastlogin"},
                                std::pair{"characters/get_levels/", "level"},
                                std::pair{"characters/get_names/", "name"}}) {
        // Each handler keeps its own copy of the column name. The names come from this fixed list
        // and never from the call, so a caller cannot choose another column.
        std::string col = column;
        AddDbRoute(*this, path, [col](Store& s, const Call&) {
            auto map = s.CharacterColumnMap(col);
            return map ? Answer::Data(std::move(*map)) : Failed();
        });
    }

    AddDbRoute(*this, "characters/set_last_login/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "characterID");
        // Read as a 64-bit value, unlike the id, so times above 2147483647 are accepted.
        auto when = Integer(*call.data, "lastLogin");
        if (!id || !when) return Missing("characterID");
        return s.SetLastLogin(*id, *when) ? Answer::Data(true) : Failed();
    });

    AddDbRoute(*this, "characters/set_token/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "accountID");
        auto token = Text(*call.data, "token");
        if (!id || !token) return Missing("accountID");
        // An absent token reads as empty text and is passed on as such; only a token that is not
        // text is refused.
        return s.SetToken(*id, *token) ? Answer::Data(true) : Failed();
    });

    AddDbRoute(*this, "character/delete/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto deleted = s.DeleteCharacter(*id);
        // The stored result is sent back as the data, and only an empty optional counts as a
        // database error. The notify route below treats its lookup the same way.
        return deleted ? Answer::Data(*deleted) : Failed();
    });

    AddDbRoute(*this, "character/notify/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto exists = s.CharacterExists(*id);
        return exists ? Answer::Data(*exists) : Failed();
    });
}

// What characters wear and carry.
void Server::AddItemRoutes() {
    AddDbRoute(*this, "characters/get_compact_equip/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto text = Text(*call.data, "data");
        // The ids come as one text in a member "data" inside the call's own data record, such as
        // {"data": "4,7"}. Text of the wrong type and a list that IdList refuses both end in the
        // same "bad request" answer.
        auto ids = text ? IdList(*text) : std::nullopt;
        if (!ids) return Missing("data");
        auto map = s.CompactEquips(*ids);
        return map ? Answer::Data(std::move(*map)) : Failed();
    });

    AddDbRoute(*this, "characters/get_equip/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto items = s.Items(*id);
        return items ? Answer::Data(std::move(*items)) : Failed();
    });

    AddDbRoute(*this, "characters/get_equips/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto text = Text(*call.data, "data");
        // Same id text and same limit as the compact route above; the two differ only in the store
        // method they ask.
        auto ids = text ? IdList(*text) : std::nullopt;
        if (!ids) return Missing("data");
        auto map = s.ItemsOf(*ids);
        return map ? Answer::Data(std::move(*map)) : Failed();
    });

    AddDbRoute(*this, "item/update/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        const auto* item = Member(*call.data, "item");
        // Only the shape is checked here. The members of the item are left to UpsertItem, and an
        // empty result from it is answered as "item refused".
        if (!item || !item->is_object()) return Missing("item");
        auto stored = s.UpsertItem(*item);
        return stored ? Answer::Data(std::move(*stored)) : Answer::Error("item refused");
    });
}

// Bots, finished battles and the rating tables.
void Server::AddBattleRoutes() {
    AddDbRoute(*this, "battle/get_bots/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto amount = Int32(*call.data, "amount");
        if (!amount || *amount < 0) return Missing("amount");
        // Large requests are cut down, not refused: 20000 asks the store for 5000. Zero is allowed
        // and passed on, while a negative amount was refused above.
        auto bots = s.Bots(std::min(*amount, 5000));
        return bots ? Answer::Data(std::move(*bots)) : Failed();
    });

    AddDbRoute(*this, "battle/set/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        const auto* battle = Member(*call.data, "battle");
        // Member returns a pointer to whatever value is there, so a battle may be any JSON, even
        // null; only an absent one is refused.
        if (!id || !battle) return Missing("id");
        // The battle is turned back into JSON text for storing, and the caller gets its id back as
        // confirmation.
        return s.SaveBattle(*id, battle->dump()) ? Answer::Data(*id) : Failed();
    });

    AddDbRoute(*this, "ratings/set/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "characterId");
        auto rating = Text(*call.data, "rating");
        auto amount = Int32(*call.data, "amount");
        if (!id || !rating || !amount) return Missing("characterId");
        // Rating names are matched exactly, so "Wins" is refused. The names used by ratings/get
        // and the test route must stay in step with these three.
        if (*rating != "wins" && *rating != "strength" && *rating != "rank") return Answer::Error("unknown rating");
        return s.SetRating(*id, *rating, *amount) ? Answer::Data(true) : Failed();
    });

    AddDbRoute(*this, "ratings/get/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        const auto asker = Int32(*call.data, "id");
        if (!asker) return Missing("id");
        Answer a;
        a.body = Json::object();
        a.body["error"] = "";
        // Each pair gives the member name in the answer and the rating name in the store. One
        // table that cannot be read fails the whole call, so a caller never gets an answer with a
        // board missing.
        for (auto [member, rating] : {std::pair{"topWins", "wins"}, std::pair{"topStrength", "strength"},
                                      std::pair{"topRank", "rank"}}) {
            auto table = s.RatingTable(rating, 100, *asker);
            if (!table) return Failed();
            a.body[member] = std::move(*table);
        }
        // The seconds go beside the tables under their own names, so a new rating needs a line
        // here as well as a pair in the loop above.
        a.body["topWinsTime"] = s.RatingSeconds("wins");
        a.body["topRankTime"] = s.RatingSeconds("rank");
        a.body["topStrengthTime"] = s.RatingSeconds("strength");
        return a;
    });

    // Tests set board entries and the periods' seconds left:
    // {"characterId", "boards": {"wins": {"value", "delta"}, ...}, "seconds": {"wins": n, ...}}.
    if (options_.testSwitches)
        AddDbRoute(*this, "stand-in/rating/", [](Store& s, const Call& call) {
            if (!call.data) return Missing("data");
            static const char* const Boards[] = {"wins", "strength", "rank"};
            // Both members are optional: a call may set boards, seconds or both, and with neither
            // it succeeds without changing anything.
            const auto* boards = Member(*call.data, "boards");
            const auto* seconds = Member(*call.data, "seconds");
            if (boards && !boards->is_object()) return Missing("boards");
            if (seconds && !seconds->is_object()) return Missing("seconds");
            // Names in both tables are checked before the first write, so a call with an unknown
            // name changes nothing.
            for (const auto* table : {boards, seconds})
                if (table)
                    for (const auto& [name, entry] : table->items())
                        if (std::find(std::begin(Boards), std::end(Boards), name) == std::end(Boards))
                            return Answer::Error("unknown rating");
            // characterId is needed only when there are board entries to write; a call that sets
            // just the seconds can leave it out.
            if (boards && !boards->empty()) {
                auto id = Int32(*call.data, "characterId");
                if (!id) return Missing("characterId");
                for (const auto& [name, entry] : boards->items()) {
                    auto value = Int32(entry, "value");
                    auto delta = Int32(entry, "delta");
                    if (!value || !delta) return Missing("value");
                    if (!s.SetRatingWithDelta(*id, name, *value, *delta)) return Failed();
                }
            }
            if (seconds)
                for (const auto& [name, left] : seconds->items()) {
                    // Checked before get, since nlohmann's get throws when the value is not a
                    // number and would silently cut a fraction such as 1.5.
                    if (!left.is_number_integer()) return Missing("seconds");
                    s.SetRatingSeconds(name, left.get<long long>());
                }
            return Answer::Data(true);
        });
}

// Gold: robbing a character and reading what it has.
void Server::AddCurrencyRoutes() {
    AddDbRoute(*this, "character/rob/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto whom = Int32(*call.data, "whom");
        auto currency = Text(*call.data, "currency");
        auto amount = Int32(*call.data, "amount");
        auto percent = Int32(*call.data, "percentAmount");
        if (!whom || !currency || !amount || !percent) return Missing("whom");
        if (*currency != "gold") return Answer::Error("unknown currency");
        // The percentage must lie between 0 and 100, both included. The amount has no such check
        // here and goes to Rob as given.
        if (*percent < 0 || *percent > 100) return Answer::Error("bad percentAmount");
        auto moved = s.Rob(*whom, *amount, *percent);
        if (!moved) return Failed();
        Answer a;
        a.body = Json{{"data", *moved}, {"error", ""}};
        return a;
    });

    AddDbRoute(*this, "character/getcurrency/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        auto currency = Text(*call.data, "currency");
        if (!id || !currency) return Missing("id");
        // An empty or absent currency means gold. This is looser than character/rob/ above, where
        // the currency must be named.
        if (!currency->empty() && *currency != "gold") return Answer::Error("unknown currency");
        auto gold = s.Gold(*id);
        // Gold returns one optional inside another. An empty outer one means the query failed, an
        // empty inner one means there is no such character, and the amount itself needs both
        // unwrapped. A character with 0 gold thus still gets a normal answer.
        if (!gold) return Failed();
        if (!*gold) return Answer::Error("no such character");
        Answer a;
        a.body = Json{{"data", **gold}, {"error", ""}};
        return a;
    });
}

void Server::AddRoutes() {
    // Comes first because it also fills the store's class and item tables from the definitions
    // file, before the routes that use the store are added.
    AddDataRoutes();
    // Routes below need the database; each checks its body first.
    AddAccountRoutes();
    AddCharacterRoutes();
    AddItemRoutes();
    AddBattleRoutes();
    AddCurrencyRoutes();
    // These groups live in their own files and take only the options they need. testSwitches is
    // passed on so that this group can tell a test run from a normal one.
    AddEconomyRoutes(*this, options_.dataFolder, options_.testSwitches);
    AddPvERoutes(*this, options_.dataFolder);
    AddSessionRoutes(*this, options_.databaseEnv);
    AddHelpRoutes(*this, options_.databaseEnv, options_.helpCooldownSeconds);
}

}  // namespace WebApi

/*
 * Turns loosely typed JSON call records into checked values for the route handlers. The typed
 * readers go through Member, so they share one rule for matching names, and they report an
 * unusable value as an empty optional instead of throwing. AddDbRoute wraps a handler so that it
 * runs only with a connected store, and the small Answer helpers keep the error texts the same
 * across routes.
 */
#include "tools/webapi/call_fields.h"

#include "tools/webapi/store.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <sstream>

namespace WebApi {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char can hold
        // for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A member by its exact name, else by name ignoring case (as the game binds).
const nlohmann::json* Member(const nlohmann::json& object, const std::string& name) {
    // A value that is no object has no members, so list entries of the wrong kind can be passed in
    // without a check first.
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    if (it != object.end()) return &*it;
    // Keys are walked in sorted order, so if a record holds both "ID" and "Id", asking for "id"
    // gives "ID".
    for (auto m = object.begin(); m != object.end(); ++m) {
        if (SameName(m.key(), name)) return &*m;
    }
    return nullptr;
}

std::optional<long long> Integer(const nlohmann::json& object, const std::string& name) {
    const auto* v = Member(object, name);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<long long>();
}

std::optional<int> Int32(const nlohmann::json& object, const std::string& name) {
    auto v = Integer(object, name);
    // The range is checked before narrowing: 2147483648 is a valid Integer but is refused here
    // rather than wrapped to a negative id.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<std::string> Text(const nlohmann::json& object, const std::string& name) {
    const auto* v = Member(object, name);
    if (!v || v->is_null()) return std::string();
    if (!v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<std::vector<int>> IdList(const std::string& text) {
    std::vector<int> ids;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        int id = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        // The whole part must be used up: "12x" stops at the x and is refused, and so is the empty
        // part in "1,,2".
        if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
        ids.push_back(id);
        if (ids.size() > MaxIdsPerCall) return std::nullopt;
    }
    // Empty text never enters the loop and gives an empty list, not a refusal.
    return ids;
}

long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Answer NoDatabase() { return Answer::Error("database unavailable"); }
Answer Failed() { return Answer::Error("database error"); }
Answer Missing(const std::string& what) { return Answer::Error("bad request: " + what); }

void AddDbRoute(Server& server, const std::string& path, std::function<Answer(Store&, const Call&)> body) {
    Store* store = server.GetStore();
    server.AddRoute(path, [store, body = std::move(body)](const Call& call) {
        // The connection is checked on each call, not at registration, so routes can be added
        // while the database is away.
        if (!store || !store->Connected()) return NoDatabase();
        return body(*store, call);
    });
}

}  // namespace WebApi

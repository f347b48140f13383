#pragma once
// Readers of the members of a call's "data" record, shared by every route
// file: names match exactly first, then ignoring case, as the game binds.

#include "tools/webapi/server.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace WebApi {

class Store;

constexpr std::size_t MaxIdsPerCall = 1000;

bool SameName(const std::string& a, const std::string& b);
const nlohmann::json* Member(const nlohmann::json& object, const std::string& name);
std::optional<long long> Integer(const nlohmann::json& object, const std::string& name);
std::optional<int> Int32(const nlohmann::json& object, const std::string& name);
// Absent or null reads as empty text; any other non-text is refused.
std::optional<std::string> Text(const nlohmann::json& object, const std::string& name);
// "1,2, 3" -> {1, 2, 3}; anything else, or more than MaxIdsPerCall, refused.
std::optional<std::vector<int>> IdList(const std::string& text);
long long Now();

Answer NoDatabase();
Answer Failed();
Answer Missing(const std::string& what);

// A route that needs the database: answers "database unavailable" without it.
void AddDbRoute(Server& server, const std::string& path, std::function<Answer(Store&, const Call&)> body);

}  // namespace WebApi

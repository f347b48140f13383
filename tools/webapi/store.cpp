#include "tools/webapi/store.h"

#include "platform/log/log.h"

namespace WebApi {

struct Store::Impl {};

Store::Store(const std::string&) : impl_(std::make_unique<Impl>()) { Log::Error("webapi: no database layer"); }
Store::~Store() = default;
bool Store::Connected() const { return false; }
void Store::SetClassKeys(std::map<int, std::string>) {}
std::optional<Json> Store::AccountByNickname(const std::string&, const std::string&) { return std::nullopt; }
std::optional<Json> Store::AccountByPassword(const std::string&, const std::string&) { return std::nullopt; }
bool Store::SetPassword(const std::string&, const std::string&) { return false; }
std::optional<Json> Store::CharacterColumnMap(const std::string&) { return std::nullopt; }
bool Store::SetLastLogin(int, long long) { return false; }
bool Store::SetToken(int, const std::string&) { return false; }
std::optional<bool> Store::CharacterExists(int) { return std::nullopt; }
std::optional<bool> Store::DeleteCharacter(int) { return std::nullopt; }
std::optional<Json> Store::CompactEquips(const std::vector<int>&) { return std::nullopt; }
std::optional<Json> Store::Items(int) { return std::nullopt; }
std::optional<Json> Store::ItemsOf(const std::vector<int>&) { return std::nullopt; }
std::optional<Json> Store::UpsertItem(const nlohmann::json&) { return std::nullopt; }
std::optional<Json> Store::Bots(int) { return std::nullopt; }
bool Store::SaveBattle(int, const std::string&) { return false; }
bool Store::SetRating(int, const std::string&, int) { return false; }
std::optional<Json> Store::RatingTable(const std::string&, int) { return std::nullopt; }
std::optional<int> Store::Rob(int, int, int) { return std::nullopt; }
std::optional<std::optional<int>> Store::Gold(int) { return std::nullopt; }

}  // namespace WebApi

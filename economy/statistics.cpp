#include "economy/statistics.h"

#include "core/app.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

namespace Managers {

namespace {
Database* Db() { return App::Manager<Database>(); }
}  // namespace

std::shared_ptr<Models::CharacterStatistic> Statistics::Find(List& list, const std::string& key) {
    for (auto& s : list)
        if (s && s->Statitic && s->Statitic->Key == key) return s;
    return nullptr;
}

void Statistics::RequestStatistics(int accountId, int characterId) {
    auto key = std::make_pair(accountId, characterId);
    if (holders.count(key)) {
        Log::Info("statistics holder with same owner already exists!");
        return;
    }
    auto* db = Db();
    holders[key] = db ? db->GetCharacterStatistics(characterId) : List{};
}

int Statistics::GetStatitic(int accountId, int characterId, const std::string& key) {
    auto it = holders.find({accountId, characterId});
    if (it == holders.end()) return 0;
    auto s = Find(it->second, key);
    return s ? s->Value : 0;
}

void Statistics::SetStatistic(int accountId, int characterId, const std::string& key, int value) {
    auto it = holders.find({accountId, characterId});
    if (it == holders.end()) return;
    auto s = Find(it->second, key);
    if (!s) return;
    s->Value = value;
    if (auto* db = Db()) db->SetCharacterStatictic(s, characterId);
}

bool Statistics::IncrementStatistic(int accountId, int characterId, const std::string& key, int amount) {
    auto it = holders.find({accountId, characterId});
    if (it == holders.end()) return false;
    auto s = Find(it->second, key);
    if (!s) return false;
    s->Value += amount;
    if (auto* db = Db()) db->SetCharacterStatictic(s, characterId);
    return true;
}

void Statistics::CreateStatistic(int accountId, int characterId, const std::string& key, int value) {
    auto& list = holders[{accountId, characterId}];
    auto s = std::make_shared<Models::CharacterStatistic>();
    if (const auto* document = App::Definitions())
        if (const auto* definition = document->Statistics.Find([&](const auto& d) { return d.Key == key; }))
            s->Statitic = std::make_shared<::Definitions::Statistic>(*definition);
    if (!s->Statitic) return;
    s->Value = value;
    list.push_back(s);
    if (auto* db = Db()) db->CreateCharacterStatictic(*s, characterId);
}

Statistics::List Statistics::GetAllStatistics(int accountId, int characterId) { return holders[{accountId, characterId}]; }

void Statistics::BestStatictic(int accountId, int characterId, const std::string& key, int value) {
    auto it = holders.find({accountId, characterId});
    if (it == holders.end()) return;
    auto s = Find(it->second, key);
    if (!s || s->Value >= value) return;
    s->Value = value;
    if (auto* db = Db()) db->SetCharacterStatictic(s, characterId);
}

void Statistics::SaveToDB(int accountId, int characterId) {
    auto it = holders.find({accountId, characterId});
    if (it == holders.end()) return;
    if (auto* db = Db()) db->SetCharacterStatictics(it->second, characterId);
}

namespace {

void MoveHolder(std::map<std::pair<int, int>, Statistics::List>& from,
                std::map<std::pair<int, int>, Statistics::List>& to, std::pair<int, int> key) {
    auto it = from.find(key);
    if (it == from.end()) return;
    to[key] = std::move(it->second);
    from.erase(it);
}

}  // namespace

void Statistics::StoreHolder(int accId, int chID) { MoveHolder(holders, awaitingHolders, {accId, chID}); }

void Statistics::RestoreHolder(int acc, int ch, const Net::ConnectionPtr&) { MoveHolder(awaitingHolders, holders, {acc, ch}); }

void Statistics::RemoveHolder(int accountId, int characterId) { holders.erase({accountId, characterId}); }

void Statistics::RemoveAccountHolders(int accountId) {
    for (auto* list : {&holders, &awaitingHolders})
        for (auto it = list->begin(); it != list->end();)
            it = it->first.first == accountId ? list->erase(it) : std::next(it);
}

}  // namespace Managers

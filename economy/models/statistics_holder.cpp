/*
 * Keeps one character's counters as a list of shared entries and finds them by key through an
 * index built on the first lookup. A set changes the shared entry in memory, so whoever holds the
 * same entry sees the new value at once; nothing here stores it. While an inventory is watched, an
 * item change or removal makes the statistics manager check its enchant levels again.
 */
#include "economy/models/statistics_holder.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/players.h"
#include "core/server.h"
#include "diagnostics/messages/firebase_event.h"
#include "economy/models/properties_holder.h"
#include "economy/statistics.h"
#include "persistence/definitions/characters.h"
#include "platform/log/log.h"

#include <string>

namespace Models {

void StatisticsHolder::AddStatistic(Entry entry, bool) {
    if (entry) Statistics.push_back(std::move(entry));
}

StatisticsHolder::Entry StatisticsHolder::GetStatistic(const std::string& key) const {
    // Only the length is compared. A new value needs no rebuild, since the index shares the
    // entries, but an entry swapped for another in place would go unnoticed.
    if (indexed != Statistics.size()) {
        index.clear();
        for (const auto& s : Statistics)
            if (s && s->Statitic) index.emplace(s->Statitic->Key, s);
        indexed = Statistics.size();
    }
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

StatisticsHolder::Entry StatisticsHolder::SetStatictic(const std::string& key, int value) {
    auto entry = GetStatistic(key);
    if (!entry) {
        Log::Error("NOT EXIST :  {}", key);
        return nullptr;
    }
    const auto* app = AppController::Instance;
    if (app && app->IsProduction() && key == "totalQuestsComplete" && (value == 1 || value == 5)) {
        FirebaseEvent event;
        event.Name = value == 1 ? "total_quests_1" : "total_quests_5";
        event.Param = "character";
        event.Value = std::to_string(OwnerCharacter);
        auto* players = App::Manager<Managers::Players>();
        auto* server = App::Server();
        if (players && server) server->Send(players->GetConnectionByAccID(OwnerAccount), event);
    }
    entry->Value = value;
    return entry;
}

void StatisticsHolder::Watch(const std::shared_ptr<PropertiesHolder>& inventory) {
    Unwatch();
    if (!inventory) return;
    watched = inventory;
    const int account = OwnerAccount, character = OwnerCharacter;
    std::weak_ptr<PropertiesHolder> weak = inventory;
    // The inventory is held weakly: a strong pointer inside its own event list would keep it alive
    // for good.
    auto check = [weak, account, character](const PropertiesHolder::Item&) {
        auto holder = weak.lock();
        auto* statistics = App::Manager<Managers::Statistics>();
        if (holder && statistics) statistics->CheckMaximumShankLevel(*holder, account, character);
    };
    changeId = inventory->OnChangeItem.Add(check);
    removeId = inventory->OnRemoveItem.Add(check);
}

void StatisticsHolder::Unwatch() {
    // An inventory that is already gone took its subscriptions with it.
    if (auto inventory = watched.lock()) {
        inventory->OnChangeItem.Remove(changeId);
        inventory->OnRemoveItem.Remove(removeId);
    }
    watched.reset();
}

StatisticsHolder::~StatisticsHolder() { Unwatch(); }

}  // namespace Models

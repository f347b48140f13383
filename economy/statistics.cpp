/*
 * Keeps each signed-in character's counters in memory and passes changes on to the database, the
 * holder's subscribers and the achievement code. Reads and writes find the holder through a
 * position index kept per manager; a write changes the holder's entry first, stores it second and
 * notifies last. StoreHolder and RestoreHolder move a holder between the active and the waiting
 * list, and lookups see only the active one. Methods here that add to or take from the active list
 * mark the index as changed afterwards.
 */
#include "economy/statistics.h"

#include "core/app.h"
#include "core/numeric.h"
#include "core/players.h"
#include "core/position_index.h"
#include "core/server.h"
#include "economy/achievements_manager.h"
#include "economy/holder_lists.h"
#include "economy/messages/achievements.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace Managers {

namespace {

Database* Db() { return App::Manager<Database>(); }

// The highest level of the rows whose amount the value reaches; 0 for none.
int Reached(const std::vector<const ::Definitions::AchievementLevel*>& rows, int value) {
    int level = 0;
    // The rows may come in any order, since the whole list is scanned for the highest level.
    for (const auto* row : rows)
        if (row->StatAmount <= value && row->Level > level) level = row->Level;
    return level;
}

// Compares the level reached before and after, so a jump over several levels sends one event with
// the final one. With levels 1, 2 and 3 at 10, 20 and 50, a change from 8 to 25 goes from level 0
// to 2 and sends lvl 2. A falling value is announced too.
void AnnounceLevels(int accountId, int characterId, const std::string& key, int before, int after) {
    auto* achievements = App::Manager<AchievementsManager>();
    auto holder = achievements ? achievements->GetHolder(accountId, characterId) : nullptr;
    const auto* document = App::Definitions();
    if (!holder || !document) return;
    auto* players = App::Manager<Players>();
    auto* server = App::Server();
    for (const auto& row : holder->achievementsList) {
        if (!row || !row->achievement || row->achievement->Parameter != key) continue;
        const auto& levels = achievements->LevelsOf(row->achievement->ID);
        if (levels.empty()) continue;
        const int now = Reached(levels, after);
        if (Reached(levels, before) == now) continue;
        AchieveLevelEvent event;
        event.nm = row->achievement->Name();
        event.lvl = now;
        event.epic = row->achievement->Type == ::AchievementType::epic;
        event.icon = row->achievement->Icon;
        if (players && server) server->Send(players->GetConnectionByAccID(accountId), event);
    }
}

void CheckAchievements(int accountId, int characterId) {
    if (auto* achievements = App::Manager<AchievementsManager>()) achievements->CheckNew(accountId, characterId);
}

}  // namespace

namespace {

// Positions in a manager's public holder list by owner, the first match
// kept: the opponent search and the award steps read it for many
// characters at once. The list can change without the manager knowing, so
// the index notes the list's shape (storage, size, first and last entry)
// and is rebuilt when that changed or the manager changed the list; a
// position is checked against its holder before it is used, and an owner
// the index does not know is searched in the list.
class HolderIndex {
public:
    using List = std::vector<Statistics::Holder>;

    // The returned pointer points into the list itself, so it holds only until the list is next
    // changed; GetHolder copies the shared pointer out at once.
    const Statistics::Holder* Find(const List& list, int accountId, int characterId) {
        if (!Current(list)) Rebuild(list);
        auto owns = [&](const Statistics::Holder& h) {
            return h && h->OwnerAccount == accountId && h->OwnerCharacter == characterId;
        };
        // An entry in the middle can be replaced while storage, size and both ends stay the same,
        // so the owner is compared again before the position is trusted.
        if (const auto* position = positions_.Find(Key(accountId, characterId));
            position && *position < list.size() && owns(list[*position]))
            return &list[*position];
        auto it = std::find_if(list.begin(), list.end(), owns);
        if (it == list.end()) return nullptr;
        // The scan found an owner the index missed, so the index is out of date and the next
        // lookup rebuilds it. An owner who is in neither costs a full scan each time.
        stale_ = true;
        return &*it;
    }
    void Changed() { stale_ = true; }

private:
    // Account in the upper 32 bits, character in the lower: account 2 and character 5 give 2 *
    // 2^32 + 5 = 8589934597. The casts through 32 unsigned bits keep a negative character id from
    // spilling into the account half.
    static std::uint64_t Key(int accountId, int characterId) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(accountId)) << 32 |
               static_cast<std::uint32_t>(characterId);
    }
    bool Current(const List& list) const {
        if (stale_ || size_ != list.size() || data_ != list.data()) return false;
        // The empty case comes first because front() and back() are undefined on an empty vector.
        return list.empty() || (front_ == list.front().get() && back_ == list.back().get());
    }
    void Rebuild(const List& list) {
        positions_.Clear(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]) positions_.Emplace(Key(list[i]->OwnerAccount, list[i]->OwnerCharacter), i);
        data_ = list.data();
        size_ = list.size();
        front_ = list.empty() ? nullptr : list.front().get();
        back_ = list.empty() ? nullptr : list.back().get();
        stale_ = false;
    }

    PositionIndex<std::uint64_t> positions_;
    // Kept only to be compared with the list's current addresses, never dereferenced.
    const void* data_ = nullptr;
    const void* front_ = nullptr;
    const void* back_ = nullptr;
    std::size_t size_ = 0;
    bool stale_ = true;
};

// One index per manager (a host runs one per role).
HolderIndex& IndexOf(const Statistics* manager) {
    static std::unordered_map<const Statistics*, HolderIndex> indexes;
    return indexes[manager];
}

}  // namespace

Statistics::Holder Statistics::GetHolder(int accountId, int characterId) const {
    const auto* found = IndexOf(this).Find(holders, accountId, characterId);
    return found ? *found : nullptr;
}

int Statistics::GetStatitic(int accountId, int characterId, const std::string& key) {
    auto holder = GetHolder(accountId, characterId);
    if (!holder) return 0;
    auto entry = holder->GetStatistic(key);
    if (!entry) {
        Log::Info("статистика {} не найдена", key);
        Log::Error("statistic {} of character {} missing", key, characterId);
        return 0;
    }
    return entry->Value;
}

// Without an active holder nothing is changed, stored or sent to the ratings. A null entry from
// the holder ends the call before the database write and the notification.
void Statistics::SetStatistic(int accountId, int characterId, const std::string& key, int value) {
    auto holder = GetHolder(accountId, characterId);
    if (!holder) return;
    if (key == "winsToday")
        if (auto* ratings = App::Manager<Ratings>()) ratings->Set(characterId, RatingType::Wins, value);
    auto entry = holder->SetStatictic(key, value);
    if (!entry) return;
    if (auto* db = Db()) db->SetCharacterStatictic(entry, characterId);
    if (holder->OnChangeStatisctic.HasSubscribers()) holder->OnChangeStatisctic.Invoke(entry);
}

int Statistics::IncrementStatistic(int accountId, int characterId, const std::string& key, int amount) {
    // Without this check a missing holder would read as 0, and the amount would be announced and
    // returned as if it had been counted.
    if (!GetHolder(accountId, characterId)) return 0;
    const int before = GetStatitic(accountId, characterId, key);
    // Counts saturate: a count past the 32-bit range stays at its end.
    const int after = Numeric::Clamp32(std::int64_t{before} + amount);
    // Uses the value read before the store, as the old count is gone from the holder afterwards.
    // The sum is formed in 64 bits, so 2147483600 plus 100 ends at 2147483647 instead of
    // overflowing.
    AnnounceLevels(accountId, characterId, key, before, after);
    SetStatistic(accountId, characterId, key, after);
    CheckAchievements(accountId, characterId);
    return after;
}

// A missing holder or entry reads as 0, so a first value must be above 0 to be stored.
void Statistics::BestStatictic(int accountId, int characterId, const std::string& key, int value) {
    if (GetStatitic(accountId, characterId, key) >= value) return;
    SetStatistic(accountId, characterId, key, value);
    CheckAchievements(accountId, characterId);
}

void Statistics::CreateStatistic(int accountId, int characterId, const std::string& key, int value) {
    auto holder = GetHolder(accountId, characterId);
    if (!holder) holder = CreateHolder(accountId, characterId);
    if (!holder) return;
    auto entry = std::make_shared<Models::CharacterStatistic>();
    // The entry gets its own copy of the definition. A key without one is logged and not added,
    // though a holder created above stays in the list.
    if (const auto* document = App::Definitions())
        if (const auto* definition = document->Statistics.Find([&](const auto& d) { return d.Key == key; }))
            entry->Statitic = std::make_shared<::Definitions::Statistic>(*definition);
    if (!entry->Statitic) {
        Log::Error("NOT EXIST :  {}", key);
        return;
    }
    entry->Value = value;
    holder->AddStatistic(entry);
    if (auto* db = Db()) db->CreateCharacterStatictic(*entry, characterId);
    if (holder->OnChangeStatisctic.HasSubscribers()) holder->OnChangeStatisctic.Invoke(entry);
}

// Run whenever a holder enters the active list, new or restored, so the inventory is looked up
// afresh each time.
void Statistics::WatchInventory(const Holder& holder) {
    auto* inventories = App::Manager<Properties>();
    if (inventories) holder->Watch(inventories->GetHolder(holder->OwnerAccount, holder->OwnerCharacter));
}

Statistics::Holder Statistics::CreateHolder(int accountId, int characterId) {
    // A duplicate yields null, not the existing holder, so callers look for one first.
    if (GetHolder(accountId, characterId)) {
        Log::Error("Statistics holder with same owner already exists!");
        return nullptr;
    }
    auto holder = std::make_shared<Models::StatisticsHolder>(accountId, characterId);
    holders.push_back(holder);
    IndexOf(this).Changed();
    WatchInventory(holder);
    return holder;
}

void Statistics::RequestStatistics(int accountId, int characterId) {
    if (GetHolder(accountId, characterId)) {
        Log::Error("statistics holder with same owner already exists!");
        return;
    }
    // Not null here, as the duplicate was ruled out just above. The loaded rows go straight into
    // the holder, without being written back or announced.
    auto holder = CreateHolder(accountId, characterId);
    if (auto* db = Db())
        for (auto& entry : db->GetCharacterStatistics(characterId)) holder->AddStatistic(entry);
}

Statistics::List Statistics::GetAllStatistics(int accountId, int characterId) {
    auto holder = GetHolder(accountId, characterId);
    if (!holder) holder = CreateHolder(accountId, characterId);
    return holder ? holder->GetAllStatictics() : List{};
}

void Statistics::StoreHolder(int accId, int chID) {
    if (auto holder = EconomyHolders::TakeHolder(holders, accId, chID)) awaitingHolders.push_back(holder);
    IndexOf(this).Changed();
}

void Statistics::RestoreHolder(int acc, int ch, const Net::ConnectionPtr&) {
    auto holder = EconomyHolders::TakeHolder(awaitingHolders, acc, ch);
    if (!holder) return;
    // Watching is set up before the holder becomes visible to lookups.
    WatchInventory(holder);
    holders.push_back(holder);
    IndexOf(this).Changed();
    // Points the achievement progress at this restored holder, so both work on the same counters.
    if (auto* achievements = App::Manager<AchievementsManager>())
        if (auto progress = achievements->GetHolder(acc, ch)) progress->statHolder = holder;
}

// Touches the active list only; a waiting holder stays where it is.
void Statistics::RemoveHolder(int accountId, int characterId) {
    EconomyHolders::TakeHolder(holders, accountId, characterId);
    IndexOf(this).Changed();
}

void Statistics::RemoveAccountHolders(int accountId) {
    EconomyHolders::RemoveAccountHolders(holders, awaitingHolders, accountId);
    IndexOf(this).Changed();
}

// Keeps a record, not the current level: with 40 stored, 35 changes nothing and 42 replaces it.
void Statistics::CheckMaximumShankLevel(const Models::PropertiesHolder& inventory, int accountId, int characterId) {
    BestStatictic(accountId, characterId, "maxTotalCharacterShankLevelEquiped", inventory.CalculateMaxShankLevel());
}

}  // namespace Managers

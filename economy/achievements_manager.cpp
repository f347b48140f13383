/*
 * Keeps one holder of achievement rows per character in memory and tells the client which
 * achievement categories have an unclaimed level. A holder is filled from the database on request,
 * and a listener on the character's statistics then reruns the check at each change. The check
 * compares statistic values with level thresholds from the game data, read through an index by
 * achievement. Lookups go to the active list; a second list parks holders until they are restored.
 * The statistics holder has to exist before achievements are requested, or no listener is
 * attached.
 */
#include "economy/achievements_manager.h"

#include "core/app.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/holder_lists.h"
#include "economy/messages/achievements.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/definitions_holder.h"

#include <algorithm>

namespace Managers {

using Holder = AchievementsManager::Holder;
using Progress = AchievementsManager::Progress;

// Writes to the database only: a holder already in memory does not gain the row.
void AchievementsManager::AddAchievement(const Models::Character& record, const ::Definitions::Achievement& achievement) {
    if (auto* db = App::Manager<Database>()) db->AddCharacterAchievemnt(record.ID, achievement.ID);
}

const AchievementsManager::Levels& AchievementsManager::LevelsOf(int achievementId) {
    static const Levels None;
    const auto* document = App::Definitions();
    if (!document) return None;
    // The index holds pointers into the game data's level rows, so it is rebuilt when the document
    // is another object or its row count differs. An edit in place that keeps the count is not
    // noticed.
    if (document != indexed || document->AchievementLevels.size() != indexedRows) {
        levels.clear();
        for (const auto& row : document->AchievementLevels) levels[row.Achievement].push_back(&row);
        indexed = document;
        indexedRows = document->AchievementLevels.size();
    }
    auto it = levels.find(achievementId);
    return it == levels.end() ? None : it->second;
}

void AchievementsManager::RequestAchievements(int accountId, int characterId) {
    // This early return also keeps a repeated request from attaching a second listener while the
    // holder is active.
    if (GetHolder(accountId, characterId)) return;
    auto holder = CreateHolder(accountId, characterId);
    if (!holder) return;
    auto* statistics = App::Manager<Statistics>();
    // The listener captures only the two ids and finds the manager and holder again when it fires,
    // so it stays valid after the holder is removed; CheckNew then returns without sending.
    if (auto stats = statistics ? statistics->GetHolder(accountId, characterId) : nullptr)
        stats->OnChangeStatisctic.Add([accountId, characterId](const Models::StatisticsHolder::Entry&) {
            if (auto* self = App::Manager<AchievementsManager>()) self->CheckNew(accountId, characterId);
        });
    auto* db = App::Manager<Database>();
    auto stored = db ? db->GetAchievements(characterId) : nullptr;
    if (stored) holder->achievementsList = stored->achievementsProgress;
    CheckNew(accountId, characterId);
}

// Both the achievement holder and the statistics holder are needed; without either, nothing is
// sent.
void AchievementsManager::CheckNew(int accountId, int characterId) {
    auto holder = GetHolder(accountId, characterId);
    auto* statistics = App::Manager<Statistics>();
    auto stats = statistics ? statistics->GetHolder(accountId, characterId) : nullptr;
    if (!holder || !stats) return;
    bool epic = false, peaceful = false, battle = false;
    int total = 0;
    // Runs parallel to achievementsList: entry i is the statistic that row i follows, and a null
    // entry counts as value 0.
    const auto& followed = holder->RowStatistics(*stats);
    for (std::size_t i = 0; i < holder->achievementsList.size(); ++i) {
        const auto& row = holder->achievementsList[i];
        if (!row || !row->achievement) continue;
        const int value = followed[i] ? followed[i]->Value : 0;
        // With thresholds 10, 50 and 100 for levels 1 to 3 and a value of 60, reached and top both
        // become 2. They are kept apart because one counts rows and the other holds the highest
        // level number.
        int top = 0, reached = 0;
        for (const auto* level : LevelsOf(row->achievement->ID))
            if (level->StatAmount <= value) {
                ++reached;
                top = std::max(top, level->Level);
            }
        if (reached == 0) continue;
        // An unclaimed level lights its category's marker, and the row adds only the levels
        // already claimed. In the example above, a last claimed level of 1 sets the marker and
        // adds 1; a last claimed level of 2 sets none and adds 2.
        if (row->LastLevelRewardTaken < top) {
            switch (row->achievement->Type) {
                case ::AchievementType::epic: epic = true; break;
                case ::AchievementType::peaceful: peaceful = true; break;
                case ::AchievementType::battle: battle = true; break;
            }
            total += row->LastLevelRewardTaken;
        } else {
            total += reached;
        }
    }
    auto* players = App::Manager<Players>();
    auto* server = App::Server();
    if (!players || !server) return;
    auto connection = players->GetConnectionByAccID(accountId);
    ToggleNewAchievementsIndicator markers;
    markers.IsNewOne = epic;
    markers.IsNewTwo = peaceful;
    markers.IsNewThird = battle;
    server->Send(connection, markers);
    SetTotalAchievementsEvent sum;
    sum.Total = total;
    server->Send(connection, sum);
}

Holder AchievementsManager::GetHolder(int accountId, int characterId) const {
    return EconomyHolders::FindHolder(holders, accountId, characterId);
}

Holder AchievementsManager::GetOrCreateHolder(int accountId, int characterId) {
    auto holder = GetHolder(accountId, characterId);
    return holder ? holder : CreateHolder(accountId, characterId);
}

// Null means that an active holder already exists, not that creation failed; callers who want the
// existing one use GetOrCreateHolder.
Holder AchievementsManager::CreateHolder(int accountId, int characterId) {
    if (GetHolder(accountId, characterId)) return nullptr;
    auto holder = std::make_shared<Models::AchievementsHolder>(accountId, characterId);
    holders.push_back(holder);
    return holder;
}

// The rows are shared with the holder, so a change made through the result is seen there too. Rows
// without a definition are left out, which lets GetAchievementsProgressPoint read the achievement
// unchecked.
Progress AchievementsManager::GetAchievementsProgress(int accountId, int characterId, ::AchievementType type) const {
    Progress out;
    if (auto holder = GetHolder(accountId, characterId))
        for (const auto& row : holder->achievementsList)
            if (row && row->achievement && row->achievement->Type == type) out.push_back(row);
    return out;
}

Progress AchievementsManager::GetAchievementsProgressPoint(int accountId, int characterId, ::AchievementType type,
                                                           int achievementId) const {
    Progress out;
    for (auto& row : GetAchievementsProgress(accountId, characterId, type))
        if (row->achievement->ID == achievementId) out.push_back(row);
    return out;
}

std::vector<std::shared_ptr<Models::CharacterStatistic>> AchievementsManager::GetStatisticsPoint(
    int accountId, int characterId, int achievementId) const {
    std::vector<std::shared_ptr<Models::CharacterStatistic>> out;
    auto holder = GetHolder(accountId, characterId);
    auto row = holder ? holder->Row(achievementId) : nullptr;
    if (!row || !row->achievement || !holder->statHolder) return out;
    // An achievement names its statistic by key: the entries returned are those whose key equals
    // the achievement's Parameter.
    for (const auto& entry : holder->statHolder->Statistics)
        if (entry && entry->Statitic && entry->Statitic->Key == row->achievement->Parameter) out.push_back(entry);
    return out;
}

void AchievementsManager::AchievementsReset(int accountId, int characterId) {
    if (auto holder = GetHolder(accountId, characterId))
        for (auto& row : holder->achievementsList)
            if (row) row->LastLevelRewardTaken = 0;
}

// Moves the holder out of the active list, so GetHolder no longer finds it and CheckNew does
// nothing for it until RestoreHolder moves it back.
void AchievementsManager::StoreHolder(int accountId, int characterId) {
    if (auto holder = EconomyHolders::TakeHolder(holders, accountId, characterId)) awaitingHolders.push_back(holder);
}

void AchievementsManager::RestoreHolder(int accountId, int characterId) {
    if (auto holder = EconomyHolders::TakeHolder(awaitingHolders, accountId, characterId)) holders.push_back(holder);
}

// Drops the active entry only; a parked holder stays in the waiting list.
void AchievementsManager::RemoveHolder(int accountId, int characterId) { EconomyHolders::TakeHolder(holders, accountId, characterId); }

void AchievementsManager::RemoveAccountHolders(int accountId) {
    EconomyHolders::RemoveAccountHolders(holders, awaitingHolders, accountId);
}

}  // namespace Managers

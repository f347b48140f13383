/*
 * Keeps one character's achievement rows and pays their rewards one level per claim. A claim
 * raises the row's LastLevelRewardTaken in memory, reserves the reward, and lets a settlement
 * store the row along with the grant; a refusal or an undo lowers the counter again. The
 * settlement's callbacks hold the row by shared pointer and don't use this holder.
 */
#include "economy/models/achievements_holder.h"

#include "core/app.h"
#include "economy/achievements_manager.h"
#include "economy/properties.h"
#include "economy/reward_grant.h"
#include "economy/models/statistics_holder.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/characters.h"
#include "platform/log/log.h"

namespace Models {

AchievementsHolder::AchievementsHolder(int ownerAccount, int ownerCharacter)
    : OwnerAccount(ownerAccount), OwnerCharacter(ownerCharacter) {
    if (auto* statistics = App::Manager<Managers::Statistics>())
        statHolder = statistics->GetHolder(ownerAccount, ownerCharacter);
}

// A row without a definition can't match, so it can't be claimed.
std::shared_ptr<AchievementProgress> AchievementsHolder::Row(int achievementId) const {
    for (const auto& row : achievementsList)
        if (row && row->achievement && row->achievement->ID == achievementId) return row;
    return nullptr;
}

// Rebuilds the list when the statistics holder or either count differs from the last call; with 10
// rows kept, an 11th forces a rebuild. A row without a definition adds a null, so index i here
// matches index i in achievementsList. A rebuild changes the contents behind a reference returned
// earlier.
const std::vector<std::shared_ptr<CharacterStatistic>>& AchievementsHolder::RowStatistics(
    const StatisticsHolder& statistics) {
    if (rowStatisticsOf != &statistics || rowStatisticsSizes[0] != achievementsList.size() ||
        rowStatisticsSizes[1] != statistics.Statistics.size()) {
        rowStatistics.clear();
        for (const auto& row : achievementsList)
            rowStatistics.push_back(row && row->achievement ? statistics.GetStatistic(row->achievement->Parameter)
                                                            : nullptr);
        rowStatisticsOf = &statistics;
        rowStatisticsSizes[0] = achievementsList.size();
        rowStatisticsSizes[1] = statistics.Statistics.size();
    }
    return rowStatistics;
}

namespace {

void StoreRow(const AchievementProgress& row, int accountId) {
    if (auto* db = App::Manager<Managers::Database>()) db->SetAchievementProgress(row, accountId);
}

}  // namespace

void AchievementsHolder::TakeReward(int achievementId, std::function<void()> answered) {
    auto row = Row(achievementId);
    auto* manager = App::Manager<Managers::AchievementsManager>();
    auto* statistics = App::Manager<Managers::Statistics>();
    if (!row || !manager || !statistics) return;
    const auto& levels = manager->LevelsOf(achievementId);
    const ::Definitions::AchievementLevel* next = nullptr;
    // Takes the first level above the last one taken, which relies on rising order: with 2 taken
    // and levels 1, 2, 3, 4 it picks 3.
    for (const auto* level : levels)
        if (level->Level > row->LastLevelRewardTaken) {
            next = level;
            break;
        }
    const int value = statistics->GetStatitic(OwnerAccount, OwnerCharacter, row->achievement->Parameter);
    // Reaching StatAmount exactly is enough: 100 of 100 can be claimed, 99 can't.
    if (!next || value < next->StatAmount) {
        if (answered) answered();
        return;
    }
    auto character = RewardGrant::Current(OwnerAccount, OwnerCharacter);
    if (!character) return;
    // Raised in this frame, so a second claim in the same frame asks for the level after.
    const int claimed = ++row->LastLevelRewardTaken;
    // The claimed number is the counter plus one, which differs from next when level numbers have
    // a gap: after 2, with levels 1, 2 and 4, it is 3 and nothing is found. The raised counter is
    // then stored, so the following claim starts beyond the gap.
    const ::Definitions::AchievementLevel* paid = nullptr;
    for (const auto* level : levels)
        if (level->Level == claimed) paid = level;
    if (!paid) {
        Log::Error("Achievement {} of character {} has no level {}: nothing paid", achievementId, OwnerCharacter, claimed);
        StoreRow(*row, OwnerAccount);
        if (answered) answered();
        return;
    }
    auto* inventories = App::Manager<Managers::Properties>();
    auto op = Settlement::Begin("AchievementClaim", character,
                                inventories ? inventories->GetHolder(OwnerAccount, OwnerCharacter) : nullptr);
    const int account = OwnerAccount;
    // On a refusal the counter is lowered here, as OnUndone isn't registered yet and the raised
    // value hasn't been stored.
    if (!RewardGrant::Reserve(*op, {{paid->Reward1, paid->Amount1}, {paid->Reward2, paid->Amount2}}, account,
                              OwnerCharacter)) {
        Log::Error("Achievement {} level {} of character {} refused: its reward cannot be granted", achievementId,
                   claimed, OwnerCharacter);
        --row->LastLevelRewardTaken;
        return op->Abandon();
    }
    op->AddRecord([row, account](std::function<void()> done, std::function<void(const std::string&)>) {
        StoreRow(*row, account);
        done();
    });
    op->OnUndone([row, account, claimed] {
        // The test keeps an undo of level 3 from taking back level 4 when that was claimed in the
        // meantime.
        if (row->LastLevelRewardTaken == claimed) --row->LastLevelRewardTaken;
        StoreRow(*row, account);
    });
    op->OnSettled([answered = std::move(answered)] {
        if (answered) answered();
    });
    op->Run();
}

}  // namespace Models

#pragma once
// One signed-in character's achievement rows.

#include "economy/models/achievement_progress.h"

#include <functional>
#include <memory>
#include <vector>

namespace Models {

class CharacterStatistic;
class StatisticsHolder;

// The window's summary of claimable rewards per category and levels claimed.
class CompactAchievement {
public:
    std::int32_t battleNum = 0;
    std::int32_t peacefulNum = 0;
    std::int32_t epicNum = 0;
    std::int32_t totalGet = 0;
    REFLECT(CompactAchievement, "CompactAchievement", FIELD(battleNum), FIELD(peacefulNum), FIELD(epicNum),
            FIELD(totalGet))
};

class AchievementsHolder {
public:
    // Takes the active statistics holder with the same owners.
    AchievementsHolder(int ownerAccount, int ownerCharacter);

    const int OwnerAccount;    // account ID
    const int OwnerCharacter;  // character ID
    std::vector<std::shared_ptr<AchievementProgress>> achievementsList;  // in stored order
    std::shared_ptr<StatisticsHolder> statHolder;

    std::shared_ptr<AchievementProgress> Row(int achievementId) const;
    // The statistic each row follows (null when the holder lacks it), in
    // row order; kept until the rows or the statistics change in number.
    const std::vector<std::shared_ptr<CharacterStatistic>>& RowStatistics(const StatisticsHolder& statistics);
    // Claims one level, settled all or nothing; answered runs once the claim
    // settled or when it had nothing to pay (not when it was refused or undone).
    void TakeReward(int achievementId, std::function<void()> answered = {});
    void InitAchievements() {}

private:
    std::vector<std::shared_ptr<CharacterStatistic>> rowStatistics;
    const StatisticsHolder* rowStatisticsOf = nullptr;
    std::size_t rowStatisticsSizes[2] = {0, 0};
};

}  // namespace Models

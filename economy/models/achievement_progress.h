#pragma once
// A character's progress through the achievements.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Definitions {
class Achievement;
}

namespace Models {

class AchievementProgress {
public:
    // The achievement definition; null when none has the stored ID.
    std::shared_ptr<Definitions::Achievement> achievement;
    std::int32_t LastLevelRewardTaken = 0;

    REFLECT(AchievementProgress, "Models.AchievementProgress", FIELD(achievement), FIELD(LastLevelRewardTaken))
};

class AchievementsProgress {
public:
    std::int32_t OwnerID = 0;  // character ID
    std::vector<std::shared_ptr<AchievementProgress>> achievementsProgress;

    REFLECT(AchievementsProgress, "Models.AchievementsProgress", FIELD(OwnerID), FIELD(achievementsProgress))
};

}  // namespace Models

#pragma once
// One signed-in character's achievement rows.

#include "economy/models/achievement_progress.h"

#include <memory>
#include <vector>

namespace Models {

class AchievementsHolder {
public:
    AchievementsHolder(int ownerAccount, int ownerCharacter) : OwnerAccount(ownerAccount), OwnerCharacter(ownerCharacter) {}

    const int OwnerAccount;    // account ID
    const int OwnerCharacter;  // character ID
    std::vector<std::shared_ptr<AchievementProgress>> achievementsList;  // in stored order
};

}  // namespace Models

#pragma once
// The achievement rows of signed-in characters: inserted when a character
// is created, loaded into one holder per character when it enters the game.

#include "core/manager.h"
#include "economy/models/achievements_holder.h"

#include <memory>
#include <vector>

namespace Definitions {
class Achievement;
}
namespace Models {
class Character;
}

namespace Managers {

class AchievementsManager : public IManager {
public:
    using Holder = std::shared_ptr<Models::AchievementsHolder>;

    void Init() override {}
    void Uninit() override {
        holders.clear();
        awaitingHolders.clear();
    }
    bool Ready() override { return true; }

    // The character's row with last reward level 0.
    void AddAchievement(const Models::Character& record, const ::Definitions::Achievement& achievement);
    // Nothing when the character has a holder; otherwise one from the stored rows.
    void RequestAchievements(int accountId, int characterId);
    Holder GetHolder(int accountId, int characterId) const;
    void StoreHolder(int accountId, int characterId);
    void RestoreHolder(int accountId, int characterId);
    void RemoveHolder(int accountId, int characterId);
    void RemoveAccountHolders(int accountId);

    std::vector<Holder> holders;
    std::vector<Holder> awaitingHolders;

    REFLECT(AchievementsManager, "Managers.AchievementsManager")
};

}  // namespace Managers

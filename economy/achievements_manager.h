#pragma once
// The achievement rows of signed-in characters: inserted when a character
// is created, loaded into one holder per character when it enters the game,
// checked after every statistic change and claimed level by level.

#include "core/manager.h"
#include "economy/models/achievements_holder.h"
#include "persistence/definitions/enums.h"

#include <unordered_map>
#include <memory>
#include <vector>

namespace Definitions {
class Achievement;
class AchievementLevel;
}
namespace Models {
class Character;
class CharacterStatistic;
class DefinitionsHolder;
}

namespace Managers {

class AchievementsManager : public IManager {
public:
    using Holder = std::shared_ptr<Models::AchievementsHolder>;
    using Progress = std::vector<std::shared_ptr<Models::AchievementProgress>>;
    using Levels = std::vector<const ::Definitions::AchievementLevel*>;

    void Init() override {}
    void Uninit() override {
        holders.clear();
        awaitingHolders.clear();
    }
    bool Ready() override { return true; }

    // The character's row with last reward level 0.
    void AddAchievement(const Models::Character& record, const ::Definitions::Achievement& achievement);
    // Nothing when the character has a holder; otherwise one from the stored
    // rows, checked on every stored statistic change.
    void RequestAchievements(int accountId, int characterId);
    // Sends the category markers, then the total.
    void CheckNew(int accountId, int characterId);
    Holder GetHolder(int accountId, int characterId) const;
    // The active holder, made empty when there is none.
    Holder GetOrCreateHolder(int accountId, int characterId);
    Holder CreateHolder(int accountId, int characterId);
    Progress GetAchievementsProgress(int accountId, int characterId, ::AchievementType type) const;
    Progress GetAchievementsProgressPoint(int accountId, int characterId, ::AchievementType type, int achievementId) const;
    std::vector<std::shared_ptr<Models::CharacterStatistic>> GetStatisticsPoint(int accountId, int characterId,
                                                                                int achievementId) const;
    std::vector<std::shared_ptr<Models::CharacterStatistic>> GetStatistics(int) const { return {}; }
    // In memory only.
    void AchievementsReset(int accountId, int characterId);
    void StoreHolder(int accountId, int characterId);
    void RestoreHolder(int accountId, int characterId);
    void RemoveHolder(int accountId, int characterId);
    void RemoveAccountHolders(int accountId);

    // An achievement's level rows in game-data order.
    const Levels& LevelsOf(int achievementId);

    std::vector<Holder> holders;
    std::vector<Holder> awaitingHolders;

private:
    // Level rows by achievement, rebuilt when the game data changes.
    const Models::DefinitionsHolder* indexed = nullptr;
    std::size_t indexedRows = 0;
    std::unordered_map<int, Levels> levels;

    REFLECT(AchievementsManager, "Managers.AchievementsManager")
};

}  // namespace Managers

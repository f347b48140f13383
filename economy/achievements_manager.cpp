#include "economy/achievements_manager.h"

#include "core/app.h"
#include "core/models/character.h"
#include "economy/holder_lists.h"
#include "persistence/database.h"
#include "persistence/definitions/characters.h"

namespace Managers {

using Holder = AchievementsManager::Holder;

void AchievementsManager::AddAchievement(const Models::Character& record, const ::Definitions::Achievement& achievement) {
    if (auto* db = App::Manager<Database>()) db->AddCharacterAchievemnt(record.ID, achievement.ID);
}

void AchievementsManager::RequestAchievements(int accountId, int characterId) {
    if (GetHolder(accountId, characterId)) return;
    auto holder = std::make_shared<Models::AchievementsHolder>(accountId, characterId);
    holders.push_back(holder);
    auto* db = App::Manager<Database>();
    auto stored = db ? db->GetAchievements(characterId) : nullptr;
    if (stored) holder->achievementsList = stored->achievementsProgress;
}

Holder AchievementsManager::GetHolder(int accountId, int characterId) const {
    return EconomyHolders::FindHolder(holders, accountId, characterId);
}

void AchievementsManager::StoreHolder(int accountId, int characterId) {
    if (auto holder = EconomyHolders::TakeHolder(holders, accountId, characterId)) awaitingHolders.push_back(holder);
}

void AchievementsManager::RestoreHolder(int accountId, int characterId) {
    if (auto holder = EconomyHolders::TakeHolder(awaitingHolders, accountId, characterId)) holders.push_back(holder);
}

void AchievementsManager::RemoveHolder(int accountId, int characterId) { EconomyHolders::TakeHolder(holders, accountId, characterId); }

void AchievementsManager::RemoveAccountHolders(int accountId) {
    EconomyHolders::RemoveAccountHolders(holders, awaitingHolders, accountId);
}

}  // namespace Managers

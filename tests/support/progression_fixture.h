#pragma once
// The economy fixture with the statistics-driven managers: achievements,
// promotions and ratings, and a small catalogue of their own: ladders on
// "totalNumberPvP" and "totalQuestsComplete", promotions with conditions,
// gold and items.

#include "economy/achievements_manager.h"
#include "economy/promo.h"
#include "economy/ratings.h"
#include "tests/support/economy_fixture.h"

#include <memory>
#include <string>
#include <vector>

class ProgressionFixture : public EconomyFixture {
protected:
    // Achievement IDs: a battle ladder at 10, 50 and 100 on "totalNumberPvP"
    // (level 2 pays crystals and blood crystals), an epic one on the same key
    // at 30, a peaceful one on "totalQuestsComplete" whose game data lacks
    // level 2, and one on a key no character has.
    enum Achievements { PvPLadder = 1, PvPEpic = 2, QuestGap = 3, Uncounted = 4 };
    // Promotion IDs: "gte" 10 on "totalNumberPvP" with gold and potions; an
    // unknown operator; a repeatable one of crystals and a potion; gold only.
    enum Promos { AtTenBattles = 1, NeverHolds = 2, Repeatable = 3, GoldOnly = 4 };

    // A ring worn at the neck giving Strength 12 and Intelligence 3.
    static constexpr int PowerRing = 1101;

    void SetUp() override;

    // Select with the progression statistics, the achievement rows and holder.
    std::shared_ptr<Entites::Character> Enter(const std::string& name, const std::vector<StoredItem>& items = {},
                                              int gold = 0, int crystals = 0);
    int StoredRewardTaken(int characterId, int achievementId);

    static const std::vector<std::string> ProgressionKeys;

    Managers::AchievementsManager* achievements = nullptr;
    Managers::Promo* promo = nullptr;
    Managers::Ratings* ratings = nullptr;
};

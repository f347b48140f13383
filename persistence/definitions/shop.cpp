/*
 * Implements the lookups of the offer records as plain searches in which the first match wins and
 * a miss gives null, an empty string or zeros.
 */
#include "persistence/definitions/shop.h"

#include <cctype>

namespace Definitions {

const GiftTier* Gift::TierFor(int tier) const {
    for (auto& t : Tiers)
        if (tier >= t.StartTier && tier <= t.EndTier) return &t;
    return nullptr;
}

std::string VipProduct::Badge() const {
    std::string mark = Mark;
    // tolower is undefined for a negative char, hence the cast to unsigned char.
    for (char& c : mark) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mark == "popular" || mark == "profit" ? mark : std::string();
}

// With ranges 1..1, 2..3 and 4..10, place 3 gives 2 and place 11 gives 0.
int RatingReward::RewardIndex(int place) const {
    for (std::size_t i = 0; i < Ranges.size() && i < 3; ++i)
        if (Ranges[i].Contains(place)) return static_cast<int>(i) + 1;
    return 0;
}

std::pair<int, int> RatingReward::RewardFor(int place) const {
    switch (RewardIndex(place)) {
        case 1: return {FirstReward, FirstAmount};
        case 2: return {SecondReward, SecondAmount};
        case 3: return {ThirdReward, ThirdAmount};
        default: return {0, 0};
    }
}

}  // namespace Definitions

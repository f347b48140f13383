/*
 * Derives answers from single records: texts from the ID, rewards and chests from level ranges,
 * forge and enchantment results from a roll the caller supplies, and plain numbers from
 * configuration rows.
 */
#include "persistence/definitions/characters.h"

#include "persistence/definitions/lang.h"

#include <cmath>

namespace Definitions {

std::string Attribute::Name() const { return LocalisedText("attribute_prototype_name_", ID); }
std::string Attribute::Hint() const { return LocalisedText("attribute_prototype_hint_", ID); }

// Both ends of a range count, and where ranges overlap the earlier row wins. The pointer leads
// into ClassRewards, so it lasts only while that vector is unchanged.
const ClassReward* Class::RewardFor(int number) const {
    for (auto& reward : ClassRewards)
        if (number >= reward.MinLevel && number <= reward.MaxLevel) return &reward;
    return nullptr;
}

std::string ItemType::Name() const { return LocalisedText("item_prototype_name_", ID); }
std::string ItemType::Description() const { return LocalisedText("item_prototype_description_", ID); }
std::string ItemType::ShortDescription() const { return LocalisedText("item_prototype_shortdescription_", ID); }

std::string ItemType::GetTier() const {
    return Tier >= 1 && Tier <= 12 ? std::to_string(Tier) : std::string();
}

int ItemType::ChestFor(int characterLevel) const {
    int chest = Reward;
    // There is no early exit, so a later match replaces an earlier one: with 1-10 giving chest 5
    // and 8-20 giving chest 6, level 9 yields 6.
    for (auto& reward : Rewards)
        if (characterLevel >= reward.MinLevel && characterLevel <= reward.MaxLevel) chest = reward.Reward;
    return chest;
}

const ItemTypeForgeUpgrade* ItemType::ForgeOutcome(int roll) const {
    int sum = 0;
    for (auto& outcome : ForgeUpgrade) {
        sum += outcome.Chance;
        if (sum >= roll) return &outcome;
    }
    return nullptr;
}

int ShankChances::Step(bool success, float r) const {
    float first = success ? ChanceUp0 : ChanceDown0;
    float second = success ? ChanceUp1 : ChanceDown1;
    // The third step takes whatever the first two leave: with 0.6 and 0.3, r = 0.5 gives 1, 0.8
    // gives 2 and 0.95 gives 3.
    int step = r <= first ? 1 : r <= first + second ? 2 : 3;
    return success ? step : -step;
}

int DropCategory::Lots() const {
    // Single precision, as the weights are stored: 0.07 gives 7 lots, not 8.
    float scaled = Chance * 100.0f;
    // Rounding up gives a chance above zero at least one lot: 0.001 becomes 0.1 and then 1.
    return static_cast<int>(std::ceil(scaled));
}

// ID here is Achievement's own field, which hides the inherited one.
std::string Achievement::Name() const { return LocalisedText("achievement_prototype_name_", ID); }
std::string Achievement::Description() const { return LocalisedText("achievement_prototype_description_", ID); }

int Config::Int() const {
    return static_cast<int>(std::trunc(Value.ToDouble()));
}

float Config::Float() const {
    return static_cast<float>(Value.ToDouble());
}

}  // namespace Definitions

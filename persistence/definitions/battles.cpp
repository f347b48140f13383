/*
 * Computes reach, upgrade prices, skill values and spawn points from a record's own fields, and
 * asks LocalisedText for the skill texts by a fixed prefix plus the ID.
 */
#include "persistence/definitions/battles.h"

#include "persistence/definitions/lang.h"

namespace Definitions {

Reach RangeReach(const std::string& range) {
    if (range == "melee") return {3, 3};
    if (range == "middle") return {5, 1};
    return {20, 20};
}

std::string Skill::Name() const { return LocalisedText("skill_prototype_name_", ID); }
std::string Skill::Description() const { return LocalisedText("skill_prototype_description_", ID); }
std::string Skill::UpgradeDescription() const { return LocalisedText("skill_prototype_upgradeDescription_", ID); }

int Skill::UpgradeCost(bool learnt, int level) const {
    // With Costs {10, 20, 30} an unlearnt skill costs 10 whatever level says, a learnt one costs
    // 20 at level 1 and 0 at level 3.
    if (!learnt) return Costs.empty() ? 0 : Costs.front();
    if (level < 0 || static_cast<std::size_t>(level) >= Costs.size()) return 0;
    return Costs[static_cast<std::size_t>(level)];
}

LevelValues Skill::OwnValues() const {
    // Filled by position, so the order must stay that of LevelValues; two swapped floats would
    // still compile.
    return {CastTime, Duration, Cooldown, GlobalCooldown, Value, SecondValue};
}

// The pointers lead into this Battleconfig and end with it; a team other than 1 or 2 gives an
// empty list.
std::vector<const Models::SpawnPoint*> Battleconfig::SpawnPoints(int team) const {
    std::vector<const Models::SpawnPoint*> points;
    const Models::SpawnPoint* all[3];
    if (team == 1) {
        all[0] = &Point11, all[1] = &Point12, all[2] = &Point13;
    } else if (team == 2) {
        all[0] = &Point21, all[1] = &Point22, all[2] = &Point23;
    } else {
        return points;
    }
    for (auto* point : all)
        if (point->IsEnabled) points.push_back(point);
    return points;
}

}  // namespace Definitions

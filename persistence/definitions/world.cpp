/*
 * Works out answers from one definition record plus values the caller passes in: quest conditions,
 * dialogue files, time goals, wave plans, trigger firing and monster stats. No method here changes
 * its record, so sorting and trimming are done on copies. Lookups, running counts and random draws
 * stay with the caller.
 */
#include "persistence/definitions/world.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace Definitions {

bool QuestCategory::Holds(const std::function<int(const std::string&)>& statistic) const {
    auto holds = [&](const std::string& key, const std::string& condition, int amount) {
        if (key == "0") return true;
        // With no statistic function the looked-up value is 0, so the condition is still tested
        // rather than passed.
        return ConditionHolds(condition, statistic ? statistic(key) : 0, amount);
    };
    return holds(Statistic, StatisticCondition, StatisticAmount) &&
           holds(SecondStatistic, SecondStatisticCondition, SecondStatisticAmount);
}

std::string Dialogue::FileFor(const std::string& language) const {
    if (language != "en") return DtFile;
    // The length check keeps size() - 3 from wrapping around; "intro.DT" gives "intro_en.DT", a
    // two-character name just "_en.DT".
    std::string path = DtFile.size() >= 3 ? DtFile.substr(0, DtFile.size() - 3) : std::string();
    return path + "_en.DT";
}

std::array<double, 3> MapLevel::TimeGoals(double start) const {
    return {start + 0.75 * AverageTime, start + 1.0 * AverageTime, start + 1.2 * AverageTime};
}

bool MapLevelGoal::Counts(const std::string& eventKind, int id) const {
    auto listed = [&] { return std::find(GoalIds.begin(), GoalIds.end(), id) != GoalIds.end(); };
    // This goal type differs twice: its event has another name, and an empty GoalIds matches
    // nothing instead of any ID.
    if (GoalType == "endDialogue") return eventKind == "DialogueFinished" && listed();
    return eventKind == GoalType && (GoalIds.empty() || listed());
}

std::vector<WaveOrder> Room::WavePlan(int index) const {
    const std::vector<WaveOrder>* plans[] = {&RoomWaves, &RoomWaves2, &RoomWaves3, &RoomWaves4, &RoomWaves5};
    if (index < 0 || index > 4) return {};
    std::vector<WaveOrder> plan = *plans[index];
    // Stable, so waves with the same Order keep their listed sequence.
    std::stable_sort(plan.begin(), plan.end(), [](const WaveOrder& a, const WaveOrder& b) { return a.Order < b.Order; });
    return plan;
}

bool BattleTrigger::Accumulates() const {
    return Type == ::BattleTriggerType::player_used_effect_n || Type == ::BattleTriggerType::player_used_ability_n;
}

bool BattleTrigger::Fires(int amount) const {
    switch (Type) {
        case ::BattleTriggerType::player_hp_lte:
        case ::BattleTriggerType::monster_hp_lte: return amount <= Amount;
        case ::BattleTriggerType::room_effect_level:
        // Exact match: with Amount 3, a count of 4 does not fire.
        case ::BattleTriggerType::object_use_all: return amount == Amount;
        default: return amount >= Amount;
    }
}

std::string Monster::TemplatePath() const {
    std::string skin = Skin;
    skin.erase(std::remove(skin.begin(), skin.end(), ' '), skin.end());
    return "Battle/Monsters/" + skin;
}

MonsterStats Monster::ScaledStats(int scalePower, float hpScale, float dmgScale) const {
    // The product is formed in single precision, as the game data's rule is.
    auto scale = [](int value, float factor) { return Numeric::TruncSaturated(static_cast<float>(value) * factor); };
    MonsterStats stats{scale(Strength, dmgScale), scale(Intelligence, dmgScale), scale(Constitution, hpScale)};
    // Widened so that neither the tripling nor the sum below can overflow int.
    long long power = 3LL * scalePower;
    if (static_cast<long long>(stats.Strength) + stats.Intelligence + stats.Constitution < power) {
        auto share = [&](int percent, int base) {
            // Halves to even, as the default rounding does.
            return std::max(Numeric::RoundSaturated(percent / 100.0 * static_cast<double>(power)), base);
        };
        // The factors apply after the share: a power of 300 at 50 percent gives 150, and a
        // dmgScale of 2 makes that 300. The floor is the unscaled base stat.
        stats = {scale(share(StrengthPercent, Strength), dmgScale),
                 scale(share(IntelligencePercent, Intelligence), dmgScale),
                 scale(share(ConstitutionPercent, Constitution), hpScale)};
    }
    return stats;
}

}  // namespace Definitions

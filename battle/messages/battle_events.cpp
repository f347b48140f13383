#include "battle/messages/battle_events.h"

std::string BattleEvent::StartBackground(const std::string& skin, const std::string& background, std::int32_t bgNum,
                                         std::string& chosen) {
    chosen = background;
    if (background.empty()) return skin;
    if (bgNum < 0) return background;
    std::vector<std::string> entries;
    for (std::size_t from = 0;;) {
        const std::size_t at = background.find(", ", from);
        std::string entry = background.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!entry.empty()) entries.push_back(std::move(entry));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    // Past the end of the list the room's own skin is the one background
    // every room has.
    if (static_cast<std::size_t>(bgNum) >= entries.size()) return skin;
    chosen = entries[static_cast<std::size_t>(bgNum)];
    return chosen;
}

void BattleChangeStateEvent::Execute() {}
void BattleEvent::Execute() {}
void BattleEvent::ExecutePvE() {}
void BattleEvent::ExecuteOther() {}
void ConcedeEvent::Execute() {}

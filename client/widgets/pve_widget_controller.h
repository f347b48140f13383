#pragma once
// The PvE progress widget of the battle HUD, as far as the battle messages
// drive it. Pending: its timer bar and effect icons come with the battle
// HUD; it keeps what later calls read.

#include "client/shell/ui_controller.h"
#include "platform/reflect/sys_types.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Definitions {
class MapLevel;
class MapLevelGoal;
}  // namespace Definitions

namespace Widgets {

class PveWidgetView : public UIView {};
class PveWidgetModel : public UIModel {};

class PveWidgetController : public UIController<PveWidgetView, PveWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}

    // The progress display is stopped.
    bool Paused = false;
    // The room's effect IDs shown, and whether the next-room button is.
    std::vector<int> RoomEffects;
    bool ArrowShown = false;

    void Pause() { Paused = true; }
    void Resume() { Paused = false; }
    void SetRoomEffects(std::vector<int> effects) { RoomEffects = std::move(effects); }
    void ShowArrow(bool show) { ArrowShown = show; }
    // The level and its five clock values: three goals, start and now.
    void SetTimer(const Definitions::MapLevel* level, Sys::Decimal excellent, Sys::Decimal perfect,
                  Sys::Decimal good, Sys::Decimal start, Sys::Decimal current) {
        TimerLevel = level;
        Timer = {excellent, perfect, good, start, current};
    }
    void HardCastTimer(Sys::Decimal time) { Timer[4] = time; }
    void SetGoalType(const Definitions::MapLevelGoal* goal) { Goal = goal; }
    const Definitions::MapLevel* TimerLevel = nullptr;
    std::array<Sys::Decimal, 5> Timer{};
    const Definitions::MapLevelGoal* Goal = nullptr;
    // The goal's count left, the player's reward effects (ID -> level) and
    // the next room's name.
    int GoalLeft = 0;
    std::map<int, int> RewardEffects;
    std::string nextRoom;
    void SetGoalProgress(int left) { GoalLeft = left; }
    void SetRewardEffects(std::map<int, int> effects) { RewardEffects = std::move(effects); }
    void UpdateRoomEffects(std::vector<int> effects) { RoomEffects = std::move(effects); }
};

}  // namespace Widgets

#pragma once
// The PvE progress widget of the battle HUD, as far as the battle messages
// drive it. Pending: its timer bar and effect icons come with the battle
// HUD; it keeps what later calls read.

#include "client/shell/ui_controller.h"

#include <vector>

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
};

}  // namespace Widgets

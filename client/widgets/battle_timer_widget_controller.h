#pragma once
// The battle timer of the HUD: the start countdown and the seconds left.
// Pending: its text and routines come with the battle HUD; it keeps what
// later calls read.

#include "client/shell/ui_controller.h"

#include <string>

namespace Widgets {

class BattleTimerWidgetView : public UIView {};
class BattleTimerWidgetModel : public UIModel {};

class BattleTimerWidgetController : public UIController<BattleTimerWidgetView, BattleTimerWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}

    struct Content {
        int time = 0;
        std::string message;
        bool battleWithStaff = false;
        bool pve = false;
    };
    Content Shown;
    // The seconds left last set; -1 before any.
    int Over = -1;
    // How often its timing routines were started.
    int Started = 0;
    // The countdown object and the parent of the time text are shown.
    bool TimerShown = true;
    bool TextParentShown = true;

    void SetContent(int time, std::string message, bool battleWithStaff, bool pve) {
        Shown = {time, std::move(message), battleWithStaff, pve};
    }
    void SetOver(int seconds) { Over = seconds; }
    void StartCoroutines() { ++Started; }
    // The death countdown's text is shown.
    bool DeathShown = false;
    void HideDeath() { DeathShown = false; }
};

}  // namespace Widgets

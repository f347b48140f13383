#pragma once
// The ultimate-skill button, as far as the shield message sets its charge
// speed. Pending: the button comes with the battle HUD.

#include "client/shell/ui_controller.h"

namespace Widgets {

class UltimateSkillWidgetView : public UIView {
public:
    // The multiplier of the button's energy regain.
    static inline float accel = 1.0f;
};

class UltimateSkillWidgetModel : public UIModel {};

class UltimateSkillWidgetController : public UIController<UltimateSkillWidgetView, UltimateSkillWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}

    // The gauge is full, and its energy from 0 to 1.
    bool full = false;
    float energy = 0.0f;
};

}  // namespace Widgets

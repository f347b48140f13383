#pragma once
// The ultimate-skill button's view, as far as the shield message sets its
// charge speed. Pending: the button comes with the battle HUD.

namespace Widgets {

class UltimateSkillWidgetView {
public:
    // The multiplier of the button's energy regain.
    static inline float accel = 1.0f;
};

}  // namespace Widgets

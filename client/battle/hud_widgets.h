#pragma once
// The battle HUD widgets that the GUI manager creates. The low-health
// overlay and the death fader keep only what the shell calls.

#include "client/battle/battle_side_panels.h"
#include "client/battle/billboard.h"
#include "client/shell/ui_triple.h"
#include "client/widgets/battle_timer_widget_controller.h"
#include "client/widgets/pve_widget_controller.h"

namespace Entites {
class UnitVisualizer;
}

namespace Widgets {

// The low-health overlay, as far as the hero's visual hands itself over.
// Pending: its fading comes with the battle HUD.
class BloodWidgetView : public UIView {
public:
    // The own hero's visual (cleared when that visual goes) and its panel.
    Entites::UnitVisualizer* uv = nullptr;
    Scene::Ref<Billboard> bc;
};
class BloodWidgetModel : public UIModel {};
class BloodWidgetController : public UIController<BloodWidgetView, BloodWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
};
UI_WIDGET_TRIPLE(DeathFaderWidget)

}  // namespace Widgets

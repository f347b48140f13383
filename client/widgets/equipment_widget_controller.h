#pragma once
// The equipment widget, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

#include "client/shell/ui_controller.h"

namespace Widgets {

class EquipmentWidgetView : public UIView {};
class EquipmentWidgetModel : public UIModel {};

class EquipmentWidgetController : public UIController<EquipmentWidgetView, EquipmentWidgetModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
};

}  // namespace Widgets

#pragma once
// The equipment widget, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

#include "client/shell/ui_controller.h"
#include "core/models/attribute.h"
#include "economy/models/property.h"

namespace Widgets {

class EquipmentWidgetView : public UIView {};
class EquipmentWidgetModel : public UIModel {};

class EquipmentWidgetController : public UIController<EquipmentWidgetView, EquipmentWidgetModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    // Pending: the worn slots and the level text; the lobby copy pushes here.
    void SetProperty(const Models::Property&, int) {}
    void RemoveProperty(int) {}
    void UpdateLevel(const Models::Attribute&) {}
};

}  // namespace Widgets

#pragma once
// The inventory panel, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

#include "client/shell/ui_controller.h"
#include "economy/models/property.h"

namespace Widgets {

class PanelWidgetView : public UIView {};
class PanelWidgetModel : public UIModel {};

class PanelWidgetController : public UIController<PanelWidgetView, PanelWidgetModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    // Pending: the bag's cells; the lobby copy pushes here.
    void SetProperty(const Models::Property&) {}
    void RemoveProperty(int) {}
};

}  // namespace Widgets

#pragma once
// The inventory panel, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

#include "client/shell/ui_controller.h"

namespace Widgets {

class PanelWidgetView : public UIView {};
class PanelWidgetModel : public UIModel {};

class PanelWidgetController : public UIController<PanelWidgetView, PanelWidgetModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
};

}  // namespace Widgets

#pragma once
// The inventory panel, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

namespace Widgets {

class PanelWidgetController {
public:
    // Holds nothing yet, so there is nothing to clear.
    void Clear() {}
};

}  // namespace Widgets

#pragma once
// The promotions container, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

namespace Widgets {

class PromoContainerWidgetController {
public:
    // Holds nothing yet, so there is nothing to clear.
    void Clear() {}
};

}  // namespace Widgets

#pragma once
// The promotions container, as far as the logout uses it. Pending: it comes with the lobby
// widgets.

#include "client/shell/ui_controller.h"
#include "economy/models/promo.h"

#include <vector>

namespace Widgets {

class PromoContainerWidgetView : public UIView {};
class PromoContainerWidgetModel : public UIModel {};

class PromoContainerWidgetController : public UIController<PromoContainerWidgetView, PromoContainerWidgetModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    // The promotions the lobby passes on entering; shown later by the widget.
    void Update(const std::vector<Models::CharacterPromo>& promos) { Shown = promos; }
    std::vector<Models::CharacterPromo> Shown;
};

}  // namespace Widgets

#pragma once
// The inventory panel of the character screen: one place per battle slot,
// each with an item cell; a tap opens the item card or the backpack.

#include "client/shell/ui_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "economy/models/property.h"
#include "persistence/definitions/characters.h"

#include <memory>
#include <optional>
#include <vector>

namespace Widgets {

class PanelWidgetView : public UIView {
public:
    Scene::Ref<Scene::Node> PanelPlaceButton;
    Scene::Ref<Scene::Node> PlacesContainer;
    void Bind() override {
        UIView::Bind();
        BindChild(PanelPlaceButton, "PanelPlaceButton");
        BindChild(PlacesContainer, "PlacesContainer");
    }
};
class PanelWidgetModel : public UIModel {};

class PanelWidgetController : public UIController<PanelWidgetView, PanelWidgetModel> {
public:
    struct Slot {
        Definitions::Slot Definition;
        std::shared_ptr<PropertyWidgetController> propertyWidget;
        std::optional<Models::Property> Property;

        void Show(const Models::Property& item);
        void Clear();
        // The item card with change and take-off, or the backpack when free.
        void PlaceClickedHandler(const Definitions::Slot& slot) const;
    };

    void Start() override;
    // Shown with its places laid out in their rows.
    void Show() override;
    // Hides every cell and forgets every item.
    void Clear() override;
    void SetProperty(const Models::Property& item);
    void RemoveProperty(int index);

    void EnsurePlaces();

    // The battle places in position order.
    std::vector<std::shared_ptr<Slot>> slots;

private:
    bool built_ = false;
};

}  // namespace Widgets

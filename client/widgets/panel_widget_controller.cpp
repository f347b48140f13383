/*
 * Builds a button with an item cell for each battle slot and keeps the cells in step with the
 * equipped items. Start, Show, SetProperty and RemoveProperty all go through EnsurePlaces, so
 * whichever comes first after the game data arrives does the building. Each slot remembers its
 * item, and a tap uses that to choose between the item card and the backpack.
 */
#include "client/widgets/panel_widget_controller.h"

#include "client/shell/extended_button.h"
#include "client/shell/gui.h"
#include "client/widgets/equipment_widget_controller.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <algorithm>

namespace Widgets {

void PanelWidgetController::Slot::Show(const Models::Property& item) {
    // Stored before the cell is checked, so a tap finds the item even when there is no cell to
    // draw it.
    Property = item;
    if (!propertyWidget) return;
    propertyWidget->SetContent(item.Prototype, item.Amount, item.Shank);
    propertyWidget->Show();
}

void PanelWidgetController::Slot::Clear() {
    if (propertyWidget) propertyWidget->ForceClose();
    Property.reset();
}

void PanelWidgetController::Slot::PlaceClickedHandler(const Definitions::Slot& slot) const {
    if (Property) {
        ShowEquippedCard(slot, *Property, true);
        return;
    }
    OpenBackpack(slot);
}

void PanelWidgetController::Start() {
    if (auto* view = View.Get()) view->Bind();
    EnsurePlaces();
}

// The places come from the game data, which may arrive after the widget
// was made; they are built once it is there.
void PanelWidgetController::EnsurePlaces() {
    auto* view = View.Get();
    const auto* definitions = App::Definitions();
    // A missing part returns before built_ is set, so a later call can try again; once set, the
    // flag prevents duplicate places.
    if (built_ || !view || !definitions || !view->PanelPlaceButton || !view->PlacesContainer) return;
    built_ = true;
    std::vector<const Definitions::Slot*> places;
    for (const auto& slot : definitions->Slots)
        if (slot.IsBattleSlot) places.push_back(&slot);
    // Places with the same Position keep the order they have in the game data.
    std::stable_sort(places.begin(), places.end(), [](auto* a, auto* b) { return a->Position < b->Position; });
    for (const auto* definition : places) {
        Scene::Node* button = Scene::Instantiate(view->PanelPlaceButton.Get(), view->PlacesContainer.Get());
        button->SetName("Place" + std::to_string(definition->ID));
        button->SetActive(true);
        auto slot = std::make_shared<Slot>();
        slot->Definition = *definition;
        // The button's listener must not keep the slot alive; the slots list owns it.
        std::weak_ptr<Slot> weak = slot;
        if (auto* b = button->GetComponent<ExtendedButton>()) {
            b->interactable = true;
            b->UseAsBaseButton = true;
            b->onClick.AddListener([weak] {
                if (auto s = weak.lock()) s->PlaceClickedHandler(s->Definition);
            });
        }
        Scene::Node* image = button->Find("Image");
        slot->propertyWidget = Managers::GUI::Create<PropertyWidgetController>("Widgets/Property", image ? image : button, false);
        slot->Clear();
        slots.push_back(slot);
    }
}

void PanelWidgetController::Show() {
    UIControllerBase::Show();
    EnsurePlaces();
    // The rows are laid out once they are on screen, so each place has its own spot to tap.
    auto* view = View.Get();
    if (!view) return;
    if (auto* row = view->PlacesContainer.Get()) UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(row));
}

void PanelWidgetController::Clear() {
    for (auto& slot : slots) slot->Clear();
}

// The first pass removes the item from wherever it was, the second puts it in its new place. With
// a single pass, an item moving from the third place to the first would be shown and then cleared
// again. An item whose Slot matches no place just leaves the panel.
void PanelWidgetController::SetProperty(const Models::Property& item) {
    EnsurePlaces();
    for (auto& slot : slots)
        if (slot->Property && slot->Property->Index == item.Index) slot->Clear();
    for (auto& slot : slots)
        if (slot->Definition.ID == item.Slot) slot->Show(item);
}

void PanelWidgetController::RemoveProperty(int index) {
    EnsurePlaces();
    for (auto& slot : slots)
        if (slot->Property && slot->Property->Index == index) slot->Clear();
}

}  // namespace Widgets

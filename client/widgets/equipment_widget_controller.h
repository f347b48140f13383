#pragma once
// The equipment tab of the character screen: one place per equipment slot
// (locks below the slot's level, a plus while free, the better-item marks)
// and a row of peaceful places for the non-battle items.

#include "client/shell/ui_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "core/models/attribute.h"
#include "economy/models/property.h"
#include "persistence/definitions/characters.h"

#include <memory>
#include <optional>
#include <vector>

class ExtendedButton;

namespace Widgets {

class EquipmentWidgetView : public UIView {
public:
    Scene::Ref<Scene::Node> EquipmentPlaceButton;
    Scene::Ref<Scene::Node> EquipmentPeacefullPlaceButton;
    Scene::Ref<Scene::Node> PlacesContainer;
    Scene::Ref<Scene::Node> PeacefullItems;
    void Bind() override;
};
class EquipmentWidgetModel : public UIModel {};

class EquipmentWidgetController : public UIController<EquipmentWidgetView, EquipmentWidgetModel> {
public:
    struct Slot {
        Definitions::Slot Definition;
        Scene::Ref<Scene::Node> plus, activePlus, locked, point;
        Scene::Ref<ExtendedButton> root;
        std::shared_ptr<PropertyWidgetController> propertyWidget;
        std::optional<Models::Property> Property;

        void Clear();
        void Show(const Models::Property& item);
        void UpdateLevel(int level);
        void Mark(bool showPoint, bool showPlus);
        void Clicked() const;
    };
    struct PeacefullSlot {
        std::optional<Definitions::Slot> Definition;
        std::optional<Models::Property> Property;
        int Index = 0;
        std::shared_ptr<PropertyWidgetController> propertyWidget;

        void Show(const Models::Property& item);
        void Clear();
        void Clicked() const;
    };

    void Start() override;
    // Shown with its places laid out in their rows.
    void Show() override;
    void Clear() override;
    void SetProperty(const Models::Property& item, int character);
    void RemoveProperty(int index);
    void UpdateLevel(const Models::Attribute& attribute);
    void MarkSlot(int slot, bool point, bool plus);

    // Shared, so the places' taps may hold them weakly.
    std::vector<std::shared_ptr<Slot>> slots;
    std::vector<std::shared_ptr<PeacefullSlot>> peacefullSlots;

    void EnsurePlaces();

private:
    PeacefullSlot& AddPeaceful(int index);
    bool built_ = false;
};

// The item card of an equipped item: change (when the bag holds one for
// the slot) and take off. Shared with the inventory panel.
void ShowEquippedCard(const Definitions::Slot& slot, const Models::Property& item, bool offerChange);
// The backpack for the slot.
void OpenBackpack(const Definitions::Slot& slot);

}  // namespace Widgets

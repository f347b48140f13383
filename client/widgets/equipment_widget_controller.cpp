/*
 * Builds the places of the equipment tab once from the slot definitions, then keeps them in step
 * with item, level and mark updates. Start, Show and the four update methods call EnsurePlaces
 * first, so the first of them to run after the definitions have arrived does the building.
 * SetProperty puts an item into the place whose definition ID equals the item's Slot and,
 * separately, into the peaceful row if its type lists slot 200. A tap leads out again through
 * Clicked, to a hint, the item card or the backpack.
 */
#include "client/widgets/equipment_widget_controller.h"

#include "client/shell/dict_correction.h"
#include "client/shell/extended_button.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/text_case.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/items.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"

#include <algorithm>

namespace Widgets {

namespace {

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

// With `battle` false this keeps non-battle slots with an ID below 100, so a non-battle slot 200
// is left out. The sort is stable: slots with the same Position stay in the order of the game
// data. The pointers lead into the definitions, so they must not be kept beyond them. Without
// definitions the list is empty.
std::vector<const Definitions::Slot*> Places(bool battle) {
    std::vector<const Definitions::Slot*> places;
    const auto* definitions = App::Definitions();
    if (!definitions) return places;
    for (const auto& slot : definitions->Slots)
        if (battle ? slot.IsBattleSlot : (!slot.IsBattleSlot && slot.ID < 100)) places.push_back(&slot);
    std::stable_sort(places.begin(), places.end(), [](auto* a, auto* b) { return a->Position < b->Position; });
    return places;
}

// An item whose type is not in the game data fits no slot.
bool Accepts(const Models::Property& item, int slot) {
    const auto* type = item.Definition();
    return type && std::find(type->Slots.begin(), type->Slots.end(), slot) != type->Slots.end();
}

}  // namespace

// The card gets its own copy of the item, so clearing or refilling the place later does not change
// what the card shows. The change button captures the whole slot by value, because `slot` may
// refer to a place's member that is gone when the button is pressed.
void ShowEquippedCard(const Definitions::Slot& slot, const Models::Property& item, bool offerChange) {
    auto* gui = App::GUI();
    if (!gui || !gui->PropertyWindow) return;
    auto& card = *gui->PropertyWindow;
    card.SetItem(std::make_shared<Models::Property>(item));
    if (offerChange)
        card.SetLeftButton(DictCorrection::GetStr("hard_object_button_43"), true, [slot] { OpenBackpack(slot); }, true);
    const int id = slot.ID;
    card.SetRightButton(DictCorrection::GetStr("hard_object_button_42"), true,
                        [id] {
                            // Taking off names the slot, not the item. Nothing is cleared on
                            // screen here; the place empties when Clear, SetProperty or
                            // RemoveProperty is called.
                            UnequipCommand command;
                            command.Slot = id;
                            if (auto* client = App::Client()) client->Send(command);
                        },
                        true);
    card.Show(true);
}

// Callers pass copies of a definition, from a place or from the card's change button, so just the
// ID is taken from `slot`.
void OpenBackpack(const Definitions::Slot& slot) {
    auto* gui = App::GUI();
    if (!gui || !gui->BackpackWindow) return;
    const auto* definitions = App::Definitions();
    // The backpack keeps a pointer: hand it the game data's own record.
    const auto* kept = definitions ? definitions->Slots.Get(slot.ID) : nullptr;
    gui->BackpackWindow->SetContent(kept, false, -1);
    gui->BackpackWindow->Show();
}

void EquipmentWidgetView::Bind() {
    UIView::Bind();
    BindChild(EquipmentPlaceButton, "EquipmentPlaceButton");
    BindChild(EquipmentPeacefullPlaceButton, "EquipmentPeacefullPlaceButton");
    BindChild(PlacesContainer, "PlacesContainer");
    BindChild(PeacefullItems, "PeacefullItems");
}

// Back to the free look, with the plain plus and no item. The lock is not touched here;
// UpdateLevel and Show are what change it.
void EquipmentWidgetController::Slot::Clear() {
    SetShown(plus, true);
    SetShown(activePlus, false);
    Property.reset();
    if (propertyWidget) propertyWidget->ForceClose();
}

// The place keeps a copy of the item for the later tap. Hiding the lock matters beyond looks:
// Clicked tests the lock first, and a visible one would give the hint instead of the item card.
void EquipmentWidgetController::Slot::Show(const Models::Property& item) {
    Property = item;
    if (propertyWidget) {
        propertyWidget->SetContent(item.Prototype, item.Amount, item.Shank);
        propertyWidget->Show();
    }
    SetShown(plus, false);
    SetShown(activePlus, false);
    SetShown(locked, false);
}

// The slot's own level already opens it: with Definition.Level 10, level 9 shows the lock and
// level 10 shows the plus.
void EquipmentWidgetController::Slot::UpdateLevel(int level) {
    const bool isLocked = level < Definition.Level;
    SetShown(locked, isLocked);
    SetShown(plus, !isLocked);
    if (auto* button = root.Get()) button->UseAsBaseButton = !isLocked;
}

void EquipmentWidgetController::Slot::Mark(bool showPoint, bool showPlus) {
    if (auto* node = point.Get()) {
        node->SetActive(showPoint);
        // The item widget is created under the same Image node after the point, so the point is
        // moved behind it in the child order to be drawn on top.
        node->SetAsLastSibling();
    }
    SetShown(activePlus, showPlus);
    // A filled place keeps its plain plus hidden, whichever marks are asked for.
    if (Property) SetShown(plus, false);
}

// The order of the tests decides: a visible lock gives the hint, a held item gives its card, and a
// free place opens the backpack. The lock is read from the node's own active flag, not worked out
// from the level again.
void EquipmentWidgetController::Slot::Clicked() const {
    auto* lobby = Lobby();
    if (locked && locked->ActiveSelf()) {
        auto* gui = App::GUI();
        if (gui && gui->HintWidget) {
            gui->HintWidget->SetContent(Definition.Hint, 5);
            gui->HintWidget->Show();
        }
        return;
    }
    if (Property) {
        // An item with Slot 0 is in the bag. One such item whose type lists this slot is enough to
        // offer the change button.
        bool fits = false;
        if (lobby)
            for (const auto& item : lobby->Properties)
                if (item.Slot == 0 && Accepts(item, Definition.ID)) fits = true;
        ShowEquippedCard(Definition, *Property, fits);
        return;
    }
    OpenBackpack(Definition);
}

// Without a widget the item is not stored either, so the place still counts as free in
// SetProperty. The widget is closed before the new content is set, since the place may be showing
// an earlier item of the same type.
void EquipmentWidgetController::PeacefullSlot::Show(const Models::Property& item) {
    if (!propertyWidget) return;
    propertyWidget->ForceClose();
    Property = item;
    propertyWidget->SetContent(item.Prototype, item.Amount, item.Shank);
    propertyWidget->Show();
}

void EquipmentWidgetController::PeacefullSlot::Clear() {
    Property.reset();
    if (propertyWidget) propertyWidget->ForceClose();
}

// Unlike ShowEquippedCard this sets no buttons on the card: it just hands over a copy of the item
// and shows it.
void EquipmentWidgetController::PeacefullSlot::Clicked() const {
    auto* gui = App::GUI();
    if (!Property || !gui || !gui->PropertyWindow) return;
    gui->PropertyWindow->SetItem(std::make_shared<Models::Property>(*Property));
    gui->PropertyWindow->Show(true);
}

void EquipmentWidgetController::Start() {
    // The view is bound before the places are built, because EnsurePlaces gives up while the
    // button template or the container is unbound.
    if (auto* view = View.Get()) view->Bind();
    EnsurePlaces();
}

// The places come from the game data, which may arrive after the widget
// was made; they are built once it is there.
void EquipmentWidgetController::EnsurePlaces() {
    auto* view = View.Get();
    // An early call returns with built_ still false, so a later one tries again. Once it is set,
    // further calls do nothing; without it, every item update would add another full set of
    // buttons.
    if (built_ || !view || !App::Definitions() || !view->EquipmentPlaceButton || !view->PlacesContainer) return;
    built_ = true;
    for (const auto* definition : Places(false)) {
        Scene::Node* button = Scene::Instantiate(view->EquipmentPlaceButton.Get(), view->PlacesContainer.Get());
        button->SetName("Place" + std::to_string(definition->ID));
        button->SetActive(true);
        auto slot = std::make_shared<Slot>();
        slot->Definition = *definition;
        Scene::Node* image = button->Find("Image");
        // The picture is named after the slot's capability in lower case: a Capability of Level
        // loads "Icons/Slots/level". The null pointer carries no object, it just tells ReflectEnum
        // which enum is meant.
        if (auto* placeholder = button->Find("Image/Placeholder"))
            if (auto* picture = placeholder->GetComponent<UI::Image>())
                picture->sprite = Scene::Resources::Instance().LoadSprite(
                    "Icons/Slots/" + TextCase::Lower(std::string(Definitions::ReflectEnum(static_cast<Definitions::AttributeCode*>(nullptr))
                                                                     .NameOf(static_cast<std::int64_t>(definition->Capability)))));
        slot->point = button->Find("Image/PointImage");
        slot->locked = button->Find("Image/Lock");
        slot->plus = button->Find("Image/Plus");
        slot->activePlus = button->Find("Image/ActivePlus");
        SetShown(slot->activePlus, false);
        slot->root = button->GetComponent<ExtendedButton>();
        // If the place is gone when the tap arrives, the lock fails and the tap does nothing.
        std::weak_ptr<Slot> weak = slot;
        if (auto* b = slot->root.Get()) {
            b->interactable = true;
            b->UseAsBaseButton = true;
            b->onClick.AddListener([weak] {
                if (auto s = weak.lock()) s->Clicked();
            });
        }
        slot->propertyWidget = Managers::GUI::Create<PropertyWidgetController>("Widgets/Property", image ? image : button, false);
        // Run after the widget is created, so that the new, still empty widget is closed too.
        slot->Clear();
        slots.push_back(slot);
    }
    // Four peaceful places to begin with; SetProperty adds more when all are taken.
    for (int i = 1; i <= 4; ++i) AddPeaceful(i);
}

// The place joins the list even if the view has no template or row for it; it then has no widget
// and cannot take an item. The returned reference stays valid when the vector grows, because the
// vector holds shared pointers and the places themselves do not move.
EquipmentWidgetController::PeacefullSlot& EquipmentWidgetController::AddPeaceful(int index) {
    auto place = std::make_shared<PeacefullSlot>();
    place->Index = index;
    auto* view = View.Get();
    if (view && view->EquipmentPeacefullPlaceButton && view->PeacefullItems) {
        Scene::Node* button = Scene::Instantiate(view->EquipmentPeacefullPlaceButton.Get(), view->PeacefullItems.Get());
        button->SetName("Peaceful" + std::to_string(index));
        button->SetActive(true);
        std::weak_ptr<PeacefullSlot> weak = place;
        if (auto* b = button->GetComponent<ExtendedButton>()) {
            b->interactable = true;
            b->UseAsBaseButton = true;
            b->onClick.AddListener([weak] {
                if (auto p = weak.lock()) p->Clicked();
            });
        }
        Scene::Node* image = button->Find("Image");
        place->propertyWidget =
            Managers::GUI::Create<PropertyWidgetController>("Widgets/PropertySmall", image ? image : button, false);
        place->propertyWidget->ForceClose();
    }
    peacefullSlots.push_back(place);
    // A row that is not on screen is left alone here; Show lays it out later.
    if (view && view->PeacefullItems && view->PeacefullItems->ActiveInHierarchy())
        UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(view->PeacefullItems.Get()));
    return *place;
}

void EquipmentWidgetController::Show() {
    UIControllerBase::Show();
    EnsurePlaces();
    // The rows are laid out once they are on screen, so each place has its own spot to tap.
    auto* view = View.Get();
    if (!view) return;
    if (auto* row = view->PlacesContainer.Get()) UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(row));
    if (auto* row = view->PeacefullItems.Get()) UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(row));
}

// Empties the places but keeps them and their buttons, so built_ stays as it is.
void EquipmentWidgetController::Clear() {
    for (auto& slot : slots) slot->Clear();
    for (auto& place : peacefullSlots) place->Clear();
}

void EquipmentWidgetController::SetProperty(const Models::Property& item, int character) {
    EnsurePlaces();
    // An item that moved must leave its old place first: if it goes from slot 3 to slot 5, place 3
    // is cleared here and place 5 filled below.
    for (auto& slot : slots)
        if (slot->Property && slot->Property->Index == item.Index) slot->Clear();
    // An item that names no character counts as the player's own. Another character's item is not
    // shown in a place, but it still sets `placed`, so it is not logged as having nowhere to go.
    const bool own = !item.Character || *item.Character == character;
    bool placed = false;
    for (auto& slot : slots) {
        if (slot->Definition.ID != item.Slot) continue;
        placed = true;
        if (own) slot->Show(item);
    }
    // Slots 1 to 99 are the range Places(false) builds from, so a miss there is worth a log line.
    // Slot 0 (the bag) and slots from 100 up are expected to find no place here.
    if (!placed && item.Slot > 0 && item.Slot < 100) Log::Info("no equipment place for slot {}", item.Slot);
    const auto* type = item.Definition();
    if (!type) {
        Log::Info("item type {} is not in the game data", item.Prototype);
        return;
    }
    if (std::find(type->Slots.begin(), type->Slots.end(), 200) == type->Slots.end()) return;
    PeacefullSlot* target = nullptr;
    // The search goes by Prototype, not Index: an item of a type already in the row refreshes that
    // type's place. Otherwise the first free place is taken.
    for (auto& place : peacefullSlots)
        if (place->Property && place->Property->Prototype == item.Prototype) {
            target = place.get();
            break;
        }
    if (!target)
        for (auto& place : peacefullSlots)
            if (!place->Property) {
                target = place.get();
                break;
            }
    // With the four first places full, the new one gets index 5 and the name "Peaceful5".
    if (!target) target = &AddPeaceful(static_cast<int>(peacefullSlots.size()) + 1);
    target->Show(item);
}

// Goes by Index, the single item, where the peaceful row in SetProperty goes by type.
void EquipmentWidgetController::RemoveProperty(int index) {
    EnsurePlaces();
    for (auto& slot : slots)
        if (slot->Property && slot->Property->Index == index) slot->Clear();
    for (auto& place : peacefullSlots)
        if (place->Property && place->Property->Index == index) place->Clear();
}

void EquipmentWidgetController::UpdateLevel(const Models::Attribute& attribute) {
    EnsurePlaces();
    // Updates of other attributes arrive here too and do not affect the locks.
    if (attribute.Code != Definitions::AttributeCode::Level) return;
    for (auto& slot : slots) slot->UpdateLevel(attribute.Value.Value());
}

void EquipmentWidgetController::MarkSlot(int slot, bool point, bool plus) {
    EnsurePlaces();
    for (auto& place : slots)
        if (place->Definition.ID == slot) place->Mark(point, plus);
}

}  // namespace Widgets

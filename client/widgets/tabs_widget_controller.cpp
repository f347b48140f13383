/*
 * Switches the character screen between three tab widgets and decides which "new" markers show. A
 * click closes every tab widget, opens the chosen one, records it in PreviousTabType, and then
 * gives its button the selected look. Marker state lives in the Model's Point values; listeners
 * added in Start copy two of them onto the buttons, and each redraw of the tabs reads all three.
 * CheckBetterItems works on the lobby's item list instead, and its result reaches the equipment
 * marker through PointEquipment.
 */
#include "client/widgets/tabs_widget_controller.h"

#include "client/battle/battle_side_panels.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/character_widget_controller.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <array>

namespace Widgets {

namespace {

// The marker exists once under the selected picture and once under the normal one. Both are set
// together, so it stays right whichever picture Look turns on.
void Markers(UI::Button* button, bool shown) {
    if (!button) return;
    for (const char* path : {"Image/Active/New", "Image/Button/New"})
        if (auto* node = button->GetNode()->Find(path)) node->SetActive(shown);
}

// The selected button stops being interactable, so the open tab cannot be clicked again until
// another reset frees it.
void Look(UI::Button* button, bool selected, bool marker) {
    if (!button) return;
    button->interactable = !selected;
    if (auto* normal = button->GetNode()->Find("Image/Button")) normal->SetActive(!selected);
    if (auto* active = button->GetNode()->Find("Image/Active")) active->SetActive(selected);
    Markers(button, marker);
}

// Any value other than Equipment or BattleAttributes gives the base attributes widget. The result
// can be null, and the pointer is only borrowed from the GUI.
UIControllerBase* TabWidget(int tab) {
    auto* gui = App::GUI();
    if (!gui) return nullptr;
    switch (tab) {
        case TabsWidgetController::Equipment: return gui->EquipmentWidget.get();
        case TabsWidgetController::BattleAttributes: return gui->BattleAttributesWidget.get();
        default: return gui->BaseAttributesWidget.get();
    }
}

bool Holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

void TabsWidgetController::Start() {
    auto* view = View.Get();
    if (!view || !Model) return;
    view->Bind();
    // Listeners hold the controller weakly, so they neither keep it alive nor touch it once it is
    // gone.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto bind = [&](UI::Button* button, int tab) {
        if (button) button->onClick.AddListener([self, tab] {
            if (auto locked = self.lock()) static_cast<TabsWidgetController*>(locked.get())->Click(tab);
        });
    };
    bind(view->BaseAttributesButton.Get(), BaseAttributes);
    bind(view->EquipmentButton.Get(), Equipment);
    bind(view->BattleAttributesButton.Get(), BattleAttributes);
    Scene::Ref<UI::Button> base = view->BaseAttributesButton;
    Scene::Ref<UI::Button> equipment = view->EquipmentButton;
    Model->PointBaseAttributes.OnChange.Add([base](const bool& shown) { Markers(base.Get(), shown); });
    Model->PointEquipment.OnChange.Add([equipment](const bool& shown) { Markers(equipment.Get(), shown); });
    auto* gui = App::GUI();
    // The subscription is made only if the base attributes widget already exists when Start runs;
    // it is not tried again later.
    if (gui && gui->BaseAttributesWidget)
        gui->BaseAttributesWidget->OnPointsChanged.Add([self](const int& points) {
            if (auto locked = self.lock()) static_cast<TabsWidgetController*>(locked.get())->Model->PointBaseAttributes = points > 0;
        });
}

// The widgets are closed before the view is checked, so they close even without a view.
// PreviousTabType is left alone, which is what lets SelectLook restore the selection afterwards.
void TabsWidgetController::ResetTabs() {
    for (int tab : {BaseAttributes, Equipment, BattleAttributes})
        if (auto* widget = TabWidget(tab)) widget->Close();
    auto* view = View.Get();
    if (!view || !Model) return;
    Look(view->BaseAttributesButton.Get(), false, Model->PointBaseAttributes.Value());
    Look(view->EquipmentButton.Get(), false, Model->PointEquipment.Value());
    Look(view->BattleAttributesButton.Get(), false, Model->PointBattleAttributes.Value());
}

void TabsWidgetController::Clear() {
    ResetTabs();
    SelectLook();
}

void TabsWidgetController::SelectLook() {
    auto* view = View.Get();
    if (!view || !Model) return;
    // The order must match the TabType values 0, 1 and 2, because PreviousTabType is used as the
    // index.
    const std::array<std::pair<UI::Button*, bool>, 3> buttons{
        std::pair{view->BaseAttributesButton.Get(), Model->PointBaseAttributes.Value()},
        std::pair{view->EquipmentButton.Get(), Model->PointEquipment.Value()},
        std::pair{view->BattleAttributesButton.Get(), Model->PointBattleAttributes.Value()}};
    if (PreviousTabType >= 0 && PreviousTabType < 3)
        Look(buttons[PreviousTabType].first, true, buttons[PreviousTabType].second);
}

// The order matters: the reset closes all three widgets, so it has to come before Show, and
// PreviousTabType must be set before SelectLook reads it.
void TabsWidgetController::Click(int tab) {
    ResetTabs();
    if (auto* widget = TabWidget(tab)) widget->Show();
    PreviousTabType = tab;
    // Not Clear: its reset would close the tab just shown.
    SelectLook();
}

void TabsWidgetController::CheckBetterItems() {
    auto* lobby = App::Manager<Managers::Lobby>();
    const auto* definitions = App::Definitions();
    auto* gui = App::GUI();
    if (!lobby || !definitions || !gui) return;
    // Both lists point into lobby->Properties, so that list must not change while this method
    // runs.
    std::vector<const Models::Property*> equipped, candidates;
    for (const auto& item : lobby->Properties) {
        if (item.Slot > 0) {
            equipped.push_back(&item);
            continue;
        }
        const auto* type = item.Definition();
        // Items without a definition are dropped here, which is why the candidate loop below can
        // dereference Definition() without a check.
        if (!type) {
            Log::Info("better items: item type {} is not in the game data", item.Prototype);
            continue;
        }
        const auto& kind = type->Itemtype;
        if (kind == "battleConsumables" || kind == "nonBattle" || kind == "BossCard" || kind == "chest") continue;
        candidates.push_back(&item);
    }
    const int level = lobby->Attribute(Definitions::AttributeCode::Level, true);
    const auto* cls = definitions->Classes.Get(lobby->Class);
    auto* equipment = gui->EquipmentWidget.get();
    auto* card = gui->CharacterWidget.get();
    // Marks of an earlier run are cleared first; otherwise a place would stay marked after its
    // better item was put on or lost.
    for (const auto& slot : definitions->Slots)
        if (equipment) equipment->MarkSlot(slot.ID, false, false);
    if (card) card->EquipChanged(false);
    bool anyBetter = false;
    // Without a class definition nothing is usable, so nothing gets marked.
    auto usable = [&](const Definitions::ItemType& type) {
        return level >= type.Level && cls &&
               std::find(cls->AvalibleItemtypes.begin(), cls->AvalibleItemtypes.end(), type.Itemtype) !=
                   cls->AvalibleItemtypes.end();
    };
    // Marks every defined slot the type accepts, not just one: a type with slots 7 and 8 marks
    // both. anyBetter turns true only when at least one such slot exists.
    auto mark = [&](const Definitions::ItemType& type, bool point, bool plus) {
        for (const auto& slot : definitions->Slots) {
            if (!Holds(type.Slots, slot.ID)) continue;
            anyBetter = true;
            if (equipment) equipment->MarkSlot(slot.ID, point, plus);
            if (card) card->EquipChanged(true);
        }
    };
    for (const auto* candidate : candidates) {
        const auto& type = *candidate->Definition();
        if (type.Slots.empty()) continue;
        // One battle slot among the accepted ones is enough to leave the item out of the
        // comparison.
        const bool battle = std::any_of(type.Slots.begin(), type.Slots.end(), [&](int id) {
            const auto* slot = definitions->Slots.Get(id);
            return slot && slot->IsBattleSlot;
        });
        if (battle) continue;
        // The comparison is with the first equipped item, in list order, that sits in any slot the
        // type accepts.
        const Models::Property* worn = nullptr;
        for (const auto* item : equipped)
            if (Holds(type.Slots, item->Slot)) {
                worn = item;
                break;
            }
        // Nothing worn in those slots means any usable item counts as better, shown with the plus
        // instead of the point.
        if (!worn) {
            if (usable(type)) mark(type, false, true);
            continue;
        }
        // Strictly more power is needed: against a worn item of 120, a candidate of 120 marks
        // nothing and one of 121 does.
        if (worn->GetItemPower() < candidate->GetItemPower() && usable(type)) mark(type, true, false);
    }
    if (Model) Model->PointEquipment = anyBetter;
}

}  // namespace Widgets

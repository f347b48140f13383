/*
 * Fills the backpack grid from the lobby's items and turns a tap into an equip command, a break
 * command or a callback to whoever opened the picker. Each of the three fills clears the grid,
 * orders its items and adds blank cells up to a minimum size. Taps from a plain slot fill reach
 * PlaceClickedHandler, which opens the item card when the slot is empty and the comparison window
 * when something is worn there. Slot and potion fills leave their state in LastSlot and lastCnt;
 * Sell and the break action refill from LastSlot, so they rely on such a fill having come first.
 */
#include "client/windows/backpack_window_controller.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/items.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Windows {

namespace {

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

// The owner is tested before it is read, so an item with no character set is not the character's
// own, and without a lobby nothing is.
bool OwnCharacter(const Models::Property& item) {
    const auto* lobby = Lobby();
    return lobby && item.Character && *item.Character == lobby->Character;
}

// Asks where the item's type may go, not where the item is now; an item with no definition fits
// nowhere.
bool Fits(const Models::Property& item, int slot) {
    const auto* type = item.Definition();
    return type && std::find(type->Slots.begin(), type->Slots.end(), slot) != type->Slots.end();
}

// Falls to 0 without a lobby, which fails the level check of any type that needs level 1 or more.
int Level() {
    const auto* lobby = Lobby();
    return lobby ? lobby->Attribute(Definitions::AttributeCode::Level) : 0;
}

// A missing lobby, missing definitions or an unknown class all deny the type, so the equip button
// is withheld rather than offered by mistake.
bool ClassAllows(const Definitions::ItemType& type) {
    const auto* lobby = Lobby();
    const auto* definitions = App::Definitions();
    const auto* cls = lobby && definitions ? definitions->Classes.Get(lobby->Class) : nullptr;
    return cls && std::find(cls->AvalibleItemtypes.begin(), cls->AvalibleItemtypes.end(), type.Itemtype) !=
                      cls->AvalibleItemtypes.end();
}

// The character's item worn in the slot.
const Models::Property* Worn(int slot) {
    // The result points into the lobby's own list, so use it at once and do not keep it past a
    // change of that list.
    const auto* lobby = Lobby();
    if (!lobby) return nullptr;
    for (const auto& item : lobby->Properties)
        if (item.Slot == slot && OwnCharacter(item)) return &item;
    return nullptr;
}

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

void SortByPrice(std::vector<Models::Property>& items) {
    // Dearest first. The sort is stable, so items of equal price keep the lobby's order and do not
    // swap places between fills.
    std::stable_sort(items.begin(), items.end(), [](const Models::Property& a, const Models::Property& b) {
        return ChestRewardWindowController::CalculatePrice(a) > ChestRewardWindowController::CalculatePrice(b);
    });
}

}  // namespace

void BackpackWindowView::Bind() {
    WindowView::Bind();
    BindChild(BackpackPlaceButton, "BackpackPlaceButton");
    BindChild(PlacesContainer, "PlacesContainer");
}

void BackpackWindowController::Show() {
    WindowController::Show();
    // The grid's group is laid out here, whether or not it has been enabled yet.
    if (auto* view = View.Get(); view && view->PlacesContainer)
        if (auto* grid = view->PlacesContainer->GetComponent<UI::GridLayoutGroup>()) grid->Arrange();
}

void BackpackWindowController::ClearPlaces() {
    cells.clear();
    auto* view = View.Get();
    if (!view || !view->PlacesContainer) return;
    // The loop ends on ChildCount, so the children must go immediately; a destroy put off to the
    // frame's end would leave the count as it is and the loop would never finish.
    Scene::Node* places = view->PlacesContainer.Get();
    while (places->ChildCount() > 0) Scene::DestroyImmediate(places->Child(places->ChildCount() - 1));
}

// Adds one cell and returns a reference into cells, which the next call may invalidate, so callers
// finish with it before adding another. The property member stays null for a blank cell or when
// the template is missing, and callers must test it.
BackpackWindowController::Cell& BackpackWindowController::NewCell(const Models::Property* item,
                                                                  std::function<void()> onTap) {
    cells.emplace_back();
    Cell& cell = cells.back();
    auto* view = View.Get();
    if (!view || !view->BackpackPlaceButton || !view->PlacesContainer) return cell;
    Scene::Node* node = Scene::Instantiate(view->BackpackPlaceButton->GetNode(), view->PlacesContainer.Get());
    node->SetActive(true);
    auto* button = node->GetComponent<UI::Button>();
    cell.button = button;
    if (!button) return cell;
    button->onClick.AddListener(std::move(onTap));
    // Blanks receive the listener as well, so this flag is what keeps a tap on one from running
    // the callback.
    button->interactable = item != nullptr;
    if (!item) return cell;
    // Without an "Image" child the item widget hangs directly on the button's node.
    Scene::Node* image = node->Find("Image");
    cell.property = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", image ? image : node,
                                                                             false);
    cell.property->SetContent(item->Prototype, item->Amount, item->Shank);
    cell.property->SetItemPower(item->GetItemPower());
    return cell;
}

void BackpackWindowController::CreateSlot(const Models::Property* item, int targetSlot, std::function<void(int)> over) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The item is copied because the fills pass pointers into local lists that are gone by the
    // time of a tap. The copy lives as long as the listener.
    std::shared_ptr<Models::Property> kept = item ? std::make_shared<Models::Property>(*item) : nullptr;
    Cell& cell = NewCell(item, [self, kept, targetSlot, over] {
        // A caller's own callback replaces the normal handling completely: it receives just the
        // slot, and no card or comparison opens.
        if (over) {
            over(targetSlot);
            return;
        }
        if (auto locked = self.lock())
            static_cast<BackpackWindowController*>(locked.get())->PlaceClickedHandler(kept.get(), targetSlot);
    });
    if (!item || !cell.property) return;
    const auto* type = item->Definition();
    // The value passed is true when the item cannot be worn: a type of level 12 gives true for a
    // level 10 character, as does a type the class does not allow. An item without a definition
    // gives false.
    cell.property->MarkAsEnoughLevel(type && (Level() < type->Level || !ClassAllows(*type)));
    // The comparison is strict, so equal power is not marked as better, and an empty target slot
    // sets no mark at all.
    if (const auto* worn = Worn(targetSlot)) cell.property->MarkAsBetterItem(worn->GetItemPower() < item->GetItemPower());
}

void BackpackWindowController::CreateSlot(const Models::Property* item,
                                          std::function<void(const Models::Property&)> onClick, bool equipped) {
    // Copied for the same reason as in the other overload: the tap comes long after the fill's
    // loop has ended.
    std::shared_ptr<Models::Property> kept = item ? std::make_shared<Models::Property>(*item) : nullptr;
    Cell& cell = NewCell(item, [kept, onClick] {
        if (kept && onClick) onClick(*kept);
    });
    if (cell.property) cell.property->MarkAsEquipped(equipped);
}

// Lists the character's items whose type fits the slot. Slot 0 means the item lies in the bag, so
// worn items appear only with includeEquipped. The item of index lastBreakID is left out because
// the lobby's list may still hold it right after its break command was sent.
void BackpackWindowController::SetContent(const Definitions::Slot* definition, bool includeEquipped,
                                          int lastBreakID) {
    if (!definition) return;
    LastSlot = definition;
    ClearPlaces();
    std::vector<Models::Property> items;
    if (const auto* lobby = Lobby())
        for (const auto& item : lobby->Properties)
            if (Fits(item, definition->ID) && item.Index != lastBreakID && OwnCharacter(item) &&
                (includeEquipped || item.Slot == 0))
                items.push_back(item);
    lastCnt = static_cast<int>(items.size());
    SortByPrice(items);
    // At least 3 * 6 = 18 cells: 5 items give 13 blanks, while 20 items give exactly 20 cells,
    // with no rounding up to a full row.
    const int count = std::max(MinRows * RowSlots, lastCnt);
    for (int i = 0; i < count; ++i) CreateSlot(i < lastCnt ? &items[i] : nullptr, definition->ID, nullptr);
}

// The reverse of the plain slot fill: only items already worn are listed, and a tap reports a slot
// number to the callback.
void BackpackWindowController::SetContentEquippedPotions(const Definitions::Slot* definition,
                                                         std::function<void(int slot)> over) {
    if (!definition) return;
    LastSlot = definition;
    ClearPlaces();
    std::vector<Models::Property> items;
    if (const auto* lobby = Lobby())
        for (const auto& item : lobby->Properties)
            if (Fits(item, definition->ID) && item.Slot != 0 && OwnCharacter(item)) items.push_back(item);
    lastCnt = static_cast<int>(items.size());
    SortByPrice(items);
    const int count = std::max(MinRows * RowSlots, lastCnt);
    for (int i = 0; i < count; ++i) {
        // At most four items are shown, numbered 101 to 104 in price order; further ones become
        // blanks, though lastCnt still counts them.
        const bool shown = i < 4 && i < lastCnt;
        CreateSlot(shown ? &items[i] : nullptr, shown ? 101 + i : 101, over);
    }
}

void BackpackWindowController::SetContent(std::vector<Models::Property>& characterItems,
                                          std::vector<Models::Property>& accItems,
                                          std::function<void(const Models::Property&)> onClick) {
    ClearPlaces();
    // Counted before the empty stacks are removed, so their places turn into blanks: 20 character
    // items and no others, 2 of them empty, give 18 filled cells and 2 blanks.
    const int count = std::max(MinRows * RowSlots, static_cast<int>(characterItems.size() + accItems.size()));
    auto empty = [](const Models::Property& item) { return item.Amount < 1; };
    characterItems.erase(std::remove_if(characterItems.begin(), characterItems.end(), empty), characterItems.end());
    accItems.erase(std::remove_if(accItems.begin(), accItems.end(), empty), accItems.end());
    auto key = [](const Models::Property& item) {
        // The bonus lifts worn items above those in the bag: a worn item priced 50 scores 100050
        // and precedes a bag item priced 90000. This order holds only while prices stay below the
        // bonus.
        return (item.Slot >= 1 ? 100000 : 0) + ChestRewardWindowController::CalculatePrice(item);
    };
    std::stable_sort(characterItems.begin(), characterItems.end(),
                     [&key](const Models::Property& a, const Models::Property& b) { return key(a) > key(b); });
    std::stable_sort(accItems.begin(), accItems.end(), [](const Models::Property& a, const Models::Property& b) {
        return a.GetItemPower() > b.GetItemPower();
    });
    for (const auto& item : characterItems) CreateSlot(&item, onClick, item.Slot > 0);
    const int blanks = count - static_cast<int>(characterItems.size() + accItems.size());
    for (int i = 0; i < blanks; ++i) CreateSlot(nullptr, onClick, false);
}

// Returns copies in the lobby's order, unsorted, and an empty list without a lobby or definitions.
// exceptIndex has no effect unless synthesis is set.
std::vector<Models::Property> BackpackWindowController::ForgeItems(bool synthesis, int exceptIndex) {
    std::vector<Models::Property> items;
    const auto* lobby = Lobby();
    const auto* definitions = App::Definitions();
    if (!lobby || !definitions) return items;
    std::vector<int> allowed;
    for (const auto& slot : definitions->Slots)
        if (!slot.IsBattleSlot && slot.Capability != Definitions::AttributeCode::NonBattle) allowed.push_back(slot.ID);
    for (const auto& item : lobby->Properties) {
        const auto* type = item.Definition();
        if (!type || !OwnCharacter(item)) continue;
        // One allowed slot is enough, and a forge-upgradable type passes even when it fits none of
        // them.
        const bool fits = std::any_of(allowed.begin(), allowed.end(), [&](int slot) { return Fits(item, slot); });
        if (!fits && !type->ForgeUpgradable) continue;
        if (synthesis && (type->SynthesisCost <= 0 || item.Index == exceptIndex)) continue;
        items.push_back(item);
    }
    return items;
}

void BackpackWindowController::PlaceClickedHandler(const Models::Property* property, int targetSlot) {
    Log::Info(fmt::format("select backpack item - {} for slot {}", property ? property->Index : -1, targetSlot));
    if (!property) return;
    auto* gui = App::GUI();
    if (!gui) return;
    // Copied because the original belongs to the tapped cell's listener, which a refill destroys,
    // while the callbacks below run later and need the item's values.
    const Models::Property item = *property;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Looks the window up anew at each use, since the card's callbacks can run after the backpack
    // is gone; null then means do nothing.
    auto backpack = [self]() -> BackpackWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<BackpackWindowController*>(locked.get()) : nullptr;
    };
    const auto* worn = Worn(targetSlot);
    if (!worn) {
        auto* card = gui->PropertyWindow.get();
        if (!card) return;
        // Leaving the card without a decision brings the backpack back.
        card->OnCloseClicked = [backpack] {
            if (auto* b = backpack()) b->Show();
        };
        card->SetItem(std::make_shared<Models::Property>(item));
        const auto* type = item.Definition();
        // A level equal to the type's is enough. When the check fails the card still opens, just
        // without the equip button.
        if (type && Level() >= type->Level && ClassAllows(*type))
            card->SetLeftButton(DictCorrection::GetStr("hard_object_button_45"), true,
                                [item, targetSlot] {
                                    auto* g = App::GUI();
                                    if (auto* c = g ? g->PropertyWindow.get() : nullptr) {
                                        // Dropped before the close so that the hook can no longer
                                        // reopen the backpack once the item is being put on.
                                        c->OnCloseClicked = nullptr;
                                        c->Close();
                                    }
                                    // Only the command is sent; the lobby's list is not changed
                                    // here.
                                    EquipCommand command;
                                    command.PropertyIndex = item.Index;
                                    command.Slot = targetSlot;
                                    Send(command);
                                },
                                false);
        if (type && type->Itemtype != "battleConsumables") {
            card->SetRightButton(DictCorrection::GetStr("hard_object_button_46"), true,
                                 [backpack, item] {
                                     if (auto* b = backpack()) b->Sell(item);
                                 },
                                 true);
            card->SetRightButtonCurrency(ChestRewardWindowController::CalculatePrice(item),
                                         Scene::Resources::Instance().LoadSprite("Icons/Currencies/Gold"));
        }
        Close();
        card->Show(true);
        return;
    }
    auto* compare = gui->ReplaceWindow.get();
    if (!compare) return;
    Close();
    compare->SetContent(worn, &item,
                        [item, targetSlot] {
                            EquipCommand command;
                            command.PropertyIndex = item.Index;
                            command.Slot = targetSlot;
                            Send(command);
                        },
                        true);
    // Breaks the tapped item, not the worn one, then refills the grid without it and shows the
    // backpack again.
    compare->OnBreakClicked = [backpack, item] {
        BreakCommand command;
        command.PropertyIndex = item.Index;
        command.sendBack = false;
        Send(command);
        if (auto* b = backpack()) {
            b->SetContent(b->LastSlot, false, item.Index);
            b->Show();
        }
    };
    compare->Show();
}

// A sale is sent as a break command. The refill skips the sold index without waiting for an
// answer, and the count it leaves decides what follows: selling the last fitting item gives 0 and
// closes the window. Without a LastSlot the refill returns early and lastCnt keeps its former
// value.
void BackpackWindowController::Sell(const Models::Property& property) {
    BreakCommand command;
    command.PropertyIndex = property.Index;
    command.sendBack = false;
    Send(command);
    SetContent(LastSlot, false, property.Index);
    Log::Info(fmt::format("items left: {}", lastCnt));
    if (lastCnt < 1) {
        Close();
    } else {
        Log::Info("still show");
        Show();
    }
}

}  // namespace Windows

#pragma once
// The backpack: the character's bag as a grid, as the slot chooser, the
// potion chooser of the rematch loadout and the forge windows' item picker.

#include "client/shell/ui_controller.h"
#include "economy/models/property.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <vector>

namespace Definitions {
class Slot;
}
namespace Widgets {
class PropertyWidgetController;
}

namespace Windows {

class BackpackWindowView : public WindowView {
public:
    // The cell template: a button whose child "Image" takes an item cell.
    Scene::Ref<UI::Button> BackpackPlaceButton;
    Scene::Ref<Scene::Node> PlacesContainer;
    void Bind() override;
};
class BackpackWindowModel : public WindowModel {};

class BackpackWindowController : public WindowController<BackpackWindowView, BackpackWindowModel> {
public:
    static constexpr int MinRows = 3;
    static constexpr int RowSlots = 6;

    void Start() override {}
    void Clear() override {}
    // The grid is laid out once the window is up.
    void Show() override;

    // The slot definition of the last slot or potion fill; none before the first.
    const Definitions::Slot* LastSlot = nullptr;
    // The items the last slot or potion fill found.
    int lastCnt = -1;

    void SetContent(const Definitions::Slot* definition, bool includeEquipped, int lastBreakID);
    void SetContentEquippedPotions(const Definitions::Slot* definition, std::function<void(int slot)> over);
    // The picker: lists the character's items (worn first) and hands the tapped one back.
    // Items below one piece are removed from both lists.
    void SetContent(std::vector<Models::Property>& characterItems, std::vector<Models::Property>& accItems,
                    std::function<void(const Models::Property&)> onClick);
    // The character's items the forge and synthesis take: types that fit a
    // non-battle-kind slot, or forge-upgradable ones; for synthesis only those
    // with a synthesis cost, and never the item of index exceptIndex.
    static std::vector<Models::Property> ForgeItems(bool synthesis, int exceptIndex);
    void CreateSlot(const Models::Property* item, int targetSlot, std::function<void(int)> over);
    void CreateSlot(const Models::Property* item, std::function<void(const Models::Property&)> onClick, bool equipped);
    void PlaceClickedHandler(const Models::Property* property, int targetSlot);

    // The cells of the grid, in grid order; each holds its item cell once filled.
    struct Cell {
        Scene::Ref<UI::Button> button;
        std::shared_ptr<Widgets::PropertyWidgetController> property;
    };
    std::vector<Cell> cells;

private:
    void ClearPlaces();
    Cell& NewCell(const Models::Property* item, std::function<void()> onTap);
    void Sell(const Models::Property& property);
};

}  // namespace Windows

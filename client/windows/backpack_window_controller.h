#pragma once
// The backpack window, as far as the account event uses it. Pending: the
// window comes with the character and world windows.

#include "client/shell/ui_controller.h"

#include <functional>

namespace Definitions {
class Slot;
}

namespace Windows {

class BackpackWindowView : public WindowView {};
class BackpackWindowModel : public WindowModel {};

class BackpackWindowController : public WindowController<BackpackWindowView, BackpackWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // The slot definition shown last; none before the first.
    const Definitions::Slot* LastSlot = nullptr;

    // Keeps the slot whose items the grid shows; the grid is not built yet.
    void SetContent(const Definitions::Slot* definition, bool /*includeEquipped*/, int /*lastBreakID*/) {
        LastSlot = definition;
    }
    // Pending: the list of equipped battle items to swap one for; the
    // choice is not offered yet.
    void SetContentEquippedPotions(const Definitions::Slot* definition, std::function<void(int slot)> onPicked) {
        LastSlot = definition;
        (void)onPicked;
    }
};

}  // namespace Windows

#pragma once
// The chests window, as far as the logout uses it. Pending: the window comes
// with the character and world windows.

#include "client/shell/ui_controller.h"

namespace Windows {

class ChestsWindowView : public UIView {};
class ChestsWindowModel : public UIModel {};

class ChestsWindowController : public UIController<ChestsWindowView, ChestsWindowModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    void ForceClear() {}
};

}  // namespace Windows

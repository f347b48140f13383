#pragma once
// The blacksmith window, as far as the logout uses it. Pending: the window
// comes with the character and world windows.

#include "client/shell/ui_controller.h"

namespace Windows {

class BlacksmithWindowView : public UIView {};
class BlacksmithWindowModel : public UIModel {};

class BlacksmithWindowController : public UIController<BlacksmithWindowView, BlacksmithWindowModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
};

}  // namespace Windows

#pragma once
// The blacksmith window, as far as the logout uses it. Pending: the window
// comes with the character and world windows.

namespace Windows {

class BlacksmithWindowController {
public:
    // Holds nothing yet, so there is nothing to clear.
    void Clear() {}
};

}  // namespace Windows

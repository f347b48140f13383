#pragma once
// The chests window, as far as the logout uses it. Pending: the window comes
// with the character and world windows.

namespace Windows {

class ChestsWindowController {
public:
    // Holds nothing yet, so there is nothing to clear.
    void ForceClear() {}
};

}  // namespace Windows

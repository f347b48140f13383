#pragma once
// The arena window, as far as the sign-in and reconnection events use it.
// Pending: the arena window itself comes with the competitive windows.

namespace Windows {

// The waiting panel of the arena's mode buttons.
class Enlarger {
public:
    bool enlarge = false;
};

class ArenaWindowView {
public:
    Enlarger enlarger;
};

class ArenaWindowController {
public:
    ArenaWindowView View;
    // Arena tickets held.
    int ArenaCards = 0;
    bool inQueue = false;

    // Leaves the round queue: the waiting panel closes.
    void CancelSearch() { View.enlarger.enlarge = false; }
};

}  // namespace Windows

#pragma once
// The between-rounds window of a duel, as far as the reconnection uses it.
// Pending: the window comes with the competitive windows.

namespace Windows {

class RematchWindowController {
public:
    void Show() { shown = true; }
    void Close() { shown = false; }
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};

}  // namespace Windows

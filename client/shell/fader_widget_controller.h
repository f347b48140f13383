#pragma once
// The full-screen fader shown while the client waits.

class FaderWidgetController {
public:
    void Show() { shown = true; }
    // Closes at once, without the fade.
    void ForceClose() { shown = false; }
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};

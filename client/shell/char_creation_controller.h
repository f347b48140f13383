#pragma once
// The character screen's creation panel.

class CharCreationController {
public:
    void Show(bool val) { shown = val; }
    bool IsShown() const { return shown; }
    // A new account has no character to go back to.
    bool BackButtonShown = true;

private:
    bool shown = false;
};

#pragma once
// The intro-video window shown after a character is created.

namespace Windows {

class VideoWindowController {
public:
    void Show() { shown = true; }
    bool IsShown() const { return shown; }
    // A count below zero keeps the skip button hidden.
    void Set(int amount) {
        if (amount >= 0) closeButtonShown = true;
    }
    bool CloseButtonShown() const { return closeButtonShown; }

    // The tutorial variant; 1 starts the first story level when the video ends.
    int tutor = 1;

private:
    bool shown = false;
    bool closeButtonShown = false;
};

}  // namespace Windows

#pragma once
// The intro-video window shown after a character is created. Pending: the
// player, the skip caption and the forced close come with the system
// dialogs.

#include "client/shell/ui_controller.h"

namespace Windows {

class VideoWindowView : public WindowView {};
class VideoWindowModel : public WindowModel {};

class VideoWindowController : public WindowController<VideoWindowView, VideoWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // A count below zero keeps the skip button hidden.
    void Set(int amount) {
        if (amount >= 0) closeButtonShown = true;
    }
    bool CloseButtonShown() const { return closeButtonShown; }

    // The tutorial variant; 1 starts the first story level when the video ends.
    int tutor = 1;

private:
    bool closeButtonShown = false;
};

}  // namespace Windows

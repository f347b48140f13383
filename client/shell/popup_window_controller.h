#pragma once
// The popup window, as far as the process root uses it. Pending: its
// contents (captions, buttons, countdown) come with the client shell.

#include "client/shell/ui_controller.h"

namespace Windows {

class PopupWindowView : public WindowView {};
class PopupWindowModel : public WindowModel {};

class PopupWindowController : public WindowController<PopupWindowView, PopupWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Engine time of the last yes or no press; far in the past at first.
    float lastClick = -1000.0f;
};

}  // namespace Windows

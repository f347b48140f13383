#pragma once
// The popup window, as far as the process root uses it. Pending: its
// contents (captions, buttons, countdown) come with the client shell.

namespace Windows {

class PopupWindowController {
public:
    void Show() { shown = true; }
    void Close() { shown = false; }
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};

}  // namespace Windows

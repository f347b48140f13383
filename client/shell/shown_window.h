#pragma once
// Whether a window is up: all the state the windows whose views are not
// built yet keep of themselves.

namespace Windows {

class ShownWindow {
public:
    void Show() { shown = true; }
    void Close() { shown = false; }
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};

}  // namespace Windows

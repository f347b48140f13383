#pragma once
// The alert line: one text with its code, red for codes below 5 and green
// from 5 on.

#include "client/shell/ui_controller.h"

#include <string>

namespace Widgets {

class AlertWindowView : public UIView {
public:
    void Show(const std::string& text, int code) {
        Text = text;
        Code = code;
        Red = code < 5;
        shown = true;
    }
    bool IsShown() const { return shown; }

    std::string Text;
    int Code = 0;
    bool Red = false;

private:
    bool shown = false;
};

class AlertWindowModel : public UIModel {};

class AlertWindowController : public UIController<AlertWindowView, AlertWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void Open() {
        opened = true;
        Show();
    }
    bool IsOpen() const { return opened; }

private:
    bool opened = false;
};

}  // namespace Widgets

using AlertWindowController = Widgets::AlertWindowController;

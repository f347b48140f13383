#pragma once
// The alert window: one text with its code, red for codes below 5 and
// green from 5 on.

#include <memory>
#include <string>

class AlertWindowView {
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

class AlertWindowController {
public:
    void Open() { opened = true; }
    bool IsOpen() const { return opened; }
    AlertWindowView View;

private:
    bool opened = false;
};

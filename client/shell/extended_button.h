#pragma once
// A button that fires on press: the click runs on the first frame the
// pointer has been held for more than 0.01 s of real time, and the click
// the toolkit would send on release is swallowed. As a base button it fires
// on release like any other. Every release closes the hint popup.

#include "platform/ui/controls.h"

#include <functional>

class ExtendedButton : public UI::Button {
public:
    bool UseAsBaseButton = false;
    bool isDown = false;
    float downTime = 0.0f;
    std::function<void()> onClose;

    void OnPointerDown(UI::PointerEventData& data) override;
    void OnPointerUp(UI::PointerEventData& data) override;
    void OnPointerClick(UI::PointerEventData& data) override;
    void Update() override;
    // A press without the toolkit's press handling (for template bindings).
    void FakePointerDown();
};

/*
 * Turns a press into a click by a timer: a pointer down sets isDown and the start time, Update
 * calls Press once the hold has lasted long enough, and a release before that cancels it.
 */
#include "client/shell/extended_button.h"

#include "client/shell/gui.h"
#include "client/shell/shell_widgets.h"
#include "core/app.h"
#include "platform/loop/engine.h"

namespace {

float RealTime() { return static_cast<float>(Engine::Instance().RealTime()); }

}  // namespace

void ExtendedButton::OnPointerDown(UI::PointerEventData& data) {
    UI::Button::OnPointerDown(data);
    FakePointerDown();
}

void ExtendedButton::FakePointerDown() {
    isDown = true;
    downTime = RealTime();
}

void ExtendedButton::Update() {
    if (UseAsBaseButton || !isDown) return;
    if (RealTime() - downTime <= 0.01f) return;
    // Cleared before Press, so a hold of many frames still clicks only once.
    isDown = false;
    Press();
}

void ExtendedButton::OnPointerUp(UI::PointerEventData& data) {
    UI::Button::OnPointerUp(data);
    isDown = false;
    if (auto* gui = App::GUI(); gui && gui->HintWidget) gui->HintWidget->Close();
    if (onClose) onClose();
}

void ExtendedButton::OnPointerClick(UI::PointerEventData& data) {
    if (UseAsBaseButton) UI::Button::OnPointerClick(data);
}

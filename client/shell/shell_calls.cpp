/*
 * Forwards each free function to one GUI controller or to a static of the sign-in controller.
 * Those that go through App::GUI() do nothing, or answer false, while it is null.
 */
#include "client/shell/shell_calls.h"

#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "core/app.h"

namespace Windows {

namespace {

// The pointer is borrowed, the GUI keeps ownership; look it up again for each call rather than
// storing it.
Widgets::ReconnectWindowController* ReconnectWindow() {
    auto* gui = App::GUI();
    return gui ? gui->ReconnectWindow.get() : nullptr;
}

}  // namespace

void AskToReconnect(const std::string& account, const std::optional<std::string>& character) {
    auto* window = ReconnectWindow();
    if (!window) return;
    window->SetContent(account, character);
    window->Show();
}

void ShowReconnectWindow() {
    if (auto* window = ReconnectWindow()) window->Show();
}

void CloseReconnectWindow() {
    if (auto* window = ReconnectWindow()) window->Close();
}

bool ReconnectWindowShown() {
    const auto* window = ReconnectWindow();
    return window && window->IsShown();
}

void ForceCloseFader() {
    if (auto* gui = App::GUI()) gui->FaderWidget->ForceClose();
}

// A reference to the shared static: copy it if the value must survive a later sign-in.
const std::string& ReconnectToken() { return LoginWindowController::ReconnectToken; }

void TriggerLoginUpdate() { LoginWindowController::TriggerUpdate(); }

void ClosePopupWindow() {
    if (auto* gui = App::GUI()) gui->PopupWindow->Close();
}

}  // namespace Windows

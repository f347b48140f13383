#pragma once
// The few calls that the client role's code outside the shell (the message
// layer, the root, the image cache) makes into the shell's windows. They are
// declared apart from the windows so that those sources compile no window
// header and a window's change does not rebuild them.

#include <optional>
#include <string>

namespace Windows {

// The reconnect window: filled with the player's names and shown; shown as
// it is; closed; and whether it is up. Each does nothing without the GUI.
void AskToReconnect(const std::string& account, const std::optional<std::string>& character);
void ShowReconnectWindow();
void CloseReconnectWindow();
bool ReconnectWindowShown();

// Takes the fader down at once.
void ForceCloseFader();

// The reconnect token the last sign-in handed out ("" before one).
const std::string& ReconnectToken();

// The sign-in window's download bar, from the image cache's counters.
void TriggerLoginUpdate();

void ClosePopupWindow();

}  // namespace Windows

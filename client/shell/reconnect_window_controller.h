#pragma once
// The reconnect window: asks the player whether to reconnect with the
// account and character it names.

#include "client/shell/shown_window.h"

#include <optional>
#include <string>

class ReconnectWindowController : public Windows::ShownWindow {
public:
    void SetContent(const std::string& account, const std::optional<std::string>& character) {
        Account = account;
        Character = character;
    }

    std::string Account;
    std::optional<std::string> Character;
};

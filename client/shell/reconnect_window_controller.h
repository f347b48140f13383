#pragma once
// The reconnect window: asks the player whether to reconnect with the
// account and character it names.

#include <optional>
#include <string>

class ReconnectWindowController {
public:
    void SetContent(const std::string& account, const std::optional<std::string>& character) {
        Account = account;
        Character = character;
    }
    void Show() { shown = true; }
    void Close() { shown = false; }
    bool IsShown() const { return shown; }

    std::string Account;
    std::optional<std::string> Character;

private:
    bool shown = false;
};

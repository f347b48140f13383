#pragma once
// The reconnect window: asks the player whether to reconnect with the
// account and character it names.

#include "client/shell/ui_controller.h"

#include <optional>
#include <string>

namespace Widgets {

class ReconnectWindowView : public UIView {};
class ReconnectWindowModel : public UIModel {};

class ReconnectWindowController : public UIController<ReconnectWindowView, ReconnectWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetContent(const std::string& account, const std::optional<std::string>& character) {
        Account = account;
        Character = character;
    }

    std::string Account;
    std::optional<std::string> Character;
};

}  // namespace Widgets

// Core's client half names it without its namespace.
using ReconnectWindowController = Widgets::ReconnectWindowController;

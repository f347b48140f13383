#pragma once
// The client's currency tracker, as far as the client's sending uses it.
// Pending: watching the currencies comes with the diagnostics.

#include <string>

class ICommand;

class MoneyControl {
public:
    // The one tracker; none until the client's scene makes it.
    static inline MoneyControl* instance = nullptr;

    // The last command sent, as the cause of the next currency change.
    std::string firstCommand;

    void UpdateMessage(const std::string& com, const ICommand& /*mess*/) {
        if (com.find("Pong") != std::string::npos || com.find("Ping") != std::string::npos) return;
        firstCommand = com;
    }
};

#pragma once
// The client's currency tracker, as far as the client's sending uses it:
// the last command sent, as the cause of the next currency change.
// Pending: watching the currencies every frame.

#include <string>

class ICommand;

class MoneyControl {
public:
    // The one tracker; none until the client's scene makes it.
    static inline MoneyControl* instance = nullptr;

    std::string firstCommand;
    std::string lastEvent;

    // Liveness commands ("Ping", "Pong") are no cause and are ignored.
    void UpdateMessage(const std::string& com, const ICommand& mess);
    // The cause's 32-bit integer fields as "|name:value", in the order the
    // traffic log walks a field list; empty without a cause.
    std::string GetPars() const { return firstPars; }

private:
    // A copy of what GetPars needs: the commands sent are often temporaries.
    std::string firstPars;
};

#pragma once
// Developer requests that travel as ordinary commands; staff only.

#include "core/messages/message.h"

// Clears every quest of the sender's current character and rebuilds its map.
class DebugResetQuestsCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DebugResetQuestsCommand, "DebugResetQuestsCommand")
};

// A staff member's request to stop the server. Pending: the server's half;
// it is refused to anyone but staff and otherwise only logged.
class KillServerCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(KillServerCommand, "KillServerCommand")
};

#pragma once
// Developer requests that travel as ordinary commands; staff only.

#include "core/messages/message.h"

// Clears every quest of the sender's current character and rebuilds its map.
class DebugResetQuestsCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DebugResetQuestsCommand, "DebugResetQuestsCommand")
};

// A staff member's request to stop the server: the game data cached in the
// key-value store is dropped (the program `Config::KillProgram`), then the
// server stops. Refused to anyone else; no answer either way.
class KillServerCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(KillServerCommand, "KillServerCommand")
};

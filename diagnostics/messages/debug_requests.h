#pragma once
// Developer requests that travel as ordinary commands; staff only.

#include "core/messages/message.h"

// Clears every quest of the sender's current character and rebuilds its map.
class DebugResetQuestsCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DebugResetQuestsCommand, "DebugResetQuestsCommand")
};

#pragma once
// The party's commands, as far as the process root uses them. Pending: the
// party manager that carries them out comes with matchmaking.

#include "core/messages/message.h"

class LeaveFromPartyCommand : public ICommand {
public:
    // The party manager is not built yet: the sender's party stays as it is.
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(LeaveFromPartyCommand, "LeaveFromPartyCommand")
};

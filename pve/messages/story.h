#pragma once
// Starts a story level for the sender at once (the intro video's skip).
// Pending: the server half comes with the story levels.

#include "core/messages/message.h"

class StartLevelForceCommand : public ICommand {
public:
    int level = 0;
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(StartLevelForceCommand, "StartLevelForceCommand", FIELD(level))
};

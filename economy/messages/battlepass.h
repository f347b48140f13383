/*
 * Carries battle-pass requests to the server and their data back to the client. The commands run
 * with the sender's connection; of the two events, one hands its response to the arena window and
 * the other just logs its rows.
 */
#pragma once
// The battle-pass messages of the developer console and the arena window.

#include "core/messages/message.h"
#include "economy/models/battlepass_holder.h"
#include "persistence/models/economy_answers.h"

#include <cstdint>
#include <memory>
#include <vector>

class RequestBattlepassCommand : public ICommand {
public:
    std::int16_t state = 0;  // not read

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(RequestBattlepassCommand, "RequestBattlepassCommand", FIELD(state))
};

class SetBattlepassCommand : public ICommand {
public:
    std::int32_t LevelID = 0;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SetBattlepassCommand, "SetBattlepassCommand", FIELD(LevelID))
};

class ReceiveBPEvent : public IEvent {
public:
    // Handed to the arena window as received; it stays null unless the sender fills it.
    std::shared_ptr<Models::BattlePassResponse<Models::Duo>> bh;

    void Execute() override;
    REFLECT(ReceiveBPEvent, "ReceiveBPEvent", FIELD(bh))
};

class ReceiveBattlepassProgressEvent : public IEvent {
public:
    std::vector<Models::Duo> Progress;

    void Execute() override;
    REFLECT(ReceiveBattlepassProgressEvent, "ReceiveBattlepassProgressEvent", FIELD(Progress))
};

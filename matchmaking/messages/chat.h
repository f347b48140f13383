#pragma once
// Chat messages delivered to a player. Pending: the chat panel's handling
// comes with the chat; the client keeps what arrived.

#include "core/messages/message.h"
#include "persistence/models/chat_message.h"

#include <memory>
#include <string>
#include <vector>

class ReceiveChatEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::ChatMessage>> messages;
    std::string me;
    bool dontStore = false;
    bool next = false;
    void Execute() override { Received.insert(Received.end(), messages.begin(), messages.end()); }
    // Every message the client received, oldest first.
    static inline std::vector<std::shared_ptr<Models::ChatMessage>> Received;
    REFLECT(ReceiveChatEvent, "ReceiveChatEvent", FIELD(messages), FIELD(me), FIELD(dontStore), FIELD(next))
};

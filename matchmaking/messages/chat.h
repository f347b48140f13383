#pragma once
// The chat's commands and events. The server keeps no chat state: every
// page and count is read from storage when asked.

#include "core/messages/message.h"
#include "persistence/models/chat_message.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SendChatCommand : public ICommand {
public:
    std::string to;
    std::string message;
    std::int32_t system = -1;

    void Execute(const Net::ConnectionPtr& connection) override;

    // A message of the sender's current character (or a town notice), stored
    // and delivered; the server's own requests skip the sending limit. False
    // when it was refused.
    static bool Write(const Net::ConnectionPtr& connection, const std::string& to, const std::string& message,
                      int system, bool limited);
    // A robbery note from `who` to `to`.
    static void AddGrabejMessage(std::string who, std::string to, int gold1, bool hiddenForSender,
                                 bool hiddenForReceiver);

    REFLECT(SendChatCommand, "SendChatCommand", FIELD(to), FIELD(message), FIELD(system))
};

class ReceiveChatEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::ChatMessage>> messages;
    std::string me;
    bool dontStore = false;
    bool next = false;
    void Execute() override;
    // The texts without "#" that the mini chat shows of a batch.
    static std::vector<std::shared_ptr<Models::ChatMessage>> MiniChatPart(
        const std::vector<std::shared_ptr<Models::ChatMessage>>& messages);
    REFLECT(ReceiveChatEvent, "ReceiveChatEvent", FIELD(messages), FIELD(me), FIELD(dontStore), FIELD(next))
};

// Type 2: the first page of both chats; other types do nothing.
class RequestChatCommand : public ICommand {
public:
    std::int16_t type = 0;
    bool dontStore = false;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(RequestChatCommand, "RequestChatCommand", FIELD(type), FIELD(dontStore))
};

// The next older page of the general chat.
class RequestChatNextCommand : public ICommand {
public:
    std::int32_t last = 0;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(RequestChatNextCommand, "RequestChatNextCommand", FIELD(last))
};

// The next older page of the sender's private messages.
class RequestPrivateNextCommand : public ICommand {
public:
    std::int32_t last = 0;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(RequestPrivateNextCommand, "RequestPrivateNextCommand", FIELD(last))
};

class RequestChatLastIDCommand : public ICommand {
public:
    std::int32_t cl = 0;  // not read
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(RequestChatLastIDCommand, "RequestChatLastIDCommand", FIELD(cl))
};

class RecieveChatLastIDEvent : public IEvent {
public:
    std::int32_t lastChatID = 0;
    std::int32_t lastPrivateID = 0;
    void Execute() override;
    REFLECT(RecieveChatLastIDEvent, "RecieveChatLastIDEvent", FIELD(lastChatID), FIELD(lastPrivateID))
};

// Last-read positions are not kept on the server.
class SaveChatLastIDCommand : public ICommand {
public:
    std::int32_t chatID = 0;
    std::int32_t privateID = 0;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(SaveChatLastIDCommand, "SaveChatLastIDCommand", FIELD(chatID), FIELD(privateID))
};

class DeleteChatCommand : public ICommand {
public:
    std::int32_t id = 0;
    bool force = false;  // no effect
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(DeleteChatCommand, "DeleteChatCommand", FIELD(id), FIELD(force))
};

class DeleteChatEvent : public IEvent {
public:
    std::int32_t id = 0;
    void Execute() override;
    REFLECT(DeleteChatEvent, "DeleteChatEvent", FIELD(id))
};

// Counts of messages newer than `date`; `person` is always the sender.
class MessagesTimeCommand : public ICommand {
public:
    Sys::DateTime date;
    std::string person;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(MessagesTimeCommand, "MessagesTimeCommand", FIELD(date), FIELD(person))
};

class MessagesTimeEvent : public IEvent {
public:
    std::int32_t amount = 0;  // private, without "#"
    std::int32_t all = 0;     // general
    std::int32_t noty = 0;    // private notices
    void Execute() override;
    REFLECT(MessagesTimeEvent, "MessagesTimeEvent", FIELD(amount), FIELD(all), FIELD(noty))
};

class CheckAccExistsCommand : public ICommand {
public:
    std::string who;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(CheckAccExistsCommand, "CheckAccExistsCommand", FIELD(who))
};

class CheckAccExistsEvent : public IEvent {
public:
    std::int32_t ans = -1;  // the character's ID, or -1
    void Execute() override;
    REFLECT(CheckAccExistsEvent, "CheckAccExistsEvent", FIELD(ans))
};

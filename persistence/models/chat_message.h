#pragma once
// A chat message as stored, enriched with its sender for the clients.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Models {

class ChatMessage {
public:
    ChatMessage() = default;
    // Stamped with the server's local time now.
    ChatMessage(std::string message, std::string sender, std::int32_t senderAvatar, std::string reciever,
                bool hiddenForSender, bool hiddenForReciever, std::int32_t level, std::int32_t power,
                std::int32_t money);

    Sys::DateTime Datetime;
    std::int32_t ID = 0;
    std::string Sender;
    std::int32_t SenderAvatar = 0;
    std::string Reciever;  // a character name, or "*" for the global chat
    std::string Message;   // a text holding "#" is a notice
    bool IsHiddenForSender = false;
    bool IsHiddenForReciever = false;
    std::int32_t Level = 0;
    std::int32_t Power = 0;
    std::int32_t Money = 0;
    std::shared_ptr<Character> charo;
    std::shared_ptr<CompactEquip> equipo;
    float tmRob = 0;
    std::int32_t taken = 0;
    // Stored, never sent: a note the server wrote itself, whose rewards may
    // be claimed.
    bool FromSystem = false;

    bool IsHidden() const { return IsHiddenForSender && IsHiddenForReciever; }

    REFLECT(ChatMessage, "Models.ChatMessage", FIELD(Datetime), FIELD(ID), FIELD(Sender), FIELD(SenderAvatar),
            FIELD(Reciever), FIELD(Message), FIELD(IsHiddenForSender), FIELD(IsHiddenForReciever), FIELD(Level),
            FIELD(Power), FIELD(Money), FIELD(charo), FIELD(equipo), FIELD(tmRob), FIELD(taken))
};

}  // namespace Models

/*
 * Builds a new chat message, stamped at construction.
 */
#include "persistence/models/chat_message.h"

#include "persistence/database_rows.h"

namespace Models {

// ID stays 0, charo and equipo null, FromSystem false. The text comes before the sender and both
// are strings, so swapped arguments would still compile.
ChatMessage::ChatMessage(std::string message, std::string sender, std::int32_t senderAvatar, std::string reciever,
                         bool hiddenForSender, bool hiddenForReciever, std::int32_t level, std::int32_t power,
                         std::int32_t money)
    : Datetime(DatabaseRows::LocalNow()),
      Sender(std::move(sender)),
      SenderAvatar(senderAvatar),
      Reciever(std::move(reciever)),
      Message(std::move(message)),
      IsHiddenForSender(hiddenForSender),
      IsHiddenForReciever(hiddenForReciever),
      Level(level),
      Power(power),
      Money(money) {}

}  // namespace Models

#pragma once
// What the chat's commands share on the server: the sender, the checks of
// untrusted text, the sending limit, the town-notice rule and delivery.

#include "platform/net/connection_fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class Account;
class Character;
}  // namespace Entites
namespace Models {
class ChatMessage;
}

namespace Chat {

// The longest name a character can store.
inline constexpr long MaxNameLength = 64;

struct Sender {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;  // null unless signed in with a character
};
Sender Find(const Net::ConnectionPtr& connection);

// UTF-16 units of a UTF-8 text; -1 when it is not valid UTF-8.
long Utf16Length(const std::string& text);
// False, with a log line, for an over-long or malformed text or receiver, or
// one holding a control or format character.
bool Acceptable(const std::string& to, const std::string& text);
// Takes one send from the character's allowance; false, logged, when none is left.
bool TakeAllowance(int characterId);
// Takes one general message from the server-wide budget; false, logged,
// when it is spent.
bool TakeGeneralBudget();
// The sender took its request to the receiver back: no new friend note to
// that receiver within the sending limit's window.
void Withdraw(int sender, int receiver);
bool NoteHeld(int sender, int receiver);
// The allowances, the general budget and the withdrawn requests.
void ResetAllowances();

// Whether a message from that character is the town notice its assault
// record still allows; accepting one consumes it.
bool TownNotice(int characterId, const std::string& to, const std::string& text, int system);
bool IsGeneralMessage(const Models::ChatMessage& message);

// Reads message `id` back and sends it to every online player concerned.
void Deliver(std::int64_t id);
// Sends one message to every online player concerned, each copy with that
// player's own name as `me`.
void Broadcast(const std::shared_ptr<Models::ChatMessage>& message);
// A page sorted oldest first.
void SendPage(const Net::ConnectionPtr& connection, std::vector<std::shared_ptr<Models::ChatMessage>> messages,
              const std::string& me, bool dontStore, bool next);
// Marks a notice taken when it is addressed to the sender.
void MarkTaken(const Sender& sender, int messageId);

}  // namespace Chat

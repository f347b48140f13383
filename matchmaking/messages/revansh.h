#pragma once
// Duel challenges between online characters, their answers and refusals.

#include "core/messages/message.h"

#include <cstdint>
#include <string>


class InviteRevanshCommand : public ICommand {
public:
    std::int32_t charId = 0;  // the challenged character
    std::int32_t typo = 0;    // 0 revenge list, 1 robbery note
    std::string nm;           // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(InviteRevanshCommand, "InviteRevanshCommand", FIELD(charId), FIELD(typo), FIELD(nm))
};

class InviteRevanshEvent : public IEvent {
public:
    std::string who;
    std::int32_t charo = 0;
    std::int32_t power = 0;
    std::int32_t typo = 0;
    std::int32_t rcg = 0;  // the reward for accepting
    std::int32_t expired = 0;
    void Execute() override;
    REFLECT(InviteRevanshEvent, "InviteRevanshEvent", FIELD(who), FIELD(charo), FIELD(power), FIELD(typo), FIELD(rcg),
            FIELD(expired))
};

class AcceptRevanshCommand : public ICommand {
public:
    std::int32_t from = 0;
    std::int32_t price = 0;  // shown to the player; the offer pays
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AcceptRevanshCommand, "AcceptRevanshCommand", FIELD(from), FIELD(price))
};

class CancelRevanshCommand : public ICommand {
public:
    std::int32_t charId = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CancelRevanshCommand, "CancelRevanshCommand", FIELD(charId))
};

class CancelRevanshEvent : public IEvent {
public:
    CancelRevanshEvent() = default;
    CancelRevanshEvent(std::string w, std::int32_t c) : who(std::move(w)), charo(c) {}
    std::string who;
    std::int32_t charo = 0;
    void Execute() override;
    REFLECT(CancelRevanshEvent, "CancelRevanshEvent", FIELD(who), FIELD(charo))
};

class DeclineDuelCommand : public ICommand {
public:
    std::string who;  // the challenger's name
    std::int32_t typo = 0;
    std::int32_t over = 0;  // above 0: the question ran out
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DeclineDuelCommand, "DeclineDuelCommand", FIELD(who), FIELD(typo), FIELD(over))
};

class DeclineDuelEvent : public IEvent {
public:
    DeclineDuelEvent() = default;
    DeclineDuelEvent(std::int32_t i, std::string r) : id(i), reason(std::move(r)) {}
    std::int32_t id = 0;
    std::string reason;
    void Execute() override;
    REFLECT(DeclineDuelEvent, "DeclineDuelEvent", FIELD(id), FIELD(reason))
};

// The answer to a revenge on a robbery note: 0 lets the search start;
// otherwise `tm` is the protection left and `over` the protected character.
class RobAnswerEvent : public IEvent {
public:
    std::int32_t ans = 0;
    float tm = 0;
    std::int32_t over = 0;
    void Execute() override;
    REFLECT(RobAnswerEvent, "RobAnswerEvent", FIELD(ans), FIELD(tm), FIELD(over))
};

class AddDenyCommand : public ICommand {
public:
    std::int32_t char1 = 0;  // the challenger, the sender's own character
    std::int32_t char2 = 0;
    float tm = 30;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AddDenyCommand, "AddDenyCommand", FIELD(char1), FIELD(char2), FIELD(tm))
};

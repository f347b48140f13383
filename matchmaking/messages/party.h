#pragma once
// The messages that form parties and start party battles.

#include "core/messages/message.h"
#include "matchmaking/parties.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Models {
class Character;
}

// Sends the list to every member's connection but `except` (a character ID,
// -1 for none); with boss cards the party's card list goes along.
void SendParty(const Managers::Parties::Party& party, bool withBossCards, int except);

class InviteCommand : public ICommand {
public:
    std::string who;  // not read: the server names the inviter
    std::int32_t toWhom = 0;  // below 0: by name
    std::string xName;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(InviteCommand, "InviteCommand", FIELD(who), FIELD(toWhom), FIELD(xName))
};

class InviteEvent : public IEvent {
public:
    InviteEvent() = default;
    explicit InviteEvent(std::string w) : who(std::move(w)) {}
    std::string who;
    void Execute() override;
    REFLECT(InviteEvent, "InviteEvent", FIELD(who))
};

class AcceptInviteCommand : public ICommand {
public:
    std::int32_t toWhom = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AcceptInviteCommand, "AcceptInviteCommand", FIELD(toWhom))
};

class DeclineInviteCommand : public ICommand {
public:
    std::string who;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DeclineInviteCommand, "DeclineInviteCommand", FIELD(who))
};

class KickFromPartyCommand : public ICommand {
public:
    std::string who;  // not read
    std::int32_t whom = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(KickFromPartyCommand, "KickFromPartyCommand", FIELD(who), FIELD(whom))
};

class LeaveFromPartyCommand : public ICommand {
public:
    std::string who;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(LeaveFromPartyCommand, "LeaveFromPartyCommand", FIELD(who))
};

class FetchPartyCommand : public ICommand {
public:
    std::int32_t who = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    // The boss cards of the online members, boss levels in game-data order,
    // the first holder of each card counting.
    static std::vector<std::int32_t> GetBossCards(const Managers::Parties::Party& party);
    REFLECT(FetchPartyCommand, "FetchPartyCommand", FIELD(who))
};

class FetchPartyEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::PartyChar>> party;
    std::shared_ptr<std::vector<std::int32_t>> allBossCards;  // null: absent
    void Execute() override;
    REFLECT(FetchPartyEvent, "FetchPartyEvent", FIELD(party), FIELD(allBossCards))
};

class HidePopupEvent : public IEvent {
public:
    std::int32_t who = 0;  // not read
    void Execute() override;
    REFLECT(HidePopupEvent, "HidePopupEvent", FIELD(who))
};

class RegisterBattleCommand : public ICommand {
public:
    std::int16_t state = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(RegisterBattleCommand, "RegisterBattleCommand", FIELD(state))
};

class InviteBattleCommand : public ICommand {
public:
    std::string who;  // not read
    std::int32_t toWhom = 0;
    std::int16_t state = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(InviteBattleCommand, "InviteBattleCommand", FIELD(who), FIELD(toWhom), FIELD(state))
};

class InviteBattleEvent : public IEvent {
public:
    InviteBattleEvent() = default;
    InviteBattleEvent(std::string w, std::int16_t s) : who(std::move(w)), state(s) {}
    std::string who;
    std::int16_t state = 0;
    void Execute() override;
    // The yes of the question: the league gate, then the ticket or boss
    // card the mode needs, then the vote.
    static void AcceptBattle(std::int16_t state);
    REFLECT(InviteBattleEvent, "InviteBattleEvent", FIELD(who), FIELD(state))
};

class AcceptBattleInviteCommand : public ICommand {
public:
    std::int16_t state = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AcceptBattleInviteCommand, "AcceptBattleInviteCommand", FIELD(state))
};

class GoBattleEvent : public IEvent {
public:
    GoBattleEvent() = default;
    explicit GoBattleEvent(std::int16_t s) : state(s) {}
    std::int16_t state = 0;
    void Execute() override;
    REFLECT(GoBattleEvent, "GoBattleEvent", FIELD(state))
};

class RequestPlayersCommand : public ICommand {
public:
    std::vector<std::int32_t> eXcharID;  // not read: the server builds its own
    std::int32_t pwr = 0;
    std::string pref;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(RequestPlayersCommand, "RequestPlayersCommand", FIELD(eXcharID), FIELD(pwr), FIELD(pref))
};

class ReceivePlayersEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::Character>> selected;
    void Execute() override;
    REFLECT(ReceivePlayersEvent, "ReceivePlayersEvent", FIELD(selected))
};

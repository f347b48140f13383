#pragma once
// The friend list's commands and events. FriendsCommand also carries the
// marking of chat notices and the town operations.

#include "core/messages/message.h"
#include "core/models/compact_equip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FriendsCommand : public ICommand {
public:
    std::string char1;  // not read: the acting character is the sender's current one
    std::string char2;
    std::int32_t type = 0;
    std::int32_t subtype = 0;
    std::int32_t msgId = 0;
    std::vector<std::int32_t> allies;
    std::string townName;

    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(FriendsCommand, "FriendsCommand", FIELD(char1), FIELD(char2), FIELD(type), FIELD(subtype), FIELD(msgId),
            FIELD(allies), FIELD(townName))
};

// Always the sender's own friends, whatever `who` holds.
class ListFriendsCommand : public ICommand {
public:
    std::int32_t who = 0;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(ListFriendsCommand, "ListFriendsCommand", FIELD(who))
};

class UpdateFriendsEvent : public IEvent {
public:
    UpdateFriendsEvent() = default;
    explicit UpdateFriendsEvent(std::vector<std::shared_ptr<CompactEquip>> list) : friends(std::move(list)) {}

    // Each with its charid and lastlogin.
    std::vector<std::shared_ptr<CompactEquip>> friends;

    void Execute() override;
    // Most recently seen first.
    static void SortByLastLogin(std::vector<std::shared_ptr<CompactEquip>>& friends);
    REFLECT(UpdateFriendsEvent, "UpdateFriendsEvent", FIELD(friends))
};

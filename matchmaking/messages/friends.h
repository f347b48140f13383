#pragma once
// The friend list events.

#include "core/messages/message.h"
#include "core/models/compact_equip.h"

#include <memory>
#include <vector>

class UpdateFriendsEvent : public IEvent {
public:
    UpdateFriendsEvent() = default;
    explicit UpdateFriendsEvent(std::vector<std::shared_ptr<CompactEquip>> list) : friends(std::move(list)) {}

    // Each with its charid and lastlogin.
    std::vector<std::shared_ptr<CompactEquip>> friends;

    // The chat panel's friend list it fills is not built yet.
    void Execute() override {}
    REFLECT(UpdateFriendsEvent, "UpdateFriendsEvent", FIELD(friends))
};

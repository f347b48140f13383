#pragma once
// The daily gift of the character widget and the item info request.

#include "core/messages/message.h"
#include "economy/models/property.h"

#include <cstdint>
#include <memory>

class GetDailyGiftCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetDailyGiftCommand, "GetDailyGiftCommand")
};

class SetDailyGiftEvent : public IEvent {
public:
    std::int32_t timestamp = 0;  // when the next gift may be taken
    std::int32_t item = 0;       // the next gift; 0: none

    void Execute() override;
    REFLECT(SetDailyGiftEvent, "SetDailyGiftEvent", FIELD(timestamp), FIELD(item))
};

class GetRewardInfoCommand : public ICommand {
public:
    std::int32_t itemID = 0;  // inventory index of an item of the sender

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetRewardInfoCommand, "GetRewardInfoCommand", FIELD(itemID))
};

class GetRewardInfoEvent : public IEvent {
public:
    std::shared_ptr<Models::Property> item;

    void Execute() override;
    REFLECT(GetRewardInfoEvent, "GetRewardInfoEvent", FIELD(item))
};

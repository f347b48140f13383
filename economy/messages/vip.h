#pragma once
// The VIP shop's messages: its categories and VIP time, VIP purchases and
// products, and the arena window's boss cards for crystals.

#include "core/messages/message.h"

#include <cstdint>
#include <string>
#include <vector>

class GetCategoriesCommand : public ICommand {
public:
    std::int32_t id = 0;  // not read

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetCategoriesCommand, "GetCategoriesCommand", FIELD(id))
};

class GetCategoriesEvent : public IEvent {
public:
    std::vector<std::int32_t> cats;

    void Execute() override;
    REFLECT(GetCategoriesEvent, "GetCategoriesEvent", FIELD(cats))
};

class BuyVipEvent : public IEvent {
public:
    std::int32_t tm = 0;  // seconds of VIP left

    void Execute() override;
    REFLECT(BuyVipEvent, "BuyVipEvent", FIELD(tm))
};

// VIP time is paid in the store: granted only for a verified receipt.
class BuyVipCommand : public ICommand {
public:
    std::int32_t vip = 0;  // 0, 1 or 2
    std::string receipt;   // a property, so the traffic log leaves it out

    // The seconds each vip index buys.
    static constexpr std::int32_t Durations[] = {1296000, 2592000, 7776000};

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyVipCommand, "BuyVipCommand", FIELD(vip), PROPERTY(receipt))
};

class BuyVipProductCommand : public ICommand {
public:
    std::int32_t productID = 0;
    bool inapp = false;   // paid in the store: needs a verified receipt
    std::string receipt;  // a property, so the traffic log leaves it out

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyVipProductCommand, "BuyVipProductCommand", FIELD(productID), FIELD(inapp), PROPERTY(receipt))
};

class BuyCardCommand : public ICommand {
public:
    std::int32_t Prototype = 0;
    std::int32_t Option = 0;  // not read

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyCardCommand, "BuyCardCommand", FIELD(Prototype), FIELD(Option))
};

class BuyCardEvent : public IEvent {
public:
    std::int32_t tp = 0;  // not set

    void Execute() override;
    REFLECT(BuyCardEvent, "BuyCardEvent", FIELD(tp))
};

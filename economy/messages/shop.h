/*
 * Declares what the shop window sends and what fills it: purchase and refresh commands go out, and
 * events bring back the settings, the products and a reward to show. Each product travels in an
 * event of its own, so a list of products takes several.
 */
#pragma once
// The shop window's commands and the events that fill it.

#include "core/messages/message.h"

#include <cstdint>
#include <string>

namespace Models {
class ShopHolder;
class ShopProduct;
}

class BuyShopProductCommand : public ICommand {
public:
    std::int32_t Product = 0;  // a product ID; 0 lucky for crystals, below 0 lucky for a coin
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyShopProductCommand, "BuyShopProductCommand", FIELD(Product))
};

class UpdateShopCommand : public ICommand {
public:
    std::int32_t price = -1;  // not read: every asked refresh is paid
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UpdateShopCommand, "UpdateShopCommand", FIELD(price))
};

class SetShopSettingsEvent : public IEvent {
public:
    // The client uses it only when ResetProducts is set.
    double ResetTime = 0;
    float LuckyCoinsTime = 0;     // seconds from now
    float LuckyCrystalsTime = 0;  // seconds from now
    bool ResetProducts = false;
    // Makes the client also pass LuckyCoinsTime to SetLuckyTime.
    bool UpdateLuckyTime = false;
    bool NeedUpdate = false;
    std::int32_t LuckyCrystalsCost = 0;
    std::int32_t LuckyCoinsCost = 0;

    SetShopSettingsEvent() = default;
    // The lucky times are sent relative to now, so the client can count them down without sharing
    // the server's clock.
    SetShopSettingsEvent(Models::ShopHolder& holder, bool resetProducts, bool updateLuckyTime, float now);

    void Execute() override;
    REFLECT(SetShopSettingsEvent, "SetShopSettingsEvent", FIELD(ResetTime), FIELD(LuckyCoinsTime),
            FIELD(LuckyCrystalsTime), FIELD(ResetProducts), FIELD(UpdateLuckyTime), FIELD(NeedUpdate),
            FIELD(LuckyCrystalsCost), FIELD(LuckyCoinsCost))
};

class SetShopProductEvent : public IEvent {
public:
    SetShopProductEvent() = default;
    explicit SetShopProductEvent(const Models::ShopProduct& product);

    std::int32_t ID = 0;
    std::int32_t Product = 0;
    std::int32_t Amount = 0;
    std::int32_t Cost = 0;
    bool Bought = false;
    std::string Rarity;
    void Execute() override;
    REFLECT(SetShopProductEvent, "SetShopProductEvent", FIELD(ID), FIELD(Product), FIELD(Amount), FIELD(Cost),
            FIELD(Bought), FIELD(Rarity))
};

// Execute hands both numbers to the window's ShowReward and does nothing else with them.
class ShowShopRewardEvent : public IEvent {
public:
    std::int32_t ID = 0;
    std::int32_t Item = 0;
    void Execute() override;
    REFLECT(ShowShopRewardEvent, "ShowShopRewardEvent", FIELD(ID), FIELD(Item))
};

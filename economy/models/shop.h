#pragma once
// A character's personal shop as the web back end draws it, with the two
// lucky purchases' counters and times on the server's frame clock.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Models {

class ShopProduct {
public:
    std::int32_t ID = 0;
    std::int32_t Product = 0;  // reward code
    std::string Rarity;
    std::int32_t Amount = 0;
    std::int32_t Cost = 0;  // crystals
    bool Bought = false;

    REFLECT(ShopProduct, "Models.ShopProduct", FIELD(ID), FIELD(Product), FIELD(Rarity), FIELD(Amount), FIELD(Cost),
            FIELD(Bought))
};

// A paid refresh of the shop: asked again with the same key, the back end
// answers the shop that key drew rather than drawing another.
class ShopUpdateRequest {
public:
    std::int32_t ID = 0;  // the character
    std::string Key;

    REFLECT(ShopUpdateRequest, "Models.ShopUpdateRequest", PROPERTY(ID), PROPERTY(Key))
};

class ShopHolder {
public:
    static constexpr int RefreshCost = 50;
    static constexpr float LuckyReset = 21600.0f;
    static constexpr float StaffLuckyReset = 390.0f;
    // Each lucky purchase waits this long per earlier one of its currency.
    static constexpr float LuckyDelay = 300.0f;

    std::int32_t Account = 0;
    std::int32_t Character = 0;
    std::vector<ShopProduct> Products;
    double UpdateShopTime = 0;  // Unix seconds of the next refresh
    std::int32_t LuckyCrystalsCount = 0;
    std::int32_t LuckyCoinsCount = 0;
    float LuckyCrystalsTime = 0;
    float LuckyCoinsTime = 0;
    // A lucky purchase of coins [1] or crystals [0] is being stored: the
    // next one waits for its delay.
    bool LuckyBuying[2] = {false, false};
    bool stuff = false;

    std::vector<ShopProduct*> Unbought();
    // 1 coin, or 0.75 of the products' average cost rounded half to even.
    static int GetLuckyCost(const std::vector<ShopProduct*>& available, bool coins);
    // Restarts a counter whose lucky time lies far enough behind now.
    void CheckLuckyTime(float now);
    // Counts a lucky purchase and sets the earliest time of the next one.
    void IncrementLuckyTime(bool coins, float now);
    ShopProduct* Find(int id);

    REFLECT(ShopHolder, "Models.ShopHolder", PROPERTY(Account), PROPERTY(Character), PROPERTY(Products),
            FIELD(UpdateShopTime), FIELD(LuckyCrystalsCount), FIELD(LuckyCoinsCount), FIELD(LuckyCrystalsTime),
            FIELD(LuckyCoinsTime), FIELD(stuff))
};

}  // namespace Models

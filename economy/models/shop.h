#pragma once
// A character's personal shop as the web back end draws it.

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

class ShopHolder {
public:
    std::int32_t Account = 0;
    std::int32_t Character = 0;
    std::vector<ShopProduct> Products;
    double UpdateShopTime = 0;  // Unix seconds of the next refresh
    std::int32_t LuckyCrystalsCount = 0;
    std::int32_t LuckyCoinsCount = 0;
    float LuckyCrystalsTime = 0;
    float LuckyCoinsTime = 0;
    bool stuff = false;

    REFLECT(ShopHolder, "Models.ShopHolder", PROPERTY(Account), PROPERTY(Character), PROPERTY(Products),
            FIELD(UpdateShopTime), FIELD(LuckyCrystalsCount), FIELD(LuckyCoinsCount), FIELD(LuckyCrystalsTime),
            FIELD(LuckyCoinsTime), FIELD(stuff))
};

}  // namespace Models

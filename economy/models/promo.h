#pragma once
// The promotion offers made to one character.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <vector>

namespace Models {

class CharacterPromo {
public:
    std::int32_t ID = 0;
    std::int32_t Promo = 0;     // promotion definition ID
    std::int32_t LeftTime = 0;  // Unix seconds when it runs out
    bool Sold = false;

    REFLECT(CharacterPromo, "Models.CharacterPromo", FIELD(ID), FIELD(Promo), FIELD(LeftTime), FIELD(Sold))
};

class PromoHolder {
public:
    std::int32_t OwnerAccount = 0;
    std::int32_t OwnerCharacter = 0;
    std::vector<CharacterPromo> Promos;  // in the web back end's order
};

}  // namespace Models

#pragma once
// A character's free lots of the VIP shop as the web back end keeps them:
// VIP product ID -> the Unix time from which it is free again. A product
// without an entry was never claimed and is free.

#include "platform/reflect/reflect.h"

class FreeChestResponce {
public:
    int id = 0;  // the character ID
    Sys::Dictionary<int, int> lots;

    REFLECT(FreeChestResponce, "FreeChestResponce", FIELD(id), FIELD(lots))
};

#pragma once
// The web back end's account record.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Models {

class Account {
public:
    std::int32_t ID = 0;
    std::string FacebookRefer;

    REFLECT(Account, "Models.Account", PROPERTY(ID), PROPERTY(FacebookRefer))
};

}  // namespace Models

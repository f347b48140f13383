#pragma once
// The web back end's account record: the data of the sign-in answer and of
// the account event.

#include "core/models/character.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Models {

class Account {
public:
    std::int32_t ID = 0;
    std::string Name;
    std::string FacebookRefer;
    bool IsStuff = false;
    std::vector<std::shared_ptr<Models::Character>> Characters;

    REFLECT(Account, "Models.Account", PROPERTY(ID), PROPERTY(Name), PROPERTY(FacebookRefer), PROPERTY(IsStuff),
            PROPERTY(Characters))
};

}  // namespace Models

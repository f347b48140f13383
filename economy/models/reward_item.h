#pragma once
// One pending rating reward as the ratings window lists it. It travels in
// the rating messages, so it sits with the economy's records.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Windows {

class RewardItem {
public:
    std::int32_t id = 0;
    std::int32_t amount = 0;
    std::int32_t prototype = 0;
    std::string source;  // the board's name

    REFLECT(RewardItem, "Windows.RewardItem", FIELD(id), FIELD(amount), FIELD(prototype), FIELD(source))
};

// The body of a reward claim.
class RewardItemRequest {
public:
    std::int32_t id = 0;

    REFLECT(RewardItemRequest, "Windows.RewardItemRequest", FIELD(id))
};

}  // namespace Windows

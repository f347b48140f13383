#pragma once
// One match of the eight-player tournament's bracket. It travels whole, so
// the order of its field list is part of the wire form.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Models {

class UnoResult {
public:
    std::int32_t who1 = 0;
    std::int32_t who2 = 0;
    std::int32_t part = 0;  // the tournament round
    std::int32_t reso = -1;
    std::int32_t adds = 0;  // the match's place in the bracket
    std::string name1;
    std::string name2;
    // Share of health left to each side; 0 or less: that side lost.
    float fill1 = 1.0f;
    float fill2 = 1.0f;

    REFLECT(UnoResult, "Models.UnoResult", FIELD(who1), FIELD(who2), FIELD(part), FIELD(reso), FIELD(adds),
            FIELD(name1), FIELD(name2), FIELD(fill1), FIELD(fill2))
};

}  // namespace Models

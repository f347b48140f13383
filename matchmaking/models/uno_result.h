#pragma once
// One match of the eight-player bracket; a tracked battle's remaining
// health fractions per side. It travels whole, so the order of its field
// list is part of the wire form.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Models {

class UnoResult {
public:
    std::int32_t who1 = 0;  // the left fighter's character ID
    std::int32_t who2 = 0;
    std::int32_t part = 0;  // the round of the match
    std::int32_t reso = -1;
    // Round 0: the left entrant's index; later: the position, in the
    // previous round's records, of the first feeding match.
    std::int32_t adds = 0;
    std::string name1;
    std::string name2;
    // Share of health left; 0 or less: that side lost.
    float fill1 = 1.0f;
    float fill2 = 1.0f;

    bool Decided() const { return fill1 <= 0 || fill2 <= 0; }

    REFLECT(UnoResult, "Models.UnoResult", FIELD(who1), FIELD(who2), FIELD(part), FIELD(reso), FIELD(adds),
            FIELD(name1), FIELD(name2), FIELD(fill1), FIELD(fill2))
};

}  // namespace Models

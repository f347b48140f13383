#pragma once
// A tracked battle's remaining health fractions per side. Pending: the
// tournament's own reading of it.

#include "platform/reflect/reflect.h"

namespace Models {

class UnoResult {
public:
    float fill1 = 1.0f;
    float fill2 = 1.0f;

    REFLECT(UnoResult, "Models.UnoResult", FIELD(fill1), FIELD(fill2))
};

}  // namespace Models

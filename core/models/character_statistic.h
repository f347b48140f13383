#pragma once
// One statistic value of a character.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>

namespace Definitions {
class Statistic;
}

namespace Models {

class CharacterStatistic {
public:
    // The statistic definition; null when none has the stored key.
    std::shared_ptr<Definitions::Statistic> Statitic;
    std::int32_t Value = 0;

    REFLECT(CharacterStatistic, "Models.CharacterStatistic", FIELD(Statitic), FIELD(Value))
};

}  // namespace Models

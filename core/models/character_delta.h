#pragma once
// Body and answer of the periodic server check with the web back end.

#include "economy/models/property.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Models {

class CharacterDelta {
public:
    std::int32_t ServerTime = 0;  // Unix seconds of the web back end
    std::vector<std::shared_ptr<Property>> Items;
    std::int32_t ResetWins = 0;   // 1 resets today's wins
    std::int32_t BonusGloryTimer = 0;
    std::string MinClientVersion;

    REFLECT(CharacterDelta, "Models.CharacterDelta", FIELD(ServerTime), FIELD(Items), FIELD(ResetWins),
            FIELD(BonusGloryTimer), FIELD(MinClientVersion))
};

}  // namespace Models

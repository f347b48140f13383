#pragma once
// The line-up of a town assault or of a quest fought with allies. Pending:
// the town and mercenary code fills it; a battle only carries it into its
// result.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>
#include <vector>

class TBattle {
public:
    std::string townName;
    std::vector<std::int32_t> allies;  // character IDs
    std::vector<std::int32_t> enemies;
    std::vector<std::string> alliesNames;
    std::vector<std::string> enemyNames;
    std::int32_t openLoc = 0;

    REFLECT(TBattle, "TBattle", FIELD(townName), FIELD(allies), FIELD(enemies), FIELD(alliesNames),
            FIELD(enemyNames), FIELD(openLoc))
};

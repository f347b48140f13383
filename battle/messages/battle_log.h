#pragma once
// The record of a finished battle that goes to the web back end.

#include "persistence/models/battle_requests.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Models {

// A player unit's character in the battle record.
class UnitLog {
public:
    std::int32_t ID = 0;

    REFLECT(UnitLog, "Models.UnitLog", PROPERTY(ID))
};

class BattleLog {
public:
    std::int32_t UID = 0;
    std::string Type = "pve";
    std::int32_t Starttime = 1517846280;
    std::vector<UnitLog> Characters;
    std::string State = "finished";
    std::string Log = "{test: 1}";

    // Posts the record under the battle's ID to "battle/set/"; the answer
    // text goes to the callback.
    void Send(std::function<void(std::string)> answer) const;

    REFLECT(BattleLog, "Models.BattleLog", PROPERTY(UID), PROPERTY(Type), PROPERTY(Starttime), PROPERTY(Characters),
            PROPERTY(State), PROPERTY(Log))
};

}  // namespace Models

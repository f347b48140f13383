#pragma once
// Request bodies of the battle paths ("battle/get_bots/", "battle/set/").

#include "platform/reflect/reflect.h"

namespace Models {

class BotsRequest {
public:
    int Amount = 0;

    BotsRequest() = default;
    explicit BotsRequest(int amount) : Amount(amount) {}

    REFLECT(BotsRequest, "Models.BotsRequest", PROPERTY(Amount))
};

// The battle record belongs to the battle layer above this one, so it comes
// in as a type: BattleSetRequest<Models::BattleLog>.
template <class TBattleLog>
class BattleSetRequest {
public:
    int ID = 0;
    TBattleLog Battle{};

    REFLECT(BattleSetRequest, "Models.BattleSetRequest", PROPERTY(ID), PROPERTY(Battle))
};

template <class TBattleLog>
REFLECT_DEFINE_TEMPLATE(BattleSetRequest<TBattleLog>)

}  // namespace Models

#pragma once
// One battle room, as far as the player registry and the units read it.
// Pending: its spawn points, start countdown, team kills and finish come
// with the battle-room issue, which also seeds its source of chance.

#include "platform/random/random.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Entites {
class Unit;
}
namespace Definitions {
class Battleconfig;
class RoomObject;
}

namespace Models {

class Battle {
public:
    enum class BattleState : std::int32_t { Init = 0, Unactive = 1, Active = 2, Paused = 3 };

    std::int32_t ID = 0;
    bool IsPvP = false;
    bool InDialog = false;  // a battle dialogue is running
    // The units manager owns the units.
    std::vector<std::weak_ptr<Entites::Unit>> Units;

    // The configuration the room was made from (pending: set by the battle
    // rooms); null in a battle made without one.
    const Definitions::Battleconfig* Definition = nullptr;

    // The room's interactive object, as far as the use gate reads it
    // (pending: the object itself comes with the PvE rooms).
    const Definitions::RoomObject* InteractableObject = nullptr;

    bool IsPvE() const { return !IsPvP; }
    // Its object may be used before the battle starts.
    bool AllowsOutOfBattle() const;
    BattleState State() const { return _State; }
    // Logs the new state; telling the units comes with them.
    void State(BattleState value);

    // Every draw of the battle's units, so a battle replays from its seed.
    ::Random& Random() { return random; }

private:
    BattleState _State = BattleState::Init;
    ::Random random;
};

}  // namespace Models

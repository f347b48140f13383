#pragma once
// One battle room, as far as the player registry pauses and resumes it.
// Its units, spawn points, start countdown, team kills and finish are not
// built yet.

#include <cstdint>

namespace Models {

class Battle {
public:
    enum class BattleState : std::int32_t { Init = 0, Unactive = 1, Active = 2, Paused = 3 };

    bool IsPvP = false;
    bool InDialog = false;  // a battle dialogue is running

    bool IsPvE() const { return !IsPvP; }
    BattleState State() const { return _State; }
    // Logs the new state; telling the units comes with them.
    void State(BattleState value);

private:
    BattleState _State = BattleState::Init;
};

}  // namespace Models

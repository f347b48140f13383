#include "battle/models/battle.h"

#include "persistence/definitions/world.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Models {

namespace {

const char* Name(Battle::BattleState state) {
    switch (state) {
        case Battle::BattleState::Init: return "Init";
        case Battle::BattleState::Unactive: return "Unactive";
        case Battle::BattleState::Active: return "Active";
        case Battle::BattleState::Paused: return "Paused";
    }
    return "";
}

}  // namespace

bool Battle::AllowsOutOfBattle() const {
    if (!InteractableObject) return false;
    const auto& states = InteractableObject->UsableStates;
    return std::find(states.begin(), states.end(), "outOfBattle") != states.end();
}

void Battle::State(BattleState value) {
    Log::Info("------------------{}-------------------", Name(value));
    _State = value;
}

}  // namespace Models

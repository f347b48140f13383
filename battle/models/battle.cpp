#include "battle/models/battle.h"

#include "platform/log/log.h"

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

void Battle::State(BattleState value) {
    Log::Info("------------------{}-------------------", Name(value));
    _State = value;
}

}  // namespace Models

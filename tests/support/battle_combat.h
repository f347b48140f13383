#pragma once
// Battle units fighting in one battle room on the real managers: the units
// fixture with the combat rules, the battles registry and effect rows of
// the game data, and units whose attributes make every roll certain.

#include "battle/combat.h"
#include "battle/effects.h"
#include "battle/models/battle.h"
#include "tests/support/battle_units.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class BattleCombatFixture : public BattleUnitsFixture {
public:
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using Code = Definitions::AttributeCode;
    using CombatCode = Definitions::CombatAttributeCode;

    void SetUp() override;

    // A monster of team 1 or 2 in the battle, at x, with Health 100 and no
    // chance of a critical hit, block or dodge unless attrs say otherwise.
    UnitPtr Fighter(std::uint8_t team, float x = 0, std::initializer_list<std::pair<Code, int>> attrs = {});
    // Frames of dt with the effect manager's tick in each, as the server
    // graph runs it.
    void Step(int frames, float dt = 0.1f);
    // The game-data row of that UID (added at set-up), never null.
    const Definitions::Effect& Row(const std::string& uid) const;

    std::shared_ptr<Models::Battle> battle;
    Managers::Combat* combat = nullptr;
    Managers::Effects* effects = nullptr;
};

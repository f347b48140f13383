#pragma once
// The status fixture with what the ranged and area behaviours show besides:
// projectiles (at a unit or on the ground), links, facings and screen
// shakes; a battle configuration with its spawn points, and a clock that
// starts at 10 s so no block of time 0 counts as recent.

#include "persistence/definitions/battles.h"
#include "tests/support/status_effects.h"

#include <memory>

class RangedEffectsFixture : public StatusEffectsFixture {
public:
    void SetUp() override;

    // A fresh clock at 10 s, frame 0 and nothing seen.
    void Restart();
    // Adds "projectile", "grenade", "chain", "unchain", "flip" and "shake"
    // lines to those of Watch.
    void WatchRanged(const UnitPtr& unit, const std::string& who);
    // The enemy points of team 1 at (x1, y1) and (x2, y2); team 2's mirrored.
    void SpawnPoints(float x1, float y1, float x2, float y2);
    // The author uses a consumable of the item type.
    void UseItem(const UnitPtr& author, int itemType);
    int Damage(const UnitPtr& unit) const { return unit->CombatAttribute(CombatCode::Damage); }

    Definitions::Battleconfig config;
    Definitions::Skill itemSkill;
};

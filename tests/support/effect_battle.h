#pragma once
// Effect behaviours in a real battle: a knight signed in over the in-memory
// transport and five of the stand-in's bots fight a three against three on
// the real server graph, in a PvE room with a level run and the turret
// object, and use a behaviour's carrier; the battle ends through the battle
// manager.

#include "battle/entities/usables.h"
#include "pve/pve.h"
#include "tests/support/battle_fixture.h"

#include <cstdint>
#include <memory>
#include <string>

class EffectBattleFixture : public BattleFixture {
protected:
    // The usable of the first carrier of the effect row at that level: a
    // skill, a monster skill or a room effect; null when none carries it.
    static std::shared_ptr<Entites::IUsable> Carrier(const Models::DefinitionsHolder& data, int effectId,
                                                     std::int32_t level = 1);
    static bool OnEnemy(const Entites::IUsable& usable);

    // The server started with the seed and the knight signed in; null on a
    // failure.
    Player* Begin(std::int64_t seed, const std::string& name = "Matrix");
    // The knight and five bots on "3v3", one member at a time (each joins
    // once its answers are in), in a PvE room with the turret object and a
    // level run fought in it; every unit's health set to health unless it
    // is 0; null on a failure.
    std::shared_ptr<Models::Battle> Open(Player* knight, std::shared_ptr<Managers::PvE::MapLevelProgress>& level,
                                         int framesAfterStart, std::int32_t health = 0);
    // The battle's time runs out; then nothing of it runs on: no unit of it
    // alive or registered, no behaviour of its units, no proxy or bot.
    bool EndsClean(std::shared_ptr<Models::Battle>& battle, std::shared_ptr<Managers::PvE::MapLevelProgress>& level,
                   const std::string& what);
    // The author uses the usable on the enemy, or on itself where the usable
    // takes no enemy.
    static void Use(const std::shared_ptr<Entites::IUsable>& usable, const std::shared_ptr<Entites::Unit>& author,
                    const std::shared_ptr<Entites::Unit>& enemy);
};

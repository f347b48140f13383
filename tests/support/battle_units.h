#pragma once
// Battle units on the real registry: the skills, effects and units managers,
// a root whose unit state-machine templates are the graphs of data/graphs,
// and game data with monsters, monster skills and a consumable's skill.

#include "battle/entities/unit.h"
#include "battle/units.h"
#include "core/app_controller.h"
#include "core/entities/character.h"
#include "persistence/definitions/definitions_holder.h"
#include "tests/support/engine_fixture.h"

#include <memory>
#include <string>

namespace BattleUnits {

// Registers the skills, effects and units managers and points the root at
// the source tree's unit graphs.
void Register(AppController& root);
// Adds the monster skills (301 ranged, 302 passive, 303 melee), the skill
// 501 of item type 900, and the strength and armour attribute IDs.
void AddGameData(Models::DefinitionsHolder& document);
// A monster of the game data's rules, with the given base values.
Definitions::Monster Monster(int str, int intel, int con);

}  // namespace BattleUnits

class BattleUnitsFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A knight named name whose record holds that many slotted skills (and
    // one unslotted one).
    static std::shared_ptr<Entites::Character> Knight(const std::string& name, int slottedSkills = 0, int id = 7);

    std::shared_ptr<Models::DefinitionsHolder> document;
    std::unique_ptr<AppController> root;
    Managers::Units* units = nullptr;
};

/*
 * Builds the managers, rules and records that unit tests run on, without loading a scene. The
 * namespace functions can be used alone; the fixture calls them in the order they need: game data
 * into the document, document into the registry, then the battle managers. The registry owns the
 * managers, and the fixture keeps only a borrowed pointer to the units manager.
 */
#include "tests/support/battle_units.h"

#include "battle/skills.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "battle/effects.h"
#include "pve/pve.h"
#include "tests/support/sample_document.h"

#include <cstdlib>

namespace BattleUnits {

// Without GAME_SOURCE_DIR the graph paths are relative to the working directory. They are set
// before the units manager is registered, so it can find them from the start.
void Register(AppController& root) {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    const std::string graphs = std::string(source ? source : ".") + "/data/graphs/";
    root.UnitFSM = graphs + "unit_player.json";
    root.oldFsm = graphs + "unit_bot.json";
    ManagersContainer::RegisterManager(std::make_unique<Managers::Skills>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Effects>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Units>());
}

// Appends without looking for existing rows, so a second call on the same document would duplicate
// them all.
void AddGameData(Models::DefinitionsHolder& d) {
    auto monsterSkill = [&](int id, const char* range, bool passive, float cooldown) {
        Definitions::MonsterSkill s;
        s.ID = id;
        s.Range = range;
        s.Passive = passive;
        d.MapMonsterSkills.push_back(s);
        // Range and passivity sit in the skill row, but the cooldown sits in a separate level row
        // tied to it by ID. Only level 1 exists for these skills.
        Definitions::SkillLevels level;
        level.Skill = id;
        level.Level = 1;
        level.Cooldown = cooldown;
        d.MapMonsterSkillLevels.push_back(level);
    };
    monsterSkill(301, "ranged", false, 4.0f);
    monsterSkill(302, "melee", true, 0.0f);
    monsterSkill(303, "melee", false, 2.0f);
    Definitions::Skill potion;
    potion.ID = 501;
    potion.Range = "ranged";
    potion.Cooldown = 10.0f;
    d.Skills.push_back(potion);
    Definitions::ItemType flask;
    flask.ID = 900;
    // Links the item to the skill added just above; the two IDs must stay equal.
    flask.Skill = 501;
    flask.SkillLevel = 1;
    d.ItemTypes.push_back(flask);
}

// The monster is returned, not added to a document. Each one has ID 40, and its percentages add up
// to 100.
Definitions::Monster Monster(int str, int intel, int con) {
    Definitions::Monster m;
    m.ID = 40;
    m.GameName = "Ghoul";
    m.Strength = str;
    m.Intelligence = intel;
    m.Constitution = con;
    m.StrengthPercent = 50;
    m.IntelligencePercent = 20;
    m.ConstitutionPercent = 30;
    return m;
}

}  // namespace BattleUnits

void BattleUnitsFixture::SetUp() {
    ResetEngine();
    root = std::make_unique<AppController>();
    document = SampleDocument::Make();
    BattleUnits::AddGameData(*document);
    SampleDocument::Register(document);
    ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
    BattleUnits::Register(*root);
    units = App::Manager<Managers::Units>();
}

// Managers go before the root they were set up with, the reverse of SetUp; units is invalid from
// then on.
void BattleUnitsFixture::TearDown() {
    ManagersContainer::UnregisterAll();
    root.reset();
    ResetEngine();
}

std::shared_ptr<Entites::Character> BattleUnitsFixture::Knight(const std::string& name, int slottedSkills, int id) {
    auto record = std::make_shared<Models::Character>();
    record->ID = id;
    record->Name = name;
    record->CharacterClass = "Knight";
    for (int i = 0; i <= slottedSkills; ++i) {
        auto skill = std::make_shared<Models::SkillInfo>();
        skill->Skill = 100 + i;
        skill->Level = 1;
        // The loop runs once more than slottedSkills, and that last skill gets slot 0. For 5,
        // skills 100 to 105 get slots 1, 2, 3, 4, 1, 0: beyond four, slots are shared.
        skill->Slot = i < slottedSkills ? 1 + i % 4 : 0;
        record->Skills.push_back(skill);
    }
    return std::make_shared<Entites::Character>(record, false);
}

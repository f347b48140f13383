/*
 * Puts a seeded battle, the combat managers and a set of effect rows on top of the units fixture.
 * SetUp must run first: it adds the rows to the shared document, registers the managers and
 * creates the battle that Fighter puts its units in. Step then moves engine frames and effects
 * forward together.
 */
#include "tests/support/battle_combat.h"

#include "battle/battles.h"
#include "core/app.h"
#include "core/managers_container.h"

#include <stdexcept>

void BattleCombatFixture::SetUp() {
    BattleUnitsFixture::SetUp();
    // Added before any effect refers to a row, so no row moves.
    int id = 1;
    // IDs follow the list order from 1, so BaseHitEffect gets 1 and BurningEffect 19; a name
    // inserted in the middle shifts the IDs after it.
    for (const char* uid : {"BaseHitEffect", "RhinoRunEffect", "TeleportEffect", "RatBiteBleeding",
                            "ShieldPunchEffect", "ProtectorSheildHitEffect", "ShockOfDarknessEffect",
                            "DoubleHitEffect", "DoubleStrikeWrathEffect", "LucasDoubleHitEffect", "DoubleHitEffect2",
                            "HammerBlacksmithEffect", "ProbeEffect", "NegativeProbeEffect", "NoSuchBehaviour",
                            "FreezingEffect", "BleedingEffect", "StunEffect", "BurningEffect"}) {
        Definitions::Effect row;
        row.ID = id++;
        row.UID = uid;
        row.Name = uid;
        const std::string name = uid;
        row.Negative = name == "NegativeProbeEffect" || name == "BleedingEffect" || name == "StunEffect" ||
                       name == "FreezingEffect" || name == "BurningEffect" || name == "RatBiteBleeding";
        document->Effects.push_back(row);
    }
    ManagersContainer::RegisterManager(std::make_unique<Managers::Combat>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
    combat = App::Manager<Managers::Combat>();
    effects = App::Manager<Managers::Effects>();
    battle = std::make_shared<Models::Battle>();
    battle->ID = 1;
    // The fixed seed makes the battle's random draws repeat from run to run.
    battle->Random().Seed(7);
}

BattleCombatFixture::UnitPtr BattleCombatFixture::Fighter(std::uint8_t team, float x,
                                                          std::initializer_list<std::pair<Code, int>> attrs) {
    auto unit = units->CreateUnit(BattleUnits::Monster(0, 0, 4), 0, 1.0f, 1.0f);
    unit->Team = team;
    unit->PosX = x;
    unit->Battle = battle;
    battle->Units.push_back(unit);
    // Set before attrs are applied, so a test that passes {Code::Health, 40} ends with 40, not
    // 100.
    unit->SetAttribute(Code::Health, 100);
    for (auto [code, value] : attrs) unit->SetAttribute(code, value);
    return unit;
}

const Definitions::Effect& BattleCombatFixture::Row(const std::string& uid) const {
    if (const auto* row = document->EffectByUID(uid)) return *row;
    // A misspelt UID stops the test here instead of handing back a null row.
    throw std::logic_error("no effect row " + uid);
}

void BattleCombatFixture::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        // One frame per pass, so the effects tick once after each frame rather than once after the
        // whole run.
        Frames(1, dt);
        effects->Tick();
    }
}

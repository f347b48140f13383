// One server frame of the effect pipeline under load: 30,000 running
// behaviours of the game's own families (passives, statuses, auras,
// strikes, grips, shots, rains, bombardments, beams, the trophy's switch)
// ticked by the effect manager and 500 hits through the combat rules, one in
// 50 a mass hit over the area line, in battles of 100 units. The goal is
// under 5 ms per frame in a Release build.

#include "battle/combat.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "persistence/definitions/battles.h"
#include "core/managers_container.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using UnitPtr = std::shared_ptr<Entites::Unit>;

// The running mix: passives (one in forty an aura), long statuses and
// modifiers, wind-ups still in the air, grips holding their targets, double
// shots idling out their duration, rains falling once a second over the
// area line, bombardments waiting to explode, beams burning, and trophies
// switching at every change of the damage taken; life-stealing handlers on
// every hit, health watchers and low-health bonuses on every change of
// health, auras checking their spot, and shields stacking.
struct Share {
    const char* uid;
    int percent;
    bool passive;
};
constexpr Share Mix[] = {
    {"LifestealEffect", 8, true},      {"BrutalGripEffect", 7, true},       {"SteelWarriorEffect", 10, true},
    {"DecayMaskEffect", 9, true},      {"AuraPainEffect", 1, true},         {"BleedingEffect", 10, false},
    {"BurningEffect", 5, false},       {"IncreasePhysDamageEffect", 8, false}, {"IncreaseMagResistEffect", 7, false},
    {"CrabHitEffect", 8, false},       {"EviscerationEffect", 8, false},    {"CorsairMacedonianShootEffect", 2, false},
    {"FireRainEffect", 1, false},      {"CreatorBombardmentEffect", 1, false}, {"DestructiveBeamEffect", 2, false},
    {"HarpoonTrophyEffect", 2, true},
    // Handlers and watchers that answer every hit and every change of health.
    {"BloodsuckerEffect", 1, true},    {"HeartOfLightEffect", 2, true},     {"SecondLifeEffect", 2, true},
    {"DemonicProtectionEffect", 2, true}, {"ProtectiveAuraEffect", 2, true}, {"TemporaryShieldEffect", 2, false},
};

void BM_EffectsFrame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int hits = static_cast<int>(state.range(1));
    Log::SetConsole(false);
    Engine::Instance().Reset();
    ManagersContainer::RegisterManager(std::make_unique<Managers::Combat>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Effects>());
    auto* combat = ManagersContainer::Get<Managers::Combat>();
    auto* effects = ManagersContainer::Get<Managers::Effects>();

    std::vector<Definitions::Effect> rows;
    for (const auto& share : Mix) {
        Definitions::Effect row;
        row.ID = static_cast<int>(rows.size()) + 1;
        row.UID = share.uid;
        rows.push_back(row);
    }
    Definitions::Monster mob;
    mob.ID = 1, mob.Strength = 20, mob.Constitution = 4000;
    // The area line at x = 4 for team 1, at -4 for team 2.
    Definitions::Battleconfig config;
    config.ID = Definitions::Battleconfig::ThreeVsThree;
    config.Point21.Coords = {6, 0}, config.Point22.Coords = {7, 2};
    config.Point11.Coords = {-6, 0}, config.Point12.Coords = {-7, 2};
    const auto shared = std::make_shared<const Definitions::Battleconfig>(config);
    std::vector<std::shared_ptr<Models::Battle>> battles;
    std::vector<UnitPtr> units;
    for (int i = 0; i < 1000; ++i) {
        if (i % 100 == 0) {
            battles.push_back(std::make_shared<Models::Battle>());
            battles.back()->Random().Seed(static_cast<std::uint64_t>(i));
            battles.back()->Definition = shared;
        }
        auto unit = Entites::Unit::Create(static_cast<std::int16_t>(i + 1), mob, 0, 1.0f, 1.0f);
        unit->Team = static_cast<std::uint8_t>(1 + i % 2);
        unit->PosX = static_cast<float>(i % 10) * (unit->Team == 1 ? -1.0f : 1.0f);
        unit->Battle = battles.back();
        for (auto [code, value] : {std::pair{Definitions::AttributeCode::WeaponCritChance, 20},
                                   {Definitions::AttributeCode::BlockChance, 15},
                                   {Definitions::AttributeCode::PhysicalDodge, 10},
                                   {Definitions::AttributeCode::Strength, 40},
                                   {Definitions::AttributeCode::Health, 2000000000}})
            unit->SetAttribute(code, value);
        battles.back()->Units.push_back(unit);
        units.push_back(unit);
    }
    // Wind-ups whose authors were stopped linger; grips hold targets that
    // never grip themselves, so no hold breaks another grip.
    const auto pick = [&](std::size_t from, std::size_t count, int i) {
        return units[from + static_cast<std::size_t>(i) % count];
    };
    for (int u = 0; u < 100; ++u) units[static_cast<std::size_t>(u)]->InterruptCount(1);
    int i = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int count = behaviours * Mix[r].percent / 100;
        for (int k = 0; k < count; ++k, ++i) {
            UnitPtr author = pick(300, 700, i), target = pick(300, 700, i + 1);
            const std::string uid = Mix[r].uid;
            if (uid == "CrabHitEffect") author = pick(0, 100, i);
            if (uid == "EviscerationEffect") author = pick(100, 100, i), target = pick(200, 100, i);
            if (Mix[r].passive) target = author;
            effects->Apply(rows[r], target, author, uid == "BleedingEffect" || uid == "BurningEffect" ? 1000000000 : 5,
                           5, Definitions::DamageCode::Physical, {}, Definitions::AttributeCode::Strength, 1.0e9f,
                           Mix[r].passive, false);
        }
    }
    Engine::Instance().Step(0.1f);
    std::size_t next = 0;
    for (auto _ : state) {
        Engine::Instance().Step(0.1f);
        effects->Tick();
        for (int h = 0; h < hits; ++h) {
            const auto& author = units[300 + next % 700];
            const auto& target = units[300 + (next + 1) % 700];
            next += 2;
            Managers::Combat::DamageSettings settings(10, Definitions::DamageCode::Physical, {},
                                                      Definitions::AttributeCode::Strength);
            if (h % 50 == 0) {
                const auto battle = author->Battle.lock();
                Managers::Combat::UnitHandles beyond;
                for (const auto& handle : battle->Units)
                    if (auto unit = handle.lock(); unit && unit->Team != author->Team && std::abs(unit->PosX) > 4)
                        beyond.push_back(handle);
                combat->DealMassDamage(author, beyond, settings, nullptr, nullptr);
            } else {
                combat->DealDirectDamage(author, target, settings, nullptr);
            }
        }
        for (auto& unit : units) unit->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 0);
    }
    state.counters["running"] = static_cast<double>(effects->container->size());
    ManagersContainer::UnregisterAll();
}

BENCHMARK(BM_EffectsFrame)->Args({30000, 500})->Args({30000, 0})->Args({0, 500})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

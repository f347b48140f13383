// One server frame of the effect pipeline under load: 30,000 running
// behaviours ticked by the effect manager and 500 direct hits through the
// combat rules, in battles of 100 units. The goal is under 5 ms per frame
// in a Release build.

#include "battle/combat.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/managers_container.h"
#include "effects/registry.h"
#include "effects/toolkit.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using UnitPtr = std::shared_ptr<Entites::Unit>;

// A status on a one-second clock, as most long-running effects are.
class BenchStatusEffect : public Controllers::EffectController {
public:
    void Start() override { pulse.Schedule(1.0f); }
    void Tick() override {
        if (pulse.Due()) pulse.Schedule(1.0f);
    }
    Controllers::Effects::Step pulse;
};

// One in a hundred also answers every hit, as the passives that react do.
class BenchWatcherEffect : public BenchStatusEffect {
public:
    void OnDealDamageHandler(const UnitPtr&, const UnitPtr& target, std::int32_t damage,
                             Managers::Combat::DamageSettings&) override {
        if (IsTarget(target)) seen += damage;
    }
    std::int64_t seen = 0;
};

[[maybe_unused]] const bool registered =
    Controllers::Effects::Register<BenchStatusEffect>("BenchStatusEffect") &&
    Controllers::Effects::Register<BenchWatcherEffect>("BenchWatcherEffect");

void BM_EffectsFrame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int hits = static_cast<int>(state.range(1));
    Log::SetConsole(false);
    Engine::Instance().Reset();
    ManagersContainer::RegisterManager(std::make_unique<Managers::Combat>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Effects>());
    auto* combat = ManagersContainer::Get<Managers::Combat>();
    auto* effects = ManagersContainer::Get<Managers::Effects>();

    Definitions::Effect status, watcher;
    status.ID = 1, status.UID = "BenchStatusEffect";
    watcher.ID = 2, watcher.UID = "BenchWatcherEffect";
    Definitions::Monster mob;
    mob.ID = 1, mob.Strength = 20, mob.Constitution = 4000;
    std::vector<std::shared_ptr<Models::Battle>> battles;
    std::vector<UnitPtr> units;
    for (int i = 0; i < 1000; ++i) {
        if (i % 100 == 0) {
            battles.push_back(std::make_shared<Models::Battle>());
            battles.back()->Random().Seed(static_cast<std::uint64_t>(i));
        }
        auto unit = Entites::Unit::Create(static_cast<std::int16_t>(i + 1), mob, 0, 1.0f, 1.0f);
        unit->Team = static_cast<std::uint8_t>(1 + i % 2);
        unit->PosX = static_cast<float>(i % 10);
        unit->Battle = battles.back();
        for (auto [code, value] : {std::pair{Definitions::AttributeCode::WeaponCritChance, 20},
                                   {Definitions::AttributeCode::BlockChance, 15},
                                   {Definitions::AttributeCode::PhysicalDodge, 10},
                                   {Definitions::AttributeCode::Health, 2000000000}})
            unit->SetAttribute(code, value);
        battles.back()->Units.push_back(unit);
        units.push_back(unit);
    }
    for (int i = 0; i < behaviours; ++i) {
        const auto& target = units[static_cast<std::size_t>(i) % units.size()];
        effects->Apply(i % 100 == 0 ? watcher : status, target, target, 5, 0, 1.0e9f, false, false);
    }
    Engine::Instance().Step(0.1f);
    std::size_t next = 0;
    for (auto _ : state) {
        Engine::Instance().Step(0.1f);
        effects->Tick();
        for (int h = 0; h < hits; ++h) {
            const auto& author = units[next % units.size()];
            const auto& target = units[(next + 1) % units.size()];
            next += 2;
            Managers::Combat::DamageSettings settings(10, Definitions::DamageCode::Physical, {},
                                                      Definitions::AttributeCode::Strength);
            combat->DealDirectDamage(author, target, settings, nullptr);
        }
        for (auto& unit : units) unit->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 0);
    }
    state.counters["running"] = static_cast<double>(effects->container->size());
    ManagersContainer::UnregisterAll();
}

BENCHMARK(BM_EffectsFrame)->Args({30000, 500})->Args({30000, 0})->Args({0, 500})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

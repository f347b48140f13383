#pragma once
// Passives that watch a unit's health and act when it falls past a
// threshold: the revival, the heal on a lethal hit, the heals at each lost
// quarter, the timed bonus with its face, the blessing-or-curse roll, and
// the boss that is knocked out instead of dying. Their watchers run inside
// the unit's health change, before its death is decided, and outlive the
// behaviour until they are spent.

#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class HealthWatcher : public EffectController {
public:
    enum class Kind { SecondLife, SecondWind, DemonicProtection, DemonicPower, BlackBox, ItWillNotDie };

    explicit HealthWatcher(Kind kind) : kind_(kind) {}

    void Start() override;

    // The unkillable boss.
    std::int32_t minHealth = 0, reviveHealth = 0;

private:
    void StartSecondLife(const UnitPtr& author, const UnitPtr& target);
    void StartSecondWind(const UnitPtr& author, const UnitPtr& target);
    void StartDemonicPower(const UnitPtr& author);
    void StartUnkillable(const UnitPtr& author);

    Kind kind_;
};

template <HealthWatcher::Kind K>
class WatcherRow : public HealthWatcher {
public:
    WatcherRow() : HealthWatcher(K) {}
};

using SecondLifeEffect = WatcherRow<HealthWatcher::Kind::SecondLife>;
using SecondWindEffect = WatcherRow<HealthWatcher::Kind::SecondWind>;
using DemonicProtectionEffect = WatcherRow<HealthWatcher::Kind::DemonicProtection>;
using DemonicPowerEffect = WatcherRow<HealthWatcher::Kind::DemonicPower>;
using BlackBoxEffect = WatcherRow<HealthWatcher::Kind::BlackBox>;
using ItWillNotDieEffect = WatcherRow<HealthWatcher::Kind::ItWillNotDie>;

}  // namespace Controllers::Effects

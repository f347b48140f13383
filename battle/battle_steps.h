#pragma once
// The server's per-frame steps of the battle managers.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/units.h"
#include "core/steps.h"

namespace Server {

class EffectsTick : public ManagerTickStep<Managers::Effects> {
public:
    void OnUpdate() override {
        if (manager) manager->Tick();
    }
    REFLECT(EffectsTick, "Server.EffectsTick")
};

class BotsTick : public ManagerTickStep<Managers::Bots> {
public:
    void OnUpdate() override {
        if (manager) manager->Tick();
    }
    REFLECT(BotsTick, "Server.BotsTick")
};

class UnitsTick : public ManagerTickStep<Managers::Units> {
public:
    void OnUpdate() override {
        if (manager) manager->Tick();
    }
    REFLECT(UnitsTick, "Server.UnitsTick")
};

// After the effects: a battle whose deadline passed this frame finishes now.
class BattlesTick : public ManagerTickStep<Managers::Battles> {
public:
    void OnUpdate() override {
        if (manager) manager->Tick();
    }
    REFLECT(BattlesTick, "Server.BattlesTick")
};

}  // namespace Server

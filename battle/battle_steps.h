#pragma once
// The server's per-frame steps of the battle managers.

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

}  // namespace Server

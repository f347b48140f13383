#pragma once
// Power totals of signed-in characters, recomputed one second after the
// last change that asked for it; the server step Server::PowerTick ticks
// it every frame. Item parts are not counted yet.

#include "core/manager.h"

#include <map>

namespace Managers {

class Power : public IManager {
public:
    static constexpr float Delay = 1.0f;

    void Init() override {}
    void Uninit() override;
    bool Ready() override { return true; }

    void Tick(float deltaTime);
    void QueueCharacterRecalculate(int characterId) { timers[characterId] = Delay; }

    std::map<int, float> timers;

private:
    void Recalculate(int characterId);

    REFLECT(Power, "Managers.Power")
};

}  // namespace Managers

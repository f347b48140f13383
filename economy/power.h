#pragma once
// Power totals of signed-in characters, recomputed one second after the
// last change that asked for it; the server step Server::PowerTick ticks
// it every frame.

#include "core/manager.h"

#include <map>
#include <tuple>

namespace Managers {

class Power : public IManager {
public:
    static constexpr float Delay = 1.0f;
    // Strength, Intelligence, Constitution.
    using Triple = std::tuple<int, int, int>;

    void Init() override {}
    void Uninit() override;
    bool Ready() override { return true; }

    // Each queueing restarts the second.
    void QueueCharacterRecalculate(int characterId) { Timers[characterId] = Delay; }
    void Tick(float deltaTime);
    void RecalculateCharacter(int characterId);
    Triple CalcBase(int characterId);
    Triple CalcCharacter(int characterId);
    Triple CalcItems(int characterId);
    void NotifySelf(int characterId, const Triple& amount, const Triple& items);

    std::map<int, float> Timers;

    REFLECT(Power, "Managers.Power")
};

}  // namespace Managers

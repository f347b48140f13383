#pragma once
// The server's clock and its periodic check with the web back end.

#include "core/manager.h"
#include "core/models/character_delta.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <string>

namespace Managers {

class Scheduler : public IManager {
public:
    std::int32_t ServerTimeDelta = 0;
    double CharacterDelay = 10.0;
    double LevelUpDelay = 30.0;
    double CharacterLeft = 0;
    double LevelUpLeft = 0;
    std::string MinClientVersion = "0.0.0";

    void Init() override;
    void Uninit() override {}
    bool Ready() override { return true; }

    void Tick(double delta);
    // Back end time in Unix seconds: local UTC whole seconds plus the delta.
    std::int32_t GetTime() const;

    double GloryTimer() const { return _GloryTimer; }
    void GloryTimer(double value);

    void CharacterHandler();
    void ResponceHandler(const Models::CharacterDelta& responce);
    void LevelUpHandler() {}
    // The "levelStayTime" statistic; nothing calls it.
    void WriteLevelStayTime();

    static Sys::DateTime UnixTimeStampToDateTime(double unixTimeStamp);

private:
    double _GloryTimer = 0;
    // Writes kept through a database outage are retried this often.
    static constexpr double KeptWritesDelay = 1.0;
    double keptWritesLeft_ = 0;

    REFLECT(Scheduler, "Managers.Scheduler", FIELD(ServerTimeDelta), FIELD(CharacterDelay), FIELD(LevelUpDelay),
            FIELD(CharacterLeft), FIELD(LevelUpLeft), FIELD(MinClientVersion), PRIVATE(_GloryTimer))
};

}  // namespace Managers

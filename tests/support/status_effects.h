#pragma once
// The combat fixture with a game-data row for every registered behaviour,
// a frame counter and a log of what each watched unit showed, for the
// status, passive and close-range behaviours stepped at 10 frames a second.

#include "battle/entities/unit.h"
#include "tests/support/battle_combat.h"

#include <string>
#include <vector>

class StatusEffectsFixture : public BattleCombatFixture {
public:
    using D = Definitions::DamageCode;

    void SetUp() override;

    // The row of uid applied in the long explicit form, without replacement
    // unless asked.
    void Apply(const std::string& uid, const UnitPtr& target, const UnitPtr& author, int value, int secondValue,
               float duration, Code characteristic = Code::None, bool replace = false, bool passive = false);
    // The first running application of uid on the unit, or null.
    std::shared_ptr<Models::Effect> Running(const UnitPtr& target, const std::string& uid) const;
    // Frames of 0.1 s, counted in frame.
    void Tick(int frames = 1);
    // Steps until uid no longer runs on target; the frame it ended in, or -1.
    int RunOut(const UnitPtr& target, const std::string& uid, int maxFrames = 200);

    // Lines "<frame> <who> <what> <arguments>" for the unit's events.
    void Watch(const UnitPtr& unit, const std::string& who);
    // The watched lines that start with "<frame> " for no frame, or contain part.
    std::vector<std::string> Seen(const std::string& part) const;

    int frame = 0;
    std::vector<std::string> seen;
};

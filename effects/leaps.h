#pragma once
// Moves on the server while striking: the pull to the spot in front of the
// caster, the leaps onto a target or a point, and the shadow step behind
// the target.

#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

// Moves one unit on the toolkit's timed move at FlightSpeed.
class TimedMover : public EffectController {
public:
    explicit TimedMover(float flightSpeed) : FlightSpeed(flightSpeed) {}

    void Cancel() override { Finish(); }

    const float FlightSpeed;
    TimedMove move;

protected:
    virtual void UpdatePositions() = 0;
    // One step of the moved unit; false once the move's time is up.
    bool CalculatePosition(Unit& moved);
};

// Pulls the target through the air to the spot 2 units in front of the caster.
class AttractionEffect : public TimedMover {
public:
    AttractionEffect() : TimedMover(15.0f) {}

    void Start() override;
    void Tick() override;
    void Finish() override;

    float startAttractingTime = 0;
    bool startAttracting = false;

protected:
    void UpdatePositions() override;
};

// Leaps the caster next to its target or the skill point and strikes every
// enemy around the landing spot.
class Leap : public TimedMover {
public:
    explicit Leap(bool freezes) : TimedMover(30.0f), freezes_(freezes) {}

    void Start() override;
    void Tick() override;
    void Finish() override;

    bool completed = false;

protected:
    void UpdatePositions() override;

private:
    void GetPosition(const Unit& caster, const UnitPtr& target);
    void Land(Unit& caster);

    bool freezes_;
};

class IceJumpEffect : public Leap {
public:
    IceJumpEffect() : Leap(true) {}
};
class AlizeJumpEffect : public Leap {
public:
    AlizeJumpEffect() : Leap(false) {}
};

// The shadow goes behind the target, the caster steps there and strikes,
// twice as hard in the back.
class ShadowStrikeEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override { Finish(); }

    Step strike, step, shadow, end;
    float destX = 0, destY = 0;

private:
    void Damage(bool doubleDamage);
};

}  // namespace Controllers::Effects

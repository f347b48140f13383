#pragma once
// The class-wide state of the battle controls that messages set: the
// joystick's blocking time, the held skill buttons' in-using flag and the
// usable buttons' battle flags. Pending: the controls themselves come with
// the battle HUD.

#include "client/battle/usable_element_widget.h"

class Movable {
public:
    // Seconds the joystick stays blocked, counted down each frame.
    static inline float canUse = 0.0f;
    // What a skill used on a target stores in canUse.
    static inline float canUseMax = 0.5f;
    // When the server last moved a unit (frame clock).
    static inline float servMvt = 0.0f;
};

class HoldAttack {
public:
    static inline bool inUsing = false;
};

#pragma once
// The class-wide state of the battle controls that messages set: the
// joystick's blocking time, the held skill buttons' in-using flag and the
// usable buttons' battle flags. Pending: the controls themselves come with
// the battle HUD.

#include "client/battle/movable.h"
#include "client/battle/usable_element_widget.h"

class HoldAttack {
public:
    static inline bool inUsing = false;
    // Automatic use of usables, the auto-battle switch's ("auto" is taken
    // by the language).
    static inline bool autoOn = false;
};

#pragma once
// The class-wide state of the battle controls that messages set: the
// joystick's blocking time, the held skill buttons' in-using flag and the
// usable buttons' battle flags. Pending: the controls themselves come with
// the battle HUD.

namespace Widgets {

class UsableElementWidgetView {
public:
    // The room is cleared of enemies.
    static inline bool OutOfBattle = false;
    // Input waits for the start countdown.
    static inline bool WaitingForSrart = false;
    // A dialogue holds the buttons until it lets the battle go on.
    static inline bool wait = false;
};

}  // namespace Widgets

class Movable {
public:
    // Seconds the joystick stays blocked, counted down each frame.
    static inline float canUse = 0.0f;
    // When the server last moved a unit (frame clock).
    static inline float servMvt = 0.0f;
};

class HoldAttack {
public:
    static inline bool inUsing = false;
};

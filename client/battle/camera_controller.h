#pragma once
// The battle camera's screen shake, as far as the battle messages ask for
// it. Pending: the camera component itself comes with the battle
// presentation; the shake's state is class-wide, as the shake is.

class CameraController {
public:
    static inline float shakeTimer = 0.0f;
    static inline float amplitude = 0.0f;
    static inline float speed = 0.0f;

    // A request never shortens a shake already running.
    static void Shaker(float value, float newAmpliture, float newSpeed) {
        speed = newSpeed;
        amplitude = newAmpliture;
        if (value > shakeTimer) shakeTimer = value;
    }
};

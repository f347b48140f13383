#pragma once
// The main camera's component: a screen shake on the server's request and
// a full-screen flash. The camera does not follow units; it rests at
// (0, 0, -10) under its parent. The shake's and the flash's clocks are
// class-wide, so a shake outlives a scene change while a flash ends with it.

#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

class CameraController : public Scene::Component {
public:
    Media::AnimationCurve ShakeAnimationCurveX;
    Media::AnimationCurve ShakeAnimationCurveY;
    Media::AnimationCurve FlashAnimationCurve;
    Scene::Ref<UI::CanvasGroup> FlashLight;
    Scene::Ref<Scene::Node> CameraTransform;
    float shakeTime = 0;

    static inline float shakeTimer = 0.0f;
    static inline float amplitude = 1.0f;
    static inline float speed = 1.0f;
    // A flash runs while its clock is below 0.5.
    static inline float flashTime = 1.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        shakeTimer = 0.0f;
        amplitude = 1.0f;
        speed = 1.0f;
        flashTime = 1.0f;
    }

    // A request never shortens a shake already running.
    static void Shaker(float value, float newAmpliture, float newSpeed) {
        speed = newSpeed;
        amplitude = newAmpliture;
        if (value > shakeTimer) shakeTimer = value;
    }
    static void Flash() { flashTime = 0; }
    static void ShakeTest() { Shaker(1.5f, 1, 1); }
    static void FlashTest() { Flash(); }

    void Start() override;
    void OnEnable() override { flashTime = 1; }
    void LateUpdate() override;

private:
    Task AttachToCanvas();
};

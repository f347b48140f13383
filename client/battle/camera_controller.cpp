/*
 * Moves the camera for shakes and fades the flash overlay, both in LateUpdate from clocks that the
 * static calls set. Start separately hands this camera to the UI canvas.
 */
#include "client/battle/camera_controller.h"

#include "client/shell/canvas_controller.h"
#include "platform/loop/engine.h"
#include "platform/scene/render.h"

#include <algorithm>

void CameraController::Start() { StartRoutine(AttachToCanvas()); }

Task CameraController::AttachToCanvas() {
    while (!CanvasController::Instance) co_await NextFrame{};
    if (auto* canvas = CanvasController::Instance->GetNode()->GetComponent<UI::Canvas>()) {
        canvas->worldCamera = GetNode()->GetComponent<Scene::Camera>();
    }
}

void CameraController::LateUpdate() {
    const float dt = Engine::Instance().DeltaTime();
    Scene::Node* camera = CameraTransform ? CameraTransform.Get() : GetNode();
    if (shakeTimer > 0) {
        shakeTimer -= dt;
        // shakeTimer is the time left, while shakeTime is the position on the curves and runs
        // faster or slower with speed.
        shakeTime += dt * speed;
        // The last 0.1 s of a shake fade out.
        const float fade = std::clamp(shakeTimer * 10.0f, 0.0f, 1.0f);
        camera->SetLocalPosition({ShakeAnimationCurveX.Evaluate(shakeTime) * fade * amplitude,
                                  ShakeAnimationCurveY.Evaluate(shakeTime) * fade * amplitude, -10});
    } else {
        const Scene::Vec3 rest{0, 0, -10};
        // Covers a share of the remaining way, 10% at 0.02 s a frame; the clamp stops a long frame
        // from overshooting.
        camera->SetLocalPosition(Scene::Vec3::Lerp(camera->LocalPosition(), rest, std::clamp(dt * 5.0f, 0.0f, 1.0f)));
        shakeTime = 0;
    }
    UI::CanvasGroup* overlay = FlashLight.Get();
    if (flashTime < 0.5f) {
        if (overlay) {
            overlay->alpha = FlashAnimationCurve.Evaluate(flashTime);
            overlay->GetNode()->SetActive(true);
        }
        // At 1.5 times real time the flash reaches 0.5 after a third of a second.
        flashTime += dt * 1.5f;
    } else if (overlay && overlay->GetNode()->ActiveSelf()) {
        overlay->GetNode()->SetActive(false);
    }
}

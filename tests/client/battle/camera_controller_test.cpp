/*
 * Tests a camera component whose shake and flash are started by static calls and played out frame
 * by frame on the camera node. The fixture gives it constant curves, so offsets and alpha can be
 * stated exactly, and resets the static shake timer before and after a test, since it outlives the
 * camera. Time moves in fixed frames of a thirtieth of a second.
 */
#include "client/battle/camera_controller.h"

#include "client/shell/canvas_controller.h"
#include "platform/scene/render.h"
#include "platform/scene/world.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr float Frame = 1.0f / 30.0f;

class CameraControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset("Battle");
        CameraController::shakeTimer = 0;
        CameraController::amplitude = CameraController::speed = 1;
        camera = Scene::Node::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Scene::Camera>();
        Scene::Node* flash = Scene::Node::Create("Flash");
        overlay = flash->AddComponent<UI::CanvasGroup>();
        flash->SetActive(false);
        controller = camera->AddComponent<CameraController>();
        controller->ShakeAnimationCurveX = Media::AnimationCurve::Constant(0, 10, 1);
        controller->ShakeAnimationCurveY = Media::AnimationCurve::Constant(0, 10, 0.5f);
        controller->FlashAnimationCurve = Media::AnimationCurve::Constant(0, 1, 0.8f);
        controller->FlashLight = overlay;
        camera->SetLocalPosition({0, 0, -10});
    }
    void TearDown() override {
        ClientShell::Reset();
        Scene::World::Instance().Reset();
        CameraController::shakeTimer = 0;
        CameraController::flashTime = 1;
        EngineFixture::TearDown();
    }
    // The added half rounds to the nearest frame count, since the cast alone would turn 8.999
    // frames into 8.
    static void Run(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f), Frame); }

    Scene::Node* camera = nullptr;
    UI::CanvasGroup* overlay = nullptr;
    CameraController* controller = nullptr;
};

}  // namespace

TEST_F(CameraControllerTest, AShakeKeepsItsStrengthFadesAtTheEndAndEasesBack) {
    CameraController::Shaker(1.5f, 1, 1);
    Run(0.5f);
    // A shorter request does not cut it; its strength applies at once.
    CameraController::Shaker(0.2f, 2, 1);
    // After 0.5 s of 1.5 s, 1.0 s is left. The request for 0.2 s does not replace that, but its
    // strength 2 counts from the next frame: x is 2 times the curve's 1, y is 2 times 0.5.
    EXPECT_NEAR(CameraController::shakeTimer, 1.0f, 1e-3f);
    Frames(1, Frame);
    EXPECT_FLOAT_EQ(camera->LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(camera->LocalPosition().y, 1.0f);
    Run(0.85f);
    // 1.4 s in: still full.
    EXPECT_NEAR(camera->LocalPosition().x, 2.0f, 1e-3f);
    Frames(1, Frame);
    EXPECT_LT(camera->LocalPosition().x, 2.0f);
    EXPECT_GT(camera->LocalPosition().x, 0.0f);
    Run(0.2f);
    EXPECT_LE(CameraController::shakeTimer, 0.0f);
    // Over: the camera eases back a sixth of the way each frame at 30 per second.
    camera->SetLocalPosition({3, 0, -10});
    // One sixth of 3 is 0.5, hence 2.5. After 60 more frames about 2.5 times (5/6)^60 is left,
    // under 0.0001, and z keeps its -10.
    Frames(1, Frame);
    EXPECT_NEAR(camera->LocalPosition().x, 2.5f, 1e-4f);
    Run(2.0f);
    EXPECT_NEAR(camera->LocalPosition().x, 0.0f, 1e-3f);
    EXPECT_EQ(camera->LocalPosition().z, -10);
    EXPECT_EQ(controller->shakeTime, 0);
}

TEST_F(CameraControllerTest, AFlashLastsAThirdOfASecondUnlessTheCameraIsEnabledAgain) {
    CameraController::Flash();
    Frames(1, Frame);
    EXPECT_TRUE(overlay->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(overlay->alpha, 0.8f);
    Run(0.3f);
    EXPECT_TRUE(overlay->GetNode()->ActiveSelf());
    Run(0.1f);
    EXPECT_FALSE(overlay->GetNode()->ActiveSelf());
    CameraController::Flash();
    // Two frames in, most of the third of a second is left, so the overlay goes off because of the
    // enabling and not because the time ran out.
    Frames(2, Frame);
    controller->SetEnabled(false);
    controller->SetEnabled(true);
    Frames(1, Frame);
    EXPECT_FALSE(overlay->GetNode()->ActiveSelf());
}

TEST_F(CameraControllerTest, TheCameraDrawsTheInterfaceOnceTheRootExists) {
    // The camera first runs three frames without a canvas, so it has to pick up one that appears
    // later and not just at its start.
    Frames(3, Frame);
    CanvasController* canvas = ClientShell::MakeCanvas();
    Frames(2, Frame);
    EXPECT_EQ(canvas->GetNode()->GetComponent<UI::Canvas>()->worldCamera.Get(), camera->GetComponent<Scene::Camera>());
}

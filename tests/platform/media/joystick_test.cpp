/*
 * Drags an on-screen joystick with simulated pointer input and checks its axes and the place of
 * its knob. The pointer goes through the event system, so the scene needs a canvas, an event
 * system and an image on the pad before the press.
 */
#include "platform/media/joystick.h"

#include "platform/scene/input.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;

namespace {

using MediaTest = MediaFixture;

}  // namespace

TEST_F(MediaTest, JoystickFollowsADragAndReleases) {
    Scene::Screen::width = 800;
    Scene::Screen::height = 600;
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<UI::Canvas>();
    Node::Create("EventSystem")->AddComponent<UI::EventSystem>()->pixelDragThreshold = 1;
    Node* pad = Node::Create("Joystick", canvas);
    UI::RectTransform::Ensure(pad)->SetSizeDelta({200, 200});
    pad->AddComponent<UI::Image>();
    Node* knob = Node::Create("Knob", pad);
    auto* stick = pad->AddComponent<Media::Joystick>();
    stick->base = pad;
    stick->knob = knob;
    stick->radius = 100;
    UI::Driver::Press(pad);
    // The pad's centre is at (400, 300). This move of 50 exceeds the drag threshold of 1, and the
    // next one goes 300 out, three times the radius: the axis stops at 1 and the knob at 400 + 100
    // = 500.
    Scene::Input::Instance().PointerMove({400 + 50, 300});
    Frames(1);
    Scene::Input::Instance().PointerMove({400 + 300, 300});
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 1, 1e-4);
    EXPECT_EQ(knob->Position(), Scene::Vec3(500, 300, 0));
    UI::Driver::Release();
    EXPECT_EQ(stick->Direction(), Scene::Vec2(0, 0));
    EXPECT_EQ(knob->Position(), Scene::Vec3(400, 300, 0));
    stick->SetDirection({0, -0.5f});
    EXPECT_NEAR(stick->GetAxis("Vertical"), -0.5f, 1e-5);
}

/*
 * Checks the test driver itself: its text dump of a window, its presses on world objects and its
 * command capture. To press a world object, the driver turns the object's place into a screen
 * point through the main camera, and input then maps that point back into the world. A camera must
 * therefore be in place before such a press, while objects under a screen canvas need none.
 */
#include "tests/support/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;
using UI::Driver;

namespace {

using UiTest = UiFixture;

TEST_F(UiTest, DumpShowsTextsFillsAndAlphas) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    window->Find("Bar")->SetActive(false);
    const std::string dump = Driver::Dump(window);
    // Children are indented by two spaces a level, in sibling order. The text keeps its markup
    // here, while PlainText strips it.
    EXPECT_EQ(dump,
              "Test alpha=0.50\n"
              "  Title pos=(0,120) text=\"<b>Hello</b>\"\n"
              "  Bar (inactive) pos=(0,80) image=none fill=0.25\n"
              "  ButtonOk pos=(100,-100) image=none button\n"
              "  Name image=none input=\"\"\n"
              "    Text text=\"\"\n"
              "    Placeholder text=\"Enter a name\"\n");
    // Passing false leaves inactive nodes out instead of marking them.
    EXPECT_EQ(Driver::Dump(window, false).find("Bar"), std::string::npos);
    EXPECT_EQ(window->Find("Title")->GetComponent<UI::Text>()->PlainText(), "Hello");
}

// Stands in for a world object that reacts to the pointer by counting presses and releases.
class Building : public Scene::Component, public Scene::PointerTarget {
public:
    int presses = 0, releases = 0;
    void OnPointerPress() override { ++presses; }
    void OnPointerRelease() override { ++releases; }
};

TEST_F(UiTest, DriverTapsWorldCollidersThroughTheMainCamera) {
    Node* cameraNode = Node::Create("Main Camera");
    // The tag marks this camera as the main one.
    cameraNode->SetTag("MainCamera");
    cameraNode->SetLocalPosition({0, 0, -10});
    cameraNode->AddComponent<Scene::Camera>()->orthographicSize = 6;
    Node* temple = Node::Create("Temple");
    temple->SetLocalPosition({4, -2, 0});
    temple->AddComponent<Scene::Collider2D>()->size = {2, 2};
    auto* building = temple->AddComponent<Building>();
    ASSERT_TRUE(Driver::Tap(temple));
    // One tap is a full press and release, so both counts rise.
    EXPECT_EQ(building->presses, 1);
    EXPECT_EQ(building->releases, 1);
    // The UI does not see a world object under the pointer.
    EXPECT_FALSE(UI::EventSystem::current()->IsPointerOverGameObject());
    temple->SetActive(false);
    // An inactive target can't be tapped, and the driver reports that by returning false.
    EXPECT_FALSE(Driver::Tap(temple));
}

// A button placed in the world, as the town's buildings are: a rectangle
// with no canvas, drawn by the main camera. The press must land on its
// centre as the camera shows it, whatever the camera's place and size.
TEST_F(UiTest, DriverPressesAWorldRectangleWhereTheMainCameraShowsItsCentre) {
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    auto* camera = cameraNode->AddComponent<Scene::Camera>();
    Node* arena = Node::Create("Arena");
    arena->SetLocalPosition({-1.8f, -1.0f, 0});
    Node* button = Node::Create("Button");
    // Keeping the local position at zero puts the button's origin on the arena's, at (-1.8, -1).
    button->SetParent(arena, false);
    auto* rt = UI::RectTransform::Ensure(button);
    // With its pivot in the lower left corner, the 3 by 3 rectangle spans (-1.8, -1) to (1.2, 2),
    // so its centre is (-0.3, 0.5), not the node's own position.
    rt->SetPivot({0, 0});
    rt->SetSize({3, 3});
    struct Case {
        Scene::Vec3 cameraAt;
        float size;
    };
    for (const Case& c : {Case{{0, 0, -10}, 5}, Case{{2, -1, -10}, 6}, Case{{-3, 2, -10}, 3.5f}}) {
        // The camera moves before the screen point is asked for, as the point depends on its place
        // and size. Mapping it back must give the same centre in each case.
        cameraNode->SetLocalPosition(c.cameraAt);
        camera->orthographicSize = c.size;
        const UI::Vec2 at = Driver::ScreenPointOf(button);
        const Scene::Vec3 world = camera->ScreenToWorldPoint({at.x, at.y, 0});
        EXPECT_NEAR(world.x, -0.3f, 1e-3f) << c.size;
        EXPECT_NEAR(world.y, 0.5f, 1e-3f) << c.size;
        ASSERT_TRUE(Driver::Press(button));
        const Scene::Vec3 pointer = camera->ScreenToWorldPoint(Scene::Input::Instance().MousePosition());
        EXPECT_TRUE((UI::Rect{-1.8f, -1.0f, 3, 3}).Contains(pointer.XY())) << pointer.x << "," << pointer.y;
        // Releasing here lets the next case begin with the pointer up.
        Driver::Release();
    }
    // Under a screen canvas the same rectangle is in pixels already.
    button->SetParent(canvas, false);
    EXPECT_EQ(Driver::ScreenPointOf(button), rt->ScreenRect().Center());
}

TEST_F(UiTest, CommandCaptureCollectsWhileItLives) {
    // Recorded before a capture exists, so the one made below does not hold it.
    Driver::RecordCommand("Lost");
    {
        Driver::Commands commands;
        Driver::RecordCommand("SelectCharCommand");
        EXPECT_TRUE(commands.Contains("SelectCharCommand"));
        EXPECT_EQ(commands.Sent().size(), 1u);
    }
}

}  // namespace

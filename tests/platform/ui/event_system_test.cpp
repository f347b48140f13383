/*
 * Checks how the event system turns pointer movement into clicks, drags and press events. Driver
 * queues the input and runs frames, and the event system hands the result to components that
 * implement the handler interfaces. Those components count their calls, which shows who was
 * reached and how often.
 */
#include "tests/support/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;
using UI::Driver;

namespace {

using UiTest = UiFixture;

TEST_F(UiTest, TapOutsideOrPressThenMoveOffDoesNotClick) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    auto* button = window->Find("ButtonOk")->GetComponent<UI::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Driver::Press(window->Find("ButtonOk"));
    // The pressed object is remembered until release, and a click needs the release to land on it.
    EXPECT_EQ(UI::EventSystem::current()->PressObject(), window->Find("ButtonOk"));
    EXPECT_TRUE(UI::EventSystem::current()->IsPointerOverGameObject());
    Scene::Input::Instance().PointerMove({5, 5});
    // The move is only queued, so a frame must pass for the pointer to leave the button before the
    // release.
    Driver::RunFrames(1);
    Driver::Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UI::EventSystem::current()->IsPointerOverGameObject());
}

// Implementing the drag interfaces is enough to receive drags; the counters add up over a whole
// test.
class Dragged : public Scene::Component, public UI::IBeginDragHandler, public UI::IDragHandler, public UI::IEndDragHandler {
public:
    int begins = 0, drags = 0, ends = 0;
    void OnBeginDrag(UI::PointerEventData&) override { ++begins; }
    void OnDrag(UI::PointerEventData&) override { ++drags; }
    void OnEndDrag(UI::PointerEventData&) override { ++ends; }
};

TEST_F(UiTest, DragsBeginPastTheThreshold) {
    Node* handle = Node::Create("Handle", canvas);
    UI::RectTransform::Ensure(handle)->SetSizeDelta({100, 100});
    handle->AddComponent<UI::Image>();
    auto* d = handle->AddComponent<Dragged>();
    UI::EventSystem::current()->pixelDragThreshold = 12;
    // Five pixels stay under the threshold of 12, so no drag begins.
    Driver::Drag(handle, {5, 0}, 1);
    EXPECT_EQ(d->begins, 0);
    Driver::Drag(handle, {60, 0}, 3);
    EXPECT_EQ(d->begins, 1);
    // Sixty pixels in three moves is 20 each. The first already passes the threshold, so it raises
    // both the begin and a drag.
    EXPECT_EQ(d->drags, 3);
    EXPECT_EQ(d->ends, 1);
}

class Held : public Scene::Component, public UI::IPointerDownHandler, public UI::IPointerUpHandler {
public:
    int downs = 0, ups = 0;
    void OnPointerDown(UI::PointerEventData&) override { ++downs; }
    void OnPointerUp(UI::PointerEventData&) override { ++ups; }
};

TEST_F(UiTest, PressAndReleaseReachEveryHandlerOfTheFirstObjectThatHasOne) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    Node* ok = window->Find("ButtonOk");
    auto* button = ok->GetComponent<UI::Button>();
    auto* held = ok->AddComponent<Held>();
    // The same kind of handler on the window would count if the event travelled further up.
    auto* parent = window->AddComponent<Held>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ASSERT_TRUE(Driver::Press(ok));
    EXPECT_TRUE(button->isPointerDown);
    EXPECT_EQ(held->downs, 1);
    Driver::Release();
    EXPECT_FALSE(button->isPointerDown);
    EXPECT_EQ(held->ups, 1);
    EXPECT_EQ(clicks, 1);
    // The search stops at the button's object.
    EXPECT_EQ(parent->downs + parent->ups, 0);
    // A disabled component is passed over, so the next tap leaves its count at 1.
    held->SetEnabled(false);
    Driver::Tap(ok);
    EXPECT_EQ(held->downs, 1);
}

}  // namespace

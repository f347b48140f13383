/*
 * Exercises the UI layer end to end: a fixture builds a small scene with a canvas and an event
 * system, and the tests act on it through the driver as a player would. Input goes from the driver
 * through the event system to handlers and listeners, which bump counters or fill vectors that the
 * test then compares. Other tests skip input and check the numbers that layout, scrolling and the
 * text dump produce. The world, resources and screen size are shared global state, so the fixture
 * sets them up before each test and resets the first two afterwards.
 */
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;
using UI::Driver;

namespace {

// The base fixture is set up first and torn down last, so the world and resources are reset while
// it is still in place. Resetting on both sides keeps nodes and templates of one test from
// reaching the next, whichever ran before.
class UiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        // Expected rectangles in the tests are worked out from this 800 by 600 screen, so changing
        // it means recomputing them.
        Scene::Screen::width = 800;
        Scene::Screen::height = 600;
        canvas = Node::Create("Canvas");
        canvas->AddComponent<UI::Canvas>();
        Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
        // Only the builder is registered here; a test that wants the window spawns it by this key.
        // The spawned root is called "Test", which gives driver paths such as
        // Canvas/Test/ButtonOk.
        Scene::Resources::Instance().RegisterTemplate("Windows/Test", BuildWindow);
    }
    void TearDown() override {
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        EngineFixture::TearDown();
    }

    // Leaves anchors and pivot at their defaults, which are centred, so pos is the offset of the
    // child's centre from its parent's centre and y grows upwards.
    static Node* Child(Node* parent, const char* name, UI::Vec2 pos, UI::Vec2 size) {
        Node* n = Node::Create(name, parent);
        auto* rt = UI::RectTransform::Ensure(n);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return n;
    }

    // Returns a detached tree that the caller owns through the shared pointer. Names, positions
    // and the order of the children are part of what the tests rely on: the dump test compares
    // them line by line, and the others find nodes by name.
    static std::shared_ptr<Node> BuildWindow() {
        auto root = Node::CreateDetached("Test");
        UI::RectTransform::Ensure(root.get())->SetSizeDelta({400, 300});
        root->AddComponent<UI::CanvasGroup>()->alpha = 0.5f;
        Node* title = Child(root.get(), "Title", {0, 120}, {300, 40});
        title->AddComponent<UI::Text>()->text = "<b>Hello</b>";
        Node* bar = Child(root.get(), "Bar", {0, 80}, {300, 20});
        auto* fill = bar->AddComponent<UI::Image>();
        fill->type = UI::ImageType::Filled;
        fill->fillAmount = 0.25f;
        fill->raycastTarget = false;
        Node* ok = Child(root.get(), "ButtonOk", {100, -100}, {120, 50});
        ok->AddComponent<UI::Image>();
        ok->AddComponent<UI::Button>();
        Node* field = Child(root.get(), "Name", {0, 0}, {300, 50});
        field->AddComponent<UI::Image>();
        // Both labels are as large as the field itself, so they are taken out of raycasts and
        // leave the pointer to the field's own image.
        Child(field, "Text", {}, {300, 50})->AddComponent<UI::Text>()->raycastTarget = false;
        auto* placeholder = Child(field, "Placeholder", {}, {300, 50})->AddComponent<UI::Text>();
        placeholder->text = "Enter a name";
        placeholder->raycastTarget = false;
        // Added after the two label children exist. The limit counts letters, which the typing
        // test shows with Cyrillic text whose letters take two bytes each.
        field->AddComponent<UI::InputField>()->characterLimit = 5;
        return root;
    }

    // Created anew by each SetUp. TearDown resets the world without clearing this pointer, so it
    // must not be used after that.
    Node* canvas = nullptr;
};

TEST_F(UiTest, TapRunsClickListenersInOrderAndRemovedOnesNoMore) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    auto* button = window->Find("ButtonOk")->GetComponent<UI::Button>();
    std::vector<int> calls;
    button->onClick.AddListener([&] { calls.push_back(1); });
    // AddListener returns a handle, and only this one is kept because only the middle listener is
    // removed later.
    const auto second = button->onClick.AddListener([&] { calls.push_back(2); });
    button->onClick.AddListener([&] { calls.push_back(3); });
    ASSERT_TRUE(Driver::Tap("Canvas/Test/ButtonOk"));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    button->onClick.RemoveListener(second);
    Driver::Tap(window->Find("ButtonOk"));
    // The vector is not cleared between taps: the first left 1, 2, 3 and the second adds 1 and 3,
    // five entries in all. The checks further down expect that five to stay.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));

    button->interactable = false;
    Driver::Tap(window->Find("ButtonOk"));
    EXPECT_EQ(calls.size(), 5u);
    // The button's own flag goes back on so that the last tap can be stopped by nothing but the
    // group on the window.
    button->interactable = true;
    window->GetComponent<UI::CanvasGroup>()->interactable = false;
    Driver::Tap(window->Find("ButtonOk"));
    EXPECT_EQ(calls.size(), 5u);
}

// A click needs the release to land on the pressed object, so the press is made on the button and
// the pointer leaves before it is let go.
TEST_F(UiTest, TapOutsideOrPressThenMoveOffDoesNotClick) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    auto* button = window->Find("ButtonOk")->GetComponent<UI::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Driver::Press(window->Find("ButtonOk"));
    EXPECT_EQ(UI::EventSystem::current()->PressObject(), window->Find("ButtonOk"));
    EXPECT_TRUE(UI::EventSystem::current()->IsPointerOverGameObject());
    // The window is 400 by 300 in the middle of the screen, so it spans x 200 to 600 and y 150 to
    // 450. The point (5, 5) is therefore off the button and off the whole window, which is why the
    // pointer is later over no UI object.
    Scene::Input::Instance().PointerMove({5, 5});
    // A frame runs between the move and the release so that the event system handles them as
    // separate steps.
    Driver::RunFrames(1);
    Driver::Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UI::EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(UiTest, TypingRaisesChangeEventsWithinTheLimitAndEndEdit) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    Node* fieldNode = window->Find("Name");
    auto* field = fieldNode->GetComponent<UI::InputField>();
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    EXPECT_TRUE(fieldNode->Find("Placeholder")->GetComponent<UI::Text>()->Enabled());

    // The last argument ends the edit after typing: one end event arrives and the field loses
    // focus. The eight letters are cut to the limit of five.
    ASSERT_TRUE(Driver::TypeText(fieldNode, "Мирослав", true));
    EXPECT_EQ(field->text(), "Мирос");  // five letters, not five bytes
    // The whole text arrives as a single change, not one per letter, and the listener gets the
    // text already cut.
    EXPECT_EQ(changes, std::vector<std::string>{"Мирос"});
    EXPECT_EQ(ends, std::vector<std::string>{"Мирос"});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(fieldNode->Find("Text")->GetComponent<UI::Text>()->text, "Мирос");
    EXPECT_FALSE(fieldNode->Find("Placeholder")->GetComponent<UI::Text>()->Enabled());

    // The silent setter leaves the count at one, while SetText below raises the event for the same
    // kind of change.
    field->SetTextWithoutNotify("");
    EXPECT_EQ(changes.size(), 1u);
    field->SetText("ab");
    EXPECT_EQ(changes.back(), "ab");
}

TEST_F(UiTest, DumpShowsTextsFillsAndAlphas) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    // An inactive node stays in the default dump with a mark, and is left out when the second
    // argument is false.
    window->Find("Bar")->SetActive(false);
    const std::string dump = Driver::Dump(window);
    // Each level indents by two spaces, and alpha and fill are printed with two decimals. A
    // position of (0,0) is omitted, as for Name and its labels. Text is dumped raw with its tags,
    // whereas PlainText strips them.
    EXPECT_EQ(dump,
              "Test alpha=0.50\n"
              "  Title pos=(0,120) text=\"<b>Hello</b>\"\n"
              "  Bar (inactive) pos=(0,80) image=none fill=0.25\n"
              "  ButtonOk pos=(100,-100) image=none button\n"
              "  Name image=none input=\"\"\n"
              "    Text text=\"\"\n"
              "    Placeholder text=\"Enter a name\"\n");
    EXPECT_EQ(Driver::Dump(window, false).find("Bar"), std::string::npos);
    EXPECT_EQ(window->Find("Title")->GetComponent<UI::Text>()->PlainText(), "Hello");
}

TEST_F(UiTest, RectanglesFollowAnchorsAndScreen) {
    auto* rt = UI::RectTransform::Ensure(canvas);
    EXPECT_EQ(rt->rect().Size(), UI::Vec2(800, 600));
    Node* panel = Node::Create("Panel", canvas);
    auto* prt = UI::RectTransform::Ensure(panel);
    // With anchors at the parent's two corners the size is the parent's plus the delta: 800 - 20 =
    // 780 and 600 - 20 = 580. The centred pivot splits the 20 evenly, leaving a margin of 10 on
    // each side.
    prt->SetAnchors({0, 0}, {1, 1});
    prt->SetSizeDelta({-20, -20});
    EXPECT_EQ(prt->rect().Size(), UI::Vec2(780, 580));
    EXPECT_EQ(prt->ScreenRect(), (UI::Rect{10, 10, 780, 580}));
    // Only the lower left corner moves, from (10, 10) to (0, 0). The upper right stays at (790,
    // 590), so the size becomes 790 by 590.
    prt->SetOffsetMin({0, 0});
    EXPECT_EQ(prt->rect().Size(), UI::Vec2(790, 590));
    Node* corner = Node::Create("Corner", panel);
    auto* crt = UI::RectTransform::Ensure(corner);
    // Anchor and pivot both sit in the upper right, so the node's corner meets the panel's at
    // (790, 590). Taking 50 off each axis gives the lower left at (740, 540).
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetPivot({1, 1});
    crt->SetSizeDelta({50, 50});
    crt->SetAnchoredPosition({0, 0});
    EXPECT_EQ(crt->ScreenRect(), (UI::Rect{740, 540, 50, 50}));
}

TEST_F(UiTest, ScrollViewAndGridLayout) {
    Node* view = Node::Create("Scroll", canvas);
    UI::RectTransform::Ensure(view)->SetSizeDelta({200, 200});
    Node* content = Node::Create("Content", view);
    auto* crt = UI::RectTransform::Ensure(content);
    crt->SetAnchors({0, 1}, {0, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({200, 600});
    auto* grid = content->AddComponent<UI::GridLayoutGroup>();
    // A cell and its gap take 90 + 10 = 100. With two columns, cell 1 lies 100 to the right and
    // cell 2 wraps to the next row, 100 down, which is negative y.
    grid->cellSize = {90, 90};
    grid->spacing = {10, 10};
    grid->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    for (int i = 0; i < 3; ++i) Node::Create("Cell" + std::to_string(i), content);
    // Lays the cells out at once, without running a frame, and counts as exactly one rebuild.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(crt);
    EXPECT_EQ(grid->rebuilds, 1);
    EXPECT_EQ(UI::RectTransform::Of(content->Child(1))->AnchoredPosition(), UI::Vec2(100, 0));
    EXPECT_EQ(UI::RectTransform::Of(content->Child(2))->AnchoredPosition(), UI::Vec2(0, -100));

    auto* scroll = view->AddComponent<UI::ScrollRect>();
    scroll->content = crt;
    scroll->viewport = UI::RectTransform::Of(view);
    scroll->horizontal = false;
    std::vector<float> seen;
    scroll->onValueChanged.AddListener([&](UI::Vec2 v) { seen.push_back(v.y); });
    // Zero means the bottom and one the top. The content is 600 high in a view of 200, so 400 is
    // hidden, and showing the bottom moves the content, anchored at the top, up by 400.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(crt->AnchoredPosition(), UI::Vec2(0, 400));
    // The listener also gets the clamped value, so the recorded list ends in 1 and not 2.
    scroll->SetVerticalNormalizedPosition(2);  // clamped
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_EQ(seen, (std::vector<float>{0, 1}));
}

// Counts the three drag callbacks so that a test can tell a drag that never began from one that
// began, moved and ended.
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
    // Sixty pixels in three steps are 20 each, so the first step already passes the threshold and
    // all three count as drags. The counters are not reset, so the exact 3 and 1 also show that
    // the short drag added nothing.
    Driver::Drag(handle, {60, 0}, 3);
    EXPECT_EQ(d->begins, 1);
    EXPECT_EQ(d->drags, 3);
    EXPECT_EQ(d->ends, 1);
}

// Counts presses and releases from a second component on an object, next to the button or alone on
// the window.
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
    // The window is an ancestor of the button and has a handler too, so its zero counts show that
    // the event does not travel on upwards.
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
    // A disabled component is passed over, so its count stays at 1 though the tap reaches the same
    // object.
    held->SetEnabled(false);
    Driver::Tap(ok);
    EXPECT_EQ(held->downs, 1);
}

// Takes presses through the scene's own pointer interface rather than the UI handlers, as an
// object with a collider does.
class Building : public Scene::Component, public Scene::PointerTarget {
public:
    int presses = 0, releases = 0;
    void OnPointerPress() override { ++presses; }
    void OnPointerRelease() override { ++releases; }
};

TEST_F(UiTest, DriverTapsWorldCollidersThroughTheMainCamera) {
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->SetLocalPosition({0, 0, -10});
    // Taken as half the view height, 6 shows y from -6 to 6 and, at 4:3, x from -8 to 8. The
    // temple at (4, -2) is in view but off centre, so a tap at the middle of the screen would miss
    // its 2 by 2 collider.
    cameraNode->AddComponent<Scene::Camera>()->orthographicSize = 6;
    Node* temple = Node::Create("Temple");
    temple->SetLocalPosition({4, -2, 0});
    temple->AddComponent<Scene::Collider2D>()->size = {2, 2};
    auto* building = temple->AddComponent<Building>();
    ASSERT_TRUE(Driver::Tap(temple));
    EXPECT_EQ(building->presses, 1);
    EXPECT_EQ(building->releases, 1);
    // The UI does not see a world object under the pointer.
    EXPECT_FALSE(UI::EventSystem::current()->IsPointerOverGameObject());
    temple->SetActive(false);
    // Tapping an inactive object reports false instead of pressing whatever is at that place.
    EXPECT_FALSE(Driver::Tap(temple));
}

TEST_F(UiTest, CommandCaptureCollectsWhileItLives) {
    // Recorded while no capture is alive, so it must not turn up in the one opened below; the size
    // of 1 there proves it.
    Driver::RecordCommand("Lost");
    {
        Driver::Commands commands;
        Driver::RecordCommand("SelectCharCommand");
        EXPECT_TRUE(commands.Contains("SelectCharCommand"));
        EXPECT_EQ(commands.Sent().size(), 1u);
    }
}

}  // namespace

// A canvas with no canvas above it covers the screen, also under a plain
// parent (as the client's root keeps its interface); one inside another
// canvas or placed in the world keeps its own size.
TEST_F(UiTest, ACanvasWithoutOneAboveItCoversTheScreen) {
    struct Case {
        const char* name;
        Node* parent;
        UI::RenderMode mode;
        bool covers;
    };
    Node* plain = Node::Create("Root");
    // Set away from the origin so that a canvas which merely followed its parent would not start
    // at (0, 0) and would fail the first case.
    plain->SetPosition({5, 7, 0});
    const Case cases[] = {
        {"under a plain parent", plain, UI::RenderMode::ScreenSpaceOverlay, true},
        {"inside a canvas", canvas, UI::RenderMode::ScreenSpaceOverlay, false},
        {"in the world under a plain parent", plain, UI::RenderMode::WorldSpace, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::Create("Inner", c.parent);
        UI::RectTransform::Ensure(node)->SetSizeDelta({10, 10});
        // Inactive until the mode is set: the canvas reads it as it wakes.
        node->SetActive(false);
        node->AddComponent<UI::Canvas>()->renderMode = c.mode;
        node->SetActive(true);
        const auto rect = UI::RectTransform::Of(node)->ScreenRect();
        // The whole comparison is matched against one flag: a covering canvas must agree in all
        // four numbers, while for the others one difference is enough.
        EXPECT_EQ(rect.width == 800 && rect.height == 600 && rect.x == 0 && rect.y == 0, c.covers)
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        // Removes the node before the next case, so no case runs with an earlier canvas still in
        // the scene.
        Scene::DestroyImmediate(node);
    }
}

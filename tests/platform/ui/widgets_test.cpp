#include "tests/support/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;
using UI::Driver;

namespace {

using UiTest = UiFixture;

TEST_F(UiTest, RectanglesFollowAnchorsAndScreen) {
    auto* rt = UI::RectTransform::Ensure(canvas);
    EXPECT_EQ(rt->rect().Size(), UI::Vec2(800, 600));
    Node* panel = Node::Create("Panel", canvas);
    auto* prt = UI::RectTransform::Ensure(panel);
    prt->SetAnchors({0, 0}, {1, 1});
    prt->SetSizeDelta({-20, -20});
    EXPECT_EQ(prt->rect().Size(), UI::Vec2(780, 580));
    EXPECT_EQ(prt->ScreenRect(), (UI::Rect{10, 10, 780, 580}));
    prt->SetOffsetMin({0, 0});
    EXPECT_EQ(prt->rect().Size(), UI::Vec2(790, 590));
    Node* corner = Node::Create("Corner", panel);
    auto* crt = UI::RectTransform::Ensure(corner);
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetPivot({1, 1});
    crt->SetSizeDelta({50, 50});
    crt->SetAnchoredPosition({0, 0});
    EXPECT_EQ(crt->ScreenRect(), (UI::Rect{740, 540, 50, 50}));
}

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
        EXPECT_EQ(rect.width == 800 && rect.height == 600 && rect.x == 0 && rect.y == 0, c.covers)
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        Scene::DestroyImmediate(node);
    }
}

}  // namespace

/*
 * Drives controllers made through Managers::GUI::Create and checks what their calls leave behind:
 * the view node's active flag, isHidden, the OnWindowClosed count, the fader's openCount and the
 * backdrop. SetUp registers two small templates, and Make turns them into controllers under the
 * windows container. The noted types write to one shared list, calls, so a test empties it before
 * comparing what a later step adds. A reset reaches the GUI's own rows as well as the test's
 * controllers, so a count taken across one has to allow for those rows.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/extended_button.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/video_window_controller.h"
#include "client/windows/overlayer_window_controller.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A widget and a window that note their Start and Close calls.
std::vector<std::string> calls;

class NotedWidget : public UIController<UIView, UIModel> {
public:
    void Start() override { calls.push_back("start"); }
    void Clear() override {}
    void Close() override {
        // Noted first, then handed to the base, so the widget still closes as an ordinary one
        // would.
        calls.push_back("close");
        UIController::Close();
    }
};

class NotedWindow : public WindowController<WindowView, WindowModel> {
public:
    // The text records whether the view and its close button were already bound when Start ran,
    // which could not be told afterwards.
    void Start() override { calls.push_back(View && View->ButtonClose ? "start wired" : "start"); }
    void Clear() override {}
};

class UIControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The list outlives a single test, so entries from an earlier one would otherwise show up
        // in the comparisons.
        calls.clear();
        auto& resources = Scene::Resources::Instance();
        resources.RegisterTemplate("Test/Widget", [] {
            auto node = Scene::Node::CreateDetached("Widget");
            node->AddComponent<UIView>();
            return node;
        });
        resources.RegisterTemplate("Test/Window", [] {
            auto node = Scene::Node::CreateDetached("TestWindow");
            auto* view = node->AddComponent<WindowView>();
            // Names the child created just below. The first test expects View->ButtonClose to be
            // filled from it before Start runs.
            view->closePath = "ButtonClose";
            auto* close = Scene::Node::Create("ButtonClose", node.get());
            close->AddComponent<UI::Image>();
            close->AddComponent<UI::Button>();
            return node;
        });
        windows = CanvasController::Instance->WindowsContainer.Get();
    }
    template <class C>
    std::shared_ptr<C> Make(const char* path, bool hidden) {
        return Managers::GUI::Create<C>(path, windows, hidden);
    }
    // The GUI's windows that raise OnWindowClosed on a reset (the overlay's close does nothing).
    int RowWindowCloses() const {
        // Widget rows fail the cast to WindowControllerBase and are skipped. EdgeCases subtracts
        // this number once per reset step.
        int count = 0;
        for (auto* row : gui->Rows()) {
            // Neither the overlay's nor the video window's close touches anything.
            if (dynamic_cast<WindowControllerBase*>(row) && row != gui->OverlayerWindow.get() &&
                row != gui->VideoWindow.get())
                ++count;
        }
        return count;
    }
    bool Backdrop() const { return gui->FaderWidget->View->GetNode()->ActiveSelf(); }

    Scene::Node* windows = nullptr;
};

TEST_F(UIControllerTest, CreationMeetsViewAndModelBeforeStartAndJoinsTheResetAfterIt) {
    auto window = Make<NotedWindow>("Test/Window", true);
    ASSERT_TRUE(window->View);
    EXPECT_TRUE(window->Model);
    EXPECT_EQ(calls, std::vector<std::string>{"start wired"});
    EXPECT_TRUE(window->JoinedReset());
    EXPECT_TRUE(window->isHidden);
    EXPECT_FALSE(window->IsShown());

    // Reset closes in creation order: the GUI's rows, then these two.
    auto first = Make<NotedWidget>("Test/Widget", true);
    auto second = Make<NotedWidget>("Test/Widget", true);
    // Drops the starts noted at creation. NotedWindow does not override Close, so the window made
    // earlier adds nothing to the list during the reset.
    calls.clear();
    gui->Reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "close"}));

    // The close button closes the window.
    window->Show();
    EXPECT_TRUE(Tap(window->View->ButtonClose->GetNode()));
    EXPECT_TRUE(window->isHidden);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(UIControllerTest, EdgeCases) {
    struct Case {
        std::string name;
        bool window;
        bool hidden;
        std::vector<std::string> steps;  // show, close, force, toggle, destroy, reset
        bool visible;
        int windowClosed;  // not counting the GUI's own windows, which a reset closes too
        // Expected openCount of the fader once the steps are done: a show adds a hold and a close
        // gives one back.
        int holds;
        bool backdrop;
    };
    // Two shows and one close leave the node off but one hold open, so the backdrop stays (2 - 1 =
    // 1); the second close brings it to 0. Closing a hidden window again still raises
    // OnWindowClosed, giving 2, while the holds stop at 0 and do not go to -1. A controller
    // created shown keeps its node on through Close; the widget needs ForceClose to go dark.
    const std::vector<Case> cases{
        {"widget shown kept by close", false, false, {"close"}, true, 0, 0, false},
        {"widget shown hidden by force", false, false, {"close", "force"}, false, 0, 0, false},
        {"widget toggled three times", false, true, {"toggle", "toggle", "toggle"}, true, 0, 0, false},
        {"window shown kept by close", true, false, {"close"}, true, 1, 0, false},
        {"window two shows", true, true, {"show", "show"}, true, 0, 2, true},
        {"window two shows one close", true, true, {"show", "show", "close"}, false, 1, 1, true},
        {"window two shows two closes", true, true, {"show", "show", "close", "close"}, false, 2, 0, false},
        {"hidden window closed again", true, true, {"show", "close", "close"}, false, 2, 0, false},
        {"window reset", true, true, {"show", "reset"}, false, 1, 0, false},
        {"window destroyed", true, true, {"show", "destroy", "reset"}, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Each round starts from closed windows and a zero count, because the holds in the table
        // are absolute numbers.
        gui->Reset();
        gui->FaderWidget->openCount = 0;
        std::shared_ptr<UIControllerBase> controller;
        if (c.window) {
            controller = Make<NotedWindow>("Test/Window", c.hidden);
        } else {
            controller = Make<NotedWidget>("Test/Widget", c.hidden);
        }
        // Taken before the steps run, since ViewNode() is expected to be null after a destroy. It
        // is read again only when no destroy took place.
        Scene::Node* node = controller->ViewNode();
        int closed = 0;
        // The handler refers to the local closed, so it has to be removed before the round ends.
        // Removing it right after the steps also keeps the final Destroy and the next round's
        // reset out of the count.
        const auto id = gui->OnWindowClosed.Add([&] { ++closed; });
        for (const auto& step : c.steps) {
            if (step == "show") controller->Show();
            if (step == "close") controller->Close();
            if (step == "force") controller->ForceClose();
            if (step == "toggle") controller->Toggle();
            if (step == "destroy") controller->Destroy();
            if (step == "reset") gui->Reset();
        }
        gui->OnWindowClosed.Remove(id);
        const int resets = static_cast<int>(std::count(c.steps.begin(), c.steps.end(), "reset"));
        // With N window rows in the GUI, the "window reset" case sees N + 1 closes, and taking
        // away 1 * N leaves the 1 that belongs to the test's window.
        closed -= resets * RowWindowCloses();
        const bool destroyed = std::find(c.steps.begin(), c.steps.end(), "destroy") != c.steps.end();
        // Works out the expected isHidden from the steps alone. For show, destroy, reset it stays
        // false: the destroyed window has left the reset, so nothing hides it again.
        bool hidden = true;
        for (const auto& step : c.steps) {
            if (step == "show") hidden = false;
            if (step == "close" || (step == "reset" && !destroyed)) hidden = true;
        }
        if (destroyed) {
            EXPECT_FALSE(controller->JoinedReset()) << c.name;
            EXPECT_FALSE(controller->ViewNode()) << c.name;
        } else {
            EXPECT_EQ(node->ActiveSelf(), c.visible) << c.name;
        }
        ClientFrames(1);
        EXPECT_EQ(closed, c.windowClosed) << c.name;
        EXPECT_EQ(gui->FaderWidget->openCount, c.holds) << c.name;
        EXPECT_EQ(Backdrop(), c.backdrop) << c.name;
        // The cast gives null for the widget cases, which have no isHidden to compare.
        if (auto* window = dynamic_cast<WindowControllerBase*>(controller.get())) {
            EXPECT_EQ(window->isHidden, hidden) << c.name;
        }
        // Takes the controller out of the reset, so it is not closed again in later rounds. After
        // a destroy step there is no view node and nothing is left to do.
        if (controller->ViewNode()) controller->Destroy();
    }
}

TEST_F(UIControllerTest, PressToFireButtonFiresOnceWhenHeldAndEveryReleaseClosesTheHint) {
    struct Case {
        std::string name;
        bool base;
        int heldFrames;  // frames between press and release, 5 ms of real time each
        int clicks;
    };
    // One held frame is 5 ms, short of 10 ms, so no click is expected. Four frames make 20 ms and
    // fire; twenty make 100 ms and still give one click, so holding on does not repeat it.
    const std::vector<Case> cases{
        {"released before 0.01 s", false, 1, 0},
        {"held past 0.01 s", false, 4, 1},
        {"held long", false, 20, 1},
        {"base button fires on release", true, 4, 1},
    };
    Scene::Node* canvas = CanvasController::Instance->GetNode();
    for (const auto& c : cases) {
        Scene::Node* node = Scene::Node::Create("Press", canvas);
        UI::RectTransform::Ensure(node)->SetSizeDelta({100, 100});
        node->AddComponent<UI::Image>();
        auto* button = node->AddComponent<ExtendedButton>();
        button->UseAsBaseButton = c.base;
        int clicks = 0;
        int closes = 0;
        button->onClick.AddListener([&] { ++clicks; });
        // This handler only counts, so the hint being hidden at the end of the round is not its
        // doing.
        button->onClose = [&] { ++closes; };
        gui->HintWidget->Show();

        auto& input = Scene::Input::Instance();
        const auto at = UI::Driver::ScreenPointOf(node);
        input.PointerMove(at);
        input.PointerDown(at);
        for (int i = 0; i < c.heldFrames; ++i) Engine::Instance().Step(Frame, 0.005);
        input.PointerUp(at);
        Engine::Instance().Step(Frame, 0.005);
        Engine::Instance().Step(Frame, 0.005);

        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_FALSE(gui->HintWidget->IsShown()) << c.name;
        EXPECT_FALSE(button->isDown) << c.name;
        // Removed at once, so the next round's button, built the same way on the same canvas, does
        // not share its place with this one.
        Scene::DestroyImmediate(node);
    }
    // A release closes the hint even when none was open.
    Scene::Node* node = Scene::Node::Create("Press", canvas);
    UI::RectTransform::Ensure(node)->SetSizeDelta({100, 100});
    node->AddComponent<UI::Image>();
    node->AddComponent<ExtendedButton>();
    EXPECT_TRUE(Tap(node));
    EXPECT_FALSE(gui->HintWidget->IsShown());
}

TEST_F(UIControllerTest, AControllerWithoutAViewTouchesNothingAndItsDestroyOnlyLeavesTheReset) {
    // Has to exist before Make, because the missing template is reported during creation.
    UI::Driver::Logs log;
    auto missing = Make<NotedWidget>("Test/Missing", true);
    EXPECT_TRUE(log.Contains("Resource not found: Test/Missing"));
    EXPECT_FALSE(missing->View);
    EXPECT_TRUE(missing->Model);
    // None of these calls may rely on the view. Creation still returned a controller with a model,
    // and it joined the reset like any other.
    missing->Show();
    missing->Toggle();
    missing->ForceClose();
    EXPECT_TRUE(missing->JoinedReset());
    missing->Destroy();
    EXPECT_FALSE(missing->JoinedReset());
    // Drops what was noted so far, so an entry after the reset would mean that the destroyed
    // widget was still being closed.
    calls.clear();
    gui->Reset();
    EXPECT_TRUE(calls.empty());
}

}  // namespace

// The alert line on its real template.

#include "client/shell/alert_window_view.h"
#include "tests/support/system_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SystemDialogsTest = SystemDialogsFixture;

TEST_F(SystemDialogsTest, AlertsAreColouredByCodeAndANewOneRestartsTheSlide) {
    auto& alert = *gui->AlertWindow;
    alert.Open();
    auto* view = alert.View.Get();
    ASSERT_TRUE(view && view->popup && view->start);
    struct Case {
        int code;
        Scene::Color colour;
    };
    // Code 5 is green, while 4 and 0 are red. Each line is shown while the previous one is still
    // sliding, so starting level with the start marker proves the restart.
    for (const auto& c : std::vector<Case>{{4, Scene::Color::Red()}, {5, Scene::Color::Green()}, {0, Scene::Color::Red()}}) {
        view->Show("line", c.code);
        EXPECT_EQ(view->popup->GetComponentInChildren<UI::Text>(true)->color, c.colour) << c.code;
        EXPECT_EQ(view->popup->Position().y, view->start->Position().y);
        ClientFrames(10);
        EXPECT_LT(view->popup->Position().y, view->start->Position().y) << "it slides down";
        EXPECT_TRUE(view->IsShown());
    }
    // Just over a second outlasts the slide; the window must then hide itself and stop animating.
    Seconds(1.1);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(view->doAnimate);
}

}  // namespace

/*
 * Checks how many holds the shared backdrop keeps while windows open and close over it. One
 * table-driven test resets the shell, sets the static screen name, shows a row's windows in order
 * and closes the last one, then reads the hold count and the visibility. Each shown window adds
 * one hold, but what a close releases depends on the screen, on the windows opened and on a tagged
 * scene object.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/question_window_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/world_windows.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class FaderWidgetTest : public ShellFixture {};

TEST_F(FaderWidgetTest, TheBackdropCountsItsHoldsWithItsExceptions) {
    struct Case {
        std::string name;
        std::string screen;
        std::vector<std::string> open;  // windows shown, in order
        bool reward;                    // a "Reward" object in the scene
        int holds;                      // after closing the last one opened
        bool shown;
    };
    // A plain countdown would leave one hold fewer than were opened: the first row goes from 2 to
    // 1. Other rows differ: with Arena, BattleFinish and Question on the battle screen 3 falls to
    // 1, not 2, while Arena, Options, Popup and Question there go from 4 to 3.
    const std::vector<Case> cases{
        {"two shown, one closed", "Lobby", {"Options", "Question"}, false, 1, true},
        {"one shown, closed", "Lobby", {"Options"}, false, 0, false},
        {"a reward present", "Lobby", {"Options", "Question"}, true, 0, false},
        {"arena first with another window off the battle", "Lobby", {"Arena", "Options", "Question"}, false, 0, false},
        {"achievements and item window on the lobby", "Lobby", {"Arena", "Achievements", "Property", "Question"}, false, 1, true},
        {"achievements alone on the lobby", "Lobby", {"Arena", "Achievements", "Question"}, false, 0, false},
        {"battle finish on the battle", "Battle", {"Arena", "BattleFinish", "Question"}, false, 1, true},
        {"arena first in a battle keeps the count", "Battle", {"Arena", "Options", "Popup", "Question"}, false, 3, true},
    };
    for (const auto& c : cases) {
        gui->Reset();
        ASSERT_EQ(gui->FaderWidget->openCount, 0) << c.name;
        CanvasController::Screen = c.screen;
        std::vector<UIControllerBase*> shown;
        for (const auto& name : c.open) {
            // A name missing from this map makes at() throw, so a new row needs its window listed
            // here.
            const std::map<std::string, UIControllerBase*> windows{
                {"Options", gui->OptionsWindow.get()},   {"Question", gui->QuestionWindow.get()},
                {"Arena", gui->ArenaWindow.get()},       {"Achievements", gui->AchievementsWindow.get()},
                {"Property", gui->PropertyWindow.get()}, {"BattleFinish", gui->BattleFinishWindow.get()},
                {"Popup", gui->PopupWindow.get()},
            };
            UIControllerBase* window = windows.at(name);
            window->Show();
            shown.push_back(window);
        }
        EXPECT_EQ(gui->FaderWidget->openCount, static_cast<int>(c.open.size())) << c.name;
        Scene::Node* reward = nullptr;
        if (c.reward) {
            // Made after the windows are shown and before the close, which is when its tag
            // matters. It is destroyed before the next row, which expects none.
            reward = Scene::Node::Create("Chest");
            reward->SetTag("Reward");
        }
        shown.back()->Close();
        EXPECT_EQ(gui->FaderWidget->openCount, c.holds) << c.name;
        EXPECT_EQ(gui->FaderWidget->IsShown(), c.shown) << c.name;
        if (reward) Scene::DestroyImmediate(reward);
    }
}

}  // namespace

/*
 * Tests the life of the shell's controller table: building its eighty views, hiding them again and
 * tearing them down. Registering the GUI manager leaves it ready or, in the editor, with a host
 * selection still to be answered; Reset hides shown controllers and Uninit removes the views while
 * the rows remain. Tests that register a manager of their own first empty the shared container,
 * then work through the fresh pointer it hands out.
 */
#include "client/battle/usable_panel_widget.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "platform/device/platform_info.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class GuiTest : public ShellFixture {};

TEST_F(GuiTest, InitPutsTheEightyHiddenViewsUnderTheirContainers) {
    ASSERT_TRUE(gui->Ready());
    auto* canvas = CanvasController::Instance;
    const std::map<std::string, std::size_t> counts{
        {"Widgets", canvas->WidgetsContainer->ChildCount()},
        {"Windows", canvas->WindowsContainer->ChildCount()},
        {"Overlay", canvas->OverlayContainer->ChildCount()},
        {"System", canvas->SystemContainer->ChildCount()},
    };
    // Forty rows and the shop's own reward window.
    EXPECT_EQ(counts, (std::map<std::string, std::size_t>{{"Widgets", 41}, {"Windows", 15}, {"Overlay", 19}, {"System", 6}}));
    // The containers hold 41 + 15 + 19 + 6 = 81 views against 80 rows here, so a new row changes
    // both its container's count and this one.
    const auto rows = gui->Rows();
    ASSERT_EQ(rows.size(), 80u);
    int windows = 0;
    for (auto* row : rows) {
        ASSERT_TRUE(row->ViewNode());
        EXPECT_FALSE(row->ViewNode()->ActiveSelf()) << row->ViewNode()->Name();
        EXPECT_TRUE(row->CanBeHidden);
        EXPECT_TRUE(row->JoinedReset());
        // The cast counts by controller type, not by container: 32 rows are windows although the
        // Windows container has 15 children.
        if (dynamic_cast<WindowControllerBase*>(row)) ++windows;
    }
    EXPECT_EQ(windows, 32);
    // The two usable bars, told apart by their kind.
    EXPECT_EQ(gui->BattleSkillsWidget->type, Entites::UsableType::Skill);
    EXPECT_EQ(gui->BattleItemsWidget->type, Entites::UsableType::Consumable);
    EXPECT_EQ(gui->ArenaWindow->ViewNode()->Parent(), canvas->WindowsContainer.Get());
    EXPECT_EQ(gui->PopupWindow->ViewNode()->Parent(), canvas->SystemContainer.Get());
    EXPECT_EQ(gui->ArenaWindow->ViewNode()->Name(), "Arena");
    EXPECT_TRUE(gui->ArenaWindow->View->ButtonClose);

    gui->Uninit();
    EXPECT_FALSE(gui->Ready());
    // Rows outlive their views: the controllers can still be walked after Uninit, but their view
    // references are empty.
    for (auto* row : gui->Rows()) EXPECT_FALSE(row->ViewNode());
    ClientFrames(1);
    EXPECT_EQ(canvas->WidgetsContainer->ChildCount() + canvas->SystemContainer->ChildCount(), 0u);
}

TEST_F(GuiTest, EveryTemplateOfTheTableCarriesItsView) {
    std::vector<std::string> paths;
// The macro expands once for each table row and keeps just the path, so a row added to GUI_ROWS is
// covered without touching the loop, though the expected 80 must follow.
#define GUI_ROW_PATH(number, property, cls, path, container) paths.emplace_back(path);
    GUI_ROWS(GUI_ROW_PATH)
#undef GUI_ROW_PATH
    ASSERT_EQ(paths.size(), 80u);
    std::size_t withView = 0;
    for (const auto& path : paths) {
        Scene::Node* found = Scene::Resources::Instance().Load(path);
        ASSERT_TRUE(found) << path;
        if (found->GetComponent<UIView>()) ++withView;
    }
    EXPECT_EQ(withView, 80u);
}

TEST_F(GuiTest, ResetHidesWhatWasShownAndReleasesTheBackdrop) {
    gui->Reset();
    gui->MapWidget->Show();
    gui->OptionsWindow->Show();
    EXPECT_TRUE(gui->MapWidget->IsShown());
    EXPECT_TRUE(gui->FaderWidget->IsShown());
    // Two controllers are shown but there is one hold: the map widget takes none, the options
    // window takes one.
    EXPECT_EQ(gui->FaderWidget->openCount, 1);
    int closed = 0;
    // Added after both Show calls, so it counts just what Reset raises: 32 windows less the two
    // exceptions named below gives 30.
    gui->OnWindowClosed.Add([&] { ++closed; });
    gui->Reset();
    EXPECT_FALSE(gui->MapWidget->IsShown());
    EXPECT_FALSE(gui->OptionsWindow->IsShown());
    EXPECT_TRUE(gui->OptionsWindow->isHidden);
    EXPECT_FALSE(gui->FaderWidget->IsShown());
    EXPECT_EQ(gui->FaderWidget->openCount, 0);
    // Every window's close raises it, 30 of them (the overlay's close does
    // nothing, the video window's only writes its line).
    EXPECT_EQ(closed, 30);
}

TEST_F(GuiTest, ResetWithoutControllersDoesNothing) {
    Managers::GUI empty;
    empty.Reset();
    EXPECT_FALSE(empty.Ready());
}

TEST_F(GuiTest, HostSelectionFollowsTheEditorUntilAnswered) {
    struct Case {
        bool editor;
        bool answerYes;
    };
    for (const auto& c : std::vector<Case>{{true, false}, {false, true}}) {
        ManagersContainer::UnregisterAll();
        // The flag has to be set before the registration, as the state checked straight after it
        // already depends on it.
        Device::Platform::isEditor = c.editor;
        ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
        auto* fresh = App::GUI();
        EXPECT_EQ(fresh->OnStartHostSelect, c.editor) << c.editor;
        if (c.answerYes) {
            fresh->Yes();
        } else {
            fresh->No();
        }
        EXPECT_EQ(fresh->OnStartHostSelect, c.answerYes) << c.editor;
        EXPECT_TRUE(fresh->Ready());
    }
    // The flag is static and would carry over into later tests.
    Device::Platform::isEditor = false;
}

TEST_F(GuiTest, AMissingTemplateLeavesItsRowEmptyAndTheClientStarts) {
    ManagersContainer::UnregisterAll();
    Scene::Resources::Instance().Reset();
    Scene::Resources::Instance().SetTemplateFolder("/nonexistent");
    // The capture starts before the registration, because the missing resource is reported during
    // it.
    Log::Capture log;
    ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
    auto* fresh = App::GUI();
    EXPECT_TRUE(fresh->Ready());
    EXPECT_TRUE(log.Contains("Resource not found: Windows/Popup"));
    EXPECT_FALSE(fresh->PopupWindow->View);
    // Show runs on a controller whose View is empty and must not fail for want of one; Reset must
    // still leave it hidden.
    fresh->PopupWindow->Show();
    fresh->Reset();
    EXPECT_FALSE(fresh->PopupWindow->IsShown());
}

}  // namespace

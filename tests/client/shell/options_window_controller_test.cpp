// The options window on its real template: changing character, the language
// button, and quitting.

#include "client/shell/canvas_controller.h"
#include "client/shell/options_window_controller.h"
#include "client/widgets/confirmation.h"
#include "client/windows/competitive_windows.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/system_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SystemDialogsTest = SystemDialogsFixture;

TEST_F(SystemDialogsTest, ChangingCharacterSendsItsThreeCommandsInOrder) {
    auto& options = *gui->OptionsWindow;
    // A match and three properties are put in place first, so that the checks below prove they
    // were cleared and not just empty from the start.
    gui->Tournament->match = std::make_shared<Models::TournamentMatch>();
    lobby->Properties.resize(3);
    // Must be created before ChangePerc to record what it sends. The comparison covers the whole
    // list, so an extra, missing or reordered command fails.
    UI::Driver::Commands sent;
    options.ChangePerc();
    EXPECT_EQ(sent.Sent(),
              (std::vector<std::string>{"LeaveTournamentCommand", "LeaveFromPartyCommand", "LogoutCommand"}));
    EXPECT_FALSE(gui->Tournament->match);
    EXPECT_TRUE(lobby->Properties.empty());
    EXPECT_EQ(CanvasController::ScreenTo, "Creation");
}

TEST_F(SystemDialogsTest, TheOptionsWindowsLanguageButtonIsForStaffOnly) {
    auto& options = *gui->OptionsWindow;
    options.Show();
    struct Case {
        bool staff;
        bool shown;
    };
    for (const auto& c : std::vector<Case>{{false, false}, {true, true}}) {
        lobby->Staff = c.staff;
        // Switched on by hand before each frame, so the row without staff rights proves that the
        // window's own update hides the button, not that it started hidden.
        options.View->switchLang->GetNode()->SetActive(true);
        ClientFrames(1);
        EXPECT_EQ(Shown(options, "SwitchLang"), c.shown) << c.staff;
    }
    EXPECT_EQ(TextAt(options, "SwitchLang/Lang"), "en");
    Windows::OptionsWindowController::SwitchLang();
    // The caption is read after a frame has run, which gives the window the chance to redraw it in
    // the new language.
    ClientFrames(1);
    EXPECT_EQ(TextAt(options, "SwitchLang/Lang"), "ru");
    // Switching account asks to quit; closing waits while that is asked.
    options.SwitchAcc();
    EXPECT_TRUE(Shown(options, "QuitGame"));
    options.View->closeOpt->onClick.Invoke();
    EXPECT_TRUE(options.IsShown());
    // With the quit question put away, the same close button that was ignored a moment ago now
    // hides the window.
    options.View->quitGame->SetActive(false);
    options.View->closeOpt->onClick.Invoke();
    EXPECT_FALSE(options.IsShown());
}

TEST_F(SystemDialogsTest, QuittingTakesTwoConfirmationsAndTheOfflineNoticeQuitsAtOnce) {
    auto& options = *gui->OptionsWindow;
    options.Show();
    options.SwitchAcc();
    ClientFrames(1);
    auto* confirmation = options.View->quitGame->GetComponent<Confirmation>();
    // Both pointers are dereferenced next, so a template without them must stop the test here.
    ASSERT_TRUE(confirmation && confirmation->firstConfirm);
    confirmation->firstConfirm->onClick.Invoke();
    EXPECT_FALSE(Engine::Instance().QuitRequested());
    // The same button is pressed twice: the first press only arms the question, the second
    // requests the quit.
    confirmation->firstConfirm->onClick.Invoke();
    EXPECT_TRUE(Engine::Instance().QuitRequested());
    // Clears the request, otherwise the offline check below would pass without its button doing
    // anything.
    Engine::Instance().Reset();

    auto& offline = *gui->OfflineWindow;
    ASSERT_TRUE(offline.View->YesButton);
    offline.View->YesButton->onClick.Invoke();
    EXPECT_TRUE(Engine::Instance().QuitRequested());
    Engine::Instance().Reset();
}

}  // namespace

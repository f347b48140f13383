// The popup on its real template: captions, buttons, the countdown and the
// answers it reports.

#include "client/shell/popup_window_controller.h"
#include "platform/loop/engine.h"
#include "tests/support/system_dialogs.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SystemDialogsTest = SystemDialogsFixture;

TEST_F(SystemDialogsTest, ThePopupsCaptionsButtonsAndCloseFollowSetFull) {
    struct Case {
        const char* yes;
        const char* no;
        int buttons;
        bool showClose;
        const char* shownYes;
        const char* shownNo;
    };
    auto& popup = *gui->PopupWindow;
    // Plain yes and no words, in Russian or in capitals, are replaced by the standard captions, so
    // "да" becomes "Yes" and "нет" becomes "No". Other texts stay as given, and "YES!" with its
    // exclamation mark already counts as one of those.
    for (const auto& c : std::vector<Case>{{"да", "NO", 1, false, "Yes", "No"},
                                           {"Yes", "нет", 2, true, "Yes", "No"},
                                           {"В бой", "Отказ", 2, true, "В бой", "Отказ"},
                                           {"YES!", "No", 2, false, "YES!", "No"}}) {
        popup.SetFull("Header", "Message", [] {}, [] {}, c.yes, c.no, c.buttons, false, nullptr, c.showClose, -1,
                      true, -1);
        EXPECT_EQ(TextAt(popup, "Yes/Text"), c.shownYes) << c.yes;
        EXPECT_EQ(TextAt(popup, "No/Text"), c.shownNo) << c.no;
        // A button count of 1 leaves only the yes button; with 2 the no button appears as well.
        EXPECT_EQ(Shown(popup, "No"), c.buttons != 1) << c.buttons;
        EXPECT_EQ(Shown(popup, "ButtonClose"), c.showClose);
        EXPECT_EQ(Shown(popup, "Close2"), c.showClose);
        EXPECT_FALSE(Shown(popup, "Duel"));
    }
    // A player's name with braces is set as it stands, never formatted.
    popup.SetFull("{0} and {}", "хочет пригласить вас в бой", nullptr, nullptr, "ДА", "НЕТ", 2, false, nullptr, true,
                  -1, false, 120);
    EXPECT_EQ(TextAt(popup, "Header"), "{0} and {}");
    EXPECT_TRUE(Shown(popup, "Duel"));
    EXPECT_EQ(TextAt(popup, "Duel/DuelNm"), "{0} and {}");
    EXPECT_EQ(TextAt(popup, "Duel/DuelGold"), "120");
    EXPECT_EQ(popup.ViewNode()->GetComponent<UI::Image>()->color.a, 0.0f);
}

TEST_F(SystemDialogsTest, TheCountdownShowsTheSecondsLeftAndEndsOnce) {
    auto& popup = *gui->PopupWindow;
    int ended = 0;
    // The #t# in the caption is replaced by the seconds left, while the caption without such a
    // mark stays fixed.
    popup.SetFull("Inviter", "Invite", [] {}, [] {}, "Go", "Later (#t#)", 2, true, [&] { ++ended; }, false, -1, false,
                  -1);
    popup.Show();
    std::vector<std::string> shown;
    // The frame limit keeps a popup that never closes from hanging the test.
    for (int frame = 0; frame < 400 && popup.IsShown(); ++frame) {
        ClientFrames(1);
        const std::string caption = TextAt(popup, "No/Text");
        // Many frames fall within one second, so a caption is stored only when it differs from the
        // last one. That leaves eleven entries, from 10 down to 0.
        if (shown.empty() || shown.back() != caption) shown.push_back(caption);
    }
    const std::vector<std::string> expected{"Later (10)", "Later (9)", "Later (8)", "Later (7)",
                                            "Later (6)",  "Later (5)", "Later (4)", "Later (3)",
                                            "Later (2)",  "Later (1)", "Later (0)"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(popup.IsShown());
    ASSERT_EQ(AnalyticsCalls::Count("Call Popup"), 1);
    // Running out of time is reported like an answer, with its own reason. The power is 0 because
    // this test never calls SetPower.
    EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("Call Popup"), "reason"), "time");
    EXPECT_EQ(AnalyticsCalls::Int(*AnalyticsCalls::Last("Call Popup"), "enemy power"), 0);
    // More frames after the end show that the callback does not fire a second time.
    ClientFrames(30);
    EXPECT_EQ(ended, 1);
}

TEST_F(SystemDialogsTest, AnswersReportAndLeaveThePopupToTheirCallback) {
    auto& popup = *gui->PopupWindow;
    // Set too early on purpose: SetFull hides the row again, so a caller has to set the power
    // after SetFull, as is done below with 1200.
    popup.SetPower(900);
    int yes = 0;
    popup.SetFull("Inviter", "Revenge?", [&] { ++yes; }, nullptr, "Yes", "No", 2, false, nullptr, true, -1, false, 50);
    EXPECT_FALSE(Shown(popup, "Power")) << "SetFull hides the power row again";
    popup.SetPower(1200);
    popup.Show();
    ClientFrames(1);
    popup.View->yes->onClick.Invoke();
    EXPECT_EQ(yes, 1);
    // The popup does not close itself on yes. Hiding it is up to the callback, and this one only
    // counts.
    EXPECT_TRUE(popup.IsShown());
    EXPECT_NEAR(popup.lastClick, Engine::Instance().TimeF(), 0.2f);
    // Checked with an assertion that stops the test, because the next line dereferences the last
    // recorded call.
    ASSERT_EQ(AnalyticsCalls::Count("Call Popup"), 1);
    const auto& answer = *AnalyticsCalls::Last("Call Popup");
    EXPECT_EQ(AnalyticsCalls::Text(answer, "text"), "Revenge?");
    EXPECT_EQ(AnalyticsCalls::Text(answer, "reason"), "yes");
    EXPECT_EQ(AnalyticsCalls::Int(answer, "enemy power"), 1200);
    EXPECT_EQ(TextAt(popup, "Duel/DuelPwr"), "1200");
    // The no button has no callback: a press does nothing, nor does Close2.
    popup.Close2();
    // The count is still the one from the yes press, so closing without a no callback reports
    // nothing.
    EXPECT_EQ(AnalyticsCalls::Count("Call Popup"), 1);
}

}  // namespace

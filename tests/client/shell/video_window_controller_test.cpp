// The video window's skip on its real template.

#include "client/shell/video_window_controller.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/system_dialogs.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using SystemDialogsTest = SystemDialogsFixture;

TEST_F(SystemDialogsTest, TwoSkipsWithinTenSecondsStartTheFirstStoryLevelOnce) {
    auto& video = *gui->VideoWindow;
    Seconds(10.5);
    video.Show();
    video.Set(0);
    EXPECT_TRUE(video.CloseButtonShown());
    // Both recorders are made after Show and Set, so they hold only what the close and the two
    // skips cause.
    UI::Driver::Commands sent;
    Log::Capture log;
    video.Close();
    EXPECT_TRUE(video.IsShown()) << "an ordinary close only writes its line";
    EXPECT_TRUE(log.Contains("CLAMSY"));
    video.View->ButtonClose->onClick.Invoke();
    EXPECT_TRUE(Shown(video, "Block"));
    Seconds(0.1);
    // Invoke runs the listeners directly, with no pointer involved, so this second skip reaches
    // them although Block is already shown.
    video.View->ButtonClose->onClick.Invoke();
    // Long enough to pass the 0.8 s after which the window hides.
    Seconds(1.0);
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"SetAnalyticsCommand", "StartLevelForceCommand"}))
        << "the level attempt's analytics record, then the level";
    // Two clicks give two skip events but a single log line and a single StartLevelForceCommand,
    // so the start does not repeat with the click.
    EXPECT_EQ(log.Count("Skipping skipping"), 1);
    EXPECT_EQ(AnalyticsCalls::Count("\xD0\xA1reature_character_video_skip"), 2);
    EXPECT_TRUE(StatsDisabler::noSurr);
    ASSERT_EQ(AnalyticsCalls::Count("Battle Start"), 1);
    EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("Battle Start"), "level_name"), "G1L1");
    EXPECT_EQ(AnalyticsController::lastGlobal.battleType, 0) << "a story level";
    EXPECT_FALSE(video.IsShown()) << "hidden 0.8 s after the skip";
    EXPECT_FALSE(Shown(video, "Block"));
}

}  // namespace

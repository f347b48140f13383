#include "core/app_controller.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class AppNotices : public EngineFixture {
protected:
    void TearDown() override {
        AppController::ClosePopupWindow = nullptr;
        AppController::OnQuitLeaveParty = nullptr;
        EngineFixture::TearDown();
    }
};

TEST_F(AppNotices, PauseAndResumeKeepThePopupClosedForAboutASecond) {
    AppController root;
    int closes = 0;
    AppController::ClosePopupWindow = [&] { ++closes; };
    Log::Capture capture;
    root.OnApplicationPause(true);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"HERO APPLICATION IS PAUSED True", "fffffFalse"}));
    EXPECT_FALSE(root.Focused);
    EXPECT_EQ(closes, 1);
    Frames(1, 0.25f);  // after one frame it closes it each frame while the second lasts
    EXPECT_EQ(closes, 2);
    Frames(3, 0.25f);
    EXPECT_EQ(closes, 5);
    Frames(3, 0.25f);
    EXPECT_EQ(closes, 5);
    root.OnApplicationPause(false);
    EXPECT_TRUE(root.Focused);
    EXPECT_TRUE(capture.Contains("HERO APPLICATION IS PAUSED False"));
}

TEST_F(AppNotices, FocusAndQuit) {
    AppController root;
    Log::Capture capture;
    root.OnApplicationFocus(false);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"HERO APPLICATION IS FOCUS False", "fffffFalse"}));
    int leaves = 0, quits = 0;
    auto sub = AppController::OnApplicationDidQuit.Add([&] { ++quits; });
    root.OnApplicationQuit();  // no client: nothing is sent
    AppController::OnQuitLeaveParty = [&] { ++leaves; };
    root.OnApplicationQuit();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(quits, 2);
    AppController::OnApplicationDidQuit.Remove(sub);
}

TEST_F(AppNotices, DebugHooksRaiseTheBackgroundAndForegroundNotices) {
    AppController root;
    int background = 0, foreground = 0;
    auto b = AppController::OnApplicationDidBackground.Add([&] { ++background; });
    auto f = AppController::OnApplicationDidForeground.Add([&] { ++foreground; });
    root.DebugDisconnect();
    root.DebugConnect();
    AppController::Run(root.BackgroundCouroutine());
    Frames(9, 0.1f);
    EXPECT_EQ(background, 1);
    Frames(2, 0.1f);
    EXPECT_EQ(background, 2);
    EXPECT_EQ(foreground, 1);
    AppController::OnApplicationDidBackground.Remove(b);
    AppController::OnApplicationDidForeground.Remove(f);
}

}  // namespace

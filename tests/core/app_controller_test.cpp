/*
 * Checks how the application root turns engine callbacks into log lines, popup closing, a party
 * leave on quit and notices to static subscriber lists. The tests call the callbacks on a local
 * AppController and step frames by hand, so waits of about a second are counted in frame lengths.
 * Subscriber lists, the Instance pointer, the last command and the platform's editor flag are
 * shared by the whole process. Each test that changes them therefore has to undo it, in its own
 * body or in the fixture's TearDown.
 */
#include "core/app_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/popup_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class AppNotices : public EngineFixture {
protected:
    // The managers, the last command and the screen name outlive a test, so they are dropped here
    // before the engine fixture goes. A quit test would otherwise start with the previous test's
    // command.
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        AnalyticsController::lastCommand.clear();
        CanvasController::Screen.clear();
        EngineFixture::TearDown();
    }
};

TEST_F(AppNotices, PauseAndResumeKeepThePopupClosedForAboutASecond) {
    AppController root;
    root.OnApplicationPause(true);  // without a GUI there is no popup to close
    ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
    auto& popup = *App::GUI()->PopupWindow;
    // Five frames of 0.25 seconds make 1.25 seconds, enough for the second begun by the first
    // pause to run out before the popup is opened.
    Frames(5, 0.25f);
    popup.Show();
    // Starts after the first pause, so the exact list below holds the lines of the second one
    // only.
    Log::Capture capture;
    root.OnApplicationPause(true);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"HERO APPLICATION IS PAUSED True", "fffffFalse"}));
    EXPECT_FALSE(root.Focused);
    EXPECT_FALSE(popup.IsShown());
    // From the next frame on it closes a popup opened again, while the second lasts.
    for (int frame = 0; frame < 4; ++frame) {
        popup.Show();
        Frames(1, 0.25f);
        EXPECT_FALSE(popup.IsShown()) << frame;
    }
    popup.Show();
    // The four frames above used up the full second, so the popup now stays open.
    Frames(3, 0.25f);
    EXPECT_TRUE(popup.IsShown());
    // A resume closes the popup at once as well, without waiting for a frame.
    root.OnApplicationPause(false);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_TRUE(root.Focused);
    EXPECT_TRUE(capture.Contains("HERO APPLICATION IS PAUSED False"));
    // Inside the editor a pause leaves the popup alone.
    Frames(5, 0.25f);
    // The flag belongs to the shared platform object and not to this root, so it is put back at
    // the end of the test.
    Tools::Platform().editor = true;
    popup.Show();
    root.OnApplicationPause(true);
    Frames(2, 0.25f);
    EXPECT_TRUE(popup.IsShown());
    Tools::Platform().editor = false;
}

TEST_F(AppNotices, FocusAndQuit) {
    AppController root;
    Log::Capture capture;
    root.OnApplicationFocus(false);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"HERO APPLICATION IS FOCUS False", "fffffFalse"}));
    int quits = 0;
    auto sub = AppController::OnApplicationDidQuit.Add([&] { ++quits; });
    root.OnApplicationQuit();  // no client: nothing is sent
    EXPECT_EQ(AnalyticsController::lastCommand, "");
    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    root.OnApplicationQuit();
    // The client took the party leave as its last command.
    EXPECT_EQ(AnalyticsController::lastCommand, "LeaveFromPartyCommand");
    // Both quits raise the notice, including the first, which had no client to send through.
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
    // The coroutine raises its notice after about a second: 0.9 seconds leave the count at the one
    // from DebugDisconnect, and 1.1 seconds bring the second.
    Frames(9, 0.1f);
    EXPECT_EQ(background, 1);
    Frames(2, 0.1f);
    EXPECT_EQ(background, 2);
    EXPECT_EQ(foreground, 1);
    AppController::OnApplicationDidBackground.Remove(b);
    AppController::OnApplicationDidForeground.Remove(f);
}

// A subscriber a test forgot would otherwise see the next test's notices.
TEST_F(AppNotices, ResetStaticsDropsEverySubscriberAndKeepsTheRoot) {
    AppController root;
    int raised = 0;
    auto count = [&] { ++raised; };
    // The connection notices pass a connection pointer, so they need a subscriber with that
    // parameter.
    auto countConnection = [&](const Net::ConnectionPtr&) { ++raised; };
    AppController::OnApplicationDidForeground.Add(count);
    AppController::OnApplicationDidBackground.Add(count);
    AppController::OnApplicationDidQuit.Add(count);
    AppController::OnServerConnected.Add(countConnection);
    AppController::OnServerDisconnected.Add(countConnection);
    AppController::OnServerStarted.Add(count);
    AppController::OnServerStoped.Add(count);
    AppController::OnClientConnected.Add(countConnection);
    AppController::OnClientDisconnected.Add(countConnection);
    const auto kept = AppController::OnClientStoped.Add(count);
    // A single callable that is assigned, not a list, so the reset has to empty it separately.
    AppController::DebugDisconnectAction = count;

    AppController::ResetStatics();

    EXPECT_EQ(AppController::Instance, &root);
    EXPECT_FALSE(AppController::DebugDisconnectAction);
    EXPECT_FALSE(AppController::OnClientStoped.Has(kept));
    // From here every notice subscribed above is raised once more; the twelve frames of 0.1
    // seconds outlast the coroutine's wait of about a second.
    root.DebugConnect();
    root.OnApplicationQuit();
    root.OnServerConnect(nullptr);
    root.OnServerDisconnect(nullptr);
    root.OnStartServer();
    root.OnStopServer();
    root.OnClientConnect(nullptr);
    root.OnClientDisconnect(nullptr);
    root.OnStopClient();
    AppController::Run(root.BackgroundCouroutine());
    Frames(12, 0.1f);
    EXPECT_EQ(raised, 0);
    // A subscriber added afterwards is heard again.
    AppController::OnServerStarted.Add(count);
    root.OnStartServer();
    EXPECT_EQ(raised, 1);
    // The subscriber refers to a local counter, so it must be gone before this function returns.
    AppController::ResetStatics();
}

}  // namespace

TEST(AppControllerTest, ApiRootAndConnectionStringKeepTheirTextExactly) {
    AppController root;
    root.Config.ApiAddress = "127.0.0.1:8080";
    // The scheme and the closing slash are added around the configured address, which holds only
    // host and port.
    EXPECT_EQ(root.GetApiRoot(), "http://127.0.0.1:8080/");
    root.Config.DatabaseAddress = "db";
    root.Config.DatabaseBase = "game";
    root.Config.DatabaseUsername = "u";
    root.Config.DatabasePassword = "p";
    EXPECT_EQ(root.GetDBConnectionString(),
              "Server=db; Database=game; UserID=u; Password=p; CharacterSet=utf8; SslMode=none; "
              "PersistSecurityInfo=True;");
    EXPECT_EQ(Config{}.HeadlessFramerate, 10);
    EXPECT_TRUE(root.IsDevelopment());
    EXPECT_EQ(AppController::Instance, &root);
}

TEST(AppControllerTest, GetInstanceCreatesByFullNameOrGivesNull) {
    EXPECT_NE(AppController::GetInstance("RegisterManagers"), nullptr);
    // An unknown name gives null instead of failing, so a caller can test the result.
    EXPECT_EQ(AppController::GetInstance("Controllers.Effects.NoSuchEffect"), nullptr);
}

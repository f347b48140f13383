/*
 * Runs sign-in messages and calls of the login window against a registered client shell, without a
 * server. Most tests fill in a message struct, call its Execute and read the outcome from the
 * lobby, the GUI's windows or the static fields of LoginWindowController, CanvasController and
 * AnalyticsController. The others call SignIn or TriggerUpdate directly and read the same static
 * state. Statics and stored preferences are not members of the fixture, so tests set their
 * starting values themselves and some put them back at the end.
 */
#include "client/shell/login_window_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/account.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/characters.h"
#include "persistence/library.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Windows::LoginWindowController;

class LoginWindowTest : public EngineFixture {
protected:
    // The order matters: the engine comes up first, then the shell is registered, and only after
    // that can the GUI and the lobby be looked up.
    void SetUp() override {
        EngineFixture::SetUp();
        ClientShell::Register();
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
    }
    // Undoes SetUp in reverse, with the engine last. UnregisterAll also drops managers that a
    // single test added, such as Client or Visualizers, so those tests need no cleanup of their
    // own.
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        EngineFixture::TearDown();
    }
    // Borrowed pointers, looked up afresh for each test. A test that calls UnregisterAll itself
    // must not use them afterwards.
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
};

}  // namespace

TEST_F(LoginWindowTest, LoggedEventKeepsTheNameAndTheToken) {
    // The capture has to exist before Execute, or the line checked below would be missed.
    Log::Capture log;
    LoggedEvent logged;
    logged.AccName = "Nick";
    logged.Secret = "abc";
    logged.ReconnectToken = "tok";
    logged.Execute();
    EXPECT_EQ(lobby->AccName, "Nick");
    EXPECT_EQ(LoginWindowController::ReconnectToken, "tok");
    // A secret never comes from the server, and one that does is not kept.
    EXPECT_EQ(LoginWindowController::StoredSecret("Nick"), "");
    EXPECT_TRUE(log.Contains("222222222 Nick"));
    EXPECT_EQ(CanvasController::Screen, "Creation");

    // An empty name keeps the lobby's previous one, and a sign-in without a
    // new token keeps the stored one; the screen still switches.
    CanvasController::Screen.clear();
    LoggedEvent empty;
    empty.AccName = "";
    empty.Execute();
    EXPECT_EQ(lobby->AccName, "Nick");
    EXPECT_EQ(LoginWindowController::ReconnectToken, "tok");
    EXPECT_EQ(CanvasController::Screen, "Creation");
}

TEST_F(LoginWindowTest, TheFirstSignInOfANicknameMakesAndKeepsItsSecretBeforeSending) {
    auto& preferences = Device::Preferences::Shared();
    auto& keychain = Device::Preferences::Keychain();
    // Stored keys can outlive a run. A leftover secret would turn the first sign-in below into a
    // repeat one and hide a failure to create it.
    keychain.DeleteKey("secret:Fresh");
    keychain.DeleteKey("secret:Other");
    preferences.DeleteKey("player");
    // Kept even when nothing could be sent.
    LoginWindowController::SignIn("Fresh");
    const std::string secret = LoginWindowController::StoredSecret("Fresh");
    EXPECT_EQ(secret.size(), 64u);  // 256 bits as hex
    // npos means no character outside the set was found, so upper-case hex digits would fail too.
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The guest name is the sign-in window's to keep, not this step's.
    EXPECT_FALSE(preferences.HasKey("player"));
    EXPECT_FALSE(preferences.HasKey("secret:Fresh")) << "secrets stay out of the ordinary preferences";
    // A second sign-in under the same name must reuse the stored secret; only a name without one
    // gets a new one.
    LoginWindowController::SignIn("Fresh");
    EXPECT_EQ(LoginWindowController::StoredSecret("Fresh"), secret);
    // Secrets are kept per nickname: another name gets its own and leaves the first untouched.
    LoginWindowController::SignIn("Other");
    EXPECT_NE(LoginWindowController::StoredSecret("Other"), secret);
    EXPECT_EQ(LoginWindowController::StoredSecret("Fresh"), secret);
    keychain.DeleteKey("secret:Fresh");
    keychain.DeleteKey("secret:Other");
}

TEST_F(LoginWindowTest, TheVersionAnswerShowsTheVersionAndMayForceAnUpdate) {
    AskForVersionEvent answer;
    answer.ver = "1.0.0";
    // Far above the client versions tried below, so the absent popup can only come from the
    // unknown own version and not from a passed comparison.
    answer.MinClientVersion = "999.0.0";
    // The whole-second floor loses up to a second. At a local time of 100.7 the server says 130, a
    // difference of 29.3, hence the tolerance of 1 below.
    answer.ServerNow = static_cast<std::int32_t>(std::floor(WallClock::UtcNow())) + 30;
    answer.Execute();
    EXPECT_EQ(LoginWindowController::ServerVersion, "SVer. 1.0.0");
    EXPECT_NEAR(lobby->ServerTimeDelta, 30, 1);
    // Without a client manager the own version is unknown: no popup.
    EXPECT_EQ(LoginWindowController::UpdatePopupShown, 0);

    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    // Against a minimum of 1.2.3, 2.0.5 passes because the major number decides before the lower
    // minor one, 1.2.3 passes because equal is enough, and 1.2.2 falls short by one and raises the
    // popup.
    for (auto [own, popups] : {std::pair{"2.0.5", 0}, std::pair{"1.2.3", 0}, std::pair{"1.2.2", 1}}) {
        App::Client()->clientVersion = own;
        answer.MinClientVersion = "1.2.3";
        // The counter keeps growing over the loop, so each pass compares its own increase.
        int before = LoginWindowController::UpdatePopupShown;
        answer.Execute();
        EXPECT_EQ(LoginWindowController::UpdatePopupShown - before, popups) << own;
    }
}

TEST_F(LoginWindowTest, SocialAnswersRefusalsAndTheAnalyticsUser) {
    CheckFacebookEvent facebook;
    facebook.ans = "fb-1";
    facebook.guest = "Guest_abc";
    facebook.Execute();
    EXPECT_EQ(LoginWindowController::LastFacebookAnswer, "fb-1");
    EXPECT_EQ(LoginWindowController::LastGuest, "Guest_abc");

    LoginErrorEvent refused;
    refused.error = "too many sign-in attempts";
    refused.Execute();
    EXPECT_EQ(LoginWindowController::LastError, "too many sign-in attempts");

    CheckLoggy loggy;
    loggy.login = "Guest_abc";
    loggy.Execute();
    EXPECT_EQ(AnalyticsController::accID, "Guest_abc");
    // Comparing the whole list also proves that the two messages executed earlier sent no
    // analytics event.
    EXPECT_EQ(AnalyticsController::Sent, std::vector<std::string>{"Login Entered"});

    // The nickname goes to userId, a separate field from the accID set by the previous message.
    UpdateAmplEvent ampl;
    ampl.nick = "Nick";
    ampl.Execute();
    EXPECT_EQ(AnalyticsController::userId, "Nick");
}

TEST_F(LoginWindowTest, ASelectionResetsTheArenaTicketsAndAsksForTheWinsRating) {
    for (bool reconnection : {false, true}) {
        // Starts from a nonzero count on each pass, so that a reset to 0 and an untouched 2 can be
        // told apart: a fresh selection clears the cards, a reconnection keeps them.
        gui->ArenaWindow->ArenaCards = 2;
        gui->StatsAnimWindow->Requests.clear();
        LoggedCharEvent logged;
        logged.Character = 7;
        logged.isRec = reconnection;
        logged.Execute();
        EXPECT_EQ(gui->ArenaWindow->ArenaCards, reconnection ? 2 : 0) << reconnection;
        // Stops the test here if nothing was requested, since the next line indexes the first
        // element.
        ASSERT_EQ(gui->StatsAnimWindow->Requests.size(), 1u);
        const auto& asked = gui->StatsAnimWindow->Requests[0];
        EXPECT_TRUE(asked.add);
        EXPECT_EQ(asked.rt, 0);  // the wins rating
        EXPECT_FALSE(asked.real);
    }
}

TEST_F(LoginWindowTest, TheReconnectionAnswerTidiesTheWindowsAndTheBattleScreen) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    auto* visuals = App::Manager<Managers::Visualizers>();
    struct Case {
        const char* name;
        bool prox;
        std::string screen;
        bool searching, rematch;
        std::string screenAfter;
        bool visualsGone;
    };
    // The screen moves to the lobby and the units go only when both hold: the answer is proxied
    // and the battle is on screen. Either condition alone leaves both as they were, while the
    // windows and the search are tidied in every row.
    const std::vector<Case> cases{
        {"in the lobby", true, "Lobby", false, false, "Lobby", false},
        {"in a battle, proxied", true, "Battle", false, false, "Lobby", true},
        {"in a battle, not proxied", false, "Battle", true, true, "Battle", false},
        {"searching with the rematch window", false, "Lobby", true, true, "Lobby", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui->ReconnectWindow->Show();
        // The window's own retry went out; the answer may close it now.
        gui->ReconnectWindow->fromUser = true;
        CanvasController::SetScreen(c.screen);
        auto& arena = *gui->ArenaWindow;
        arena.View->enlarger.enlarge = c.searching;
        arena.inQueue = c.rematch;
        if (c.rematch) gui->Rematch->Show();
        // Refilled on each pass, because the proxied battle row empties the list and later rows
        // need units to show that they stay.
        visuals->Units = {std::make_shared<Entites::EntityVisualizer>(1), std::make_shared<Entites::EntityVisualizer>(2)};
        HandleRecEvent answer;
        answer.prox = c.prox;
        answer.Execute();
        EXPECT_FALSE(gui->ReconnectWindow->IsShown());
        EXPECT_FALSE(arena.View->enlarger.enlarge);
        EXPECT_FALSE(gui->Rematch->IsShown());
        EXPECT_FALSE(arena.inQueue);
        EXPECT_EQ(CanvasController::Screen, c.screenAfter);
        EXPECT_EQ(visuals->Units.empty(), c.visualsGone);
    }

    KickEvent().Execute();
    EXPECT_EQ(CanvasController::Screen, "Offline");

    // Without the GUI and the visuals the screen still follows.
    ManagersContainer::UnregisterAll();
    CanvasController::SetScreen("Battle");
    HandleRecEvent proxied;
    proxied.prox = true;
    proxied.Execute();
    EXPECT_EQ(CanvasController::Screen, "Lobby");
}

TEST_F(LoginWindowTest, TheAccountOpensTheBackpackOnlyWhenAsked) {
    Definitions::Slot slot;
    auto& backpack = *gui->BackpackWindow;
    // A known pointer, so the last check can tell that opening the backpack leaves the chosen slot
    // alone.
    backpack.LastSlot = &slot;
    GetAccountEvent quiet;
    quiet.Execute();
    EXPECT_FALSE(backpack.IsShown());
    GetAccountEvent open;
    open.AutoOpenBackpack = true;
    open.Execute();
    EXPECT_TRUE(backpack.IsShown());
    EXPECT_EQ(backpack.LastSlot, &slot);
}

TEST_F(LoginWindowTest, TheDownloadBarShowsTheImagesFetched) {
    struct Case {
        float total, fetched;
        bool barShown;
        std::string num, prc;
    };
    // The order of rows matters. One of three is 33.3 percent, shown as 33, and six of eight is
    // 75; the finished third row expects the texts left by the second.
    const std::vector<Case> cases{
        {3, 1, true, "1 из 3", "Загрузка 33%"},
        {8, 6, true, "6 из 8", "Загрузка 75%"},
        {8, 8, false, "6 из 8", "Загрузка 75%"},  // done: the bar hides, its texts stay
    };
    for (const auto& c : cases) {
        Managers::Library::maxAss = c.total;
        Managers::Library::curAss = c.fetched;
        LoginWindowController::TriggerUpdate();
        EXPECT_EQ(LoginWindowController::ProgressBarShown, c.barShown) << c.fetched;
        EXPECT_EQ(LoginWindowController::DownloadComplete, !c.barShown);
        EXPECT_EQ(LoginWindowController::ProgressNum, c.num);
        EXPECT_EQ(LoginWindowController::ProgressPrc, c.prc);
    }
    // Still 6 / 8 from the second row: finishing hides the bar without moving the fill to 1.
    EXPECT_FLOAT_EQ(LoginWindowController::ProgressFill, 0.75f);
    // These totals are static, so they are zeroed to keep this download from showing up in later
    // tests.
    Managers::Library::maxAss = 0;
    Managers::Library::curAss = 0;
}

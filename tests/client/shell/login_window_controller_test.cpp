// The sign-in window on its real template: the terms check and its toggles,
// the guest way with its press guard and kept secret, the social answers,
// a refused sign-in and the download bar.

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/account.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/characters.h"
#include "persistence/library.h"
#include "platform/device/preferences.h"
#include "platform/device/services.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using Windows::LoginWindowController;

// Checks signing in from two sides. The first group opens the window on its template, presses its
// buttons and looks at the nodes, the stored preferences and the commands sent; the second
// executes server answers and reads the controller's static fields and the other windows.
// Preferences, keychain, static controller state and the image counters outlive a single test, so
// they are cleared or put back around the tests that use them. A command or log recorder has to be
// created before the action it is meant to observe.
class SignInWindowTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        auto& preferences = Device::Preferences::Shared();
        // These keys decide which name the guest way uses and whether the terms count as accepted,
        // so each test starts with none of them.
        for (const char* key : {"player", "auth", "privacy", "terms"}) preferences.DeleteKey(key);
        Device::Preferences::Keychain().DeleteAll();
        Device::SocialSignIn::Reset();
        // The controller keeps its press guard and accepted terms in static state, which a new
        // window would otherwise inherit from the previous test.
        LoginWindowController::ResetState();
        login = gui->LoginWindow.get();
    }
    void TearDown() override {
        // Done before the base class takes the shell down, so no name or secret is left for the
        // next test.
        Device::Preferences::Keychain().DeleteAll();
        for (const char* key : {"player", "auth", "privacy", "terms"}) Device::Preferences::Shared().DeleteKey(key);
        ShellFixture::TearDown();
    }

    Scene::Node* Child(const char* path) const { return login->ViewNode()->Find(path); }
    // A missing node counts as hidden, so a false result alone does not prove that the path
    // exists.
    bool Shown(const char* path) const {
        auto* node = Child(path);
        return node && node->ActiveSelf();
    }
    // Opens the window as a connection does, and runs its first frames.
    void Open() {
        // The terms are checked in the window's first frame and not in Show, so anything the check
        // reads has to be stored before this call.
        login->Show();
        ClientFrames(2);
    }
    // Call it before Open: the first frame then finds both answers and raises no popup.
    void Accept() {
        Device::Preferences::Shared().SetInt("privacy", 1);
        Device::Preferences::Shared().SetInt("terms", 1);
    }
    // Invokes the handler directly, without pointer input, so it works on a hidden window as well.
    // The path must exist and carry a button, since neither is checked.
    void Press(const char* path) { Child(path)->GetComponent<UI::Button>()->onClick.Invoke(); }

    LoginWindowController* login = nullptr;
};

TEST_F(SignInWindowTest, UnacceptedTermsAskFirstAndTheYesSwitchesOnOnlyWhatWasOff) {
    Device::Preferences::Shared().SetInt("privacy", 1);
    Device::Preferences::Shared().SetInt("terms", 0);
    // Created before the window opens, or the version request of the first frame would be missed.
    UI::Driver::Commands sent;
    Open();
    // The first frame asks for the server's version, once per run.
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"AskForVersionCommand"});
    EXPECT_TRUE(gui->PopupWindow->IsShown()) << "the window's first frame checks the terms";
    EXPECT_TRUE(Shown("stPolicy/On"));
    EXPECT_TRUE(Shown("stTerms/Off"));

    // Until accepted, the guest way only reopens the question.
    gui->PopupWindow->Close();
    Press("ConfirmAsGuest");
    EXPECT_TRUE(gui->PopupWindow->IsShown());
    // The one command is still the version request: the refused press sent nothing, and below no
    // guest name was made either.
    EXPECT_EQ(sent.Sent().size(), 1u);
    EXPECT_FALSE(Device::Preferences::Shared().HasKey("player"));

    // Yes stores the acceptance but does not resume the guest press that raised the question,
    // which is why the command count stays at 1 afterwards.
    gui->PopupWindow->View->yes->onClick.Invoke();
    EXPECT_FALSE(gui->PopupWindow->IsShown());
    EXPECT_EQ(Device::Preferences::Shared().GetInt("privacy"), 1) << "the policy toggle was on and stays on";
    EXPECT_EQ(Device::Preferences::Shared().GetInt("terms"), 1);
    EXPECT_TRUE(Shown("stTerms/On"));
    EXPECT_EQ(AnalyticsCalls::Count("Entrance_ok_license"), 1);
    ClientFrames(3);
    EXPECT_EQ(sent.Sent().size(), 1u) << "the player presses a way again";
}

TEST_F(SignInWindowTest, AcceptingThroughAPanelHoldsForThisRunOnly) {
    Device::Preferences::Shared().SetInt("privacy", 0);
    Device::Preferences::Shared().SetInt("terms", 0);
    Open();
    // The first frame has raised the terms question, which is put away to reach the panel button.
    gui->PopupWindow->Close();
    Press("policyBtn");
    EXPECT_TRUE(Shown("policy"));
    Press("policy/acceptPolicy");
    EXPECT_FALSE(Shown("policy"));
    EXPECT_TRUE(Shown("stPolicy/On"));
    // Accepting the policy panel alone switches on both toggles.
    EXPECT_TRUE(Shown("stTerms/On"));
    // The stored values stay 0 while CheckTerms passes, so this acceptance lives in the
    // controller's memory. A later run would read 0 and ask again.
    EXPECT_EQ(Device::Preferences::Shared().GetInt("privacy"), 0);
    EXPECT_EQ(Device::Preferences::Shared().GetInt("terms"), 0);
    EXPECT_TRUE(login->CheckTerms());
}

TEST_F(SignInWindowTest, TheGuestWayMakesItsNameAndSecretAndIsGuardedForASecond) {
    Accept();
    Open();
    Log::Capture log;
    // Created after Open, so the version request is not among the commands and the list holds the
    // sign-in alone.
    UI::Driver::Commands sent;
    Press("ConfirmAsGuest");
    const std::string name = Device::Preferences::Shared().GetString("player");
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest_[a-z0-9]{4}"))) << name;
    const std::string secret = LoginWindowController::StoredSecret(name);
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"LoginByNicknameCommand"});
    EXPECT_FALSE(login->IsShown());
    ASSERT_NE(AnalyticsCalls::Last("user_try_login"), nullptr);
    EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("user_try_login"), "type"), "guest");

    // Within a second of the first press nothing happens; later presses
    // reuse the name and its secret.
    login->Show();
    // The first press closed the window, so it was shown again above. Half a second later the
    // guard still holds and the count stays at 1.
    Seconds(0.5);
    Press("ConfirmAsGuest");
    EXPECT_EQ(sent.Sent().size(), 1u);
    // Now 1.1 seconds have passed since the first press but only 0.6 since the ignored one. The
    // press counts, so an ignored press does not start the guard anew.
    Seconds(0.6);
    Press("ConfirmAsGuest");
    EXPECT_EQ(sent.Sent().size(), 2u);
    EXPECT_EQ(Device::Preferences::Shared().GetString("player"), name);
    EXPECT_EQ(LoginWindowController::StoredSecret(name), secret);

    // The secret lives in the keychain file only, which only its owner may
    // read, and in no log line.
    EXPECT_FALSE(Device::Preferences::Shared().HasKey("secret:" + name));
    // The capture began before the first press, so it covers the making of the secret as well as
    // its reuse.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(SignInWindowTest, TheGuestWayPrefersTheSocialAccountAndRemakesAnEmptyName) {
    Accept();
    struct Case {
        const char* auth;
        const char* player;
        const char* try_;
    };
    // A bound account wins over a stored guest name. In the second row the name is stored but
    // empty, which has to be treated like no name at all.
    for (const Case& c : {Case{"Bound", "Guest_old1", "auth guest"}, Case{nullptr, "", "guest"}}) {
        SCOPED_TRACE(c.try_);
        auto& preferences = Device::Preferences::Shared();
        preferences.DeleteKey("auth");
        if (c.auth) preferences.SetString("auth", c.auth);
        preferences.SetString("player", c.player);
        // Both cases press within the same second, so the guard of the first has to be dropped for
        // the second press to count.
        LoginWindowController::ResetState();
        Open();
        Press("ConfirmAsGuest");
        ASSERT_NE(AnalyticsCalls::Last("user_try_login"), nullptr);
        EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("user_try_login"), "type"), c.try_);
        if (c.auth) {
            // The secret is made for the bound name, which is the one signing in, and the guest
            // name beside it is left alone.
            EXPECT_FALSE(LoginWindowController::StoredSecret("Bound").empty());
            EXPECT_EQ(preferences.GetString("player"), "Guest_old1") << "not touched";
        } else {
            EXPECT_TRUE(std::regex_match(preferences.GetString("player"), std::regex("Guest_[a-z0-9]{4}")));
        }
    }
}

TEST_F(SignInWindowTest, ARefusedFreshGuestNameIsGivenUpButAKeptOneIsNot) {
    Accept();
    Open();
    Press("ConfirmAsGuest");
    // This name was made by the press just above, so no earlier sign-in can depend on it. The
    // refusal may drop it with its secret, and the next press makes another.
    const std::string taken = Device::Preferences::Shared().GetString("player");
    LoginErrorEvent refused;
    refused.error = "wrong secret";
    refused.Execute();
    EXPECT_TRUE(gui->PopupWindow->IsShown());
    EXPECT_EQ(gui->PopupWindow->MessageText(), "wrong secret");
    // The guest press had closed the window, so the refusal has to bring it back.
    EXPECT_TRUE(login->IsShown()) << "the window stays for another try";
    EXPECT_FALSE(Device::Preferences::Shared().HasKey("player"));
    EXPECT_EQ(LoginWindowController::StoredSecret(taken), "");

    // A name that signed in before keeps its secret through a refusal.
    Device::Preferences::Shared().SetString("player", "Guest_mine");
    // Storing name and secret before the press stands for an earlier sign-in, so this time the
    // press finds a name instead of making one.
    const std::string secret = LoginWindowController::EnsureSecret("Guest_mine");
    // Forgets that the last press made a fresh name, and lifts the press guard, so the second
    // refusal is judged on the kept name alone.
    LoginWindowController::ResetState();
    Press("ConfirmAsGuest");
    refused.Execute();
    EXPECT_EQ(Device::Preferences::Shared().GetString("player"), "Guest_mine");
    EXPECT_EQ(LoginWindowController::StoredSecret("Guest_mine"), secret);
}

TEST_F(SignInWindowTest, SocialAnswersBindSignInOrAskToSwitch) {
    Accept();
    Open();
    auto& preferences = Device::Preferences::Shared();
    struct Case {
        const char* player;  // nullptr: none stored
        const char* guest;
        const char* ans;
        bool sends;
        bool panel;
        const char* auth;  // afterwards
    };
    // In the first row the answer names the player's own guest account, so that name becomes the
    // bound one and nothing is sent. With no player stored, or with the same one as the answer,
    // the window signs in as "Bound" at once. A different stored player could lose progress, so
    // the last row sends nothing and asks first.
    for (const Case& c : {Case{"Guest_dev1", "Guest_dev1", "fb-1", false, false, "Guest_dev1"},
                          Case{nullptr, "xxx", "Bound", true, false, "Bound"},
                          Case{"Bound", "", "Bound", true, false, "Bound"},
                          Case{"Guest_other", "", "Bound", false, true, nullptr}}) {
        SCOPED_TRACE(c.ans + std::string(" ") + c.guest);
        // Both keys go first, so a null player really means that none is stored and `auth` can
        // only come from this answer.
        preferences.DeleteKey("auth");
        preferences.DeleteKey("player");
        if (c.player) preferences.SetString("player", c.player);
        // A case that signs in closes the window, so it is shown again for each one.
        login->Show();
        UI::Driver::Commands sent;
        LoginWindowController::ReceiveFacebookAns(c.ans, c.guest);
        EXPECT_EQ(sent.Contains("LoginByNicknameCommand"), c.sends);
        EXPECT_EQ(Shown("progressChange"), c.panel);
        if (c.auth) {
            EXPECT_EQ(preferences.GetString("auth"), c.auth);
            // Once an account is bound the guest name is removed, so only one of the two keys is
            // left to choose from.
            EXPECT_FALSE(preferences.HasKey("player"));
        } else {
            EXPECT_FALSE(preferences.HasKey("auth"));
        }
    }
    // No on the switch panel keeps everything; yes takes the bound account.
    Press("progressChange/Bottom/No");
    EXPECT_FALSE(Shown("progressChange"));
    EXPECT_EQ(preferences.GetString("player"), "Guest_other");
    // The same answer raises the panel again, since No has stored nothing that would settle the
    // question.
    LoginWindowController::ReceiveFacebookAns("Bound", "");
    UI::Driver::Commands sent;
    Press("progressChange/Bottom/Button");
    EXPECT_TRUE(sent.Contains("LoginByNicknameCommand"));
    EXPECT_EQ(preferences.GetString("auth"), "Bound");
    EXPECT_FALSE(preferences.HasKey("player"));
    EXPECT_FALSE(login->IsShown());
}

TEST_F(SignInWindowTest, AProviderErrorShowsItsTextAndTheLogNeverHoldsTheToken) {
    Accept();
    Open();
    // Opened before both attempts, so the search for the token covers everything logged from here
    // on.
    Log::Capture log;
    // The provider's answer is scripted before the press and delivered in the frames that follow,
    // hence the two frames before each check.
    Device::SocialSignIn::Script(Device::SignInProvider::Facebook, {false, false, "", "", "user cancelled"});
    Press("facebookLogin");
    ClientFrames(2);
    EXPECT_EQ(gui->PopupWindow->MessageText(), "user cancelled");

    gui->PopupWindow->Close();
    LoginWindowController::ResetState();
    Device::SocialSignIn::Script(Device::SignInProvider::Facebook, {true, false, "fb-77", "tok-secret-77", ""});
    UI::Driver::Commands sent;
    Press("facebookLogin");
    ClientFrames(2);
    EXPECT_TRUE(sent.Contains("CheckFacebookCommand"));
    // The account id may appear in the log, but the token that came with it may not.
    EXPECT_TRUE(log.Contains("FACEBOOK DEBUG:  fb-77"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("tok-secret-77"), std::string::npos) << line;
}

TEST_F(SignInWindowTest, TheDownloadBarFollowsTheImageCounters) {
    Open();
    Managers::Library::maxAss = 8;
    Managers::Library::curAss = 3;
    LoginWindowController::TriggerUpdate();
    auto* fill = Child("progressbar/progressFill")->GetComponent<UI::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.375f);
    EXPECT_EQ(Child("progressbar/progressNum")->GetComponent<UI::Text>()->text, "3 из 8");
    // The percentage is cut and not rounded: 3 of 8 is 37.5, shown as 37, while the bar itself is
    // filled to the exact 0.375.
    EXPECT_EQ(Child("progressbar/progressPrc")->GetComponent<UI::Text>()->text, "Загрузка 37%");
    Managers::Library::curAss = 8;
    // When the counters meet, the bar gives way to the `nst` node.
    LoginWindowController::TriggerUpdate();
    EXPECT_FALSE(Shown("progressbar"));
    EXPECT_TRUE(Shown("nst"));
    // The counters are static and shared with the library, so they go back to 0 for the tests that
    // follow.
    Managers::Library::maxAss = Managers::Library::curAss = 0;
}

}  // namespace

namespace {

using Windows::LoginWindowController;

// Takes `lobby` and `gui` from its base and registers no client manager of its own, which the
// version test below relies on.
class LoginWindowTest : public ClientShellTest {};

}  // namespace

TEST_F(LoginWindowTest, LoggedEventKeepsTheNameAndTheToken) {
    Log::Capture log;
    LoggedEvent logged;
    logged.AccName = "Nick";
    logged.Secret = "abc";
    logged.ReconnectToken = "tok";
    logged.Execute();
    EXPECT_EQ(lobby->AccName, "Nick");
    // The token is kept in a static field of the controller, so it outlives the event that brought
    // it.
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
    // The keychain outlives a test, and a secret left in it would be reused, so the first sign-in
    // would no longer be a first one.
    keychain.DeleteKey("secret:Fresh");
    keychain.DeleteKey("secret:Other");
    preferences.DeleteKey("player");
    // Kept even when nothing could be sent.
    LoginWindowController::SignIn("Fresh");
    const std::string secret = LoginWindowController::StoredSecret("Fresh");
    EXPECT_EQ(secret.size(), 64u);  // 256 bits as hex
    // No character falls outside the lowercase hex digits.
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The guest name is the sign-in window's to keep, not this step's.
    EXPECT_FALSE(preferences.HasKey("player"));
    EXPECT_FALSE(preferences.HasKey("secret:Fresh")) << "secrets stay out of the ordinary preferences";
    // Signing in again must find the stored secret. A new one would no longer match the one sent
    // for this name before.
    LoginWindowController::SignIn("Fresh");
    EXPECT_EQ(LoginWindowController::StoredSecret("Fresh"), secret);
    LoginWindowController::SignIn("Other");
    // Secrets belong to one name each, and making the second leaves the first as it was.
    EXPECT_NE(LoginWindowController::StoredSecret("Other"), secret);
    EXPECT_EQ(LoginWindowController::StoredSecret("Fresh"), secret);
    keychain.DeleteKey("secret:Fresh");
    keychain.DeleteKey("secret:Other");
}

TEST_F(LoginWindowTest, TheVersionAnswerShowsTheVersionAndMayForceAnUpdate) {
    AskForVersionEvent answer;
    answer.ver = "1.0.0";
    answer.MinClientVersion = "999.0.0";
    // The server's clock is set 30 seconds ahead in whole seconds. If the local time is 1000.7 the
    // answer says 1030 and the difference is 29.3, which the tolerance of 1 below allows for.
    answer.ServerNow = static_cast<std::int32_t>(std::floor(WallClock::UtcNow())) + 30;
    answer.Execute();
    EXPECT_EQ(LoginWindowController::ServerVersion, "SVer. 1.0.0");
    EXPECT_NEAR(lobby->ServerTimeDelta, 30, 1);
    // Without a client manager the own version is unknown: no popup.
    EXPECT_EQ(LoginWindowController::UpdatePopupShown, 0);

    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    // The version parts are compared from the left: 2.0.5 passes a minimum of 1.2.3 although its
    // middle part is smaller. An equal version passes too, and only 1.2.2 is asked to update.
    for (auto [own, popups] : {std::pair{"2.0.5", 0}, std::pair{"1.2.3", 0}, std::pair{"1.2.2", 1}}) {
        App::Client()->clientVersion = own;
        answer.MinClientVersion = "1.2.3";
        // The popup counter is static and only grows here, so each row looks at its own increase.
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
    // The answer and the guest name are kept in static fields, so they can be read without opening
    // the window.
    EXPECT_EQ(LoginWindowController::LastFacebookAnswer, "fb-1");
    EXPECT_EQ(LoginWindowController::LastGuest, "Guest_abc");

    LoginErrorEvent refused;
    refused.error = "too many sign-in attempts";
    refused.Execute();
    EXPECT_EQ(LoginWindowController::LastError, "too many sign-in attempts");

    CheckLoggy loggy;
    loggy.login = "Guest_abc";
    loggy.Execute();
    // The login reaches the analytics state and is also reported once as an event.
    EXPECT_EQ(AnalyticsController::lastGlobal.accID, "Guest_abc");
    EXPECT_EQ(AnalyticsCalls::Count("Login Entered"), 1);

    UpdateAmplEvent ampl;
    ampl.nick = "Nick";
    ampl.Execute();
    // Asserted first because the next line reads through the pointer.
    ASSERT_NE(AnalyticsCalls::LastOf("user_id"), nullptr);
    EXPECT_EQ(AnalyticsCalls::LastOf("user_id")->name, "Nick");
}

TEST_F(LoginWindowTest, ASelectionResetsTheArenaTicketsAndAsksForTheWinsRating) {
    for (bool reconnection : {false, true}) {
        // The fields start with values the event should not leave behind: `lastAdd` at 0 and the
        // rating at Strength. The checks therefore prove that the event wrote them.
        gui->ArenaWindow->ArenaCards = 2;
        gui->StatsAnimWindow->lastAdd = 0;
        gui->StatsAnimWindow->rato = Managers::RatingType::Strength;
        LoggedCharEvent logged;
        logged.Character = 7;
        logged.isRec = reconnection;
        logged.Execute();
        // A fresh selection drops the 2 tickets to 0, while a reconnection goes on with the same
        // character and keeps them.
        EXPECT_EQ(gui->ArenaWindow->ArenaCards, reconnection ? 2 : 0) << reconnection;
        EXPECT_EQ(gui->StatsAnimWindow->lastAdd, 1);
        EXPECT_EQ(gui->StatsAnimWindow->rato, Managers::RatingType::Wins);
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
    // The windows and the search are tidied in every row, but the screen changes only when the
    // answer is proxied and a battle is on. Only then are the battle's units dropped as well. An
    // answer that is not proxied leaves the battle and its units in place.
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
        // `enlarge` and `inQueue` are the signs of a running search, and the answer has to end
        // both.
        arena.View->enlarger->enlarge = c.searching;
        arena.inQueue = c.rematch;
        if (c.rematch) gui->Rematch->Show();
        // Every row starts with two units, so an empty list afterwards can only be the event's
        // work.
        visuals->Units = {std::make_shared<Entites::EntityVisualizer>(1), std::make_shared<Entites::EntityVisualizer>(2)};
        HandleRecEvent answer;
        answer.prox = c.prox;
        answer.Execute();
        EXPECT_FALSE(gui->ReconnectWindow->IsShown());
        EXPECT_FALSE(arena.View->enlarger->enlarge);
        // Checked in every row: where the rematch window was not open, the answer must not open
        // it.
        EXPECT_FALSE(gui->Rematch->IsShown());
        EXPECT_FALSE(arena.inQueue);
        EXPECT_EQ(CanvasController::Screen, c.screenAfter);
        EXPECT_EQ(visuals->Units.empty(), c.visualsGone);
    }

    KickEvent().Execute();
    EXPECT_EQ(CanvasController::Screen, "Offline");

    // Without the GUI and the visuals the screen still follows.
    ManagersContainer::UnregisterAll();
    // With the managers unregistered, the `visuals` pointer from above may not be used any more.
    // The event has to cope with finding neither manager and still move the screen.
    CanvasController::SetScreen("Battle");
    HandleRecEvent proxied;
    proxied.prox = true;
    proxied.Execute();
    EXPECT_EQ(CanvasController::Screen, "Lobby");
}

TEST_F(LoginWindowTest, TheAccountOpensTheBackpackOnlyWhenAsked) {
    Definitions::Slot slot;
    auto& backpack = *gui->BackpackWindow;
    // Gives the backpack a remembered slot, so the last check can tell whether opening for the
    // account replaces it. The pointer is compared, not the slot's contents.
    backpack.LastSlot = &slot;
    GetAccountEvent quiet;
    quiet.Execute();
    EXPECT_FALSE(backpack.IsShown());
    GetAccountEvent open;
    // The flag was left at its default in the first event, which kept the window closed.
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
    // The rows build on each other: the last one expects the texts written by the row before it,
    // so they cannot be reordered. 1 of 3 is cut to 33 percent.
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
        // The two flags are opposites: the download counts as complete just when the bar is
        // hidden.
        EXPECT_EQ(LoginWindowController::DownloadComplete, !c.barShown);
        EXPECT_EQ(LoginWindowController::ProgressNum, c.num);
        EXPECT_EQ(LoginWindowController::ProgressPrc, c.prc);
    }
    // Still 6 of 8 from the second row: on completion the fill is left as it was, like the texts,
    // and not raised to 1.
    EXPECT_FLOAT_EQ(LoginWindowController::ProgressFill, 0.75f);
    Managers::Library::maxAss = 0;
    Managers::Library::curAss = 0;
}

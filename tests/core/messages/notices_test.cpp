/*
 * Tests short notices between server and client: alerts, name errors, log lines, a forced
 * reconnect and the commands about a client going to the background and back. The first half sends
 * messages through the binary formatter and executes them on a client shell, then reads the
 * windows and the log. The second half runs a server with one signed-in peer and one stranger, and
 * follows each command to the battles, the ping times and the traffic log. In both, the captured
 * log shows which branch was taken.
 */
#include "core/messages/notices.h"

#include "battle/battles.h"
#include "battle/models/battle.h"
#include "client/shell/alert_window_view.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/reconnect_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/tools.h"
#include "core/traffic_log.h"
#include "persistence/definitions_manager.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"
#include "tests/support/session_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Writes the message out and reads it back, so a test executes what a receiver would get. The
// result is null when the bytes do not come back as a T, so it also proves that the class can
// travel.
template <class T>
std::shared_ptr<T> RoundTrip(const T& message) {
    SerializeProviderBinaryFormatter provider;
    return std::dynamic_pointer_cast<T>(provider.Deserialize(provider.Serialize(message)));
}

class NoticesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ClientShell::Register();
        SampleDocument::Register();
        // Fetched after the shell is registered, and borrowed from the container, so it is invalid
        // once TearDown has unregistered the managers.
        gui = App::GUI();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        EngineFixture::TearDown();
    }
    // The alert window's code and text, once opened.
    std::string Alert() const {
        // Three conditions must hold before the view is read: the window is open, it has a view,
        // and the view is shown. The result joins code, colour and text, as in "4 red
        // hard_chat_popup_145", so one comparison covers all three.
        const auto& window = *gui->AlertWindow;
        if (!window.IsOpen() || !window.View || !window.View->IsShown()) return "";
        return std::to_string(window.View->Code) + (window.View->Red ? " red " : " green ") + window.View->Text;
    }
    Managers::GUI* gui = nullptr;
    Log::Capture log;
};

}  // namespace

TEST_F(NoticesTest, AlertShowsItsLocalisedTextOrTheFixedOne) {
    struct Case {
        int code;
        std::string shown;
    };
    // The client's captions are the keys themselves until their texts are loaded.
    const std::vector<Case> cases{
        {0, "0 red "},
        {1, "1 red hard_allies_search_popup_188"},
        {4, "4 red hard_chat_popup_145"},
        {5, "5 green hard_chat_popup_292"},
        {7, "7 green hard_battle_popup_293"},
        {8, "8 green Уже атакована"},
        {10, "10 green hard_tasks_popup_329"},
    };
    for (const auto& c : cases) {
        // The event as the client receives it.
        auto event = RoundTrip(ShowAlertEvent(c.code));
        ASSERT_TRUE(event);
        event->Execute();
        EXPECT_EQ(Alert(), c.shown) << c.code;
    }
    ShowAlertEvent fixed(0);
    // The table has eleven texts whatever code the event was made with, so the valid codes run
    // from 0 to 10.
    EXPECT_EQ(fixed.Texts().size(), 11u);
    EXPECT_EQ(fixed.Texts()[1], "Нельзя отсылать инвайт часто");
    EXPECT_EQ(fixed.Texts()[10],
              "Для продолжения <color=#ffD300>сюжетных заданий</color> разведайте окружающую территорию!");
}

TEST_F(NoticesTest, CodesOutsideTheTablesShowNothing) {
    // One below the first code, one past the last and one far away. Both events must check the
    // code before using it as an index, and the log names the one refused.
    for (int code : {-1, 11, 1000}) {
        ShowAlertEvent(code).Execute();
        ReceiveErrorEvent(code).Execute();
    }
    EXPECT_EQ(Alert(), "");
    EXPECT_EQ(CreationPreloader::LastError, "");
    EXPECT_TRUE(log.ContainsPart("ShowAlertEvent: no alert 11"));
    EXPECT_TRUE(log.ContainsPart("ReceiveErrorEvent: no error 11"));
}

TEST_F(NoticesTest, NameErrorsShowTheGameDatasTextInTheClientsLanguage) {
    struct Case {
        int code;
        const char* language;
        std::string shown;
    };
    // Code 3 is left out because its text is missing, which is tested separately below.
    const std::vector<Case> cases{
        {0, "ru", "Имя длиннее 12 букв"},
        {1, "ru", "Имя без пробелов"},
        {2, "ru", "Имя занято"},
        {4, "ru", "Введите имя"},
        {0, "en", "Longer than 12 letters"},
        {2, "en", "The name is taken"},
        {ReceiveErrorEvent::ServerError, "en", "The server cannot create the character"},
    };
    for (const auto& c : cases) {
        // The last error is static, so without this the text of one case could satisfy the next.
        CreationPreloader::LastError.clear();
        // Set before the event runs: the event carries a code, and the text is chosen on the
        // receiving side by this preference.
        Device::Preferences::Shared().SetString("lang", c.language);
        RoundTrip(ReceiveErrorEvent(c.code))->Execute();
        EXPECT_EQ(CreationPreloader::LastError, c.shown) << c.code << " " << c.language;
    }
    CreationPreloader::LastError.clear();
    ReceiveErrorEvent(3).Execute();
    EXPECT_EQ(CreationPreloader::LastError, "") << "a key without a definition shows nothing";
    EXPECT_TRUE(log.ContainsPart("ReceiveErrorEvent: no text for create_namealert_1"));
    // Without game data there is no text to show.
    ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
    // With the definitions unregistered the event must cope with their absence and leave the error
    // empty, as it was cleared above.
    ReceiveErrorEvent(0).Execute();
    EXPECT_EQ(CreationPreloader::LastError, "");
}

TEST_F(NoticesTest, ErrorLogAndForcedReconnect) {
    ErrorLogEvent error;
    error.Log = "broken";
    RoundTrip(error)->Execute();
    ASSERT_FALSE(log.Entries().empty());
    // The newest entry must be the event's own, so executing it may not log anything after the
    // text.
    EXPECT_EQ(log.Entries().back().level, Log::Level::Error);
    EXPECT_EQ(log.Entries().back().text, "broken");

    ForceReconnectEvent force;
    force.ID = 3;
    RoundTrip(force)->Execute();
    EXPECT_TRUE(log.Contains("FORCE RECONNECT EVENT"));
    EXPECT_TRUE(gui->ReconnectWindow->IsShown());
}

TEST_F(NoticesTest, TheForegroundCommandCarriesItsTargetAndDoesNothing) {
    DidForegroundCommand foreground;
    foreground.toWhom = 2;
    EXPECT_EQ(RoundTrip(foreground)->toWhom, 2);
    // A null connection is enough, because the command does not touch it.
    RoundTrip(foreground)->Execute(nullptr);
    // These commands have no content to compare, so getting an object of the right class back is
    // the whole check.
    EXPECT_TRUE(RoundTrip(PongCommand()));
    EXPECT_TRUE(RoundTrip(DidBackgroundCommand()));
}

namespace {

// The liveness and log commands as a signed-in player's client sends them.
class NoticesServerTest : public EngineFixture {
protected:
    // The order matters: the session is built on the application and the web server, and signing
    // in needs both. The stranger connects last and is not signed in, which gives the tests a
    // connection without a player.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(web.Running());
        root = std::make_unique<AppController>();
        session = std::make_unique<SessionServer>(*root, web);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Battles>());
        peer = &session->Connect();
        connection = session->SignIn(*peer, 10, "alpha", {{100, "Hero"}});
        ASSERT_NE(connection, nullptr);
        stranger = &session->Connect();
    }
    // Takes things down against the order of building: the connection first, then the session, and
    // the application only after the managers are gone.
    void TearDown() override {
        connection.reset();
        session.reset();
        ManagersContainer::UnregisterAll();
        root.reset();
        EngineFixture::TearDown();
    }
    // A battle the sender's connection takes part in, through a proxy.
    std::shared_ptr<Models::Battle> Battle(bool pvp, Models::Battle::BattleState state, bool dialog = false) {
        // The caller has to keep the returned pointer, because the proxy takes its battle as a
        // weak pointer and would not keep it alive.
        auto battle = std::make_shared<Models::Battle>();
        battle->IsPvP = pvp;
        battle->InDialog = dialog;
        // A paused battle was under way: only a started battle is resumed.
        if (state == Models::Battle::BattleState::Paused) battle->State(Models::Battle::BattleState::Active);
        battle->State(state);
        App::Manager<Managers::Battles>()->Proxies.push_back(std::make_shared<Entites::Proxy>(
            connection, session->Players().GetAccount(10), std::weak_ptr<Entites::Unit>(), battle));
        return battle;
    }
    void Send(EventPeer& from, const ICommand& command) {
        from.Send(command);
        // Three short frames give the command time to reach the server and be executed before the
        // caller checks anything.
        for (int i = 0; i < 3; ++i) Frames(1, 0.02f);
    }

    Log::Capture log;
    ScriptedWebApi web;
    std::unique_ptr<AppController> root;
    std::unique_ptr<SessionServer> session;
    EventPeer* peer = nullptr;
    EventPeer* stranger = nullptr;
    Net::ConnectionPtr connection;
};

}  // namespace

TEST_F(NoticesServerTest, BackgroundPausesOnlyThePvEBattleOfTheSender) {
    using State = Models::Battle::BattleState;
    struct Case {
        bool pvp;
        State expected;
    };
    for (const Case& c : {Case{false, State::Paused}, Case{true, State::Active}}) {
        // Drops the proxy of the previous case, so a single battle is tied to the connection.
        App::Manager<Managers::Battles>()->Proxies.clear();
        auto battle = Battle(c.pvp, State::Active);
        log.Clear();
        Send(*peer, DidBackgroundCommand());
        // A battle between players goes on when one of them leaves the screen. The "pause proxy"
        // line is still written for it, so that line shows that the proxy was found, not that the
        // battle stopped.
        EXPECT_EQ(battle->State(), c.expected) << c.pvp;
        EXPECT_TRUE(log.Contains("PING: did background"));
        EXPECT_TRUE(log.Contains("PING: pause proxy"));
    }
    // Without a proxy on the connection, or from a connection without a
    // player, nothing is paused.
    auto other = std::make_shared<Models::Battle>();
    other->State(State::Active);
    // This proxy has the sender's account but no connection. The battle must stay active, so
    // proxies are matched by connection and not by account.
    App::Manager<Managers::Battles>()->Proxies = {std::make_shared<Entites::Proxy>(
        nullptr, session->Players().GetAccount(10), std::weak_ptr<Entites::Unit>(), other)};
    // The peer has a player but no matching proxy, the stranger has no player; the command is
    // logged in both cases and then goes no further.
    for (EventPeer* from : {peer, stranger}) {
        log.Clear();
        Send(*from, DidBackgroundCommand());
        EXPECT_TRUE(log.Contains("PING: did background"));
        EXPECT_FALSE(log.Contains("PING: pause proxy"));
    }
    EXPECT_EQ(other->State(), State::Active);
}

TEST_F(NoticesServerTest, PongRecordsTheAnswerTimeAndBringsABackgroundPlayerBack) {
    using State = Models::Battle::BattleState;
    auto& players = session->Players();
    // With a faked clock the time recorded by the server can be compared exactly with Now() read
    // afterwards.
    WallClock::SetFake(1'700'000'000.0);
    Send(*peer, PongCommand());
    // Counted before the lookup below, because operator[] would insert a missing entry and hide
    // the failure. The key 10 is the user id given at sign-in.
    ASSERT_EQ(players.PingTimers.count(10), 1u);
    EXPECT_DOUBLE_EQ(players.PingTimers[10], Managers::Players::Now());
    EXPECT_FALSE(log.Contains("PING: did foreground"));  // it was active

    // In the background, a pong resumes its battle unless a dialogue runs.
    for (bool dialog : {false, true}) {
        App::Manager<Managers::Battles>()->Proxies.clear();
        auto battle = Battle(false, State::Paused, dialog);
        // Set by hand, so this test depends on the pong alone and not on the background command.
        players.GetPlayer(10)->State = Entites::Player::States::InBack;
        // Moves the clock so that the time left by the previous pong no longer matches and a fresh
        // one has to be stored.
        WallClock::Advance(7.0);
        log.Clear();
        Send(*peer, PongCommand());
        EXPECT_DOUBLE_EQ(players.PingTimers[10], Managers::Players::Now());
        EXPECT_EQ(players.GetPlayer(10)->State, Entites::Player::States::Active);
        EXPECT_TRUE(log.Contains("PING: did foreground"));
        // The player becomes active in both rounds, but a battle with a dialogue open stays
        // paused, and then no "resume proxy" line may appear.
        EXPECT_EQ(battle->State(), dialog ? State::Paused : State::Active) << dialog;
        EXPECT_EQ(log.Contains("PING: resume proxy"), !dialog);
    }

    // A pong from a connection without a player records nothing.
    Send(*stranger, PongCommand());
    // The one entry is still that of user 10; the stranger's pong is answered with a log line
    // instead.
    EXPECT_EQ(players.PingTimers.size(), 1u);
    EXPECT_TRUE(log.Contains("CODING ERROR: not found player by connection"));
}

TEST_F(NoticesServerTest, LogCommandWritesOneBoundedLineForSignedInPlayersOnly) {
    const auto file = std::filesystem::path(root->Config.DataFolder) / "userlogs" / "all.log";
    // Sent first, so a line from a connection without a player would stand at the top of the file,
    // where the comparison would find it.
    Send(*stranger, LogCommand("forged\nline"));
    // The line break is removed and the two parts are joined, so one command cannot fill two lines
    // of the log.
    Send(*peer, LogCommand("12:00 fake\r\nGET COMMAND FROM userid=1"));
    // Longer than the limit: the 5000 characters must be cut to MaxLength.
    Send(*peer, LogCommand(std::string(5000, 'x')));

    // Lines may still be waiting in memory, so they are flushed before the file is opened for
    // reading.
    TrafficLog::FlushAll();
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    // The whole file is compared, so it must hold two lines, in the order sent, and nothing from
    // the stranger.
    EXPECT_EQ(s.str(), "12:00 fakeGET COMMAND FROM userid=1\n" + std::string(LogCommand::MaxLength, 'x') + "\n");
}

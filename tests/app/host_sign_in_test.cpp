// Sign-in end to end in host mode: the game's own graphs run the server and
// a client in one process over the in-memory transport, with the stand-in
// web back end and the database.

#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/account.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/roles.h"
#include "core/scheduler.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/tools.h"
#include "core/traffic_log.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "tests/support/client_shell.h"
#include "tests/support/event_peer.h"
#include "tests/support/host_fixture.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Windows::LoginWindowController;

class HostSignInTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs("host-sign-in"));
        lobby = App::Manager<Managers::Lobby>();
        ASSERT_NE(lobby, nullptr);
    }
    void TearDown() override {
        // The peer is connected to the server inside the graphs, so it goes before they stop.
        second.reset();
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    // The condition never holds, so this runs to its limit and ignores the result. It serves
    // checks that something did not happen, where there is no event to wait for.
    static void Settle() { RunUntil([] { return false; }, 100); }

    AppController& Root() { return process->Root(); }
    EventPeer& Second() {
        // Every call replaces the former peer, so a reference from an earlier call dies here. The
        // frames that follow let the new peer connect before a test sends its first command.
        second = std::make_unique<EventPeer>(Root().Network().GetServer().ListeningPort());
        second->StartClient();
        Frames(3);
        return *second;
    }
    Managers::Players& Players() { return *App::Manager<Managers::Players>(); }
    // Sign-ins through a back end slower than each call's time limit, from
    // `count` new peers, started.
    std::vector<std::unique_ptr<EventPeer>> SlowBackEnd(int count, double timeout, double parked, int delayMs) {
        // All peers share one address, and the tests make up to 200 accounts from it, so the
        // hourly cap on new accounts must not apply.
        Root().Config.SignInNewAccountsPerHour = 0;
        auto* requests = App::Manager<Managers::Requests>();
        requests->TimeoutSeconds = timeout;
        requests->ParkedSeconds = parked;
        // The delay is in milliseconds and the time limit in seconds: 600 against 0.3 means that
        // an answer comes about 0.3 s after its call was given up.
        webapi->Control(fmt::format("delay?ms={}", delayMs));
        std::vector<std::unique_ptr<EventPeer>> peers;
        for (int i = 0; i < count; ++i) {
            peers.push_back(std::make_unique<EventPeer>(Root().Network().GetServer().ListeningPort()));
            peers.back()->StartClient();
        }
        Frames(3);
        return peers;
    }

    // The signed-in account's name as the client's lobby holds it.
    std::string AccName() const { return lobby->AccName.value_or(""); }

    std::unique_ptr<EventPeer> second;
    Managers::Lobby* lobby = nullptr;
    Log::Capture log;
};

TEST_F(HostSignInTest, AGuestSignsInWithTheSecretItsClientMadeThenAgainWithIt) {
    // The starting value tells two failures apart: "none" means the handler never ran, and an
    // empty string means it ran before any analytics ID had arrived.
    std::string analyticsAtSession = "none";
    auto sub = Players().OnAddConnection.Add(
        [&](const Net::ConnectionPtr&) { const auto* id = AnalyticsCalls::LastOf("user_id");
            analyticsAtSession = id ? id->name : std::string();
        });
    LoginWindowController::SignIn("Guest_abc123");
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    // The handler refers to locals of this test, and a second sign-in follows, so it is removed as
    // soon as the first has been observed.
    Players().OnAddConnection.Remove(sub);
    EXPECT_EQ(AccName(), "Guest_abc123");
    const std::string secret = LoginWindowController::StoredSecret("Guest_abc123");
    EXPECT_GE(secret.size(), 32u);  // at least 128 bits
    EXPECT_FALSE(LoginWindowController::ReconnectToken.empty());
    // The switch commits once the overlay's cover is opaque.
    EXPECT_TRUE(RunUntil([] { return CanvasController::Screen == "Creation"; }));
    ASSERT_EQ(Players().players.size(), 1u);
    // The analytics ID arrived before the answer made the session.
    EXPECT_EQ(analyticsAtSession, "Guest_abc123");
    // Only a salted hash is stored, and no log line shows the secret.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_nick_secret WHERE hash = ?", {secret}), 0);
    // One row must exist, or the count of zero above would prove nothing.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_nick_secret"), 1);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;

    std::string firstToken = LoginWindowController::ReconnectToken;
    // Clearing the name makes the next wait depend on the second answer. That sign-in must reuse
    // the stored secret, get a new reconnect token and leave one player, not two.
    lobby->AccName.reset();
    LoginWindowController::SignIn("Guest_abc123");
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    EXPECT_EQ(LoginWindowController::StoredSecret("Guest_abc123"), secret);
    EXPECT_NE(LoginWindowController::ReconnectToken, firstToken);
    EXPECT_FALSE(LoginWindowController::ReconnectToken.empty());
    EXPECT_EQ(Players().players.size(), 1u);
}

TEST_F(HostSignInTest, ASecondClientWithoutTheSecretGetsNoSession) {
    LoginWindowController::SignIn("Owner");
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    auto owner = Players().players.at(0);
    // Connection and account are copied now, so that the check at the end compares against the
    // state before the attempts.
    auto ownerConnection = owner->Connection;
    auto ownerAccount = owner->Account;

    EventPeer& thief = Second();
    // The order matters. The first guess is judged and found wrong; the second, though a different
    // guess, is turned away because of the first and never gets a verdict.
    const std::pair<std::string, std::string> tries[] = {
        {std::string(64, 'a'), "wrong secret"},
        {std::string(64, 'b'), "too many sign-in attempts, try again later"},
    };
    for (const auto& [guess, answer] : tries) {
        LoginByNicknameCommand steal;
        steal.Login = "Owner";
        steal.Secret = guess;
        // Old events are dropped so that the error found below answers this try and not the one
        // before.
        thief.events.clear();
        thief.Send(steal);
        ASSERT_TRUE(RunUntil([&] { return thief.Last<LoginErrorEvent>() != nullptr; })) << guess;
        EXPECT_EQ(thief.Last<LoginErrorEvent>()->error, answer);
        EXPECT_EQ(thief.Last<LoggedEvent>(), nullptr);
    }
    ASSERT_EQ(Players().players.size(), 1u);
    EXPECT_EQ(Players().players[0]->Connection, ownerConnection);
    EXPECT_EQ(Players().players[0]->Account, ownerAccount);
}

TEST_F(HostSignInTest, WrongSecretsSlowTheirAddressAndNewAccountsAreCappedByAddress) {
    Root().Config.SignInNewAccountsPerHour = 2;
    EventPeer& peer = Second();
    // Sends one sign-in and reduces its answer to a text that can be compared: the error's own
    // text, or "signed in". An error without a text becomes "?", so it cannot be taken for a
    // success.
    auto signIn = [&](EventPeer& from, const std::string& name, const std::string& secret) {
        LoginByNicknameCommand command;
        command.Login = name;
        command.Secret = secret;
        from.events.clear();
        from.Send(command);
        RunUntil([&] { return from.Last<LoginErrorEvent>() || from.Last<LoggedEvent>(); });
        auto error = from.Last<LoginErrorEvent>();
        return error ? error->error.value_or("?") : std::string("signed in");
    };
    EXPECT_EQ(signIn(peer, "First", std::string(64, '1')), "signed in");
    EXPECT_EQ(signIn(peer, "Second", std::string(64, '2')), "signed in");
    EXPECT_EQ(signIn(peer, "Third", std::string(64, '3')), "too many new accounts from this address, try again later");
    // The cap of 2 is used up by First and Second, yet First gets in again: signing in to an
    // existing account does not count as a new one.
    EXPECT_EQ(signIn(peer, "First", std::string(64, '1')), "signed in");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user WHERE username = 'Third'"), 0);

    // A wrong secret on one connection slows the next try from another
    // connection of the same address, before the back end is asked.
    EXPECT_EQ(signIn(peer, "Second", std::string(64, '9')), "wrong secret");
    EventPeer other(Root().Network().GetServer().ListeningPort());
    other.StartClient();
    Frames(3);
    // The secret is the right one this time, so the refusal can only come from the slowing and not
    // from a check of the secret.
    EXPECT_EQ(signIn(other, "Second", std::string(64, '2')), "too many sign-in attempts, try again later");
    other.StopClient();
    // The peer is a local of this test; these frames let the server handle its leaving before the
    // fixture is taken down.
    Frames(2);
}

TEST_F(HostSignInTest, EveryFailedSignInIsAnswered) {
    // The Outage case fails up to twenty calls in a row, so the parked time is kept short for the
    // final error to arrive within the wait below.
    App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    EventPeer& peer = Second();
    // An empty control leaves the back end as it is. An empty error means that the wording is not
    // fixed, and then any text that is not empty will do.
    struct Case {
        std::string nickname;
        std::string secret;
        std::string control;  // the stand-in's switch for this call
        std::string error;
    };
    const std::string secret(64, 'e');
    const Case cases[] = {
        {"", secret, "", "empty nickname"},
        {std::string(151, 'n'), secret, "", "nickname too long"},
        {"NoSecret", "", "", "a secret is required"},
        {"Short", "abc", "", "the secret is too short"},
        {"Erred", secret, "error?kind=string", ""},
        {"TooLarge", secret, "fail?count=1&status=413", "the sign-in service refused the request (HTTP status 413)"},
        {"Outage", secret, "fail?count=20&status=503", "the sign-in service is unavailable, try again later"},
    };
    for (const auto& c : cases) {
        if (!c.control.empty()) webapi->Control(c.control);
        LoginByNicknameCommand command;
        command.Login = c.nickname;
        command.Secret = c.secret;
        peer.events.clear();
        peer.Send(command);
        // Either event ends the wait, so a sign-in that wrongly succeeds fails the next assertion
        // at once instead of running out the time limit.
        ASSERT_TRUE(RunUntil([&] { return peer.Last<LoginErrorEvent>() || peer.Last<LoggedEvent>(); }, 5000))
            << c.nickname << " " << Managers::Requests::ParkedCount() << " " << Engine::Instance().Time();
        ASSERT_NE(peer.Last<LoginErrorEvent>(), nullptr) << c.nickname;
        if (!c.error.empty()) {
            EXPECT_EQ(peer.Last<LoginErrorEvent>()->error, c.error) << c.nickname;
        }
        EXPECT_FALSE(peer.Last<LoginErrorEvent>()->error.value_or("").empty());
        EXPECT_EQ(peer.Last<LoggedEvent>(), nullptr) << c.nickname;
        // Clears what a case left of its switch, so that no failure spills over into the next
        // nickname.
        webapi->Control("reset");
    }
    EXPECT_TRUE(Players().players.empty());
    // Only the call whose answer the switch replaced made an account.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user WHERE username = 'Erred'"), 1);
}

TEST_F(HostSignInTest, ASignInBeforeReadyDoesNothing) {
    Net::Settings rawSettings;
    rawSettings.Transport = Net::TransportKind::Memory;
    rawSettings.NetworkPort = Root().Network().GetServer().ListeningPort();
    // A bare network client is used because it can send as soon as the transport is connected,
    // without the steps an event peer takes before its first command.
    Net::Client raw(rawSettings);
    raw.Connect();
    ASSERT_TRUE(RunUntil([&] {
        // The graphs do not drive this client, so the test has to poll it by hand while the
        // server's frames run.
        raw.Poll();
        return raw.IsConnected();
    }));
    LoginByNicknameCommand early;
    early.Login = "Early";
    early.Secret = std::string(64, 'e');
    raw.GetConnection()->Send(CommandMessage::MessageId, EventPeer::CommandBody(early));
    // Pushes the queued command out now, as nothing polls this client afterwards.
    raw.Flush();
    // The command is to be ignored, so no answer can be awaited; time is allowed to pass before
    // checking that no player and no account came of it.
    Settle();
    EXPECT_TRUE(Players().players.empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 0);
    EXPECT_TRUE(log.ContainsPart("Command before ready from"));
    raw.Shutdown();
}

TEST_F(HostSignInTest, SignInsUnderASlowBackEndLoseNoNickname) {
    // Every try outlasts the call's time limit, so every sign-in fails; the
    // back end still makes the accounts. Each signs in later with its own
    // secret.
    constexpr int Count = 12;
    auto peers = SlowBackEnd(Count, 0.3, 0.5, 600);
    auto* requests = App::Manager<Managers::Requests>();
    std::vector<std::string> secrets;
    // Every nickname gets its own 64-digit secret: the number in hexadecimal, padded with zeros,
    // so 1000 ends in 3e8. The second round must send the same ones, since the accounts were made
    // with them.
    for (int i = 0; i < Count; ++i) secrets.push_back(fmt::format("{:064x}", 1000 + i));
    auto sendAll = [&] {
        for (int i = 0; i < Count; ++i) {
            LoginByNicknameCommand command;
            command.Login = fmt::format("Slow{}", i);
            command.Secret = secrets[static_cast<std::size_t>(i)];
            // Both rounds use the same peers, so the errors of the first must be gone before the
            // answers of the second are read.
            peers[static_cast<std::size_t>(i)]->events.clear();
            peers[static_cast<std::size_t>(i)]->Send(command);
        }
    };
    // Waits until one condition holds for every peer at the same time, checking all of them again
    // on each pass.
    auto all = [&](auto answered) {
        return RunUntil(
            [&] {
                for (auto& p : peers)
                    if (!answered(*p)) return false;
                return true;
            },
            20000);
    };
    sendAll();
    ASSERT_TRUE(all([](EventPeer& p) { return p.Last<LoginErrorEvent>() != nullptr; }));
    for (auto& p : peers) EXPECT_EQ(p->Last<LoggedEvent>(), nullptr);
    // The late answers land. On a loaded machine a try can be given up before
    // the back end reached it, which leaves no account: the next sign-in makes
    // it. So this only waits, and the checks below hold the point.
    webapi->Control("delay?ms=0");
    RunUntil([&] { return Scalar("SELECT COUNT(*) FROM webapi_nick_secret") == Count; }, 20000);
    // The second round has to succeed even on a loaded machine, so the limit is raised well beyond
    // any answer time before anything is sent.
    requests->TimeoutSeconds = 30.0;
    sendAll();
    ASSERT_TRUE(all([](EventPeer& p) { return p.Last<LoggedEvent>() || p.Last<LoginErrorEvent>(); }));
    for (int i = 0; i < Count; ++i) {
        auto& p = *peers[static_cast<std::size_t>(i)];
        // The streamed text is evaluated only when the expectation fails, which means that an
        // error event exists, so the pointer is not null there.
        EXPECT_EQ(p.Last<LoginErrorEvent>(), nullptr) << i << ": " << p.Last<LoginErrorEvent>()->error.value_or("");
        ASSERT_NE(p.Last<LoggedEvent>(), nullptr) << i;
        EXPECT_EQ(p.Last<LoggedEvent>()->AccName, fmt::format("Slow{}", i));
        // The client chose the secret itself, so the answer must not carry one back.
        EXPECT_TRUE(p.Last<LoggedEvent>()->Secret.value_or("").empty());
    }
    // An exact count shows both that no nickname was lost and that signing in again after a late
    // answer made no second account.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), Count);
    for (auto& p : peers) p->StopClient();
    Frames(2);
}

TEST_F(HostSignInTest, EverySignInIsAnsweredWhenTheBackEndIsSlowerThanTheIdleLimit) {
    // Each call outlasts its time limit on every try, so every sign-in ends
    // long after a stranger's idle limit; the limit waits for the server's
    // own call.
    auto& net = Root().Network().settings;
    // 200 peers connect from one address, so the limit on connections per address must not turn
    // them away.
    net.MaxConnectionsPerAddress = 0;
    net.SignInIdleTimeout = 0.5f;
    // Five sign-ins a frame, as a loaded machine's time budget would cut
    // them: most wait for their turn past the idle limit.
    net.FrameMessageBudget = 5;
    constexpr int Count = 200;
    // At five messages a frame, 200 sign-ins need at least 40 frames before the last is taken up,
    // and each call then runs into its 0.3 s limit because an answer takes 400 ms.
    auto peers = SlowBackEnd(Count, 0.3, 0.3, 400);
    for (int i = 0; i < Count; ++i) {
        LoginByNicknameCommand command;
        command.Login = fmt::format("Idle{}", i);
        command.Secret = fmt::format("{:064x}", 5000 + i);
        peers[static_cast<std::size_t>(i)]->Send(command);
    }
    // Success and failure both count, since the test is about peers being left without an answer.
    auto answered = [](const EventPeer& p) { return p.Last<LoginErrorEvent>() || p.Last<LoggedEvent>(); };
    EXPECT_TRUE(RunUntil(
        [&] { return std::all_of(peers.begin(), peers.end(), [&](const auto& p) { return answered(*p); }); },
        60000));
    // The expectation above does not stop the test, so after a timeout this count still tells how
    // many peers were left waiting.
    int unanswered = 0;
    for (const auto& p : peers) unanswered += !answered(*p);
    EXPECT_EQ(unanswered, 0);
    webapi->Control("delay?ms=0");
    for (auto& p : peers) p->StopClient();
    Frames(2);
}

TEST_F(HostSignInTest, AnErrorAnswerIsAnsweredAndMakesNoSession) {
    webapi->Control("error?kind=string");
    LoginWindowController::SignIn("Errored");
    ASSERT_TRUE(RunUntil([&] { return !LoginWindowController::LastError.empty(); }));
    EXPECT_TRUE(Players().players.empty());
    EXPECT_TRUE(AccName().empty());
    // The switch was used up by that call: the next sign-in succeeds.
    LoginWindowController::SignIn("Afterwards");
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    EXPECT_EQ(Players().players.size(), 1u);
}

TEST_F(HostSignInTest, AStolenReconnectTokenIsRefused) {
    LoginWindowController::SignIn("Alice");
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    std::string aliceToken = LoginWindowController::ReconnectToken;

    EventPeer& bob = Second();
    LoginByNicknameCommand bobSignIn;
    bobSignIn.Login = "Bob";
    bobSignIn.Secret = std::string(64, 'b');
    bob.Send(bobSignIn);
    ASSERT_TRUE(RunUntil([&] { return bob.Last<LoggedEvent>() != nullptr; }));
    // This token is genuine but belongs to Bob's session. Sending it under Alice's name shows that
    // a token is tied to its account and not merely checked for existence.
    std::string bobToken = bob.Last<LoggedEvent>()->ReconnectToken.value_or("");
    ASSERT_FALSE(bobToken.empty());
    EXPECT_NE(bobToken, aliceToken);

    ReconnectCommand steal;
    steal.Account = "Alice";
    steal.Token = bobToken;
    bob.Send(steal);
    ASSERT_TRUE(RunUntil([&] { return bob.Last<KickEvent>() != nullptr; }));
    EXPECT_TRUE(log.Contains("RECONNECT DEBUG: refused for Alice"));
    // Alice signed in first and so stands at index 0. The lookup is checked in both directions,
    // from connection to account and from account ID to connection, as a half-done takeover could
    // change just one of them.
    EXPECT_EQ(Players().GetAccount(Players().players[0]->Connection)->Name, "Alice");
    EXPECT_EQ(Players().GetConnectionByAccID(Players().players[0]->Account->ID), Players().players[0]->Connection);
}

TEST_F(HostSignInTest, ALostConnectionComesBackWithTheTokenOfTheSignIn) {
    LoginWindowController::SignIn("Resumer");
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    ASSERT_FALSE(LoginWindowController::ReconnectToken.empty());
    // The screen is emptied so that "Offline" at the end could only have been set after the
    // connection was lost.
    CanvasController::Screen.clear();
    // A fresh connection goes to the host's own listening server.
    Root().Config.ServerPort = Root().Network().GetServer().ListeningPort();
    auto before = App::Client()->connection;
    // This is the server's end of the client's connection, so dropping it looks to the client like
    // a loss and not like its own logout.
    auto lost = Root().Network().GetServer().Connections().at(0);
    lost->Disconnect();
    // Signed in without a character: the client goes straight back in, and
    // the server takes the waiting session back onto the new connection.
    ASSERT_TRUE(RunUntil([&] {
        return App::Client()->connection != before && Players().players.size() == 1 &&
               Players().players[0]->Connection != lost && Players().awaiting.empty();
    }));
    EXPECT_TRUE(Players().awaitTimers.empty());
    EXPECT_NE(CanvasController::Screen, "Offline");
}

TEST_F(HostSignInTest, TheSignedInPlayerGetsItsAccountAndLoggingOutEndsTheSession) {
    EventPeer& peer = Second();
    LoginByNicknameCommand signIn;
    signIn.Login = "Keeper";
    signIn.Secret = std::string(64, 'k');
    peer.Send(signIn);
    ASSERT_TRUE(RunUntil([&] { return peer.Last<LoggedEvent>() != nullptr; }));
    int id = Players().players.at(0)->Account->ID;
    // The row is tied to the account by player_id, so the account has a character when it is asked
    // for.
    Exec("INSERT INTO character_character (player_id, name, clas_id) VALUES (?, 'Keeper1', 10)", {std::int64_t(id)});

    peer.Send(GetAccountCommand());
    ASSERT_TRUE(RunUntil([&] { return peer.Last<GetAccountEvent>() != nullptr; }));
    auto account = peer.Last<GetAccountEvent>()->Account;
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->ID, id);
    EXPECT_EQ(account->Name, "Keeper");

    PushTokenReceiveCommand token;
    token.Name = "Keeper";
    token.Token = "push-token-2";
    peer.Send(token);
    // The test waits for the database row itself, because it expects no event in return for the
    // token.
    ASSERT_TRUE(RunUntil([&] {
        return Scalar("SELECT COUNT(*) FROM webapi_pushtoken WHERE account_id = ? AND token = 'push-token-2'",
                      {std::int64_t(id)}) == 1;
    }));

    peer.Send(LogoutCommand());
    ASSERT_TRUE(RunUntil([&] { return peer.Last<LogoutEvent>() != nullptr; }));
    EXPECT_TRUE(Players().players.empty());
    // The connection has no account until it signs in again: no account,
    // no character list, no new character.
    const auto answered = peer.events.size();
    peer.Send(GetAccountCommand());
    peer.Send(AskForCharactersCommand());
    AddCharCommand create;
    create.chr = std::make_shared<Models::Character>();
    create.chr->Name = "Intruder";
    create.chr->CharacterClass = "Knight";
    peer.Send(create);
    Settle();
    EXPECT_EQ(peer.events.size(), answered);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character WHERE name = 'Intruder'"), 0);
    // Searches only the events after the mark, because the first sign-in and account answers are
    // still in the list. The argument is a null pointer that carries nothing but the type to look
    // for and is never followed.
    auto received = [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        for (std::size_t i = answered; i < peer.events.size(); ++i)
            if (std::dynamic_pointer_cast<T>(peer.events[i])) return true;
        return false;
    };
    // The same command on the same connection works again, so logging out ends the session but not
    // the connection.
    peer.Send(signIn);
    ASSERT_TRUE(RunUntil([&] { return received(static_cast<LoggedEvent*>(nullptr)); }));
    peer.Send(GetAccountCommand());
    EXPECT_TRUE(RunUntil([&] { return received(static_cast<GetAccountEvent*>(nullptr)); }));
}

TEST_F(HostSignInTest, TheVersionAnswerCarriesTheServerVersionAndTime) {
    EventPeer& peer = Second();
    peer.Send(AskForVersionCommand());
    ASSERT_TRUE(RunUntil([&] { return peer.Last<AskForVersionEvent>() != nullptr; }));
    auto answer = peer.Last<AskForVersionEvent>();
    EXPECT_EQ(answer->ver, ApplicationVersion);
    EXPECT_EQ(answer->MinClientVersion, "0.0.0");
    // The answer was stamped a little before it is compared and the clock here counts whole
    // seconds, so a gap of up to 2 s is allowed.
    EXPECT_NEAR(answer->ServerNow, static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace

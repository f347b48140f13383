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

#include <gtest/gtest.h>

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
        second.reset();
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    static void Settle() { RunUntil([] { return false; }, 100); }

    AppController& Root() { return process->Root(); }
    EventPeer& Second() {
        second = std::make_unique<EventPeer>(Root().Network().GetServer().ListeningPort());
        second->StartClient();
        Frames(3);
        return *second;
    }
    Managers::Players& Players() { return *App::Manager<Managers::Players>(); }

    // The signed-in account's name as the client's lobby holds it.
    std::string AccName() const { return lobby->AccName.value_or(""); }
    void ForgetSignIn() {
        lobby->AccName.reset();
        ClientShell::Reset();
    }

    std::unique_ptr<EventPeer> second;
    Managers::Lobby* lobby = nullptr;
    Log::Capture log;
};

TEST_F(HostSignInTest, AGuestGetsASessionAndASecretThenSignsInAgainWithIt) {
    std::string analyticsAtSession = "none";
    auto sub = Players().OnAddConnection.Add(
        [&](const Net::ConnectionPtr&) { analyticsAtSession = AnalyticsController::userId; });
    LoginByNicknameCommand first;
    first.Login = "Guest_abc123";
    App::Client()->Send(first);
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    Players().OnAddConnection.Remove(sub);
    EXPECT_EQ(AccName(), "Guest_abc123");
    EXPECT_EQ(LoginWindowController::StoredPlayer, "Guest_abc123");
    EXPECT_GE(LoginWindowController::StoredSecret.size(), 32u);  // at least 128 bits
    EXPECT_FALSE(LoginWindowController::ReconnectToken.empty());
    EXPECT_EQ(CanvasController::Screen, "Creation");
    ASSERT_EQ(Players().players.size(), 1u);
    // The analytics ID arrived before the answer made the session.
    EXPECT_EQ(analyticsAtSession, "Guest_abc123");
    // Only a salted hash is stored.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_secret WHERE hash = ?", {LoginWindowController::StoredSecret}), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_secret"), 1);

    std::string secret = LoginWindowController::StoredSecret;
    std::string firstToken = LoginWindowController::ReconnectToken;
    ForgetSignIn();
    LoginByNicknameCommand again;
    again.Login = "Guest_abc123";
    again.Secret = secret;
    App::Client()->Send(again);
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    EXPECT_TRUE(LoginWindowController::StoredSecret.empty());  // handed out once only
    EXPECT_NE(LoginWindowController::ReconnectToken, firstToken);
    EXPECT_FALSE(LoginWindowController::ReconnectToken.empty());
    EXPECT_EQ(Players().players.size(), 1u);
}

TEST_F(HostSignInTest, ASecondClientWithoutTheSecretGetsNoSession) {
    LoginByNicknameCommand first;
    first.Login = "Owner";
    App::Client()->Send(first);
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    auto owner = Players().players.at(0);
    auto ownerConnection = owner->Connection;
    auto ownerAccount = owner->Account;

    EventPeer& thief = Second();
    for (const char* guess : {"", "0123456789abcdef0123456789abcdef"}) {
        LoginByNicknameCommand steal;
        steal.Login = "Owner";
        steal.Secret = guess;
        thief.events.clear();
        thief.Send(steal);
        ASSERT_TRUE(RunUntil([&] { return thief.Last<LoginErrorEvent>() != nullptr; })) << guess;
        EXPECT_EQ(thief.Last<LoggedEvent>(), nullptr);
    }
    ASSERT_EQ(Players().players.size(), 1u);
    EXPECT_EQ(Players().players[0]->Connection, ownerConnection);
    EXPECT_EQ(Players().players[0]->Account, ownerAccount);
    // The second refusal came at once, without asking the back end.
    EXPECT_TRUE(log.ContainsPart("too many sign-in attempts"));
}

TEST_F(HostSignInTest, AnErrorAnswerMakesNoSession) {
    webapi->Control("error?kind=string");
    LoginByNicknameCommand command;
    command.Login = "Errored";
    App::Client()->Send(command);
    Settle();
    EXPECT_TRUE(Players().players.empty());
    EXPECT_TRUE(AccName().empty());
    // The switch was used up by that call: the next sign-in succeeds.
    command.Login = "Afterwards";
    App::Client()->Send(command);
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    EXPECT_EQ(Players().players.size(), 1u);
}

TEST_F(HostSignInTest, AStolenReconnectTokenIsRefused) {
    LoginByNicknameCommand first;
    first.Login = "Alice";
    App::Client()->Send(first);
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    std::string aliceToken = LoginWindowController::ReconnectToken;

    EventPeer& bob = Second();
    LoginByNicknameCommand bobSignIn;
    bobSignIn.Login = "Bob";
    bob.Send(bobSignIn);
    ASSERT_TRUE(RunUntil([&] { return bob.Last<LoggedEvent>() != nullptr; }));
    std::string bobToken = bob.Last<LoggedEvent>()->ReconnectToken.value_or("");
    ASSERT_FALSE(bobToken.empty());
    EXPECT_NE(bobToken, aliceToken);

    ReconnectCommand steal;
    steal.Account = "Alice";
    steal.Token = bobToken;
    bob.Send(steal);
    ASSERT_TRUE(RunUntil([&] { return bob.Last<KickEvent>() != nullptr; }));
    EXPECT_TRUE(log.Contains("RECONNECT DEBUG: refused for Alice"));
    EXPECT_EQ(Players().GetAccount(Players().players[0]->Connection)->Name, "Alice");
    EXPECT_EQ(Players().GetConnectionByAccID(Players().players[0]->Account->ID), Players().players[0]->Connection);
}

TEST_F(HostSignInTest, ALostConnectionComesBackWithTheTokenOfTheSignIn) {
    LoginByNicknameCommand signIn;
    signIn.Login = "Resumer";
    App::Client()->Send(signIn);
    ASSERT_TRUE(RunUntil([&] { return !AccName().empty(); }));
    ASSERT_FALSE(LoginWindowController::ReconnectToken.empty());
    CanvasController::Screen.clear();
    // A fresh connection goes to the host's own listening server.
    Root().Config.ServerPort = Root().Network().GetServer().ListeningPort();
    auto before = App::Client()->connection;
    Root().Network().GetServer().Connections().at(0)->Disconnect();
    // Signed in without a character: the client goes straight back in, and
    // the server answers the reconnection it sent; a lost connection leaves
    // no session to resume yet, so it is sent offline.
    ASSERT_TRUE(RunUntil([&] { return CanvasController::Screen == "Offline"; }));
    EXPECT_NE(App::Client()->connection, before);
    EXPECT_TRUE(Players().players.empty());
}

TEST_F(HostSignInTest, TheSignedInPlayerGetsItsAccountAndLoggingOutEndsTheSession) {
    EventPeer& peer = Second();
    LoginByNicknameCommand signIn;
    signIn.Login = "Keeper";
    peer.Send(signIn);
    ASSERT_TRUE(RunUntil([&] { return peer.Last<LoggedEvent>() != nullptr; }));
    int id = Players().players.at(0)->Account->ID;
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
    auto received = [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        for (std::size_t i = answered; i < peer.events.size(); ++i)
            if (std::dynamic_pointer_cast<T>(peer.events[i])) return true;
        return false;
    };
    signIn.Secret = peer.Last<LoggedEvent>()->Secret;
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
    EXPECT_NEAR(answer->ServerNow, static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace

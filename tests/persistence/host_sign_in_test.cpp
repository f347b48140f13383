// Sign-in end to end in host mode: the server and a client in one process
// over the in-memory transport, the stand-in web back end and the database.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/account.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/sign_in_shell.h"
#include "core/tools.h"
#include "core/traffic_log.h"
#include "platform/http/http.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "tests/support/event_peer.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Keeps what sign-in hands to the shell, so a test can wait for accName and then read the rest.
// Assigning a fresh RecordingShell empties the fields while the object stays at the address that
// SignInShell::Instance points to.
class RecordingShell : public SignInShell {
public:
    std::string accName, secretNick, secret, token, failed;
    void SetAccName(const std::string& name) override { accName = name; }
    void LoginFailed(const std::string& error) override { failed = error; }
    void StoreSecret(const std::string& nickname, const std::string& s) override {
        secretNick = nickname;
        secret = s;
    }
    void StoreReconnectToken(const std::string& t) override { token = t; }
};

class HostSignInTest : public HostFixture {
protected:
    // A fatal assertion inside a called function leaves only that function, so the failure is
    // checked after each step before going on to build on it.
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareHost("host-sign-in");
        if (HasFatalFailure()) return;
        for (auto manager : std::vector<std::shared_ptr<IManager>>{
                 std::make_shared<Managers::Requests>(), std::make_shared<Managers::Database>(),
                 std::make_shared<Managers::Server>(), std::make_shared<Managers::Client>(),
                 std::make_shared<Managers::Players>(), std::make_shared<Managers::Scheduler>()})
            ManagersContainer::RegisterManager(manager);
        // The shell is in place before the host starts, so nothing reported during the connection
        // is missed.
        SignInShell::Instance = &shell;
        App::Client()->StartHost();
        Frames(3);
        ASSERT_TRUE(App::Client()->Connected());
    }
    // The shell pointer and the analytics hook are cleared before anything is shut down. The hook
    // may hold references to locals of the finished test, which no longer exist at this point. The
    // second client goes before the host it is connected to.
    void TearDown() override {
        SignInShell::Instance = nullptr;
        SessionNoticeHooks::SetAnalyticsUser = nullptr;
        second.reset();
        StopHost();
        DatabaseFixture::TearDown();
    }

    // The condition never holds, so all 100 frames run. It serves where the expected outcome is
    // that nothing happens and there is no event to wait for.
    static void Settle() { RunUntil([] { return false; }, 100); }

    // Connects another client to the host's listening port. A further call would destroy the
    // previous peer and leave references to it dangling.
    EventPeer& Second() {
        second = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        second->StartClient();
        Frames(3);
        return *second;
    }
    Managers::Players& Players() { return *App::Manager<Managers::Players>(); }

    std::unique_ptr<EventPeer> second;
    RecordingShell shell;
    Log::Capture log;
};

TEST_F(HostSignInTest, AGuestGetsASessionAndASecretThenSignsInAgainWithIt) {
    int amplBeforeSession = 0;
    // Counts only calls made while the player list is still empty, so the counter proves the order
    // of the two steps and not merely that the hook ran.
    SessionNoticeHooks::SetAnalyticsUser = [&](const std::string& nick) {
        if (nick == "Guest_abc123" && Players().players.empty()) ++amplBeforeSession;
    };
    LoginByNicknameCommand first;
    first.Login = "Guest_abc123";
    App::Client()->Send(first);
    ASSERT_TRUE(RunUntil([&] { return !shell.accName.empty(); }));
    EXPECT_EQ(shell.accName, "Guest_abc123");
    EXPECT_EQ(shell.secretNick, "Guest_abc123");
    EXPECT_GE(shell.secret.size(), 32u);  // at least 128 bits
    EXPECT_FALSE(shell.token.empty());
    ASSERT_EQ(Players().players.size(), 1u);
    // The analytics ID arrived before the answer made the session.
    EXPECT_EQ(amplBeforeSession, 1);
    // Only a salted hash is stored.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_secret WHERE hash = ?", {shell.secret}), 0);
    // One row does exist, so the zero above means that the plain secret is not what is stored, and
    // not that the table is empty.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_secret"), 1);

    std::string secret = shell.secret;
    std::string firstToken = shell.token;
    // The secret and the token are copied first, because this empties the shell. Without it the
    // next wait on accName would end at once on the first answer.
    shell = RecordingShell();
    LoginByNicknameCommand again;
    again.Login = "Guest_abc123";
    again.Secret = secret;
    App::Client()->Send(again);
    ASSERT_TRUE(RunUntil([&] { return !shell.accName.empty(); }));
    EXPECT_TRUE(shell.secret.empty());  // handed out once only
    // Each sign-in brings a new token, while the player count stays at one because the same
    // connection signs in again.
    EXPECT_NE(shell.token, firstToken);
    EXPECT_EQ(Players().players.size(), 1u);
}

TEST_F(HostSignInTest, ASecondClientWithoutTheSecretGetsNoSession) {
    LoginByNicknameCommand first;
    first.Login = "Owner";
    App::Client()->Send(first);
    ASSERT_TRUE(RunUntil([&] { return !shell.accName.empty(); }));
    // The player's connection and account are remembered, so the end of the test can show that the
    // refused sign-ins changed neither of them.
    auto owner = Players().players.at(0);
    auto ownerConnection = owner->Connection;
    auto ownerAccount = owner->Account;

    EventPeer& thief = Second();
    for (const char* guess : {"", "0123456789abcdef0123456789abcdef"}) {
        LoginByNicknameCommand steal;
        steal.Login = "Owner";
        steal.Secret = guess;
        // Cleared for each guess, so that the error waited for belongs to this attempt and not to
        // the one before.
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
    // The failed call leaves nothing to wait for, so a fixed number of frames passes before the
    // absence of a session is checked.
    Settle();
    EXPECT_TRUE(Players().players.empty());
    EXPECT_TRUE(shell.accName.empty());
    // The switch was used up by that call: the next sign-in succeeds.
    command.Login = "Afterwards";
    App::Client()->Send(command);
    ASSERT_TRUE(RunUntil([&] { return !shell.accName.empty(); }));
    EXPECT_EQ(Players().players.size(), 1u);
}

TEST_F(HostSignInTest, AStolenReconnectTokenIsRefused) {
    LoginByNicknameCommand first;
    first.Login = "Alice";
    App::Client()->Send(first);
    ASSERT_TRUE(RunUntil([&] { return !shell.accName.empty(); }));
    std::string aliceToken = shell.token;

    EventPeer& bob = Second();
    LoginByNicknameCommand bobSignIn;
    bobSignIn.Login = "Bob";
    bob.Send(bobSignIn);
    ASSERT_TRUE(RunUntil([&] { return bob.Last<LoggedEvent>() != nullptr; }));
    std::string bobToken = bob.Last<LoggedEvent>()->ReconnectToken.value_or("");
    ASSERT_FALSE(bobToken.empty());
    EXPECT_NE(bobToken, aliceToken);

    // The token is genuine but was issued for the other account. The refusal therefore shows that
    // a token is checked against the account it is presented for, not just for being known.
    ReconnectCommand steal;
    steal.Account = "Alice";
    steal.Token = bobToken;
    bob.Send(steal);
    ASSERT_TRUE(RunUntil([&] { return bob.Last<KickEvent>() != nullptr; }));
    EXPECT_TRUE(log.Contains("RECONNECT DEBUG: refused for Alice"));
    // The session is looked up both ways, from connection to account and from account ID to
    // connection. Both must still lead to the first player after the refused request.
    EXPECT_EQ(Players().GetAccount(Players().players[0]->Connection)->Name, "Alice");
    EXPECT_EQ(Players().GetConnectionByAccID(Players().players[0]->Account->ID), Players().players[0]->Connection);
}

TEST_F(HostSignInTest, TheSignedInPlayerGetsItsAccountLogsOutAndStaysConnected) {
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
    // Storing the push token is confirmed in the table itself, polled until exactly one matching
    // row for this account is there.
    ASSERT_TRUE(RunUntil([&] {
        return Scalar("SELECT COUNT(*) FROM webapi_pushtoken WHERE account_id = ? AND token = 'push-token-2'",
                      {std::int64_t(id)}) == 1;
    }));

    peer.Send(LogoutCommand());
    ASSERT_TRUE(RunUntil([&] { return peer.Last<LogoutEvent>() != nullptr; }));
    // Logging out is answered with an event but removes neither the player nor the link from its
    // connection to the account.
    ASSERT_EQ(Players().players.size(), 1u);
    EXPECT_NE(Players().GetAccount(Players().players[0]->Connection), nullptr);
}

TEST_F(HostSignInTest, TheVersionAnswerCarriesTheServerVersionAndTime) {
    EventPeer& peer = Second();
    peer.Send(AskForVersionCommand());
    ASSERT_TRUE(RunUntil([&] { return peer.Last<AskForVersionEvent>() != nullptr; }));
    auto answer = peer.Last<AskForVersionEvent>();
    EXPECT_EQ(answer->ver, ApplicationVersion);
    EXPECT_EQ(answer->MinClientVersion, "0.0.0");
    // The server time is compared within two seconds, since the local clock is read in whole
    // seconds and some time passes between the answer and this check.
    EXPECT_NEAR(answer->ServerNow, static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace

/*
 * Runs two server answers through Execute and checks what they leave in the lobby manager and in
 * the static fields of LoginWindowController. Those statics outlive a test, so the popup count is
 * compared with a value read just before the call.
 */
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/sign_in.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class SignInShellBridgeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The client manager is left out here, because the version test first needs a run without
        // one and registers it later itself.
        ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
};

TEST_F(SignInShellBridgeTest, LoggedEventKeepsTheNameTheSecretAndTheToken) {
    LoggedEvent logged;
    logged.AccName = "Nick";
    logged.Secret = "abc";
    logged.ReconnectToken = "tok";
    logged.Execute();
    EXPECT_EQ(App::Manager<Managers::Lobby>()->AccName, "Nick");
    EXPECT_EQ(Windows::LoginWindowController::StoredPlayer, "Nick");
    EXPECT_EQ(Windows::LoginWindowController::StoredSecret, "abc");
    EXPECT_EQ(Windows::LoginWindowController::ReconnectToken, "tok");

    // An empty name keeps the lobby's previous one.
    LoggedEvent empty;
    empty.AccName = "";
    empty.Execute();
    EXPECT_EQ(App::Manager<Managers::Lobby>()->AccName, "Nick");
}

TEST_F(SignInShellBridgeTest, TheVersionAnswerShowsTheVersionAndMayForceAnUpdate) {
    AskForVersionEvent answer;
    answer.ver = "1.0.0";
    answer.MinClientVersion = "999.0.0";
    int before = Windows::LoginWindowController::UpdatePopupShown;
    answer.Execute();
    EXPECT_EQ(Windows::LoginWindowController::ServerVersion, "SVer. 1.0.0");
    // Without a client manager the own version is unknown: no popup.
    EXPECT_EQ(Windows::LoginWindowController::UpdatePopupShown, before);

    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    // The minimum is 1.2.3: an equal version needs no update, and 1.2.2 raises the popup once.
    // 2.0.5 passes because the first number decides, although its middle 0 is below 2.
    for (auto [own, popups] : {std::pair{"2.0.5", 0}, std::pair{"1.2.3", 0}, std::pair{"1.2.2", 1}}) {
        App::Client()->clientVersion = own;
        answer.MinClientVersion = "1.2.3";
        before = Windows::LoginWindowController::UpdatePopupShown;
        answer.Execute();
        EXPECT_EQ(Windows::LoginWindowController::UpdatePopupShown - before, popups) << own;
    }
}

}  // namespace

/*
 * Runs the sign-in commands against fakes and checks which hooks each one reaches. The fixture
 * registers a Players manager and replaces the account hooks with lambdas that record their calls,
 * while web requests collect in the fake and stay open until a test answers them by hand. A test
 * first picks a token verifier, then executes a command as the one fixed sender, and then answers
 * the login request if there is one. Tests without the fixture cover version comparison, the
 * logged text of commands and the test-token setting.
 */
#include "core/messages/sign_in.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/social_verifier.h"
#include "core/traffic_log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/session_fakes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(VersionCheck, ComparesPartsInOrder) {
    struct Case {
        const char* version;
        const char* minimum;
        // Empty means no verdict, which differs from false: a part is missing, extra, blank or not
        // a number, or the minimum itself is empty.
        std::optional<bool> fine;
    };
    // Parts compare as numbers, so 1.2.10 passes a minimum of 1.2.9 although "10" sorts before "9"
    // as text. An earlier part settles the result: 1.3.1 passes 1.2.3 despite its smaller last
    // part.
    const Case cases[] = {
        {"1.2.3", "1.2.3", true},  {"1.3.4", "1.2.3", true},  {"2.0.5", "1.2.3", true},
        {"1.3.1", "1.2.3", true},  {"1.2.10", "1.2.9", true}, {"1.2.2", "1.2.3", false},
        {"1.1.9", "1.2.3", false}, {"0.9.9", "1.2.3", false}, {"1.0.0", "0.0.0", true},
        {"1.2", "1.2.3", {}},      {"1.2.x", "1.2.3", {}},    {"1.2.3", "", {}},
        {"1..3", "1.2.3", {}},     {"1.2.3.4", "1.2.3", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionAtLeast(c.version, c.minimum), c.fine) << c.version << " " << c.minimum;
}

// Built with an empty owner, the pointer is not null yet frees nothing. The static slot gives the
// same address on every call, so separate commands count as coming from one connection. It only
// serves as an identity and must not be dereferenced, as no Connection lives there.
Net::ConnectionPtr Sender() {
    static char slot;
    return Net::ConnectionPtr(std::shared_ptr<void>(), reinterpret_cast<Net::Connection*>(&slot));
}

class SocialSignInTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        auto& hooks = Sessions::SessionHooks();
        // The lookup is recorded before the answer is chosen, so an empty list proves the command
        // stopped before asking, not that the name was unknown.
        hooks.GetUserByFacebookRefer = [this](const std::string& who) {
            lookups.push_back(who);
            return who == "fb-bound" ? std::string("BoundName") : std::string();
        };
        // Bare bars stand for an account with no binding; only "taken" has text before them.
        hooks.GetPryvazka = [](const std::string& name) { return name == "taken" ? std::string("fb-x||") : "||"; };
        hooks.UpdateFBreferByNick = [this](const std::string& nick, const std::string&, bool, bool, bool) {
            updated.push_back(nick);
        };
        // ID and reference are joined so that one comparison checks both, as in "7:fb-new".
        hooks.AddUserFB = [this](int id, const std::string& who, bool, bool, bool) {
            bound.push_back(std::to_string(id) + ":" + who);
        };
    }
    void TearDown() override {
        // The verifier is static and outlives the fixture; without this reset a later test would
        // start with the one set here.
        SocialSignIn::SetVerifier(nullptr);
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
    static CheckFacebookCommand Command(const std::string& who, const std::string& token) {
        CheckFacebookCommand c;
        c.who = who;
        c.token = token;
        c.isFb = true;
        return c;
    }

    FakeSessionHooks web;
    std::vector<std::string> lookups, updated, bound;
};

// No verifier is set here, so the default one decides. The token has the form that
// TestTokenVerifier accepts for this ID, and the command still reaches neither the lookup nor the
// web.
TEST_F(SocialSignInTest, TheShippedVerifierRefusesEveryToken) {
    auto command = Command("fb-bound", "test:fb-bound");
    command.Execute(Sender());
    EXPECT_TRUE(lookups.empty());
    EXPECT_TRUE(web.calls.empty());
    std::ifstream check("login_check.txt");
    std::stringstream text;
    text << check.rdbuf();
    // The check file is written even when sign-in is refused. It holds the claimed ID and the
    // flags, but not the token.
    EXPECT_EQ(text.str(), "W:fb-bound\nP:\nA:\nF:True\nG:False\nAP:False\nC:\n");
}

TEST_F(SocialSignInTest, ABoundIdAnswersTheNameAndSignsNobodyIn) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    // The token vouches for another ID than the one claimed, so the command ends before the
    // lookup. The count of one below therefore belongs to the second command alone.
    Command("fb-bound", "test:fb-other").Execute(Sender());
    EXPECT_TRUE(lookups.empty());
    Command("fb-bound", "test:fb-bound").Execute(Sender());
    EXPECT_EQ(lookups.size(), 1u);
    EXPECT_TRUE(web.calls.empty());
    EXPECT_TRUE(updated.empty());
}

TEST_F(SocialSignInTest, BindingWaitsForTheAccountsProof) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    auto command = Command("fb-new", "test:fb-new");
    command.player = "Stored";
    command.secret = "their-secret";
    command.Execute(Sender());
    // Execute only sends the login request with the stored name and secret. Nothing may be bound
    // until the reply arrives.
    ASSERT_EQ(web.Count("character/login/"), 1);
    EXPECT_EQ((*web.calls[0].body)["nickname"], "Stored");
    EXPECT_EQ((*web.calls[0].body)["secret"], "their-secret");
    EXPECT_TRUE(updated.empty());
    EXPECT_TRUE(bound.empty());
    // A refused proof binds nothing; an accepted one binds by account ID.
    web.Answer("character/login/", Json::Value{{"error", ""}, {"data", nullptr}, {"refused", "wrong secret"}});
    EXPECT_TRUE(bound.empty());
    // The command runs again so that a fresh request takes the accepting reply. The 7 in the
    // expected binding is the ID from that reply.
    command.Execute(Sender());
    web.Answer("character/login/",
               Json::Value{{"error", ""}, {"data", {{"ID", 7}, {"Name", "Stored"}, {"Characters", Json::Value::array()}}}});
    EXPECT_EQ(bound, std::vector<std::string>{"7:fb-new"});
}

TEST_F(SocialSignInTest, AnExistingBindingIsNeverOverwritten) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    auto command = Command("fb-new", "test:fb-new");
    command.autho = "taken";
    command.Execute(Sender());
    // "taken" has a Facebook reference, so the stored-name branch follows:
    // an empty player name makes a guest.
    ASSERT_EQ(web.calls.size(), 1u);
    std::string guest = (*web.calls[0].body)["nickname"];
    EXPECT_EQ(guest.rfind("Guest_", 0), 0u);
    // "Guest_" is six characters, which leaves six for the generated part.
    EXPECT_EQ(guest.size(), 12u);
    web.Answer("character/login/",
               Json::Value{{"error", ""}, {"data", {{"ID", 8}, {"Name", "taken"}, {"Characters", Json::Value::array()}}}});
    // Even a successful login under the bound name must not add a second binding.
    EXPECT_TRUE(bound.empty());
}

TEST_F(SocialSignInTest, ReferUpdateActsOnlyOnTheSendersAccount) {
    LoginUpdateRefer other;
    other.nick = "victim";
    other.fbRefer = "fb-1";
    // The sender has no account yet, so the update is dropped. After the login below it is dropped
    // again, because "victim" is not the sender's name "me".
    other.Execute(Sender());
    EXPECT_TRUE(updated.empty());

    auto* players = App::Manager<Managers::Players>();
    players->LoginByNickname(Sender(), "me", std::nullopt, "", false, false, false, "s");
    web.Answer("character/login/",
               Json::Value{{"error", ""}, {"data", {{"ID", 3}, {"Name", "me"}, {"Characters", Json::Value::array()}}}});
    other.Execute(Sender());
    EXPECT_TRUE(updated.empty());
    LoginUpdateRefer own;
    own.nick = "me";
    own.fbRefer = "fb-1";
    own.Execute(Sender());
    EXPECT_EQ(updated, std::vector<std::string>{"me"});
}

TEST(SignInCommands, SecretsStayOutOfTheTrafficLog) {
    LoginByNicknameCommand nickname;
    nickname.Login = "Nick";
    nickname.Secret = "secret-1";
    CheckFacebookCommand social;
    social.who = "fb-1";
    social.token = "secret-2";
    social.secret = "secret-3";
    ReconnectCommand reconnect;
    reconnect.Account = "Nick";
    reconnect.Token = "secret-4";
    LoginCommand login;
    login.Login = "Nick";
    login.Password = "secret-5";
    // All five secrets share the prefix "secret-", so one search per command covers them; a new
    // secret field needs a value with that prefix to be checked here.
    for (const ICommand* command : std::initializer_list<const ICommand*>{&nickname, &social, &reconnect, &login})
        EXPECT_EQ(TrafficLog::PayloadText(*command).find("secret-"), std::string::npos) << command->GetClass().fullName;
    // The ID must still appear, which shows that the text is not merely empty.
    EXPECT_NE(TrafficLog::PayloadText(social).find("fb-1"), std::string::npos);
}

TEST(SocialTestTokens, OnlyADevelopmentSettingTurnsThemOn) {
    for (bool production : {false, true}) {
        AppController root;
        root.Config.SocialTestTokens = true;
        root.Config.IsProduction = production;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        // The setting is on in both rounds, so production alone decides: the matching token passes
        // in the first round and fails in the second.
        EXPECT_EQ(SocialSignIn::Verifier().Verify("fb-1", "test:fb-1", true, false, false), !production);
        // An empty ID is refused even though "test:" followed by nothing would match it.
        EXPECT_FALSE(SocialSignIn::Verifier().Verify("", "test:", true, false, false));
        ManagersContainer::UnregisterAll();
    }
    SocialSignIn::SetVerifier(nullptr);
    EXPECT_FALSE(SocialSignIn::Verifier().Verify("fb-1", "test:fb-1", true, false, false));
}

}  // namespace

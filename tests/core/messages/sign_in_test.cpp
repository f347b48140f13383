#include "core/messages/sign_in.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/check_file.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/social_verifier.h"
#include "core/traffic_log.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scripted_web_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

TEST(VersionCheck, ComparesPartsInOrder) {
    struct Case {
        const char* version;
        const char* minimum;
        std::optional<bool> fine;
    };
    const Case cases[] = {
        {"1.2.3", "1.2.3", true},  {"1.3.4", "1.2.3", true},  {"2.0.5", "1.2.3", true},
        {"1.3.1", "1.2.3", true},  {"1.2.10", "1.2.9", true}, {"1.2.2", "1.2.3", false},
        {"1.1.9", "1.2.3", false}, {"0.9.9", "1.2.3", false}, {"1.0.0", "0.0.0", true},
        {"1.2", "1.2.3", {}},      {"1.2.x", "1.2.3", {}},    {"1.2.3", "", {}},
        {"1..3", "1.2.3", {}},     {"1.2.3.4", "1.2.3", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionAtLeast(c.version, c.minimum), c.fine) << c.version << " " << c.minimum;
}

// Connections that never open: nothing is sent through them.
Net::ConnectionPtr Sender(int n = 0) {
    static Net::Settings settings;
    static const Net::ConnectionPtr connections[] = {std::make_shared<Net::Connection>(nullptr, 1, nullptr, settings),
                                                     std::make_shared<Net::Connection>(nullptr, 2, nullptr, settings)};
    return connections[n];
}

// Social sign-in against the database's sign-in references: "BoundName"
// holds "fb-bound", "taken" holds "fb-x", "Stored", "me" and "victim" none.
class SocialSignInTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        // The check file goes to the data folder: one of this test's own,
        // so tests running side by side never read each other's.
        home = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("sign-in-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        ASSERT_TRUE(web.Running());
        Exec("INSERT INTO auth_user (id, username) VALUES (1, 'BoundName'), (2, 'taken'), (3, 'Stored'), (4, 'me'), "
             "(5, 'victim')");
        Exec("INSERT INTO player_player (id, user_id, facebookReferId) VALUES (11, 1, 'fb-bound'), (8, 2, 'fb-x'), "
             "(7, 3, NULL), (3, 4, NULL), (5, 5, NULL)");
        root = std::make_unique<AppController>();
        root->Config.DataFolder = folder.string();
        CheckFile::ResetForTests();
        root->Config.DatabaseAddress = Settings().Socket;
        root->Config.DatabaseBase = Settings().Database;
        root->Config.DatabaseUsername = Settings().User;
        root->Config.DatabasePassword = Settings().Password;
        web.Attach();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Database>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    }
    void TearDown() override {
        SocialSignIn::SetVerifier(nullptr);
        ManagersContainer::UnregisterAll();
        root.reset();
        if (!home.empty()) std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
        DatabaseFixture::TearDown();
    }
    static CheckFacebookCommand Command(const std::string& who, const std::string& token) {
        CheckFacebookCommand c;
        c.who = who;
        c.token = token;
        c.isFb = true;
        return c;
    }
    static std::string CheckFile() {
        std::ifstream check("login_check.txt");
        std::stringstream text;
        text << check.rdbuf();
        return text.str();
    }
    // The Facebook references by account row.
    std::map<int, std::string> References() {
        std::map<int, std::string> refs;
        for (const auto& row : Rows("SELECT id, facebookReferId FROM player_player"))
            refs[static_cast<int>(std::stoi(Db::ToText(row.At(0))))] = Db::ToText(row.At(1));
        return refs;
    }
    std::vector<ScriptedWebApi::Call> Calls() {
        web.Settle();
        return web.Calls();
    }
    static Json::Value Answer(int id, const std::string& name) {
        return Json::Value{{"error", ""},
                           {"data", {{"ID", id}, {"Name", name}, {"Characters", Json::Value::array()}}}};
    }

    ScriptedWebApi web;
    std::unique_ptr<AppController> root;
    std::filesystem::path home, folder;
};

TEST_F(SocialSignInTest, TheShippedVerifierRefusesEveryToken) {
    auto before = References();
    auto command = Command("fb-bound", "test:fb-bound");
    command.Execute(Sender());
    EXPECT_TRUE(Calls().empty());
    // Not even the binding was looked up, nor the peer's text written.
    EXPECT_EQ(CheckFile(), "");
    EXPECT_EQ(References(), before);
}

TEST_F(SocialSignInTest, ABoundIdAnswersTheNameAndSignsNobodyIn) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    auto before = References();
    Command("fb-bound", "test:fb-other").Execute(Sender());
    EXPECT_EQ(CheckFile(), "");
    Command("fb-bound", "test:fb-bound").Execute(Sender());
    EXPECT_EQ(CheckFile(), "W:fb-bound\nP:\nA:\nF:True\nG:False\nAP:False\nC:BoundName\n");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(References(), before);
}

TEST_F(SocialSignInTest, TheCheckFileStaysBoundedAndOneLinePerValue) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    const std::string forged = "x\nC:Admin\r\n" + std::string(100000, 'a');
    auto command = Command("fb-bound", "test:fb-bound");
    command.player = forged;
    command.autho = "\xe2\x80\xae" + std::string(3000, 'b');
    command.Execute(Sender());
    const std::string text = CheckFile();
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u) << text.substr(0, 200);
    EXPECT_EQ(lines[0], "W:fb-bound");
    EXPECT_EQ(lines[1].rfind("P:x\\nC:Admin\\r\\naaa", 0), 0u);
    EXPECT_EQ(lines[1].substr(2 + TrafficLog::MaxValueBytes), "...(100011 bytes)");
    EXPECT_EQ(lines[2].rfind("A:\\u202ebbb", 0), 0u);
    EXPECT_EQ(lines[2].substr(2 + TrafficLog::MaxValueBytes), "...(3003 bytes)");
    EXPECT_EQ(lines[6], "C:BoundName");

    // A connection rewrites it only a few times a minute.
    for (int i = 0; i < 20; ++i) {
        auto again = Command("fb-bound", "test:fb-bound");
        again.player = "p" + std::to_string(i);
        again.Execute(Sender());
    }
    const std::string last = "W:fb-bound\nP:p" + std::to_string(CheckFile::WritesPerMinute - 2) + "\nA:\n";
    EXPECT_EQ(CheckFile().rfind(last, 0), 0u) << CheckFile();
}

TEST_F(SocialSignInTest, BindingWaitsForTheAccountsProof) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    // The second try comes from another connection, its address and its
    // nickname not slowed.
    root->Config.SignInAddressMaxDelay = 0;
    root->Config.SignInNicknameMaxDelay = 0;
    auto command = Command("fb-new", "test:fb-new");
    command.player = "Stored";
    command.secret = "their-secret";
    command.Execute(Sender());
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "character/login/");
    EXPECT_EQ(calls[0].text, R"({"nickname":"Stored","facebookRefer":null,"secret":"their-secret","mayCreate":true})");
    EXPECT_EQ(References()[7], "");
    // A refused proof binds nothing; an accepted one binds by account ID.
    ASSERT_TRUE(
        web.Answer("character/login/", Json::Value{{"error", ""}, {"data", nullptr}, {"refused", "wrong secret"}}));
    EXPECT_EQ(References()[7], "");
    command.Execute(Sender(1));
    ASSERT_TRUE(web.Answer("character/login/", Answer(7, "Stored")));
    EXPECT_EQ(References()[7], "fb-new");
    EXPECT_EQ(References()[11], "fb-bound");
}

TEST_F(SocialSignInTest, AnExistingBindingIsNeverOverwritten) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    auto command = Command("fb-new", "test:fb-new");
    command.autho = "taken";
    command.secret = "the-guest-secret";  // the client's for the new guest
    command.Execute(Sender());
    // "taken" has a Facebook reference, so the stored-name branch follows:
    // an empty player name makes a guest.
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].body.has_value());
    std::string guest = (*calls[0].body)["nickname"];
    ASSERT_EQ(guest.rfind("Guest_", 0), 0u);
    EXPECT_EQ(guest.size(), 12u);
    EXPECT_EQ(guest.substr(6).find_first_not_of(Managers::Parties::glyphs), std::string::npos) << guest;
    ASSERT_TRUE(web.Answer("character/login/", Answer(8, "taken")));
    EXPECT_EQ(References()[8], "fb-x");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM player_player WHERE facebookReferId = 'fb-new'"), 0);
}

TEST_F(SocialSignInTest, ReferUpdateActsOnlyOnTheSendersAccount) {
    SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    LoginUpdateRefer other;
    other.nick = "victim";
    other.fbRefer = "fb-1";
    other.token = "test:fb-1";
    other.Execute(Sender());
    EXPECT_EQ(References()[5], "");

    auto* players = App::Manager<Managers::Players>();
    players->LoginByNickname(Sender(), "me", std::nullopt, "", false, false, false, "s");
    ASSERT_TRUE(web.Answer("character/login/", Answer(3, "me")));
    other.Execute(Sender());
    EXPECT_EQ(References()[5], "");
    LoginUpdateRefer own;
    own.nick = "me";
    own.fbRefer = "fb-1";
    own.token = "test:fb-1";
    own.Execute(Sender());
    EXPECT_EQ(References()[3], "fb-1");
    EXPECT_EQ(References()[5], "");
}

TEST_F(SocialSignInTest, ReferUpdateNeedsTheProvidersWordAndAFreeReference) {
    auto* players = App::Manager<Managers::Players>();
    players->LoginByNickname(Sender(), "me", std::nullopt, "", false, false, false, "s");
    ASSERT_TRUE(web.Answer("character/login/", Answer(3, "me")));
    const auto before = References();
    struct Case {
        const char* refer;
        const char* token;
        bool testTokens;
    };
    // Unverified (shipped verifier, a wrong token, none), then another
    // account's reference with a valid token for it.
    const Case refused[] = {{"fb-1", "test:fb-1", false}, {"fb-1", "test:fb-2", true}, {"fb-1", "", true},
                            {"fb-bound", "test:fb-bound", true}, {"fb-x", "test:fb-x", true}};
    Log::Capture log;
    for (const auto& c : refused) {
        SocialSignIn::SetVerifier(c.testTokens ? std::make_unique<TestTokenVerifier>() : nullptr);
        LoginUpdateRefer update;
        update.nick = "me";
        update.fbRefer = c.refer;
        update.token = c.token;
        update.Execute(Sender());
        EXPECT_EQ(References(), before) << c.refer << " " << c.token;
    }
    EXPECT_EQ(log.Count("FACEBOOK DEBUG: refer update refused: fb-bound is bound to another account"), 1);
    EXPECT_EQ(log.Count("FACEBOOK DEBUG: refer update refused: not verified for me"), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM player_player WHERE facebookReferId = 'fb-bound'"), 1);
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
    for (const ICommand* command : std::initializer_list<const ICommand*>{&nickname, &social, &reconnect, &login})
        EXPECT_EQ(TrafficLog::PayloadText(*command).find("secret-"), std::string::npos) << command->GetClass().fullName;
    EXPECT_NE(TrafficLog::PayloadText(social).find("fb-1"), std::string::npos);
}

TEST(SocialTestTokens, OnlyADevelopmentSettingTurnsThemOn) {
    for (bool production : {false, true}) {
        AppController root;
        root.Config.SocialTestTokens = true;
        root.Config.IsProduction = production;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        EXPECT_EQ(SocialSignIn::Verifier().Verify("fb-1", "test:fb-1", true, false, false), !production);
        EXPECT_FALSE(SocialSignIn::Verifier().Verify("", "test:", true, false, false));
        ManagersContainer::UnregisterAll();
    }
    SocialSignIn::SetVerifier(nullptr);
    EXPECT_FALSE(SocialSignIn::Verifier().Verify("fb-1", "test:fb-1", true, false, false));
}

}  // namespace

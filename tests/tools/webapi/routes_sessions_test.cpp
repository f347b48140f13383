#include "tests/support/stand_in_routes_fixture.h"
#include "tools/webapi/server.h"
#include "tools/webapi/store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

class SessionRoutesTest : public StandInRoutesFixture {
protected:
    void SetUp() override {
        // The qualified call runs the database's set-up directly, so the folder and the server are
        // prepared here. A fatal failure inside a called function ends just that function, hence
        // the check before going on.
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("session-routes");
        StartStandIn();
    }
    // Hides the base's Post, which takes the body as text. A string literal given here would
    // become a JSON string and be quoted by dump, so malformed bodies have to go through the
    // base's version.
    nlohmann::json Post(const std::string& path, const nlohmann::json& data) {
        return StandInRoutesFixture::Post(path, data.dump());
    }
};

TEST_F(SessionRoutesTest, ANicknameKeepsTheSecretItsFirstSignInBrought) {
    const std::string secret(64, 'a');
    auto first = Post("/character/login/", {{"nickname", "Nick"}, {"facebookRefer", "fb-1"}, {"secret", secret}});
    ASSERT_EQ(first["error"], "");
    EXPECT_EQ(first["created"], true);
    EXPECT_FALSE(first.contains("secret"));
    int id = first["data"]["ID"];
    // A client-given reference neither binds nor finds an account here.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM player_player WHERE facebookReferId IS NOT NULL"), 0);
    // Only a salted hash is kept.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_nick_secret WHERE hash LIKE ?", {"%" + secret + "%"}), 0);

    // The same call again (its answer lost, say) gives the same account.
    auto repeated = Post("/character/login/", {{"nickname", "Nick"}, {"secret", secret}});
    EXPECT_EQ(repeated["data"]["ID"], id);
    EXPECT_EQ(repeated["created"], false);
    // The secret is missing, empty, different, or equal but for its last character (63 times 'a'
    // and a '0', still 64 long). The third case also spells the nickname in lower case and is
    // still refused, so "nick" finds the account of "Nick" instead of making a new one.
    for (const nlohmann::json& wrong : {nlohmann::json{{"nickname", "Nick"}},
                                        nlohmann::json{{"nickname", "Nick"}, {"secret", ""}},
                                        nlohmann::json{{"nickname", "nick"}, {"secret", std::string(64, 'b')}},
                                        nlohmann::json{{"nickname", "Nick"}, {"secret", secret.substr(1) + "0"}}}) {
        auto answer = Post("/character/login/", wrong);
        EXPECT_EQ(answer["refused"], "wrong secret") << wrong.dump();
        EXPECT_TRUE(answer["data"].is_null()) << wrong.dump();
    }
    // A single row shows that neither the repeated call nor the refused ones made an account.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 1);
}

TEST_F(SessionRoutesTest, RefusalsNameTheirReason) {
    // An account made before secrets is claimed by nobody.
    Exec("INSERT INTO auth_user (id, username) VALUES (9, 'Old')");
    // No secret is stored for this account, so even a well-formed one of 64 characters is refused.
    Exec("INSERT INTO player_player (id, user_id) VALUES (9, 9)");
    // A wrong secret is told in "refused" with an empty "error"; bad input is told in "error". A
    // null refused leaves that member unchecked.
    struct Case {
        nlohmann::json data;
        const char* error;
        const char* refused;
    };
    const Case cases[] = {
        {{{"nickname", "Old"}, {"secret", std::string(64, 'c')}}, "", "wrong secret"},
        {{{"nickname", ""}, {"secret", std::string(64, 'c')}}, "empty nickname", nullptr},
        {{{"nickname", std::string(151, 'n')}, {"secret", std::string(64, 'c')}}, "nickname too long", nullptr},
        {{{"nickname", "Short"}, {"secret", "abc"}}, "the secret is too short", nullptr},
        {{{"nickname", "Capped"}, {"secret", std::string(64, 'c')}, {"mayCreate", false}},
         "too many new accounts from this address, try again later", nullptr},
    };
    for (const auto& c : cases) {
        auto answer = Post("/character/login/", c.data);
        EXPECT_EQ(answer["error"], c.error) << c.data.dump();
        if (c.refused) {
            EXPECT_EQ(answer["refused"], c.refused) << c.data.dump();
        }
    }
    // 150 characters of two bytes each is not too long.
    std::string wide;
    // These are 300 bytes, so a limit of 150 counted in bytes would refuse them; 151 one-byte
    // characters were refused above.
    for (int i = 0; i < 150; ++i) wide += "\xd0\x96";
    EXPECT_EQ(Post("/character/login/", {{"nickname", wide}, {"secret", std::string(64, 'c')}})["error"], "");
    // An existing account still signs in when new ones are capped.
    EXPECT_EQ(Post("/character/login/", {{"nickname", wide}, {"secret", std::string(64, 'c')}, {"mayCreate", false}})
                  ["created"],
              false);
    // The inserted account and the wide nickname's; the refused calls added none.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 2);
}

TEST_F(SessionRoutesTest, UserGetChecksTheStoredPasswordHash) {
    Post("/character/login/", {{"nickname", "Pat"}, {"secret", std::string(64, 'p')}});
    // The account has to exist first, so the sign-in comes before the password is set directly in
    // the running server's store.
    ASSERT_TRUE(server_->GetStore()->SetPassword("Pat", "correct horse"));
    EXPECT_EQ(Post("/user/get/", {{"username", "Pat"}, {"password", "correct horse"}})["data"]["Name"], "Pat");
    // A prefix and a trailing space show that the whole password counts and is not trimmed.
    for (const char* wrong : {"correct hors", "correct horse ", "x"})
        EXPECT_EQ(Post("/user/get/", {{"username", "Pat"}, {"password", wrong}})["refused"],
                  "wrong user name or password");
    // An unknown user gets the same words as a wrong password, so the answer does not tell which
    // names exist.
    EXPECT_EQ(Post("/user/get/", {{"username", "Nobody"}, {"password", "x"}})["refused"],
              "wrong user name or password");
}

TEST_F(SessionRoutesTest, CheckAnswersWhatTheTestSet) {
    auto plain = Post("/characters/check/", nlohmann::json::object());
    EXPECT_EQ(plain["resetWins"], 0);
    EXPECT_TRUE(plain["items"].empty());
    // Shapes the answers of the check path from here on. The braces after "items" make an array
    // holding one object.
    Post("/stand-in/check/", {{"timeOffset", 30}, {"resetWins", 1}, {"minClientVersion", "1.2.3"},
                              {"items", {{{"ID", 7}, {"Character", 5}, {"Amount", 2}}}}});
    auto shaped = Post("/characters/check/", nlohmann::json::object());
    // Read after the answer came, so the tolerance of two seconds covers the gap. The same reading
    // serves the last check below, which therefore has to follow soon.
    long long now = std::time(nullptr);
    EXPECT_NEAR(shaped["serverTime"].get<double>(), double(now + 30), 2.0);
    EXPECT_EQ(shaped["resetWins"], 1);
    EXPECT_EQ(shaped["items"].size(), 1u);
    EXPECT_EQ(shaped["minClientVersion"], "1.2.3");
    // Items and the wins reset are delivered once; the offset stays.
    auto next = Post("/characters/check/", nlohmann::json::object());
    EXPECT_EQ(next["resetWins"], 0);
    EXPECT_TRUE(next["items"].empty());
    EXPECT_NEAR(next["serverTime"].get<double>(), double(now + 30), 2.0);
}

}  // namespace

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
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("session-routes");
        StartStandIn();
    }
    nlohmann::json Post(const std::string& path, const nlohmann::json& data) {
        return StandInRoutesFixture::Post(path, data.dump());
    }
};

TEST_F(SessionRoutesTest, ANicknameSignsInAgainOnlyWithItsSecret) {
    auto first = Post("/character/login/", {{"nickname", "Nick"}, {"facebookRefer", "fb-1"}});
    ASSERT_EQ(first["error"], "");
    std::string secret = first["secret"];
    EXPECT_EQ(secret.size(), 64u);
    int id = first["data"]["ID"];
    // A client-given reference neither binds nor finds an account here.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM player_player WHERE facebookReferId IS NOT NULL"), 0);

    for (const nlohmann::json& wrong : {nlohmann::json{{"nickname", "Nick"}},
                                        nlohmann::json{{"nickname", "Nick"}, {"secret", ""}},
                                        nlohmann::json{{"nickname", "Nick"}, {"secret", secret.substr(1) + "0"}},
                                        nlohmann::json{{"nickname", "Other"}, {"facebookRefer", "fb-1"}, {"secret", secret}}}) {
        auto answer = Post("/character/login/", wrong);
        if (wrong["nickname"] == "Nick") {
            EXPECT_EQ(answer["refused"], "wrong secret") << wrong.dump();
            EXPECT_TRUE(answer["data"].is_null());
        } else {
            EXPECT_NE(answer["data"]["ID"], id);  // a new account of its own
        }
    }
    auto again = Post("/character/login/", {{"nickname", "Nick"}, {"secret", secret}});
    EXPECT_EQ(again["error"], "");
    EXPECT_EQ(again["data"]["ID"], id);
    EXPECT_FALSE(again.contains("secret"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_secret WHERE hash LIKE ?", {"%" + secret + "%"}), 0);
}

TEST_F(SessionRoutesTest, UserGetChecksTheStoredPasswordHash) {
    Post("/character/login/", {{"nickname", "Pat"}});
    ASSERT_TRUE(server_->GetStore()->SetPassword("Pat", "correct horse"));
    EXPECT_EQ(Post("/user/get/", {{"username", "Pat"}, {"password", "correct horse"}})["data"]["Name"], "Pat");
    for (const char* wrong : {"correct hors", "correct horse ", "x"})
        EXPECT_EQ(Post("/user/get/", {{"username", "Pat"}, {"password", wrong}})["error"], "wrong user name or password");
    EXPECT_NE(Post("/user/get/", {{"username", "Nobody"}, {"password", "x"}})["error"], "");
}

TEST_F(SessionRoutesTest, CheckAnswersWhatTheTestSet) {
    auto plain = Post("/characters/check/", nlohmann::json::object());
    EXPECT_EQ(plain["resetWins"], 0);
    EXPECT_TRUE(plain["items"].empty());
    Post("/stand-in/check/", {{"timeOffset", 30}, {"resetWins", 1}, {"minClientVersion", "1.2.3"},
                              {"items", {{{"ID", 7}, {"Character", 5}, {"Amount", 2}}}}});
    auto shaped = Post("/characters/check/", nlohmann::json::object());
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

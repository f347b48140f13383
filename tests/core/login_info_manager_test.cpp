/*
 * Tests the cache of character levels, names and last logins against a scripted web server that is
 * reached over HTTP. Registering the manager starts three downloads; the test then supplies the
 * answers and looks at readiness, lookups and logged complaints. Since requests may arrive in any
 * order, the order of asking is taken from the log instead of from the server. Later changes are
 * checked both in the cache and in the request that stores them.
 */
#include "core/login_info_manager.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/models/character.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_web_api.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class LoginInfoTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(web.Running());
        // The server has to be attached before the manager is registered, because registration
        // already sends the downloads.
        web.Attach();
        ManagersContainer::RegisterManager(std::make_shared<Managers::LoginInfoManager>());
        // A borrowed pointer: the container holds the manager, so info is stale after
        // UnregisterAll and must be fetched again.
        info = App::Manager<Managers::LoginInfoManager>();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
    // Answers the three downloads with small data. Characters 1 and 3 share a name, and 2 and 3
    // lack some entries, which gives the lookups duplicates and gaps to work on.
    void Load() {
        ASSERT_TRUE(web.Answer("characters/get_levels/", Json::Value::parse(R"({"error":"","data":{"1":7,"2":3}})")));
        ASSERT_TRUE(web.Answer("characters/get_names/",
                               Json::Value::parse(R"({"error":"","data":{"1":"Twin","2":"Solo","3":"Twin"}})")));
        ASSERT_TRUE(web.Answer("characters/get_last_login/", Json::Value::parse(R"({"error":"","data":{"1":1000}})")));
    }

    Log::Capture log;
    ScriptedWebApi web;
    Managers::LoginInfoManager* info = nullptr;
};

TEST_F(LoginInfoTest, ReadyOnlyAfterAllThreeDownloads) {
    ASSERT_TRUE(web.Settle());
    auto calls = web.Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& call : calls) EXPECT_FALSE(call.body.has_value()) << call.path;
    // Asked in this order (they may arrive in any).
    std::vector<std::string> asked;
    // Request lines are recognised by the server's address at the start of the text, which leaves
    // other log entries out.
    for (const auto& entry : log.Entries())
        if (entry.text.rfind("http://" + web.Address() + "/", 0) == 0) asked.push_back(entry.text);
    const std::string root = "http://" + web.Address() + "/";
    EXPECT_EQ(asked, (std::vector<std::string>{root + "characters/get_last_login/", root + "characters/get_levels/",
                                              root + "characters/get_names/"}));

    web.Answer("characters/get_levels/", Json::Value::parse(R"({"error":"","data":{}})"));
    web.Answer("characters/get_names/", Json::Value::parse(R"({"error":"","data":{}})"));
    // Two answers of three are not enough; an empty data object still counts as an answer.
    EXPECT_FALSE(info->Ready());
    web.Answer("characters/get_last_login/", Json::Value::parse(R"({"error":"","data":{}})"));
    EXPECT_TRUE(info->Ready());
}

TEST_F(LoginInfoTest, AnAnswerThatDoesNotFitCountsForNothing) {
    struct Case {
        std::string body;
        std::string logged;
    };
    // The levels answer fails in three ways: a value of the wrong type, a body that is no object,
    // and an error text beside data that would otherwise fit.
    const std::vector<Case> cases{
        {R"({"error":"","data":{"1":"seven"}})", "does not fit"},
        {R"(["not", "an", "object"])", "is not a JSON object"},
        {R"({"error":"no levels today","data":{"1":7}})", "no levels today"},
    };
    for (const auto& c : cases) {
        log.Clear();
        // Each case needs a new manager with downloads of its own, so the previous one has to
        // leave the container first.
        ManagersContainer::UnregisterAll();
        web.Attach();
        ManagersContainer::RegisterManager(std::make_shared<Managers::LoginInfoManager>());
        info = App::Manager<Managers::LoginInfoManager>();
        ASSERT_TRUE(web.AnswerText("characters/get_levels/", c.body)) << c.body;
        web.Answer("characters/get_names/", Json::Value::parse(R"({"error":"","data":{}})"));
        web.Answer("characters/get_last_login/", Json::Value::parse(R"({"error":"","data":{}})"));
        EXPECT_FALSE(info->Ready()) << c.body;
        // In the third case the data does hold level 7 for character 1, yet the error text makes
        // the whole answer void.
        EXPECT_EQ(info->GetLevel(1), 0) << c.body;
        EXPECT_TRUE(log.ContainsPart(c.logged)) << c.body;
    }
}

TEST_F(LoginInfoTest, LookupsAndNeutralValues) {
    Load();
    EXPECT_EQ(info->GetID("Twin"), 3);  // the later one in answer order
    EXPECT_EQ(info->GetID("Solo"), 2);
    auto missing = info->GetID("Nobody");
    ASSERT_TRUE(missing.has_value());
    // An unknown name gives an optional that holds -1, while an unknown ID below gives an empty
    // optional, so has_value() alone does not tell whether a name exists.
    EXPECT_EQ(*missing, -1);
    EXPECT_EQ(info->GetLevel(1), 7);
    EXPECT_EQ(info->GetLevel(9), 0);
    EXPECT_EQ(info->GetName(2), "Solo");
    EXPECT_EQ(info->GetName(9), std::nullopt);
    EXPECT_EQ(info->GetLastLogin(1).ToUnixSeconds(), 1000.0);
    EXPECT_EQ(info->GetLastLogin(9).ToUnixSeconds(), 0.0);
    EXPECT_EQ(info->GetLastLogin(9).Kind, Sys::DateTimeKind::Utc);
}

TEST_F(LoginInfoTest, CreationAndLoginChangesUpdateTheCache) {
    Load();
    Models::Character created;
    created.ID = 40;
    created.Name = "Newcomer";
    info->OnCharacterCreate(created);
    EXPECT_EQ(info->GetLevel(40), 1);
    EXPECT_EQ(info->GetID("Newcomer"), 40);

    // Forgets the three downloads so that the count below covers just the saved login.
    web.Clear();
    info->LastLoginChanged(40, Sys::DateTime::FromUnixSeconds(5000.7, Sys::DateTimeKind::Utc));
    // The fraction is dropped, 5000.7 becoming 5000, both in the cache and in the request.
    EXPECT_EQ(info->GetLastLogin(40).ToUnixSeconds(), 5000.0);
    ASSERT_TRUE(web.Answer("characters/set_last_login/", Json::Value{{"error", ""}}));
    auto calls = web.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].body.has_value());
    // Comparing the raw text also fixes the order of the keys and the whole-number form.
    EXPECT_EQ(calls[0].text, R"({"characterID":40,"lastLogin":5000})");
}

}  // namespace

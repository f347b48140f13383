/*
 * Tests the login cache with the web calls replaced by an in-process fake that records each
 * request and lets the test answer it. Registering the manager issues three downloads, which the
 * tests answer by path before they query the cache. Because the fake keeps requests in a plain
 * list, their order and bodies can be checked by index without waiting.
 */
#include "core/login_info_manager.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/models/character.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/session_fakes.h"

#include <gtest/gtest.h>

namespace {

// The fake is a member, so it exists before SetUp registers the manager and its downloads are
// recorded.
class LoginInfoTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::LoginInfoManager>());
        info = App::Manager<Managers::LoginInfoManager>();
    }
    // The manager is unregistered before the engine goes down; info must not be used after that.
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
    // The answers overlap only partly: 3 has a name but no level, and only 1 has a login time.
    void Load() {
        web.Answer("characters/get_levels/", Json::Value::parse(R"({"error":"","data":{"1":7,"2":3}})"));
        web.Answer("characters/get_names/",
                   Json::Value::parse(R"({"error":"","data":{"1":"Twin","2":"Solo","3":"Twin"}})"));
        web.Answer("characters/get_last_login/", Json::Value::parse(R"({"error":"","data":{"1":1000}})"));
    }

    FakeSessionHooks web;
    Managers::LoginInfoManager* info = nullptr;
};

TEST_F(LoginInfoTest, ReadyOnlyAfterAllThreeDownloads) {
    ASSERT_EQ(web.calls.size(), 3u);
    // The order of asking is fixed, although the answers below come back in another order.
    EXPECT_EQ(web.calls[0].path, "characters/get_last_login/");
    EXPECT_EQ(web.calls[1].path, "characters/get_levels/");
    EXPECT_EQ(web.calls[2].path, "characters/get_names/");
    EXPECT_FALSE(web.calls[0].body.has_value());
    web.Answer("characters/get_levels/", Json::Value::parse(R"({"error":"","data":{}})"));
    web.Answer("characters/get_names/", Json::Value::parse(R"({"error":"","data":{}})"));
    // Readiness depends on the third answer, not on whether data was found: all three objects are
    // empty.
    EXPECT_FALSE(info->Ready());
    web.Answer("characters/get_last_login/", Json::Value::parse(R"({"error":"","data":{}})"));
    EXPECT_TRUE(info->Ready());
}

TEST_F(LoginInfoTest, LookupsAndNeutralValues) {
    Load();
    EXPECT_EQ(info->GetID("Twin"), 3);  // the later one in answer order
    EXPECT_EQ(info->GetID("Solo"), 2);
    auto missing = info->GetID("Nobody");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(*missing, -1);
    EXPECT_EQ(info->GetLevel(1), 7);
    EXPECT_EQ(info->GetLevel(9), 0);
    EXPECT_EQ(info->GetName(2), "Solo");
    EXPECT_EQ(info->GetName(9), std::nullopt);
    EXPECT_EQ(info->GetLastLogin(1).ToUnixSeconds(), 1000.0);
    // A character without a recorded login gives the zero time in UTC, so callers get a usable
    // date instead of an empty one.
    EXPECT_EQ(info->GetLastLogin(9).ToUnixSeconds(), 0.0);
    EXPECT_EQ(info->GetLastLogin(9).Kind, Sys::DateTimeKind::Utc);
}

TEST_F(LoginInfoTest, CreationAndLoginChangesUpdateTheCache) {
    Load();
    Models::Character created;
    created.ID = 40;
    created.Name = "Newcomer";
    info->OnCharacterCreate(created);
    // A character just created starts at level 1 in the cache, with no new download.
    EXPECT_EQ(info->GetLevel(40), 1);
    EXPECT_EQ(info->GetID("Newcomer"), 40);

    // With the downloads forgotten, index 0 below is the save request.
    web.calls.clear();
    info->LastLoginChanged(40, Sys::DateTime::FromUnixSeconds(5000.7, Sys::DateTimeKind::Utc));
    EXPECT_EQ(info->GetLastLogin(40).ToUnixSeconds(), 5000.0);
    ASSERT_EQ(web.calls.size(), 1u);
    EXPECT_EQ(web.calls[0].path, "characters/set_last_login/");
    // The fields are compared as parsed JSON, so the order of the keys does not matter here.
    EXPECT_EQ((*web.calls[0].body)["characterID"], 40);
    EXPECT_EQ((*web.calls[0].body)["lastLogin"], 5000);
}

}  // namespace

#include "tests/support/stand_in_routes_fixture.h"
#include "tools/webapi/server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class PvERoutesTest : public StandInRoutesFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("pve-routes");
        StartStandIn();
    }
};

const char* Locations = R"([{"id":15,"slot1":{"id":1,"currentQuest":{"id":7,"difficulty":2,"availableTime":0,)"
                        R"("generated":false}},"slot2":{"id":2,"currentQuest":null},"slot3":{"id":3,)"
                        R"("currentQuest":null},"assignedQuests":[7],"currentDaily":null}])";

TEST_F(PvERoutesTest, ACharacterGetsBackWhatWasStoredForItAndNoOneElse) {
    // As the game sends it: only the ID set.
    auto fresh = Post("/pveprogress/get/", R"({"id":41,"locations":null,"mask":null})");
    EXPECT_EQ(fresh["error"], "");
    EXPECT_EQ(fresh["id"], 41);
    EXPECT_EQ(fresh["locations"], nlohmann::json::array());
    EXPECT_TRUE(fresh["mask"].is_null());

    auto set = Post("/pveprogress/set/", std::string(R"({"id":41,"locations":)") + Locations + R"(,"mask":null})");
    EXPECT_EQ(set["error"], "");
    auto stored = Post("/pveprogress/get/", R"({"ID":41})");
    EXPECT_EQ(stored["locations"], nlohmann::json::parse(Locations));
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":42})")["locations"], nlohmann::json::array());

    // Kept across a restart of the stand-in.
    StartStandIn();
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":41})")["locations"], nlohmann::json::parse(Locations));

    // A later write replaces the whole list.
    Post("/pveprogress/set/", R"({"id":41,"locations":[]})");
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":41})")["locations"], nlohmann::json::array());
}

TEST_F(PvERoutesTest, MalformedCallsAreAnsweredWithAnErrorAndStoreNothing) {
    Post("/pveprogress/set/", std::string(R"({"id":5,"locations":)") + Locations + "}");
    struct Case {
        const char* path;
        const char* data;
    };
    for (auto [path, data] : {Case{"/pveprogress/get/", R"({})"}, Case{"/pveprogress/get/", R"({"id":"5"})"},
                              Case{"/pveprogress/get/", R"({"id":4294967301})"}, Case{"/pveprogress/get/", "[5]"},
                              Case{"/pveprogress/set/", R"({"id":5})"},
                              Case{"/pveprogress/set/", R"({"id":5,"locations":{"id":15}})"},
                              Case{"/pveprogress/set/", R"({"id":5,"locations":null})"},
                              Case{"/pveprogress/set/", R"({"locations":[]})"}}) {
        auto answer = Post(path, data);
        ASSERT_TRUE(answer.is_object()) << path << " " << data;
        EXPECT_NE(answer.value("error", ""), "") << path << " " << data;
    }
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":5})")["locations"], nlohmann::json::parse(Locations));
}

}  // namespace

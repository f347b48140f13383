// The stand-in's tutorial hint timers, as the client posts them: plain
// forms, reached also through the leading double slash the client builds.

#include "tests/support/stand_in_routes_fixture.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class HelpRoutes : public StandInRoutesFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("help-routes");
        // Has to be set before StartStandIn for the program to start with it. The sleep in the
        // first test is matched to these 2 seconds.
        helpCooldownSeconds = 2;
        StartStandIn();
    }
    nlohmann::json Form(const std::string& path, const httplib::Params& fields) {
        auto r = client_->Post(path, fields);
        // A call that got no response has no body to parse. This object has no "error" field, so a
        // check for an empty error fails instead of reading through a null result.
        if (!r) return nlohmann::json{{"transport", "failed"}};
        return nlohmann::json::parse(r->body, nullptr, false);
    }
    // The `left` of the character's entry for that hint; -1 when none.
    double Left(const nlohmann::json& answer, const std::string& tip) {
        // The answer is const, and a const lookup does not add a missing key, so "data" has to be
        // there.
        for (const auto& entry : answer["data"])
            if (entry["tip"] == tip) return entry["left"].get<double>();
        // Not 0, because 0 is a real value: an entry whose cool-down has run out.
        return -1;
    }
};

TEST_F(HelpRoutes, AClosedHintComesBackWithItsCoolDownThenZero) {
    auto none = Form("//character/get_help/", {{"character_id", "41"}});
    EXPECT_EQ(none["error"], "");
    EXPECT_EQ(none["data"], nlohmann::json::array());

    auto set = Form("//character/set_help/", {{"character_id", "41"}, {"help_name", "chests"}});
    EXPECT_EQ(set["error"], "");
    EXPECT_EQ(set["data"]["tip"], "chests");
    EXPECT_EQ(set["data"]["character"], 41);
    EXPECT_GT(set["data"]["left"].get<double>(), 0);

    auto got = Form("/character/get_help/", {{"character_id", "41"}});
    EXPECT_GT(Left(got, "chests"), 0);
    EXPECT_EQ(Left(got, "arena"), -1);
    // Another character's timers are its own.
    EXPECT_EQ(Form("/character/get_help/", {{"character_id", "42"}})["data"].size(), 0u);

    // A tenth of a second more than the cool-down of 2 seconds. Afterwards the entry is still
    // listed, with 0 left.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(Left(Form("/character/get_help/", {{"character_id", "41"}}), "chests"), 0);
    // Closing again starts a new cool-down on the same entry.
    Form("/character/set_help/", {{"character_id", "41"}, {"help_name", "chests"}});
    got = Form("/character/get_help/", {{"character_id", "41"}});
    // Still one entry, so the second close renewed the first one and did not add another.
    EXPECT_EQ(got["data"].size(), 1u);
    EXPECT_GT(Left(got, "chests"), 0);
}

TEST_F(HelpRoutes, BadInputIsAnErrorAndChangesNothing) {
    // The character has to be a whole positive number: 12345678901 is beyond 32 bits, and "4 OR
    // 1=1" has text after its digit. The last three give a good character with a missing or
    // malformed hint name.
    const httplib::Params bad[] = {
        {},
        {{"character_id", "0"}, {"help_name", "charo"}},
        {{"character_id", "-3"}, {"help_name", "charo"}},
        {{"character_id", "4 OR 1=1"}, {"help_name", "charo"}},
        {{"character_id", "12345678901"}, {"help_name", "charo"}},
        {{"character_id", "41"}},
        {{"character_id", "41"}, {"help_name", "chests'; DROP TABLE webapi_help; --"}},
        {{"character_id", "41"}, {"help_name", "CHESTS"}},
    };
    for (const auto& fields : bad) {
        auto answer = Form("/character/set_help/", fields);
        EXPECT_NE(answer["error"], "") << answer.dump();
    }
    EXPECT_NE(Form("/character/get_help/", {{"character_id", "x"}})["error"], "");
    // Three of the refused calls named character 41, so an empty list shows that they stored
    // nothing.
    EXPECT_EQ(Form("/character/get_help/", {{"character_id", "41"}})["data"].size(), 0u);
}

}  // namespace

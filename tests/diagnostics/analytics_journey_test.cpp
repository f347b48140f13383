// The analytics a new player's device sends, through the real client graph
// against the real server over TCP: the product service's events as the
// player meets them, and the server's analytics rows.

#include "client/shell/lobby.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "platform/db/db.h"
#include "platform/device/preferences.h"
#include "platform/device/services.h"
#include "platform/random/random.h"
#include "tests/support/analytics_calls.h"
#include "tests/support/database_fixture.h"
#include "tests/support/journey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";

// The server's analytics rows of an account, oldest first: name, level name
// and battle type.
std::vector<std::string> Rows(const std::string& account) {
    std::vector<std::string> rows;
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    if (!db) return {"no database: " + why};
    db->Execute("SELECT event_name, level_name, battle_type, skill_type FROM analytics_table WHERE acc_id = ? "
                "ORDER BY id",
                {Db::Value(account)}, [&](const Db::Row& row) {
                    rows.push_back(Db::ToText(row.At(0)) + " " + Db::ToText(row.At(1)) + " " +
                                   Db::ToText(row.At(2)) + " " + Db::ToText(row.At(3)));
                });
    return rows;
}

// The events of `wanted` appear in this order among the events logged.
bool InOrder(const std::vector<std::string>& wanted) {
    const auto names = AnalyticsCalls::EventNames();
    auto at = names.begin();
    for (const auto& name : wanted) {
        at = std::find(at, names.end(), name);
        if (at == names.end()) return false;
        ++at;
    }
    return true;
}

using AnalyticsJourney = Journey;

TEST_F(AnalyticsJourney, ANewPlayersFirstStepsAreReportedAsTheyHappen) {
    Device::ProductAnalytics::Reset();
    StartClient();
    ASSERT_TRUE(Tap("AppController/Canvas/System/Popup/Yes"));
    ASSERT_TRUE(Tap(std::string(Login) + "/ConfirmAsGuest"));
    ASSERT_TRUE(WaitFor(Creation));
    ASSERT_TRUE(Tap(std::string(Creation) + "/Classes/Class1"));
    std::string name = "Ana";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('a' + Random::Shared().Range(0, 26));
    ASSERT_TRUE(Type(std::string(Creation) + "/InputField", name));
    ASSERT_TRUE(Tap(std::string(Creation) + "/Create"));
    ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
    ASSERT_TRUE(WaitFor("Room/Room1"));

    const std::string account = App::Manager<Managers::Lobby>()->AccName.value_or("");
    ASSERT_NE(account, "");
    // A guest's sign-in has no "Login Entered": only a social sign-in's
    // confirmation brings it. The intro video starts before the creation's
    // answer arrives.
    EXPECT_TRUE(InOrder({"Entrance_definition_start", "Entrance_definition_end", "user_open_app",
                         "Entrance_ok_license", "user_try_login", "\xD0\xA1reature_character_open",
                         "\xD0\xA1reature_character_name", "\xD0\xA1reature_character_startvideo",
                         "\xD0\xA1reature_character_video_skip", "Create Character", "Battle Start", "Battle Loaded"}))
        << testing::PrintToString(AnalyticsCalls::EventNames());
    EXPECT_EQ(AnalyticsCalls::Count("Login Entered"), 0);
    EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("user_try_login"), "type"), "guest");
    const auto* start = AnalyticsCalls::Last("Battle Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(AnalyticsCalls::Text(*start, "level_name"), "G1L1");
    EXPECT_EQ(AnalyticsCalls::Int(*start, "power") % 100, 0) << "rounded down to 100";
    EXPECT_TRUE(AnalyticsCalls::LastOf("user_property", "server")) << "set at start-up";

    // The server stored the two records under the session's account.
    const std::vector<std::string> expected{"create_character  -1 0", "level_attempt G1L1 0 0"};
    const bool stored = WaitUntil([&] { return Rows(account) == expected; }, "the analytics rows", 20);
    EXPECT_TRUE(stored) << testing::PrintToString(Rows(account));
}

// The server takes the test tokens ("test:" and the provider's ID), so a
// social sign-in goes through as on a device.
class SocialAnalyticsJourney : public Journey {
protected:
    void SetUp() override {
        server.SetFlag("SocialTestTokens", true);
        Journey::SetUp();
    }
    void TearDown() override {
        Journey::TearDown();
        Device::SocialSignIn::Reset();
    }
};

TEST_F(SocialAnalyticsJourney, ASocialSignInReportsLoginEnteredUnderItsAccount) {
    Device::ProductAnalytics::Reset();
    // A new provider ID each run: the shared database keeps earlier bindings.
    std::string id = "fb";
    for (int i = 0; i < 12; ++i) id += static_cast<char>('0' + Random::Shared().Range(0, 10));
    Device::SocialSignIn::Script(Device::SignInProvider::Facebook, {true, false, id, "test:" + id, ""});
    StartClient();
    // The device kept a guest name that never reached the server. Without
    // one the server draws a guest name, and a restarted server draws the
    // same first name again, which an earlier run already holds.
    std::string guest = "Guest_";
    for (int i = 0; i < 8; ++i) guest += static_cast<char>('a' + Random::Shared().Range(0, 26));
    Device::Preferences::Shared().SetString("player", guest);
    ASSERT_TRUE(Tap("AppController/Canvas/System/Popup/Yes"));
    ASSERT_TRUE(Tap(std::string(Login) + "/facebookLogin"));
    ASSERT_TRUE(WaitFor(Creation));

    const std::string account = App::Manager<Managers::Lobby>()->AccName.value_or("");
    ASSERT_EQ(account, guest);
    EXPECT_TRUE(InOrder({"user_open_app", "user_try_login", "Login Entered"}))
        << testing::PrintToString(AnalyticsCalls::EventNames());
    EXPECT_EQ(AnalyticsCalls::Count("Login Entered"), 1);
    EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("user_try_login"), "type"), "facebook");
    EXPECT_EQ(AnalyticsController::lastGlobal.accID, account) << "the confirmed login names the record";

    // The record reached the server after the sign-in, so it is stored.
    const bool stored = WaitUntil(
        [&] {
            const auto rows = Rows(account);
            return !rows.empty() && rows.front().rfind("login_entered ", 0) == 0;
        },
        "the login_entered row", 20);
    EXPECT_TRUE(stored) << testing::PrintToString(Rows(account));
}

// A device that kept no guest name leaves the name to the server. A restarted
// server must not draw the previous run's names again: each newcomer gets
// an account of its own.
TEST_F(SocialAnalyticsJourney, EachStartOfTheServerGivesANewcomerAGuestNameOfItsOwn) {
    std::vector<std::string> accounts;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        if (start > 0) {
            StopClient();
            EXPECT_EQ(server.Stop(), 0);
            std::string why;
            ASSERT_TRUE(server.Start(why)) << why;
        }
        std::string id = "fb";
        for (int i = 0; i < 12; ++i) id += static_cast<char>('0' + Random::Shared().Range(0, 10));
        Device::SocialSignIn::Reset();
        Device::SocialSignIn::Script(Device::SignInProvider::Facebook, {true, false, id, "test:" + id, ""});
        StartClient();
        Device::Preferences::Shared().DeleteKey("player");
        if (start == 0) {
            ASSERT_TRUE(Tap("AppController/Canvas/System/Popup/Yes"));
        }
        ASSERT_TRUE(Tap(std::string(Login) + "/facebookLogin"));
        ASSERT_TRUE(WaitFor(Creation)) << "start " << start << " signed in";
        accounts.push_back(App::Manager<Managers::Lobby>()->AccName.value_or(""));
        EXPECT_EQ(accounts.back().rfind("Guest_", 0), 0u) << accounts.back();
    }
    EXPECT_NE(accounts[0], accounts[1]);
}

}  // namespace

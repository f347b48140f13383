// The client's analytics reporter and its two trackers, read through the
// product-analytics stand-in's recorded calls.

#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/location_controller.h"
#include "diagnostics/messages/post_match.h"
#include "diagnostics/money_control.h"
#include "platform/device/analytics.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/analytics_calls.h"
#include "tests/support/client_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using AnalyticsCalls::EventNames;
using AnalyticsCalls::Int;
using AnalyticsCalls::Text;
using Device::ProductAnalytics;

// Gives null when no event of that name was recorded; tests use that to prove an event was not
// sent.
const ProductAnalytics::Call* LastEvent(const std::string& name) { return AnalyticsCalls::Last(name); }

// Registers a fresh client shell and gives the lobby known values that the reports copy: class 10
// comes out as "war" and power 1299 as 1200. With 1299, rounding to the nearest hundred would give
// 1300 and be noticed.
class AnalyticsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClientShell::Reset();
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        lobby->Name = "Boris";
        lobby->Class = 10;
        lobby->level = 7;
        lobby->lastPowerValue = 1299;
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
    }
    Managers::Lobby* lobby = nullptr;
};

TEST(AnalyticsStartUp, TheKeyInitialisesTheServiceAndIsNeverLogged) {
    struct Case {
        std::string key;
        bool production;
        bool initialised;
        std::string server;
    };
    // A key counts only when it is 32 hexadecimal digits, in either case. The refused rows have 31
    // digits, a g as the last character, or nothing at all. The production flag picks the server
    // property alone, which is set even when the key is refused.
    for (const Case& c : std::vector<Case>{{"0123456789abcdefABCDEF0123456789", true, true, "prod"},
                                           {"0123456789abcdef0123456789abcdef", false, true, "dev"},
                                           {"0123456789abcdef0123456789abcde", false, false, "dev"},
                                           {"0123456789abcdef0123456789abcdeg", true, false, "prod"},
                                           {"", false, false, "dev"}}) {
        SCOPED_TRACE(c.key);
        // The third row expects no initialisation right after two rows that had one, so nothing
        // may carry over from row to row.
        AnalyticsController::ResetStatics();
        Log::Capture log;
        AnalyticsController::Start(c.key, c.production);
        EXPECT_EQ(ProductAnalytics::Initialised(), c.initialised);
        const auto& calls = ProductAnalytics::Calls();
        ASSERT_FALSE(calls.empty());
        // The order is part of the check: the logging setting comes first and the server property
        // last, whether or not the key was accepted.
        EXPECT_EQ(calls.front().what, "logging");
        EXPECT_EQ(calls.back().what, "user_property");
        EXPECT_EQ(calls.back().name, "server");
        EXPECT_EQ(calls.back().value, c.server);
        if (!c.key.empty()) {
            EXPECT_FALSE(log.Contains(c.key));
        }
        for (const auto& call : calls) {
            // A search for an empty text succeeds at position 0 of any string, so the two checks
            // below would fail without this skip.
            if (c.key.empty()) continue;
            EXPECT_EQ(call.name.find(c.key), std::string::npos);
            EXPECT_EQ(call.value.find(c.key), std::string::npos);
        }
    }
    AnalyticsController::ResetStatics();
}

TEST_F(AnalyticsControllerTest, TheSignInSequenceReportsItsEventsAndTheLoginRecord) {
    UI::Driver::Commands sent;
    AnalyticsController::UserOpenApp();
    AnalyticsController::UserTryLogin("guest");
    AnalyticsController::PlayerLogin("Guest_ab12");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"user_open_app", "user_try_login", "Login Entered"}));
    EXPECT_EQ(Text(*LastEvent("user_try_login"), "type"), "guest");
    EXPECT_TRUE(LastEvent("Login Entered")->properties.empty());
    // PlayerLogin notes the account here; SendLoginWhenSignedIn later holds the record back until
    // the lobby's AccName matches it.
    EXPECT_EQ(AnalyticsController::lastGlobal.accID, "Guest_ab12");
    // The server drops a record sent before the session exists: it waits for
    // the lobby to hold that login, an earlier or other name does not count.
    lobby->AccName.reset();
    AnalyticsController::SendLoginWhenSignedIn();
    lobby->AccName = "Guest_other";
    AnalyticsController::SendLoginWhenSignedIn();
    EXPECT_FALSE(sent.Contains("SetAnalyticsCommand"));
    lobby->AccName = "Guest_ab12";
    AnalyticsController::SendLoginWhenSignedIn();
    ASSERT_TRUE(sent.Contains("SetAnalyticsCommand"));
    const std::string record = sent.Fields("SetAnalyticsCommand");
    EXPECT_NE(record.find("login_entered"), std::string::npos) << record;
    EXPECT_NE(record.find("Guest_ab12"), std::string::npos) << record;
    AnalyticsController::SendLoginWhenSignedIn();
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "SetAnalyticsCommand"), 1) << "sent once";
}

TEST_F(AnalyticsControllerTest, LevelAndBattleStartsFillTheRecordAndRoundThePowerDown) {
    UI::Driver::Commands sent;
    lobby->Character = 41;
    // The level name comes from the argument, but level, power and charID come from the lobby: 7,
    // 1299 cut to 1200, and 41.
    AnalyticsController::LevelAttempt("G1L1", 10, 1);
    const auto* start = LastEvent("Battle Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Text(*start, "level_name"), "G1L1");
    EXPECT_EQ(Int(*start, "char_class"), 10);
    EXPECT_EQ(Int(*start, "level"), 7);
    EXPECT_EQ(Int(*start, "power"), 1200);
    EXPECT_EQ(AnalyticsController::lastGlobal.battleType, 0);
    EXPECT_EQ(AnalyticsController::lastGlobal.charID, 41);
    EXPECT_NE(sent.Fields("SetAnalyticsCommand").find("level_attempt"), std::string::npos);

    AnalyticsController::LevelSuccess();
    EXPECT_EQ(AnalyticsController::lastGlobal.eventName, "level_success");
    EXPECT_GE(AnalyticsController::lastGlobal.completeTime, 0);
    EXPECT_NE(sent.Fields("SetAnalyticsCommand").find("level_success"), std::string::npos);

    lobby->lastPowerValue = 99;
    AnalyticsController::BattleAttempt("2v2");
    EXPECT_EQ(Int(*LastEvent("Battle Start"), "power"), 0);
    EXPECT_EQ(AnalyticsController::lastGlobal.battleType, 2);
    EXPECT_EQ(AnalyticsController::lastGlobal.levelName, "2v2");
    EXPECT_EQ(AnalyticsController::lastGlobal.skill1, "") << "the record is reused, never refilled";
}

TEST_F(AnalyticsControllerTest, TheCataloguesEdgeCases) {
    UI::Driver::Commands sent;
    // A PvE level left early reports "throw" and resets the leave reason.
    lobby->lastReasonLeave = 1;
    AnalyticsController::dropCnt = 3;
    // Despite its name, BattleStart reports the end of a PvE battle: the argument says whether it
    // was won. A loss becomes "throw" when the lobby holds leave reason 1, and the report then
    // sets the reason to -1 and the dropped-frame count to 0, so the next battle starts afresh.
    AnalyticsController::BattleStart(false);
    EXPECT_EQ(Text(*LastEvent("Battle_finish_pve"), "result"), "throw");
    EXPECT_EQ(Int(*LastEvent("Battle_finish_pve"), "sum_drop_fps"), 3);
    EXPECT_EQ(lobby->lastReasonLeave, -1);
    EXPECT_EQ(AnalyticsController::dropCnt, 0);
    AnalyticsController::BattleStart(true);
    EXPECT_EQ(Text(*LastEvent("Battle_finish_pve"), "result"), "win");
    EXPECT_EQ(Text(*LastEvent("Battle_finish_pve"), "class"), "war");

    // An undecided duel round reports no finish; "enemy_power_coefficient"
    // is the integer part.
    PostMatchEvent match;
    // Chosen so that both cuts show: 0.85 has integer part 0, where rounding would give 1, and
    // 2550 goes down to 2500.
    match.enemyPowerC = 0.85f;
    match.enemyPower = 2550;
    match.revansh = true;
    match.enemyType = true;
    match.Execute();
    EXPECT_EQ(LastEvent("Battle_finish_pvp"), nullptr);
    match.track = true;
    match.Execute();
    const auto* pvp = LastEvent("Battle_finish_pvp");
    ASSERT_NE(pvp, nullptr);
    EXPECT_EQ(Text(*pvp, "enemy_type"), "bot");
    EXPECT_EQ(Int(*pvp, "enemy_power_coefficient"), 0);
    EXPECT_EQ(Int(*pvp, "enemy_power"), 2500);
    EXPECT_EQ(Text(*pvp, "name"), "revenge");

    // Two level-ups within 5 s ask for the statistics once.
    AnalyticsController::LevelUp();
    AnalyticsController::LevelUp();
    int asks = 0;
    for (const auto& name : sent.Sent()) asks += name == "GetStatisticCommand";
    EXPECT_EQ(asks, 1);
    AnalyticsController::SecondUp({{"totalNumberPvP", 4}});
    const auto* up = LastEvent("Level Up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(Int(*up, "totalNumberPvP"), 4);
    EXPECT_EQ(Int(*up, "level"), 7);

    // Only the tutorial's rooms, with the Cyrillic Te, are reported.
    AnalyticsController::OpenRoom("G1L1R1\u04220Ship(0.5)Start1");
    AnalyticsController::OpenRoom("G1L1R1T0Ship(0.5)Start1");
    AnalyticsController::OpenRoom("G1L2R1\u04220Beach(0.5)WreckageSolo)");
    int rooms = 0;
    for (const auto& name : EventNames()) rooms += name == "open_room";
    // The second call differs from the first only in its Latin T, so three calls must give two
    // events.
    EXPECT_EQ(rooms, 2);
    EXPECT_EQ(Text(*LastEvent("open_room"), "character_name"), "Boris");

    // A popup's power text that is not a number counts 0.
    struct Popup {
        std::string power;
        std::int64_t reported;
    };
    // The first row is rounded down to the hundred. The last has eleven digits, too many for a
    // 32-bit integer, and counts 0 as well instead of being clamped.
    for (const Popup& c : std::vector<Popup>{{"1250", 1200}, {"abc", 0}, {"", 0}, {"99999999999", 0}}) {
        AnalyticsController::CallPopup("Revenge?", "yes", c.power);
        EXPECT_EQ(Int(*LastEvent("Call Popup"), "enemy power"), c.reported) << c.power;
    }
    EXPECT_EQ(Int(*LastEvent("Call Popup"), "power"), 1200);
}

TEST(AnalyticsSlowFrames, EachSlowSecondInBattleCountsOnce) {
    // dropCnt is static and outlives a test, so it is cleared before and after.
    AnalyticsController::ResetStatics();
    // 0.5 s frames at 2 per second, then fast ones, then slow frames outside battle.
    for (int i = 0; i < 8; ++i) AnalyticsController::CountFrame(0.5f, 0.5f, true);
    // Eight frames of 0.5 s make 4 s of battle, and each of those seconds held only two frames: 4
    // counts, not 8.
    EXPECT_EQ(AnalyticsController::dropCnt, 4);
    for (int i = 0; i < 120; ++i) AnalyticsController::CountFrame(1.0f / 60, 1.0f / 60, true);
    EXPECT_EQ(AnalyticsController::dropCnt, 4);
    for (int i = 0; i < 8; ++i) AnalyticsController::CountFrame(0.5f, 0.5f, false);
    EXPECT_EQ(AnalyticsController::dropCnt, 4);
    AnalyticsController::ResetStatics();
}

// Feeds the location tracker from a map instead of from real windows. A test edits the map, then
// calls Frame, and the tracker sees the difference since its last step.
class LocationTest : public AnalyticsControllerTest {
protected:
    void SetUp() override {
        AnalyticsControllerTest::SetUp();
        // Each check looks its key up in the map at the moment it is called. A key that is absent
        // reads as "0", which means closed; the other texts used here mean open.
        for (const char* key : LocationController::Keys)
            locations.checkAction[key] = [this, key] { return open.count(key) ? open[key] : std::string("0"); };
        LocationController::instance = &locations;
        MoneyControl::instance = &money;
    }
    void TearDown() override {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        LocationController::instance = nullptr;
        MoneyControl::instance = nullptr;
        AnalyticsControllerTest::TearDown();
    }
    void Frame(float seconds = 1.0f) { locations.Step(seconds); }
    LocationController locations;
    MoneyControl money;
    std::map<std::string, std::string> open;
};

// A command with two numbers and a text. The cause expected later is
// "LocationMoneyCommand|count:2|id:7", so the text field must be left out of it.
class LocationMoneyCommand : public ICommand {
public:
    std::int32_t count = 2;
    std::string name = "x";
    std::int32_t id = 7;
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(LocationMoneyCommand, "LocationMoneyCommand", FIELD(count), FIELD(name), FIELD(id))
};

TEST_F(LocationTest, OpeningsAndClosingsKeepTheHistory) {
    open["lobby"] = "1";
    Frame();
    EXPECT_EQ(Text(*LastEvent("Open Location"), "from_location"), "zero");
    open["arena"] = "1";
    Frame(2.5f);
    const auto* opened = LastEvent("Open Location");
    EXPECT_EQ(Text(*opened, "cur_location"), "arena");
    EXPECT_EQ(Text(*opened, "from_location"), "lobby");
    EXPECT_EQ(locations.GetCurrent(), "arena");
    open.erase("arena");
    Frame(1.0f);
    const auto* closed = LastEvent("Close Location");
    EXPECT_EQ(Text(*closed, "location"), "arena");
    // Frames of 1, 2.5 and 1 s give 4.5, cut to 4. The two openings in between did not restart the
    // count, so this is not the time spent in the arena alone.
    EXPECT_EQ(Int(*closed, "time"), 4) << "4.5 s since start: only a closing starts the count again";
    // Closing removes the arena from the history, so the lobby below it is current again.
    EXPECT_EQ(locations.GetCurrent(), "lobby");

    // From a dialogue to the map is from "battle".
    open.erase("lobby");
    open["dialogue"] = "1";
    Frame();
    open.erase("dialogue");
    open["map"] = "1";
    Frame();
    EXPECT_EQ(Text(*LastEvent("Open Location"), "cur_location"), "map");
    EXPECT_EQ(Text(*LastEvent("Open Location"), "from_location"), "battle");

    // The VIP shop's section.
    open.erase("map");
    open["vip"] = LocationController::VipSection(true, false, 1);
    Frame();
    EXPECT_EQ(locations.GetCurrent(), "vip_crystals");
    // The second flag wins over the section number. A number without a section, or a first flag of
    // false, reads as closed.
    EXPECT_EQ(LocationController::VipSection(true, true, 1), "status");
    EXPECT_EQ(LocationController::VipSection(true, false, 5), "0");
    EXPECT_EQ(LocationController::VipSection(false, false, 0), "0");
}

TEST_F(LocationTest, TwoWindowsOpeningInOneFrameNeverEmptyTheHistory) {
    open["arena"] = "1";
    open["chat"] = "1";
    Frame();  // one opening a frame: "arena"
    Frame();  // "chat" changed in the same frame, so it never opens
    EXPECT_EQ(locations.history, (std::vector<std::string>{"zero", "arena"}));
    open.erase("arena");
    Frame();
    // The chat has no entry of its own, so its closing must not remove another one; otherwise
    // "zero" would be gone.
    open.erase("chat");
    Frame();
    open["ratings"] = "1";
    Frame();
    open.erase("ratings");
    Frame();
    EXPECT_EQ(locations.history.front(), "zero");
    EXPECT_EQ(locations.GetCurrent(), "zero");
}

TEST_F(LocationTest, CurrencyChangesCarryTheirCauseAndLocation) {
    open["shop"] = "1";
    Frame();
    money.Track(1000, 50, 0);  // first sight: no change
    EXPECT_EQ(LastEvent("Gold Change"), nullptr);
    // UpdateMessage stores the command as the possible cause; the next Track that finds a changed
    // balance uses it.
    money.UpdateMessage("LocationMoneyCommand", LocationMoneyCommand());
    // Against 1000, 50 and 0 this is gold down by 100, hard currency unchanged and blood crystals
    // up by 5, so two events share one cause.
    money.Track(900, 50, 5);
    const auto* gold = LastEvent("Gold Change");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(Text(*gold, "command"), "LocationMoneyCommand|count:2|id:7");
    EXPECT_EQ(Text(*gold, "location"), "shop");
    EXPECT_EQ(Int(*gold, "value"), -100);
    EXPECT_EQ(Text(*LastEvent("BloodCrystal Change"), "command"), "LocationMoneyCommand|count:2|id:7");
    EXPECT_EQ(LastEvent("Hard Change"), nullptr);
    // Used up by the report, so a later change cannot be blamed on this command.
    EXPECT_EQ(money.firstCommand, "");

    // A change by the server alone has an empty command.
    money.Track(900, 70, 5);
    EXPECT_EQ(Text(*LastEvent("Hard Change"), "command"), "");
    EXPECT_EQ(Int(*LastEvent("Hard Change"), "value"), 20);

    // Selecting a character loads its balances: not reported.
    const auto before = EventNames().size();
    // The command object is the same as before; the name passed with it makes the difference. All
    // three balances differ from 900, 70 and 5, so without the exception there would be three
    // events.
    money.UpdateMessage("SelectCharCommand", LocationMoneyCommand());
    money.Track(5, 6, 7);
    EXPECT_EQ(EventNames().size(), before);
    // The new balances are stored all the same and become the base for the next comparison.
    EXPECT_EQ(money.gold, 5);

    // A location switch clears the cause.
    money.UpdateMessage("LocationMoneyCommand", LocationMoneyCommand());
    open["map"] = "1";
    Frame();
    EXPECT_EQ(money.firstCommand, "");
}

}  // namespace

REFLECT_DEFINE(LocationMoneyCommand)

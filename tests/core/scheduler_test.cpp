/*
 * Runs the scheduler manager without graphics and feeds it server answers, partly through a
 * scripted web API and partly straight into ResponceHandler. Tick counts CharacterLeft down and
 * posts a check when it runs out; the answer then moves the clock, the glory timer, the minimum
 * client version, the inventories and the win counters. Platform flags and the manager registry
 * are process-wide, so the fixture sets them up before a test and undoes them after it. The last
 * test drives the frame steps that call the managers.
 */
#include "core/scheduler.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/session_steps.h"
#include "core/tools.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/parties.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_web_api.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(web.Running());
        // With a graphics device the scheduler counts down but sends no check, so the flag has to
        // be off before a test can see requests. It is global state, hence the reset in TearDown.
        Tools::Platform().graphicsDevice = false;
        web.Attach();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Scheduler>());
        scheduler = App::Manager<Managers::Scheduler>();
    }
    void TearDown() override {
        Tools::Platform().graphicsDevice = true;
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
    // The doubled braces are fmt's escape for literal ones. The bonus time lies 90 seconds after
    // serverTime, so an applied answer gives a glory timer of 90; extra becomes the contents of
    // the items array as it stands.
    static Json::Value Check(int serverTime, const std::string& extra = "") {
        return Json::Value::parse(fmt::format(
            R"({{"error":"","serverTime":{},"items":[{}],"resetWins":0,"bonusGloryTimer":{},"minClientVersion":"1.2.3"}})",
            serverTime, extra, serverTime + 90));
    }
    int Checks() {
        // Requests have to settle before they are counted. The count runs over the whole test, so
        // a second check shows as 2.
        web.Settle();
        return web.Count("characters/check/");
    }

    ScriptedWebApi web;
    Managers::Scheduler* scheduler = nullptr;
};

TEST_F(SchedulerTest, FirstCheckAfterTenSecondsAndNoCatchUp) {
    // 9.9 stays short of ten seconds and 0.2 more makes 10.1. The countdown then restarts at 10.0,
    // not 9.9, and after a step of 12.0 again at 10.0, not 8.0: overshoot is forgotten.
    scheduler->Tick(9.9);
    EXPECT_EQ(Checks(), 0);
    scheduler->Tick(0.2);
    EXPECT_EQ(Checks(), 1);
    EXPECT_DOUBLE_EQ(scheduler->CharacterLeft, 10.0);
    scheduler->Tick(12.0);
    EXPECT_EQ(Checks(), 2);
    EXPECT_DOUBLE_EQ(scheduler->CharacterLeft, 10.0);
    // An empty check record, in camelCase.
    EXPECT_EQ(web.Calls("characters/check/")[0].text,
              R"({"serverTime":0,"items":[],"resetWins":0,"bonusGloryTimer":0,"minClientVersion":""})");
}

TEST_F(SchedulerTest, AClientCountsDownWithoutChecking) {
    Tools::Platform().graphicsDevice = true;
    scheduler->Tick(25.0);
    EXPECT_EQ(Checks(), 0);
    EXPECT_DOUBLE_EQ(scheduler->CharacterLeft, 10.0);
}

TEST_F(SchedulerTest, AnswerSetsTheClockTheGloryTimerAndTheMinimumVersion) {
    EXPECT_EQ(scheduler->MinClientVersion, "0.0.0");
    WallClock::SetFake(1'000'000.75);
    EXPECT_EQ(scheduler->GetTime(), 1'000'000);
    scheduler->Tick(10.0);
    // The server is about 30 seconds ahead of the local clock. The scheduler keeps following the
    // local clock from there, so advancing it by 5 gives 1'000'035 without another answer.
    ASSERT_TRUE(web.Answer("characters/check/", Check(1'000'030)));
    EXPECT_EQ(scheduler->GetTime(), 1'000'030);
    WallClock::Advance(5.0);
    EXPECT_EQ(scheduler->GetTime(), 1'000'035);
    EXPECT_DOUBLE_EQ(scheduler->GloryTimer(), 90.0);
    EXPECT_EQ(scheduler->MinClientVersion, "1.2.3");
}

TEST_F(SchedulerTest, WithoutABonusTimeTheGloryTimerKeepsItsStartValue) {
    WallClock::SetFake(1'000'000.0);
    struct Case {
        int serverTime;
        int bonus;
        double glory;
        std::int32_t now;
    };
    // A missing bonus time once made the timer minus the epoch seconds; a
    // missing server time keeps the clock as it was.
    const Case cases[] = {{1'000'030, 0, 0.0, 1'000'030}, {1'000'030, 1'000'100, 70.0, 1'000'030},
                          {0, 1'000'100, 0.0, 1'000'030}, {1'000'060, -5, 0.0, 1'000'060}};
    // The cases share one scheduler and depend on their order. The third has no server time and
    // expects the 1'000'030 set before it, while its glory timer falls from 70 to 0. A negative
    // bonus counts as a missing one.
    for (const auto& c : cases) {
        Models::CharacterDelta delta;
        delta.ServerTime = c.serverTime;
        delta.BonusGloryTimer = c.bonus;
        scheduler->ResponceHandler(delta);
        EXPECT_DOUBLE_EQ(scheduler->GloryTimer(), c.glory) << c.serverTime << " " << c.bonus;
        EXPECT_EQ(scheduler->GetTime(), c.now) << c.serverTime << " " << c.bonus;
    }
}

TEST_F(SchedulerTest, ABrokenOrRefusedCheckIsNotApplied) {
    WallClock::SetFake(1'000'000.0);
    // The bodies fail in different ways: a text where a number belongs, a filled error field
    // beside a usable time, and text that does not parse.
    for (const std::string body : {R"({"error":"","serverTime":"soon"})", R"({"error":"busy","serverTime":5})",
                                   R"(not json)"}) {
        scheduler->Tick(10.0);
        ASSERT_TRUE(web.AnswerText("characters/check/", body)) << body;
        EXPECT_EQ(scheduler->GetTime(), 1'000'000) << body;
        EXPECT_EQ(scheduler->MinClientVersion, "0.0.0") << body;
    }
}

TEST_F(SchedulerTest, DeliveredItemsReplaceAmountsOrAreAppendedToTheSignedInInventory) {
    // Without the inventories (a role that has none) delivered items are skipped.
    scheduler->Tick(10.0);
    ASSERT_TRUE(web.Answer("characters/check/", Check(900, R"({"ID":7,"Character":50,"Amount":2})")));
    EXPECT_EQ(scheduler->MinClientVersion, "1.2.3");

    ManagersContainer::RegisterManager(std::make_shared<Managers::Properties>());
    auto* inventories = App::Manager<Managers::Properties>();
    auto holder = std::make_shared<Models::PropertiesHolder>(1, 50);
    auto seven = std::make_shared<Models::Property>();
    seven->ID = 7;
    seven->Amount = 5;
    holder->properties.push_back(seven);
    inventories->holders.push_back(holder);
    std::vector<int> changed;
    holder->OnChangeItem.Add([&](const Models::PropertiesHolder::Item& item) { changed.push_back(item->ID); });

    scheduler->Tick(10.0);
    // Amount is a new total, not a difference: item 7 goes from 5 to 2, not to 7. Item 8 is
    // unknown and gets appended. Item 9 belongs to character 51, who has no holder here, and item
    // 10 names no character, so both are dropped.
    ASSERT_TRUE(web.Answer("characters/check/",
                           Check(1000, R"({"ID":7,"Character":50,"Amount":2},{"ID":8,"Character":50,"Amount":1},)"
                                       R"({"ID":9,"Character":51,"Amount":4},{"ID":10,"Character":null,"Amount":4})")));
    ASSERT_EQ(holder->properties.size(), 2u);
    // Comparing pointers shows that the known item was changed in place, so whoever holds it sees
    // the new amount.
    EXPECT_EQ(holder->properties[0], seven);
    EXPECT_EQ(seven->Amount, 2);
    EXPECT_EQ(holder->properties[1]->ID, 8);
    EXPECT_EQ(changed, (std::vector<int>{7, 8}));
}

TEST_F(SchedulerTest, WinsResetOnlyWhenAskedWithOne) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Statistics>());
    auto* players = App::Manager<Managers::Players>();
    auto record = std::make_shared<Models::Account>();
    record->ID = 5;
    auto character = std::make_shared<Models::Character>();
    character->ID = 50;
    character->Name = "Hero";
    character->WinsToday = 4;
    record->Characters.push_back(character);
    players->players.push_back(
        std::make_shared<Entites::Player>(Net::ConnectionPtr(), std::make_shared<Entites::Account>(record)));
    auto victories = std::make_shared<Models::CharacterStatistic>();
    victories->Statitic = std::make_shared<Definitions::Statistic>();
    victories->Statitic->Key = "victories";
    victories->Value = 4;
    auto* statistics = App::Manager<Managers::Statistics>();
    auto holder = std::make_shared<Models::StatisticsHolder>(5, 50);
    holder->AddStatistic(victories);
    statistics->holders.push_back(holder);
    // The value 1 comes last because it clears the count; 2 and 0 must first leave the 4 victories
    // alone.
    for (int reset : {2, 0, 1}) {
        Models::CharacterDelta delta;
        delta.ServerTime = 1000;
        delta.ResetWins = reset;
        scheduler->ResponceHandler(delta);
        if (reset != 1) {
            EXPECT_EQ(statistics->GetStatitic(5, 50, "victories"), 4) << reset;
        }
    }
    EXPECT_EQ(statistics->GetStatitic(5, 50, "victories"), 0);
    // The wins live in two places, the statistic and the character's attribute, and one reset has
    // to clear both.
    auto current = players->players[0]->Account->CurrentCharacter();
    EXPECT_EQ(current->Attribute(Definitions::AttributeCode::WinsToday), 0);
}

TEST_F(SchedulerTest, TickStepsDriveTheirManagers) {
    Server::SchedulerTick step;
    step.OnExecute();
    for (int i = 0; i < 3; ++i) step.OnUpdate();  // frame delta is 0 outside a runner
    EXPECT_EQ(Checks(), 0);
    ASSERT_NE(Reflect::FindClass("Server.SchedulerTick"), nullptr);
    ASSERT_NE(Reflect::FindClass("Server.PlayersTick"), nullptr);

    // The player registry's step also counts down the duel lobby's robbery
    // protections by the frame's time step; a spent one is dropped.
    for (auto manager : std::vector<std::shared_ptr<IManager>>{std::make_shared<Managers::Players>(),
                                                                std::make_shared<Managers::Parties>(),
                                                                std::make_shared<Managers::MatchLobby>()})
        ManagersContainer::RegisterManager(manager);
    auto* lobby = App::Manager<Managers::MatchLobby>();
    lobby->robDenyTimes["Ann"] = 1.0f;
    Server::PlayersTick players;
    players.OnExecute();
    Frames(1, 0.5f);
    players.OnUpdate();
    EXPECT_FLOAT_EQ(lobby->robDenyTimes["Ann"], 0.5f);
    // Half a second is left, so the first of these steps uses it up and the entry must be gone by
    // the second at the latest.
    for (int i = 0; i < 2; ++i) {
        Frames(1, 0.5f);
        players.OnUpdate();
    }
    // Asked with contains, since operator[] would insert the missing entry.
    EXPECT_FALSE(lobby->robDenyTimes.contains("Ann"));
}

}  // namespace

#include "core/scheduler.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/session_steps.h"
#include "core/tools.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/session_fakes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class Holder : public Sessions::ItemHolder {
public:
    std::vector<std::shared_ptr<Models::Property>> items;
    std::vector<int> changed;
    std::vector<std::shared_ptr<Models::Property>>& Items() override { return items; }
    void ChangeItem(const std::shared_ptr<Models::Property>& item) override { changed.push_back(item->ID); }
};

class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tools::Platform().graphicsDevice = false;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Scheduler>());
        scheduler = App::Manager<Managers::Scheduler>();
    }
    void TearDown() override {
        Tools::Platform().graphicsDevice = true;
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
    static Json::Value Check(int serverTime, const std::string& extra = "") {
        return Json::Value::parse(fmt::format(
            R"({{"error":"","serverTime":{},"items":[{}],"resetWins":0,"bonusGloryTimer":{},"minClientVersion":"1.2.3"}})",
            serverTime, extra, serverTime + 90));
    }

    FakeSessionHooks web;
    Managers::Scheduler* scheduler = nullptr;
};

TEST_F(SchedulerTest, FirstCheckAfterTenSecondsAndNoCatchUp) {
    scheduler->Tick(9.9);
    EXPECT_EQ(web.Count("characters/check/"), 0);
    scheduler->Tick(0.2);
    EXPECT_EQ(web.Count("characters/check/"), 1);
    EXPECT_DOUBLE_EQ(scheduler->CharacterLeft, 10.0);
    scheduler->Tick(12.0);
    EXPECT_EQ(web.Count("characters/check/"), 2);
    EXPECT_DOUBLE_EQ(scheduler->CharacterLeft, 10.0);
}

TEST_F(SchedulerTest, AClientCountsDownWithoutChecking) {
    Tools::Platform().graphicsDevice = true;
    scheduler->Tick(25.0);
    EXPECT_EQ(web.Count("characters/check/"), 0);
    EXPECT_DOUBLE_EQ(scheduler->CharacterLeft, 10.0);
}

TEST_F(SchedulerTest, AnswerSetsTheClockTheGloryTimerAndTheMinimumVersion) {
    EXPECT_EQ(scheduler->MinClientVersion, "0.0.0");
    WallClock::SetFake(1'000'000.75);
    EXPECT_EQ(scheduler->GetTime(), 1'000'000);
    scheduler->Tick(10.0);
    ASSERT_TRUE(web.Answer("characters/check/", Check(1'000'030)));
    EXPECT_EQ(scheduler->GetTime(), 1'000'030);
    WallClock::Advance(5.0);
    EXPECT_EQ(scheduler->GetTime(), 1'000'035);
    EXPECT_DOUBLE_EQ(scheduler->GloryTimer(), 90.0);
    EXPECT_EQ(scheduler->MinClientVersion, "1.2.3");
}

TEST_F(SchedulerTest, DeliveredItemsReplaceAmountsOrAreAppended) {
    Holder holder;
    auto seven = std::make_shared<Models::Property>();
    seven->ID = 7;
    seven->Amount = 5;
    holder.items.push_back(seven);
    Sessions::SessionHooks().GetHolderByCharacter = [&](int character) {
        return character == 50 ? &holder : nullptr;
    };
    scheduler->Tick(10.0);
    web.Answer("characters/check/",
               Check(1000, R"({"ID":7,"Character":50,"Amount":2},{"ID":8,"Character":50,"Amount":1},)"
                           R"({"ID":9,"Character":51,"Amount":4},{"ID":10,"Character":null,"Amount":4})"));
    ASSERT_EQ(holder.items.size(), 2u);
    EXPECT_EQ(holder.items[0]->Amount, 2);
    EXPECT_EQ(holder.items[1]->ID, 8);
    EXPECT_EQ(holder.changed, (std::vector<int>{7, 8}));
}

TEST_F(SchedulerTest, WinsResetOnlyWhenAskedWithOne) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    auto* players = App::Manager<Managers::Players>();
    auto record = std::make_shared<Models::Account>();
    auto character = std::make_shared<Models::Character>();
    character->ID = 50;
    character->Name = "Hero";
    character->WinsToday = 4;
    record->Characters.push_back(character);
    players->players.push_back(
        std::make_shared<Entites::Player>(Net::ConnectionPtr(), std::make_shared<Entites::Account>(record)));
    std::vector<std::string> statistics;
    Sessions::SessionHooks().SetStatistic = [&](int, int chr, const std::string& key, int value) {
        statistics.push_back(fmt::format("{}:{}={}", chr, key, value));
    };
    for (int reset : {2, 0, 1}) {
        Models::CharacterDelta delta;
        delta.ServerTime = 1000;
        delta.ResetWins = reset;
        scheduler->ResponceHandler(delta);
        if (reset != 1) {
            EXPECT_TRUE(statistics.empty()) << reset;
        }
    }
    EXPECT_EQ(statistics, std::vector<std::string>{"50:victories=0"});
    auto current = players->players[0]->Account->CurrentCharacter();
    EXPECT_EQ(current->Attribute(Definitions::AttributeCode::WinsToday), 0);
}

TEST_F(SchedulerTest, TickStepsDriveTheirManagers) {
    Server::SchedulerTick step;
    step.OnExecute();
    for (int i = 0; i < 3; ++i) step.OnUpdate();  // frame delta is 0 outside a runner
    EXPECT_EQ(web.Count("characters/check/"), 0);
    ASSERT_NE(Reflect::FindClass("Server.SchedulerTick"), nullptr);
    ASSERT_NE(Reflect::FindClass("Server.PlayersTick"), nullptr);
}

}  // namespace

// A player whose connection drops in a running 2v2 gets the battle back:
// on the battle screen the proxy takes the new connection, from another
// screen the character's selection re-attaches it; a wrong token changes
// nothing, and after the long wait the proxy is gone for good.

#include "battle/entities/unit.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "battle/messages/skill_messages.h"
#include "battle/skills.h"
#include "battle/models/usables_holder.h"
#include "battle/messages/unit_events.h"
#include "battle/units.h"
#include "core/entities/account.h"
#include "core/messages/characters.h"
#include "core/messages/notices.h"
#include "core/messages/sign_in.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

namespace {

using State = Models::Battle::BattleState;

class BattleReconnectTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(5));
        ASSERT_TRUE(SignInPair());
        battle = Fill(started);
        if (started) Quiet(*battle);
        unit = AvatarOf(alpha);
        ASSERT_TRUE(unit);
    }
    // Alpha's connection drops; the server notices it.
    void Drop() {
        alpha->recorder->StopClient();
        Step(5, 0.0f);
    }
    // A new connection for Alpha that sends the reconnection.
    std::unique_ptr<BattleRecorder> Reconnect(const std::string& scene, const std::string& token) {
        auto& server = process->Root().Network().GetServer();
        auto fresh = std::make_unique<BattleRecorder>(server.ListeningPort());
        fresh->clock = &clock;
        fresh->StartClient();
        RunUntil([&] { return fresh->ClientConnection() && fresh->ClientConnection()->IsConnected(); }, 500, 0.0f);
        Step(3, 0.0f);
        fresh->Clear();
        ReconnectCommand command;
        command.Account = alpha->account->Name;
        command.Character = alpha->character->Name;
        command.scene = scene;
        command.Token = token;
        fresh->Send(command);
        Deliver();
        Wait();
        Deliver();
        return fresh;
    }
    Net::ConnectionPtr ServerSide() { return process->Root().Network().GetServer().Connections().back(); }

    std::shared_ptr<Models::Battle> battle;
    std::shared_ptr<Entites::Unit> unit;
    bool started = true;
};

TEST_F(BattleReconnectTest, OnTheBattleScreenTheProxyTakesTheNewConnection) {
    Drop();
    auto fresh = Reconnect("Battle", alpha->reconnectToken);
    auto proxy = battles->ProxyOf(ServerSide());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->Avatar.lock(), unit);
    std::vector<std::string> names;
    for (const auto& n : fresh->Names())
        if (n == "UpdateUnitEvent" || n == "HandleRecEvent") names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"UpdateUnitEvent", "UpdateUnitEvent", "UpdateUnitEvent",
                                               "UpdateUnitEvent", "HandleRecEvent"}));
    ASSERT_FALSE(fresh->Events<HandleRecEvent>().empty());
    EXPECT_FALSE(fresh->Events<HandleRecEvent>().back()->prox);
    // The stream goes on over the new connection.
    fresh->Clear();
    BotOf(*battle, 2)->TakeDamage(4, 0, nullptr);
    Deliver();
    EXPECT_EQ(fresh->Count("ChangeHealthUnitEvent"), 1u);
    EXPECT_EQ(battles->Proxies.size(), 2u) << "one set of proxies, not another";
    fresh->StopClient();
}

TEST_F(BattleReconnectTest, FromTheLobbyTheProxyIsDroppedAndSelectionOpensTheBattleAgain) {
    Drop();
    auto fresh = Reconnect("Lobby", alpha->reconnectToken);
    ASSERT_FALSE(fresh->Events<HandleRecEvent>().empty());
    EXPECT_TRUE(fresh->Events<HandleRecEvent>().back()->prox);
    EXPECT_EQ(battles->ProxyOf(ServerSide()), nullptr);
    EXPECT_TRUE(battle->Contains(*unit)) << "the unit stays in its battle";
    // Selection takes no battle time: 100.4 s are left when it re-attaches.
    battle->BattleDeadtime = engine().Time() + 100.4;
    SelectCharCommand select;
    select.charName = alpha->character->Name;
    fresh->Send(select);
    Deliver();
    Wait();
    Deliver();
    auto proxy = battles->ProxyOf(ServerSide());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->Avatar.lock(), unit);
    EXPECT_TRUE(fresh->Events<BattleEvent>().empty());
    Step(31);
    auto opening = fresh->Events<BattleEvent>();
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_TRUE(opening[0]->over);
    EXPECT_EQ(opening[0]->Time, 100);
    fresh->StopClient();
}

TEST_F(BattleReconnectTest, AWrongOrForeignTokenIsKickedAndChangesNothing) {
    Drop();
    const auto proxies = battles->Proxies;
    for (const std::string& token : {std::string("wrong"), beta->reconnectToken}) {
        auto fresh = Reconnect("Battle", token);
        EXPECT_FALSE(fresh->Events<KickEvent>().empty()) << token;
        EXPECT_EQ(battles->ProxyOf(ServerSide()), nullptr) << token;
        EXPECT_EQ(battles->Proxies, proxies) << token;
        EXPECT_EQ(battles->ProxyOf(alpha->connection)->Connection, alpha->connection);
        fresh->StopClient();
        Step(3, 0.0f);
    }
}

TEST_F(BattleReconnectTest, AfterTheLongWaitTheProxyIsGoneAndTheUnitStays) {
    Drop();
    WallClock::Advance(600001.0);
    Step(30);
    Wait();
    Step(5);
    EXPECT_EQ(battles->ProxyOf(alpha->connection), nullptr);
    EXPECT_TRUE(battle->Contains(*unit));
    auto fresh = Reconnect("Battle", alpha->reconnectToken);
    EXPECT_FALSE(fresh->Events<KickEvent>().empty());
    EXPECT_EQ(battles->ProxyOf(ServerSide()), nullptr);
    fresh->StopClient();
}

// Coming back during the countdown, by a reconnect on the battle screen or
// a pong after the background, puts the player back into the waiting
// battle: it starts when its countdown ends and runs its whole time.
class BattleCountdownTest : public BattleReconnectTest {
protected:
    BattleCountdownTest() { started = false; }
    // The battle is 3 s into its countdown when the player comes back.
    void ComeBackDuringTheCountdown(const std::function<BattleRecorder*()>& comeBack) {
        battle->Start();
        const double start = engine().Time();
        Step(30);
        auto* player = comeBack();
        ASSERT_TRUE(player);
        player->Clear();
        Step(5);
        EXPECT_FALSE(battle->Started());
        EXPECT_EQ(battle->State(), State::Init);
        EXPECT_EQ(battle->Units.size(), 4u) << "nothing finished it";
        // The countdown of a 2v2 is 11 s, then 3 s to the start.
        for (int i = 0; i < 200 && !battle->Started(); ++i) Step(1);
        EXPECT_NEAR(engine().Time() - start, 14.0, 0.25);
        EXPECT_EQ(battle->State(), State::Active);
        EXPECT_NEAR(battle->BattleDeadtime, engine().Time() + Models::Battle::BattleDuration, 0.25);
        Deliver();
        EXPECT_FALSE(player->Events<PVPStartEvent>().empty());
        Step(20);
        EXPECT_EQ(battle->State(), State::Active) << "it runs on to its deadline";
        EXPECT_EQ(battle->Units.size(), 4u);
    }
};

TEST_F(BattleCountdownTest, AReconnectOnTheBattleScreenWaitsForTheStart) {
    std::unique_ptr<BattleRecorder> fresh;
    ComeBackDuringTheCountdown([&] {
        Drop();
        fresh = Reconnect("Battle", alpha->reconnectToken);
        return fresh.get();
    });
    fresh->StopClient();
}

TEST_F(BattleCountdownTest, APongAfterTheBackgroundWaitsForTheStart) {
    ComeBackDuringTheCountdown([&]() -> BattleRecorder* {
        auto player = Registry().GetPlayer(alpha->account->ID);
        if (!player) return nullptr;
        player->State = Entites::Player::States::InBack;
        alpha->recorder->Send(PongCommand());
        Deliver();
        return alpha->recorder.get();
    });
}

// No path finishes a battle whose start has not come, even one set Active
// by hand before its start.
TEST_F(BattleCountdownTest, TheTickNeverFinishesABattleBeforeItsStart) {
    battle->Start();
    Step(10);
    auto proxy = battles->ProxyOf(alpha->connection);
    ASSERT_TRUE(proxy);
    Registry().PlayerDidForeground(alpha->connection);
    Step(5);
    EXPECT_FALSE(battle->Started());
    EXPECT_EQ(battle->State(), State::Init);
    EXPECT_EQ(battle->Units.size(), 4u);
}

// Selecting the fighting character again re-attaches it to its unit with
// the unit's own cooldowns; only a fresh unit starts anew.
TEST_F(BattleReconnectTest, SelectingTheFighterAgainKeepsItsCooldowns) {
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolderCor(unit->ID);
    ASSERT_TRUE(holder);
    ASSERT_GE(holder->Skills().size(), 3u);
    const float now = engine().TimeF();
    std::vector<float> ends;
    for (std::size_t i = 0; i < 3; ++i) {
        holder->Skills()[i]->CooldownStartTime = now;
        holder->Skills()[i]->CooldownEndTime = now + 40.0f + static_cast<float>(i);
        ends.push_back(holder->Skills()[i]->CooldownEndTime);
    }
    alpha->recorder->Clear();
    SelectCharCommand select;
    select.charName = alpha->character->Name;
    alpha->recorder->Send(select);
    Deliver();
    Wait();
    Deliver();
    auto proxy = battles->ProxyOf(alpha->connection);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->Avatar.lock(), unit);
    EXPECT_EQ(App::Manager<Managers::Skills>()->GetUsablesHolderCor(unit->ID), holder);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(holder->Skills()[i]->CooldownEndTime, ends[i]) << i;
    // The client is told the cooldowns that still run.
    int running = 0;
    for (const auto& e : alpha->recorder->Fast<UseSkillEvent>())
        if (e.TotalTime > 30.0f) ++running;
    EXPECT_EQ(running, 3);
}

}  // namespace

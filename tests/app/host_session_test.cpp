// Sessions end to end: the game's own graphs in host mode, the stand-in web
// back end and the database; the managers the server graph registers reach
// each other directly.

#include "battle/battles.h"
#include "battle/models/battle.h"
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/roles.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/chapters.h"
#include "persistence/models/chat_message.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Each test begins with the database, both graphs and a signed-in Guest_session, and ends by
// taking these down in the reverse order. Commands travel through the client, while results are
// read straight from the server's managers, so a test sends and then waits with RunUntil until the
// server has caught up. Battles are not started by play: a helper plants a proxy for the account
// in the battle manager, which needs the first player to be signed in.
class HostSessionTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed database set-up has
        // to be checked for here before the graphs start.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs("host-session"));
        ASSERT_NE(App::Manager<Managers::Lobby>(), nullptr);
        ASSERT_TRUE(SignInGuest("Guest_session"));
    }
    void TearDown() override {
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    // The signed-in account on the server.
    std::shared_ptr<Entites::Account> Account() {
        auto* players = App::Manager<Managers::Players>();
        return players->players.empty() ? nullptr : players->players[0]->Account;
    }
    // A proxy of the account in a battle of its own (PvE unless said).
    std::shared_ptr<Models::Battle> InBattle(bool pvp = false) {
        auto battle = std::make_shared<Models::Battle>();
        battle->IsPvP = pvp;
        battle->State(Models::Battle::BattleState::Active);
        // The fixture's own reference keeps the battle alive until the test ends, even after a
        // test clears the proxies.
        battles.push_back(battle);
        auto* players = App::Manager<Managers::Players>();
        App::Manager<Managers::Battles>()->Proxies.push_back(std::make_shared<Entites::Proxy>(
            players->players[0]->Connection, Account(), std::weak_ptr<Entites::Unit>(), battle));
        return battle;
    }

    std::vector<std::shared_ptr<Models::Battle>> battles;
};

}  // namespace

TEST_F(HostSessionTest, RobberyProtectionsCountDownAndReachTheChatNotes) {
    ASSERT_NE(App::Manager<Managers::Parties>(), nullptr);
    auto* lobby = App::Manager<Managers::MatchLobby>();
    auto* db = App::Manager<Managers::Database>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(db, nullptr);
    Exec("INSERT INTO character_character (name, level_id, clas_id) VALUES ('Ann', 3, 10)");
    Models::ChatMessage note("Украл у вас:", "Ann", 0, "Bob", true, false, 0, 0, 25);
    auto id = static_cast<int>(db->LogChatMessage(note));

    lobby->robDenyTimes["Ann"] = Managers::MatchLobby::ROB_DENY;
    // Ten frames of 0.5 s take 5 s off the protection. The note read back from the database must
    // show the same remainder as the lobby's own table.
    Frames(10, 0.5f);
    EXPECT_FLOAT_EQ(lobby->robDenyTimes["Ann"], Managers::MatchLobby::ROB_DENY - 5.0f);
    auto read = db->GetChatMessage(id);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FLOAT_EQ(read[0]->tmRob, Managers::MatchLobby::ROB_DENY - 5.0f);
}

TEST_F(HostSessionTest, APongFromTheClientIsRecordedForItsAccount) {
    auto* players = App::Manager<Managers::Players>();
    ASSERT_EQ(players->players.size(), 1u);
    int account = players->players[0]->Account->ID;
    // No entry may exist beforehand, or the wait below would pass without the pong.
    EXPECT_EQ(players->PingTimers.count(account), 0u);
    App::Client()->Send(PongCommand());
    ASSERT_TRUE(RunUntil([&] { return players->PingTimers.count(account) == 1; }));
}

TEST_F(HostSessionTest, AChapterOpensWhenTheGoalStatisticOfTheCharacterStandsAtItsGoal) {
    auto* document = App::Definitions();
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(document->Statistics.empty());
    // Any statistic serves here, so the first one defined is taken instead of tying the test to a
    // key.
    const std::string key = document->Statistics.front().Key;
    Definitions::MapCharacter chapter;
    chapter.ID = 9001;
    chapter.GoalStatistic = key;
    chapter.GoalStaticticAmount = 3;
    // The chapter goes into the definitions in use, so it must be added before the first answer is
    // asked for.
    document->MapChapter.push_back(chapter);
    auto account = Account();
    ASSERT_NE(account, nullptr);
    auto* statistics = App::Manager<Managers::Statistics>();
    auto* db = App::Manager<Managers::Database>();
    ASSERT_NE(statistics, nullptr);
    // An amount of 2 is one short of the goal of 3, so the chapter is listed but closed. Raising
    // it to 3 opens it, which shows that reaching the goal is enough.
    statistics->CreateStatistic(account->ID, 77, key, 2);
    auto open = [&] {
        auto answer = db->GetFullChapterAnswer("Ann", account->ID, 77);
        for (const auto& small : answer->smalls)
            if (small && small->id == 9001) return small->available;
        // A chapter missing from the answer gives -1, so it cannot pass for a closed one, which
        // gives 0.
        return -1;
    };
    EXPECT_EQ(open(), 0);
    statistics->SetStatistic(account->ID, 77, key, 3);
    EXPECT_EQ(open(), 1);
}

TEST_F(HostSessionTest, SigningInAgainForgetsTheRoomLoadAndLeavesTheLevelRun) {
    auto account = Account();
    ASSERT_NE(account, nullptr);
    auto* pve = App::Manager<Managers::PvE>();
    ASSERT_NE(pve, nullptr);
    pve->curQueryRooms[account->ID] = 4;
    auto run = std::make_shared<Managers::PvE::MapLevelProgress>();
    run->Acc1 = account;  // the account plays the run as the first ally
    pve->levels.push_back(run);
    InBattle();
    ASSERT_FALSE(Windows::LoginWindowController::StoredSecret("Guest_session").empty());
    // The name left by the first sign-in would end the wait at once, so it is cleared before
    // signing in again.
    App::Manager<Managers::Lobby>()->AccName.reset();
    Windows::LoginWindowController::SignIn("Guest_session");
    ASSERT_TRUE(RunUntil([] { return App::Manager<Managers::Lobby>()->AccName.has_value(); }));
    EXPECT_EQ(pve->curQueryRooms.count(account->ID), 0u);
    EXPECT_TRUE(App::Manager<Managers::Battles>()->Proxies.empty());
}

TEST_F(HostSessionTest, GoingToTheBackgroundPausesOnlyAPvEBattle) {
    auto pve = InBattle();
    App::Client()->Send(DidBackgroundCommand());
    ASSERT_TRUE(RunUntil([&] { return pve->State() == Models::Battle::BattleState::Paused; }));

    // The account must stand in the PvP battle alone, or the paused PvE battle would still be
    // found for it.
    App::Manager<Managers::Battles>()->Proxies.clear();
    auto pvp = InBattle(true);
    // Capturing starts after the first battle was paused, so the line waited for comes from the
    // second command.
    Log::Capture log;
    App::Client()->Send(DidBackgroundCommand());
    ASSERT_TRUE(RunUntil([&] { return log.Contains("PING: did background"); }));
    // A few more frames give a late pause the chance to show before the state is checked.
    Frames(3);
    EXPECT_EQ(pvp->State(), Models::Battle::BattleState::Active);
}

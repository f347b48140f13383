// Sessions end to end: the game's own graphs in host mode, the stand-in web
// back end and the database; the managers the server graph registers reach
// each other directly.

#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/roles.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/models/chat_message.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HostSessionTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        StartStandIn("host-session");
        if (HasFatalFailure()) return;
        Roles::Options options;
        options.host = true;
        options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
        process = std::make_unique<Roles::Process>(options);
        Configure(process->Root());
        ASSERT_TRUE(process->Setup());
        ASSERT_TRUE(RunUntil([] { return App::Client() && App::Client()->Connected(); }));
        auto* lobby = App::Manager<Managers::Lobby>();
        ASSERT_NE(lobby, nullptr);
        LoginByNicknameCommand login;
        login.Login = "Guest_session";
        App::Client()->Send(login);
        ASSERT_TRUE(RunUntil([&] { return lobby->AccName.has_value(); }));
    }
    void TearDown() override {
        if (process) {
            if (App::Client()) App::Client()->StopHost();
            process->Shutdown();
            process.reset();
        }
        StopHost();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    std::unique_ptr<Roles::Process> process;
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
    EXPECT_EQ(players->PingTimers.count(account), 0u);
    App::Client()->Send(PongCommand());
    ASSERT_TRUE(RunUntil([&] { return players->PingTimers.count(account) == 1; }));
}

#include "battle/models/skill_info.h"
#include "core/models/character.h"
#include "diagnostics/messages/global_message.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/property.h"
#include "persistence/models/chapters.h"
#include "persistence/models/chat_message.h"
#include "tests/persistence/database_manager_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace {

constexpr const char* Secret = "Sup3r-Secret-Pa55";

// With the server gone every operation logs "Error:" and gives its neutral value.
void ExpectNeutral(Managers::Database& db, Log::Capture& log) {
    Models::Character c;
    c.Name = "Ann";
    c.CharacterClass = "Knight";
    int created = -100;
    db.CreateCharacter(c, 1, [&](int id) { created = id; });
    EXPECT_EQ(created, 0);
    EXPECT_EQ(db.GetUserByFacebookRefer("ref"), "");
    EXPECT_EQ(db.GetPryvazka("ann"), "||");
    EXPECT_EQ(db.GetAccountIDByName("ann"), 0);
    EXPECT_EQ(db.GetAccount(1), nullptr);
    EXPECT_TRUE(db.GetAccountCharacters(1).empty());
    EXPECT_EQ(db.GetCharacterByID(1), nullptr);
    EXPECT_EQ(db.GetCharacterByName("Ann"), nullptr);
    db.SetCharacter(c);
    db.SetCharacterVIP(1, 2);
    EXPECT_TRUE(db.GetCharacterSkills(1).empty());
    db.SetSkill(Models::SkillInfo{}, 1);
    EXPECT_TRUE(db.GetCharacterStatistics(1).empty());
    auto achievements = db.GetAchievements(1);
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(achievements->achievementsProgress.empty());
    db.SetItemBonuses(Models::Property{});
    EXPECT_TRUE(db.GetItemBonuses(1).empty());
    EXPECT_EQ(db.LogChatMessage(Models::ChatMessage("hi", "Ann", 1, "*", false, false, 1, 1, 0)), 0);
    EXPECT_TRUE(db.GetUnreadChatMessages("Ann").empty());
    EXPECT_TRUE(db.GetGeneralMessages().empty());
    EXPECT_EQ(db.GetUnreadChatMessagesCount({}, "Ann"), 0);
    EXPECT_EQ(db.PlaceFriendRequest(1, 2), 0);
    db.AcceptFriendRequest(1, 2);
    EXPECT_TRUE(db.ListFriendList(1).empty());
    db.SaveBattleResult(1, "a", 2, "b", "ava1", "ava2", 0, 10, 11, 1, 1, 1, 1);
    EXPECT_TRUE(db.RequestBattleResults(1).empty());
    db.AddCompletedLevel("Ann", 1);
    EXPECT_TRUE(db.GetUserLevels("Ann").empty());
    EXPECT_TRUE(db.ListConqueredTownsAll().empty());
    db.SaveAnalytics(GlobalMessage{});
    auto chapters = db.GetFullChapterAnswer("Ann", 1, 1);
    ASSERT_NE(chapters, nullptr);
    EXPECT_TRUE(log.ContainsPart("Error:"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(Secret), std::string::npos) << line;
}

class DatabaseOutage : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        app = std::make_unique<AppController>();
        Tools::Platform().graphicsDevice = false;
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        app.reset();
        Tools::Platform() = {};
        EngineFixture::TearDown();
    }
    Managers::Database& Start() {
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
        return *App::Manager<Managers::Database>();
    }
    std::unique_ptr<AppController> app;
};

TEST_F(DatabaseOutage, WithoutAServerEveryOperationLogsAndGivesItsNeutralValue) {
    app->Config.DatabaseAddress = "/nonexistent/mysqld.sock";
    app->Config.DatabaseBase = "game";
    app->Config.DatabaseUsername = "game";
    app->Config.DatabasePassword = Secret;
    Log::Capture log;
    auto& db = Start();
    EXPECT_TRUE(log.ContainsPart("error: "));
    ExpectNeutral(db, log);
    EXPECT_TRUE(db.Ready());
}

TEST_F(DatabaseOutage, AWrongPasswordIsNotLogged) {
    auto server = TestDb::ServerSettings();
    ASSERT_TRUE(server.has_value()) << "the private database is not running";
    app->Config.DatabaseAddress = server->Socket;
    app->Config.DatabaseBase = "game";
    app->Config.DatabaseUsername = server->User;
    app->Config.DatabasePassword = Secret;
    Log::Capture log;
    auto& db = Start();
    EXPECT_TRUE(log.ContainsPart("Access denied"));
    ExpectNeutral(db, log);
}

// A server of the test's own, stopped and started again under a running manager.
TEST_F(DatabaseOutage, OperationsSucceedAgainOnceTheServerReturns) {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    const char* binary = std::getenv("GAME_BINARY_DIR");
    ASSERT_TRUE(source && binary);
    const std::string script = std::string(source) + "/scripts/db";
    const std::string dir = std::string(binary) + "/outage-" + std::to_string(::getpid());
    auto run = [&](const char* command) { return std::system((script + " " + command + " " + dir).c_str()); };
    ASSERT_EQ(run("start"), 0);
    std::map<std::string, std::string> env;
    {
        std::ifstream file(dir + "/env");
        std::string line;
        while (std::getline(file, line))
            if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    app->Config.DatabaseAddress = env["GAME_DB_SOCKET"];
    app->Config.DatabaseBase = env["GAME_DB_NAME"];
    app->Config.DatabaseUsername = env["GAME_DB_USER"];
    app->Config.DatabasePassword = env["GAME_DB_PASSWORD"];
    auto& db = Start();

    db.AddCompletedLevel("Ann", 1);
    EXPECT_EQ(db.GetUserLevels("Ann").size(), 1u);

    ASSERT_EQ(run("stop"), 0);
    {
        Log::Capture log;
        db.AddCompletedLevel("Ann", 2);
        EXPECT_TRUE(db.GetUserLevels("Ann").empty());
        EXPECT_TRUE(log.ContainsPart("Error:"));
    }

    ASSERT_EQ(run("start"), 0);
    db.AddCompletedLevel("Ann", 3);
    auto levels = db.GetUserLevels("Ann");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1]->val, 3);

    run("stop");
    std::filesystem::remove_all(dir);
}

}  // namespace

/*
 * Takes the database server away from the manager and checks what callers see meanwhile and what
 * is stored once it returns. Reads and inserts give neutral values at once, while updates and
 * deletes are queued and run later in their order. Some tests use a socket that does not exist or
 * a wrong password; others start and stop a server of their own through a script. The last fixture
 * sends player commands over a connection, so that what the player was shown can be compared with
 * the stored rows.
 */
#include "battle/models/skill_info.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/messages/progression.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/server.h"
#include "core/traffic_log.h"
#include "persistence/definitions_manager.h"
#include "platform/net/network_manager.h"
#include "tests/support/event_peer.h"
#include "tests/support/sample_document.h"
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
#include <thread>

#include <unistd.h>

namespace {

// Used as the password in the outage tests and then searched for in each captured log line.
constexpr const char* Secret = "Sup3r-Secret-Pa55";

Models::Character Ann() {
    Models::Character c;
    c.Name = "Ann";
    c.CharacterClass = "Knight";
    return c;
}

// The ID a new character "Ann" is given (-100 when no answer came).
int CreateAnn(Managers::Database& db) {
    // A refused creation answers 0, so the start value has to differ from it. The callback must
    // run before CreateCharacter returns, or -100 comes back.
    int created = -100;
    db.CreateCharacter(Ann(), 1, [&](int id) { created = id; });
    return created;
}

// With the server gone every operation logs "Error:" and gives its neutral value.
void ExpectNeutral(Managers::Database& db, Log::Capture& log) {
    // Most of these values equal the answer for something not found, so a caller can tell an
    // outage from an absent row only by the log.
    EXPECT_EQ(CreateAnn(db), 0);
    EXPECT_EQ(db.GetUserByFacebookRefer("ref"), "");
    // The neutral text keeps its two separators around empty parts, so code that splits it still
    // finds them.
    EXPECT_EQ(db.GetPryvazka("ann"), "||");
    EXPECT_EQ(db.GetAccountIDByName("ann"), 0);
    EXPECT_EQ(db.GetAccount(1), nullptr);
    EXPECT_TRUE(db.GetAccountCharacters(1).empty());
    EXPECT_EQ(db.GetCharacterByID(1), nullptr);
    EXPECT_EQ(db.GetCharacterByName("Ann"), nullptr);
    // Calls without a result are made only to show that they return normally with no server behind
    // them.
    db.SetCharacter(Ann());
    EXPECT_FALSE(db.SetCharacterVIP(1, 2));
    EXPECT_TRUE(db.GetCharacterSkills(1).empty());
    db.SetSkill(Models::SkillInfo{}, 1);
    EXPECT_TRUE(db.GetCharacterStatistics(1).empty());
    auto achievements = db.GetAchievements(1);
    // Achievements and chapters come back as empty objects and not as null, so callers may use
    // them without a check.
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

// Starts no manager in SetUp, because each test first fills in the connection settings it wants
// and then calls Start.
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
    // The reference stays valid until TearDown unregisters the managers.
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
    // Ready does not stand for a working connection: it is true even though no server was reached.
    EXPECT_TRUE(db.Ready());
}

// Here a server does answer and refuses the login. Its message is logged, and the check inside
// ExpectNeutral makes sure the password is not logged with it.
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

// A database server of the test's own, stopped and started with scripts/db.
class PrivateServer {
public:
    // Must be built while a test is running, since the folder is named after that test and the
    // process; runs side by side thus get separate servers. Without both environment variables the
    // folder name stays empty, and every later Run reports failure.
    PrivateServer() {
        const char* source = std::getenv("GAME_SOURCE_DIR");
        const char* binary = std::getenv("GAME_BINARY_DIR");
        if (!source || !binary) return;
        script_ = std::string(source) + "/scripts/db";
        dir_ = std::string(binary) + "/outage-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    ~PrivateServer() {
        if (dir_.empty()) return;
        // The server is stopped first because its files lie in the folder removed next.
        Run("stop");
        std::filesystem::remove_all(dir_);
    }
    // True only if the script ended with status 0. The folder tells the script which server is
    // meant, so a stop followed by a start brings back the same data.
    bool Run(const char* command) const {
        return !dir_.empty() && std::system((script_ + " " + command + " " + dir_).c_str()) == 0;
    }
    // Starts it and points the root's configuration at it.
    bool Start(AppController& root) {
        if (!Run("start")) return false;
        std::ifstream file(dir_ + "/env");
        std::string line;
        // Splits at the first equals sign only, so a value may contain more of them: A=b=c gives
        // b=c for A. Lines without one are skipped.
        while (std::getline(file, line))
            if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
        root.Config.DatabaseAddress = env["GAME_DB_SOCKET"];
        root.Config.DatabaseBase = env["GAME_DB_NAME"];
        root.Config.DatabaseUsername = env["GAME_DB_USER"];
        root.Config.DatabasePassword = env["GAME_DB_PASSWORD"];
        return true;
    }
    // A connection of the test's own, past the manager's gateway.
    std::unique_ptr<Db::Connection> Open() {
        // Relies on what Start read from the env file, so Start must have succeeded before.
        Db::Settings settings;
        settings.Socket = env["GAME_DB_SOCKET"];
        settings.Database = env["GAME_DB_NAME"];
        settings.User = env["GAME_DB_USER"];
        settings.Password = env["GAME_DB_PASSWORD"];
        return std::make_unique<Db::Connection>(settings);
    }
    std::map<std::string, std::string> env;

private:
    std::string script_, dir_;
};

TEST_F(DatabaseOutage, WritesDuringTheOutageAreStoredOnceTheServerReturns) {
    PrivateServer server;
    ASSERT_TRUE(server.Start(*app));
    auto& db = Start();

    db.AddCompletedLevel("Ann", 1);
    EXPECT_EQ(db.GetUserLevels("Ann").size(), 1u);

    ASSERT_TRUE(server.Run("stop"));
    {
        Log::Capture log;
        db.AddCompletedLevel("Ann", 2);
        // The queued write is not visible to reads: level 1 is stored and level 2 is waiting, yet
        // the answer is empty.
        EXPECT_TRUE(db.GetUserLevels("Ann").empty());
        EXPECT_TRUE(log.ContainsPart("Error:"));
        // Creation needs the new row's ID: refused, not kept.
        EXPECT_EQ(CreateAnn(db), 0);
        // Only the completed level is counted; the two reads and the refused creation leave
        // nothing behind.
        EXPECT_EQ(db.KeptWrites(), 1u);
    }

    // Run is used and not Start, because the manager goes on with the settings it already has and
    // the server must return under the same socket.
    ASSERT_TRUE(server.Run("start"));
    // The kept write runs before the next one.
    db.AddCompletedLevel("Ann", 3);
    EXPECT_EQ(db.KeptWrites(), 0u);
    auto levels = db.GetUserLevels("Ann");
    ASSERT_EQ(levels.size(), 3u);
    // Level 2 comes before level 3, which shows that the queued write ran ahead of the new one.
    EXPECT_EQ(levels[1]->val, 2);
    EXPECT_EQ(levels[2]->val, 3);
    // The caller was told 0, so a character row turning up later would belong to nobody.
    EXPECT_EQ(db.GetCharacterByName("Ann"), nullptr);
}

// Six writes meet a limit of three. The newest are kept, at the price of losing the earliest, and
// each loss leaves its own log line.
TEST(DatabaseKeptWrites, AreBoundedDroppingTheOldestWithALine) {
    Db::Settings settings;
    settings.Socket = "/nonexistent/mysqld.sock";
    settings.Database = "game";
    DatabaseGateway gateway(settings, 3);
    Log::Capture log;
    for (int i = 0; i < 5; ++i) gateway.RequestUpdate("UPDATE t SET a = ?", {std::int64_t{i}});
    gateway.RequestDelete("DELETE FROM t", {});
    EXPECT_EQ(gateway.KeptWrites(), 3u);
    EXPECT_EQ(log.Count("Error:3 writes wait for the database: the oldest is dropped"), 3);
    // Reads and inserts keep their neutral answers and are never kept.
    EXPECT_EQ(gateway.RequestInsert("INSERT INTO t VALUES (?)", {std::int64_t{1}}), 0);
    EXPECT_EQ(gateway.RequestStr("SELECT a FROM t", {}, "a"), "");
    EXPECT_EQ(gateway.KeptWrites(), 3u);
    // The socket still leads nowhere, so the queue cannot be run and the call says so.
    EXPECT_FALSE(gateway.RunKeptWrites());
}

}  // namespace

namespace {

using Code = Definitions::AttributeCode;

// A signed-in warlock with four learnt skills on a server of the test's own
// database server, its commands arriving over the in-memory transport.
class CommandsThroughAnOutage : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("outage-commands-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        TrafficLog::CloseAllForTests();
        Tools::Platform().editor = false;
        root = std::make_unique<AppController>();
        root->Config.DataFolder = (folder / "data").string();
        // Port 0 leaves the choice to the server, so the client below asks for the port actually
        // in use.
        root->Config.ServerPort = 0;
        root->Network().settings.Transport = Net::TransportKind::Memory;
        // Fills in the connection settings, so it has to come before the database manager is
        // registered.
        ASSERT_TRUE(server.Start(*root));

        auto document = SampleDocument::Make();
        for (int id = 1; id <= 4; ++id) {
            Definitions::Skill skill;
            skill.ID = id;
            skill.Class = 11;
            document->Skills.push_back(skill);
        }
        auto definitions = std::make_unique<Managers::Definitions>();
        definitions->SetLoaded(document);
        ManagersContainer::RegisterManager(std::move(definitions));
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
        db = App::Manager<Managers::Database>();
        App::Server()->Start();
        peer = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        peer->StartClient();
        // The connection is made over several frames; the player built below needs it to exist.
        Frames(3);
        ASSERT_EQ(root->Network().GetServer().Connections().size(), 1u);

        auto record = std::make_shared<Models::Character>();
        record->Name = "Anna";
        record->CharacterClass = "warlock";
        // The ID arrives through the callback before the next line, and the skills stored after it
        // need it.
        db->CreateCharacter(*record, 1, [&](int id) { record->ID = id; });
        ASSERT_GT(record->ID, 0);
        for (int id = 1; id <= 4; ++id) {
            Models::SkillInfo skill;
            skill.Skill = id;
            skill.Level = 1;
            // Skill and slot start out equal, so any swap is visible as a difference between them.
            skill.Slot = id;
            db->SetSkill(skill, record->ID);
        }
        auto accountRecord = std::make_shared<Models::Account>();
        accountRecord->ID = 1;
        accountRecord->Name = "player";
        auto account = std::make_shared<Entites::Account>(accountRecord);
        character = std::make_shared<Entites::Character>(record, false);
        // Reading the skills back proves that all four were stored before the outage begins.
        character->Skills() = db->GetCharacterSkills(record->ID);
        ASSERT_EQ(character->Skills().size(), 4u);
        // Each pump spends one point and the loop below sends at most about 40, so the points
        // cannot run out.
        character->Set(Code::Points, 100);
        account->Characters.push_back(character);
        account->SetCurrentCharacter(character);
        // Joins the open connection to the account directly, without a sign-in, so that commands
        // arriving on it find their player.
        App::Manager<Managers::Players>()->players.push_back(
            std::make_shared<Entites::Player>(root->Network().GetServer().Connections().back(), account));
    }
    void TearDown() override {
        // The peer is absent if SetUp stopped early. The frames after it let the server notice the
        // disconnect while its managers still exist.
        if (peer) peer->StopClient();
        Frames(2);
        peer.reset();
        character.reset();
        ManagersContainer::UnregisterAll();
        root.reset();
        TrafficLog::CloseAllForTests();
        Tools::Platform() = {};
        // Comes after the traffic logs are closed, as they may hold files open in this folder.
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    // The slots as stored, by skill, read past the manager.
    std::map<int, int> StoredSlots(Db::Connection& sql) {
        std::map<int, int> slots;
        auto r = sql.Execute("SELECT skill_id, slot FROM character_characterskills WHERE character_id = ?",
                             {std::int64_t{character->ID}}, [&](const Db::Row& row) {
                                 slots[static_cast<int>(std::get<std::int64_t>(row.At(0)))] =
                                     static_cast<int>(std::get<std::int64_t>(row.At(1)));
                             });
        EXPECT_TRUE(r.Ok) << r.Error;
        return slots;
    }

    PrivateServer server;
    std::filesystem::path folder;
    std::unique_ptr<AppController> root;
    std::unique_ptr<EventPeer> peer;
    std::shared_ptr<Entites::Character> character;
    Managers::Database* db = nullptr;
};

TEST_F(CommandsThroughAnOutage, EveryChangeConfirmedDuringItIsStoredAfterTheRestart) {
    ASSERT_TRUE(server.Run("stop"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int commands = 0;
    while (std::chrono::steady_clock::now() < end) {
        SwapSkillsCommand swap;
        // Even rounds swap skills 1 and 2, odd rounds 3 and 4. Strength gets a point every third
        // round and constitution in the others.
        swap.Skill1 = commands % 2 == 0 ? 1 : 3;
        swap.Skill2 = swap.Skill1 + 1;
        peer->Send(swap);
        PumpAttributeCommand pump;
        pump.AttributeName = commands % 3 == 0 ? Code::Strength : Code::Constitution;
        pump.Points = 1;
        peer->Send(pump);
        ++commands;
        Frames(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_GT(commands, 20);
    // An odd count of swaps of the first pair: its slots end exchanged.
    SwapSkillsCommand last;
    last.Skill1 = 1;
    last.Skill2 = 2;
    // The first pair was swapped (commands + 1) / 2 times. With 39 commands that is 20, which
    // would cancel out, so one more is sent; with 37 it is 19 and nothing is added.
    if ((commands + 1) / 2 % 2 == 0) peer->Send(last);
    Frames(2);
    // Reads keep their neutral answers meanwhile.
    EXPECT_TRUE(db->GetCharacterSkills(character->ID).empty());
    EXPECT_GT(db->KeptWrites(), 0u);

    std::map<int, int> confirmed;
    // Taken from the character in memory, which is the state the player was shown during the
    // outage.
    for (const auto& skill : character->Skills()) confirmed[skill->Skill] = skill->Slot;
    // If the slots were back at their start, the comparison after the restart would pass even with
    // every swap lost.
    ASSERT_NE(confirmed, (std::map<int, int>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    const auto model = character->GetModel();
    const int strength = model->Strength;
    const int constitution = model->Constitution;
    // More than 20 rounds each added one point, so a smaller sum would mean that the pumps had no
    // effect.
    ASSERT_GT(strength + constitution, 20);

    ASSERT_TRUE(server.Run("start"));
    // Nothing else asks the database: the scheduler's frame runs the kept writes.
    App::Manager<Managers::Scheduler>()->Tick(1.0);
    EXPECT_EQ(db->KeptWrites(), 0u);
    // A separate connection shows what is really in the tables, apart from anything the manager
    // holds.
    auto sql = server.Open();
    EXPECT_EQ(StoredSlots(*sql), confirmed);
    // The value -1 stays if no row is read, so a failed query cannot pass for a match.
    std::int64_t stored[2] = {-1, -1};
    sql->Execute("SELECT strength, constitution, points FROM character_character WHERE id = ?",
                 {std::int64_t{character->ID}}, [&](const Db::Row& row) {
                     stored[0] = std::get<std::int64_t>(row.At(0));
                     stored[1] = std::get<std::int64_t>(row.At(1));
                 });
    EXPECT_EQ(stored[0], strength);
    EXPECT_EQ(stored[1], constitution);
    // The next selection reads what the player saw.
    std::map<int, int> reread;
    for (const auto& skill : db->GetCharacterSkills(character->ID)) reread[skill->Skill] = skill->Slot;
    EXPECT_EQ(reread, confirmed);
}

}  // namespace

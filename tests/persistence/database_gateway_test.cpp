/*
 * Runs the gateway's queries against a database holding six level rows and checks what comes back
 * when rows are absent, unusable or cut off by an error. The fixture pairs the gateway with a log
 * capture, because a failure shows as a neutral value plus a log line. Rows pass from the query
 * into typed models, so the tests also pin how column values are converted. The last test needs no
 * server: its socket path does not exist, so its calls fail and the kept writes can be counted.
 */
#include "persistence/database_gateway.h"

#include "battle/models/skill_info.h"
#include "core/models/character.h"
#include "economy/models/property.h"
#include "persistence/models/chapters.h"
#include "platform/log/log.h"
#include "tests/support/database_fixture.h"

#include <gtest/gtest.h>

namespace {

class DatabaseGatewayTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // gateway would open on a database that was not prepared.
        if (HasFatalFailure()) return;
        gateway = std::make_unique<DatabaseGateway>(Settings());
        // Levels 10 to 60 land in rows 1 to 6, and the tests below rely on those ids: id 2 holds
        // 20.
        for (int i = 1; i <= 6; ++i)
            Exec("INSERT INTO user_levels (char_name, level_name) VALUES ('a', ?)", {std::int64_t{i * 10}});
    }
    std::unique_ptr<DatabaseGateway> gateway;
    Log::Capture log;
};

TEST_F(DatabaseGatewayTest, RequestKeepsTheLastRow) {
    auto last = gateway->Request<Models::UnoVal>("SELECT level_name AS val FROM user_levels WHERE id <= 3 ORDER BY id", {});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->val, 30);
    EXPECT_EQ(gateway->Request<Models::UnoVal>("SELECT level_name AS val FROM user_levels WHERE id > 100", {}), nullptr);
}

// The subquery yields two values only for id 4, so the error comes while rows are already being
// read. Rows 1 to 3 stay in the list, and only the log tells the caller that it is incomplete.
TEST_F(DatabaseGatewayTest, ListFailingOnTheFourthRowKeepsThreeAndLogs) {
    auto list = gateway->RequestList<Models::UnoVal>(
        "SELECT IF(id = 4, (SELECT 1 UNION SELECT 2), level_name) AS val FROM user_levels ORDER BY id", {});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->val, 30);
    EXPECT_TRUE(log.Contains("Error:Subquery returns more than 1 row")) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
}

TEST_F(DatabaseGatewayTest, FailedInsertGivesZeroAndLogs) {
    EXPECT_EQ(gateway->RequestInsert("INSERT INTO no_such_table (a) VALUES (?)", {std::int64_t{1}}), 0);
    EXPECT_TRUE(log.ContainsPart("Error:")) ;
    EXPECT_TRUE(log.ContainsPart("no_such_table"));
    // The fixture used ids 1 to 6, so a working insert must return a higher one.
    EXPECT_GT(gateway->RequestInsert("INSERT INTO user_levels (char_name) VALUES (?)", {"b"}), 6);
}

TEST_F(DatabaseGatewayTest, ScalarRoutines) {
    // The column name matches regardless of case, and the first row counts here, unlike Request,
    // which keeps the last.
    EXPECT_EQ(gateway->RequestStr("SELECT char_name, level_name FROM user_levels ORDER BY id", {}, "LEVEL_NAME"), "10");
    EXPECT_EQ(gateway->RequestStr("SELECT char_name, level_name FROM user_levels ORDER BY id", {}, std::size_t{0}), "a");
    // A NULL and an absent row both read as empty text, so the caller cannot tell them apart.
    EXPECT_EQ(gateway->RequestStr("SELECT NULL AS x", {}, "x"), "");
    EXPECT_EQ(gateway->RequestStr("SELECT 1 AS x FROM user_levels WHERE id > 99", {}, "x"), "");
    EXPECT_EQ(gateway->RequestIntPar("SELECT COUNT(*) AS c FROM user_levels", {}, "c"), 6);
    // The answer is the id found, not a flag: level 20 sits in row 2, and 0 means no match.
    EXPECT_EQ(gateway->RequestExist("SELECT id FROM user_levels WHERE level_name = ?", {std::int64_t{20}}), 2);
    EXPECT_EQ(gateway->RequestExist("SELECT id FROM user_levels WHERE level_name = ?", {std::int64_t{21}}), 0);
    auto dict = gateway->GetDict("SELECT id, char_name FROM user_levels ORDER BY id LIMIT 2", {});
    ASSERT_EQ(dict.size(), 2u);
    EXPECT_EQ(Db::ToText(*dict[1].Find("char_name")), "a");
}

// A row the web back end wrote badly is refused alone, with a log line.
TEST_F(DatabaseGatewayTest, UnusableColumnsRefuseTheirRowOnly) {
    // Each bad value also sets the type of the whole UNION column. With 'abc' the good slots
    // arrive as text, with 2.5 as decimals, and both must still be read.
    struct Case {
        const char* slot;
        const char* why;
    } cases[] = {{"NULL", "column slot holds NULL"},
                 {"'abc'", "column slot holds text that is no number"},
                 {"2.5", "column slot holds a fraction"},
                 {"5000000000", "column slot holds a number out of range"}};
    for (const auto& c : cases) {
        // Clearing first ties the reason found below to this case alone.
        log.Clear();
        std::string sql = fmt::format(
            "SELECT 1 AS skill_id, 1 AS level, 1 AS slot UNION ALL SELECT 2, 2, {} UNION ALL SELECT 3, 3, 3", c.slot);
        auto list = gateway->RequestList<Models::SkillInfo>(sql, {});
        ASSERT_EQ(list.size(), 2u) << c.slot;
        EXPECT_EQ(list[1]->Skill, 3);
        EXPECT_TRUE(log.ContainsPart(c.why)) << c.slot << ": " << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    }
    EXPECT_EQ(gateway->Request<Models::SkillInfo>("SELECT 1 AS skill_id, 1 AS level, NOW() AS slot", {}), nullptr);
    EXPECT_TRUE(log.ContainsPart("column slot holds a time"));
    // A missing column refuses the row as well.
    EXPECT_EQ(gateway->Request<Models::SkillInfo>("SELECT 1 AS skill_id, 1 AS level", {}), nullptr);
    EXPECT_TRUE(log.ContainsPart("no column slot"));
    // Numbers stored as text still read.
    auto skill = gateway->Request<Models::SkillInfo>("SELECT '4' AS skill_id, 5 AS level, 6.0 AS slot", {});
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->Skill, 4);
    EXPECT_EQ(skill->Slot, 6);
}

// A NULL character_id is allowed and leaves the field without a value, whereas a NULL slot refuses
// its row above.
TEST_F(DatabaseGatewayTest, ItemWithoutCharacter) {
    Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount) VALUES (NULL, 3, 9, 2), (5, 3, 9, 1)");
    auto items = gateway->RequestList<Models::Property>("SELECT * FROM item_item ORDER BY id", {});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->Character.has_value());
    EXPECT_EQ(items[0]->Account, 3);
    EXPECT_EQ(items[1]->Character, 5);
}

// The look ids are converted on reading: 5 becomes 2, 12 becomes 2 and 25 becomes 3. The class
// stays the id as text, and looks left out of the insert read as 0.
TEST_F(DatabaseGatewayTest, CharacterRowLooksAndClass) {
    Exec("INSERT INTO character_character (name, clas_id, facecolor_id, hairtype_id, haircolor_id, created) "
         "VALUES ('Looks', 11, 5, 12, 25, '2025-03-04 05:06:07.890')");
    auto c = gateway->Request<Models::Character>("SELECT * FROM character_character", {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Facecolor, 2);
    EXPECT_EQ(c->Hairtype, 2);
    EXPECT_EQ(c->Haircolor, 3);
    EXPECT_EQ(c->CharacterClass, "11");
    EXPECT_EQ(DatabaseRows::FormatDateTime(c->Created, true), "2025-03-04 05:06:07.890");
    EXPECT_EQ(c->Created.Kind, Sys::DateTimeKind::Local);
    EXPECT_EQ(c->Tatoo, 0);
    EXPECT_EQ(c->Beardtype, 0);
}

}  // namespace

// With room for three, updates 0 to 2 fill the queue; updates 3 and 4 and the delete each push out
// the oldest. That makes three log lines and leaves updates 3 and 4 and the delete.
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
    EXPECT_FALSE(gateway.RunKeptWrites());
}

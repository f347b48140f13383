/*
 * Exercises the database wrapper against a real server through the shared fixture: bound values,
 * column lookup, error reports, scripts and reconnecting. Most tests write rows over the fixture's
 * connection and read them back through Read, which gathers what the row callback delivers. Tests
 * about lost or refused links open connections of their own, so the fixture's stays usable. The
 * last test covers time parsing and formatting, and needs no server.
 */
#include "platform/db/db.h"

#include "tests/support/database_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using DbConnection = DatabaseFixture;

std::vector<Db::Row> Read(Db::Connection& c, std::string_view sql, std::initializer_list<Db::Value> values,
                          Db::Result* result = nullptr) {
    std::vector<Db::Row> rows;
    // Rows are copied as they arrive, so those delivered before an error are still returned. Pass
    // result to learn whether the statement succeeded, since a short list alone doesn't tell.
    auto r = c.Execute(sql, values, [&](const Db::Row& row) { rows.push_back(row); });
    if (result) *result = r;
    return rows;
}

TEST_F(DbConnection, BoundTextsComeBackUnchanged) {
    // Quotes, backslashes, SQL fragments, Cyrillic, emoji and a NUL byte.
    const std::string texts[] = {
        "O'Brien", "back\\slash\\", "\"; DROP TABLE auth_user; --", "Привет, мир", "🐉🔥 dragon",
        std::string("nul\0byte", 8), std::string(5000, 'x') + "🎉",
    };
    for (const auto& text : texts) {
        Db::Result r = Sql().Execute("INSERT INTO chat_chatmessage (text) VALUES (?)", {text});
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_GT(r.LastInsertId, 0u);
        auto rows = Read(Sql(), "SELECT text FROM chat_chatmessage WHERE id = ?",
                         {static_cast<std::int64_t>(r.LastInsertId)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::get<std::string>(rows[0].At(0)), text);
    }
    // One row for each of the seven texts; the one with the DROP statement was stored as plain
    // data.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage"), 7);
}

TEST_F(DbConnection, ColumnsByNameIgnoringCaseAndNullKept) {
    Exec("INSERT INTO item_item (character_id, player_id, slot) VALUES (NULL, 4, 7)");
    auto rows = Read(Sql(), "SELECT character_id, player_id AS PlayerId, slot FROM item_item", {});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_NE(rows[0].Find("CHARACTER_ID"), nullptr);
    // Find returns a pointer to a null value when the column exists, and a null pointer when there
    // is no such column, as for "shank" below.
    EXPECT_TRUE(Db::IsNull(*rows[0].Find("character_id")));
    EXPECT_EQ(std::get<std::int64_t>(*rows[0].Find("playerid")), 4);
    EXPECT_EQ(std::get<std::int64_t>(*rows[0].Find("Slot")), 7);
    EXPECT_EQ(rows[0].Find("shank"), nullptr);
    EXPECT_EQ(rows[0].Name(1), "PlayerId");
}

TEST_F(DbConnection, ValuesOfEveryKind) {
    // A leap day with 123000 microseconds. That is a whole number of milliseconds, so a column
    // that keeps three decimals returns it unchanged.
    Db::Time t{2024, 2, 29, 23, 59, 58, 123000};
    Exec("INSERT INTO character_character (name, lastLevelUp, created, lastBattleWin) VALUES (?, ?, ?, ?)",
         {"Ann", t, "2020-01-02 03:04:05.678", std::int64_t{1}});
    auto rows = Read(Sql(),
                     "SELECT lastLevelUp, created, lastBattleWin, 1.5 AS d, CAST(2.25 AS DECIMAL(5,2)) AS m, "
                     "NULL AS n FROM character_character",
                     {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<Db::Time>(*rows[0].Find("lastLevelUp")), t);
    EXPECT_EQ(Db::ToText(*rows[0].Find("created")), "2020-01-02 03:04:05.678");
    EXPECT_EQ(std::get<std::int64_t>(*rows[0].Find("lastBattleWin")), 1);
    EXPECT_EQ(Db::ToText(*rows[0].Find("d")), "1.5");
    EXPECT_EQ(Db::ToText(*rows[0].Find("m")), "2.25");
    // NULL turns into empty text, so ToText can't tell the two apart; IsNull can.
    EXPECT_EQ(Db::ToText(*rows[0].Find("n")), "");
}

TEST_F(DbConnection, ErrorsCarryTheServerText) {
    Db::Result r;
    Read(Sql(), "SELECT nothing FROM auth_user", {}, &r);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("nothing"), std::string::npos) << r.Error;

    // A wrong number of values is reported with both counts, here 1 wanted and 0 given.
    r = Sql().Execute("SELECT id FROM auth_user WHERE id = ?", {});
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("takes 1 values, 0 were given"), std::string::npos) << r.Error;

    // A statement error leaves the connection usable.
    EXPECT_EQ(Scalar("SELECT 7"), 7);
}

TEST_F(DbConnection, RowsBeforeAnErrorAreHandedOver) {
    // Stores 0 to 5. The value 3 is in the fourth row by id, where the inner SELECT yields two
    // rows and the server raises an error, so exactly three rows arrive first.
    for (int i = 0; i < 6; ++i) Exec("INSERT INTO user_levels (char_name, level_name) VALUES ('a', ?)", {i});
    // The fourth row raises an error while the result is being read.
    Db::Result r;
    auto rows = Read(Sql(),
                     "SELECT id, IF(level_name = 3, (SELECT 1 UNION SELECT 2), level_name) AS v "
                     "FROM user_levels ORDER BY id",
                     {}, &r);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels"), 6);
}

TEST_F(DbConnection, ScriptsRunSeveralStatementsButStatementsRunOne) {
    auto r = Sql().ExecuteScript("INSERT INTO auth_user (username) VALUES ('a'); INSERT INTO auth_user (username) "
                                 "VALUES ('b');");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 2);
    // Execute takes a single statement. The pair is refused as a whole, and the count of 2 shows
    // that not even the first DELETE ran.
    r = Sql().Execute("DELETE FROM auth_user; DELETE FROM auth_user");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 2);
}

TEST_F(DbConnection, ReconnectsAfterTheServerDroppedTheConnection) {
    Db::Connection c(Settings());
    auto id = Read(c, "SELECT CONNECTION_ID() AS id", {});
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(c.OpenCount(), 1);
    // The fixture's own connection ends the link of the other one, so c learns of it only when it
    // next runs a statement.
    Exec("KILL CONNECTION ?", {std::get<std::int64_t>(id[0].At(0))});
    // The next statement notices the dropped link and opens a new one.
    Db::Result r;
    auto rows = Read(c, "SELECT 5", {}, &r);
    EXPECT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(rows.size(), 1u);
    // The statement succeeded on a second link, so the caller saw no error; only the open count
    // shows the change.
    EXPECT_EQ(c.OpenCount(), 2);
}

TEST_F(DbConnection, UnreachableServerFailsWithoutOpening) {
    Db::Settings s = Settings();
    s.Socket = "/nonexistent/mysqld.sock";
    Db::Connection c(s);
    Db::Result r = c.Execute("SELECT 1");
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
    EXPECT_FALSE(c.IsOpen());

    s = Settings();
    s.Password = "wrong-secret-value";
    Db::Connection denied(s);
    r = denied.Execute("SELECT 1");
    EXPECT_FALSE(r.Ok);
    // The server's refusal is passed on, but the password must not appear in the text, which may
    // end up in a log.
    EXPECT_EQ(r.Error.find("wrong-secret-value"), std::string::npos);
}

TEST(DbTime, FormatsAndParses) {
    Db::Time t;
    ASSERT_TRUE(Db::ParseTime("2026-12-27 18:33:47.5", t));
    // The fraction .5 means 500 milliseconds and is padded to the three digits asked for. Without
    // a digit count the fraction is left out, and a date alone means midnight.
    EXPECT_EQ(Db::FormatTime(t, 3), "2026-12-27 18:33:47.500");
    EXPECT_EQ(Db::FormatTime(t), "2026-12-27 18:33:47");
    ASSERT_TRUE(Db::ParseTime("2026-01-02", t));
    EXPECT_EQ(Db::FormatTime(t), "2026-01-02 00:00:00");
    // Refused are a month of 13, a time without seconds, a letter in the year and a dot with no
    // digits after it.
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-01-01 00:00", "20x6-01-01", "2026-01-01 00:00:00."})
        EXPECT_FALSE(Db::ParseTime(bad, t)) << bad;
}

}  // namespace

#pragma once
// Each test gets a database of its own on the private server that the
// "database" ctest fixture started, with the schema loaded; it is dropped
// afterwards. Without the server the test fails: it never skips.

#include "platform/db/db.h"
#include "tests/support/engine_fixture.h"

#include <map>
#include <optional>
#include <string>

namespace TestDb {

// The GAME_DB_* settings the start script wrote, or none.
std::optional<std::map<std::string, std::string>> ReadEnv();
// Connection settings for the private server (no database chosen), or none
// with the reason in `why`.
std::optional<Db::Settings> ServerSettings(std::string* why = nullptr);
// The text of data/schema.sql.
std::string Schema();

}  // namespace TestDb

class DatabaseFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings that reach this test's own database.
    const Db::Settings& Settings() const { return settings_; }
    // A connection of the test's own, for arranging rows and checking them.
    Db::Connection& Sql() { return *sql_; }
    // Runs a statement and returns its rows; fails the test on an error.
    std::vector<Db::Row> Rows(std::string_view sql, std::initializer_list<Db::Value> values = {});
    // The single integer a statement returns (-1 on a failure).
    std::int64_t Scalar(std::string_view sql, std::initializer_list<Db::Value> values = {});
    void Exec(std::string_view sql, std::initializer_list<Db::Value> values = {});
    // Writes this test's settings as a database settings file (as scripts/db
    // writes them, owner-only) for the stand-in web back end to read.
    void WriteSettingsFile(const std::string& path) const;

private:
    Db::Settings settings_;
    std::unique_ptr<Db::Connection> admin_;
    std::unique_ptr<Db::Connection> sql_;
    std::string database_;
};

#pragma once
// Each test gets a database of its own on the private server that the
// "database" ctest fixture started, with the schema loaded; it is dropped
// afterwards. Without the server the test fails: it never skips.

#include "platform/db/db.h"
#include "tests/support/engine_fixture.h"

#include <map>
#include <memory>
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
// An open connection to the database of the game server that the ctest
// fixture started (GAME_DB_NAME), or null with the reason in `why`.
std::unique_ptr<Db::Connection> GameServerDatabase(std::string* why = nullptr);

// A database of its own on the private server, with the schema loaded,
// dropped again when this goes away; with GAME_TEST_SHARED_DATABASE set,
// that existing database, kept.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // False with the reason when the server does not answer.
    bool Create(std::string& why);
    const Db::Settings& Settings() const { return settings_; }
    Db::Connection& Sql() { return *sql_; }
    // This database's settings as a settings file (as scripts/db writes
    // them, owner-only) for the stand-in web back end to read.
    void WriteSettingsFile(const std::string& path) const;

private:
    Db::Settings settings_;
    std::unique_ptr<Db::Connection> admin_;
    std::unique_ptr<Db::Connection> sql_;
    std::string name_;
};

}  // namespace TestDb

class DatabaseFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings that reach this test's own database.
    const Db::Settings& Settings() const { return db_.Settings(); }
    // A connection of the test's own, for arranging rows and checking them.
    Db::Connection& Sql() { return db_.Sql(); }
    // Runs a statement and returns its rows; fails the test on an error.
    std::vector<Db::Row> Rows(std::string_view sql, std::initializer_list<Db::Value> values = {});
    // The single integer a statement returns (-1 on a failure).
    std::int64_t Scalar(std::string_view sql, std::initializer_list<Db::Value> values = {});
    void Exec(std::string_view sql, std::initializer_list<Db::Value> values = {});
    // Runs a script file's statements one by one (lines ending in ';'),
    // skipping "--" comment lines.
    void ExecFile(const std::string& path);
    void WriteSettingsFile(const std::string& path) const { db_.WriteSettingsFile(path); }

private:
    TestDb::Database db_;
};

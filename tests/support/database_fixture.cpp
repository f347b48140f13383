/*
 * Gives each test a database on the private server and helpers to query it. The connection
 * settings come from the env file through ReadEnv and ServerSettings; Database::Create uses them
 * to make the database and load the schema, and its destructor drops it. The fixture holds one
 * Database, so it lives as long as the test object. Setup problems travel as text in `why` until
 * an ASSERT prints them.
 */
#include "tests/support/database_fixture.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace TestDb {

std::optional<std::map<std::string, std::string>> ReadEnv() {
    const char* binary = std::getenv("GAME_BINARY_DIR");
    if (!binary) return std::nullopt;
    std::ifstream file(std::string(binary) + "/mariadb/env");
    if (!file) return std::nullopt;
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(file, line)) {
        // The split is at the first '=', so a value may contain more: "A=b=c" stores "b=c" under
        // "A". Lines without '=' are skipped, and a repeated key keeps its last value.
        auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

std::optional<Db::Settings> ServerSettings(std::string* why) {
    auto env = ReadEnv();
    if (!env) {
        if (why)
            *why = "the private database is not running (no GAME_BINARY_DIR/mariadb/env): run the tests "
                   "through ctest, which starts it, or scripts/db start <build>/mariadb";
        return std::nullopt;
    }
    Db::Settings s;
    // A key missing from the file reads as an empty string, which makes the port 0.
    s.Socket = (*env)["GAME_DB_SOCKET"];
    s.Host = (*env)["GAME_DB_HOST"];
    s.Port = static_cast<unsigned>(std::atoi((*env)["GAME_DB_PORT"].c_str()));
    s.User = (*env)["GAME_DB_USER"];
    s.Password = (*env)["GAME_DB_PASSWORD"];
    return s;
}

std::unique_ptr<Db::Connection> GameServerDatabase(std::string* why) {
    auto settings = ServerSettings(why);
    auto env = ReadEnv();
    // ServerSettings has already filled `why` when the settings are missing.
    if (!settings || !env) return nullptr;
    settings->Database = (*env)["GAME_DB_NAME"];
    auto sql = std::make_unique<Db::Connection>(*settings);
    if (!sql->Open().Ok) {
        if (why) *why = "the game server's database does not open";
        return nullptr;
    }
    return sql;
}

std::string Schema() {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    std::ifstream file(std::string(source ? source : ".") + "/data/schema.sql");
    std::stringstream text;
    // A file that did not open leaves the text empty, which Create reports as a missing schema.
    text << file.rdbuf();
    return text.str();
}

Database::~Database() {
    // The test's connection is closed before its database is dropped through the admin connection.
    // For a shared database admin_ and name_ are unset, so nothing is dropped.
    sql_.reset();
    if (admin_ && !name_.empty()) admin_->ExecuteScript("DROP DATABASE IF EXISTS `" + name_ + "`;");
}

bool Database::Create(std::string& why) {
    auto server = ServerSettings(&why);
    if (!server) return false;
    // A test program started by another test on that test's database uses
    // it as it is and leaves it to its owner.
    if (const char* shared = std::getenv("GAME_TEST_SHARED_DATABASE"); shared && *shared) {
        settings_ = *server;
        settings_.Database = shared;
        sql_ = std::make_unique<Db::Connection>(settings_);
        return true;
    }
    static std::atomic<int> counter{0};
    // The process ID keeps test programs running in parallel apart, and the counter separates
    // databases within one process: process 4321 makes test_4321_0, then test_4321_1.
    name_ = "test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    admin_ = std::make_unique<Db::Connection>(*server);
    // The DROP clears a leftover of the same name from an earlier process with this ID. As name_
    // is already set, the destructor also cleans up when a later step fails.
    auto created = admin_->ExecuteScript("DROP DATABASE IF EXISTS `" + name_ + "`; CREATE DATABASE `" + name_ +
                                         "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci;");
    if (!created.Ok) {
        why = "the private database does not answer: " + created.Error;
        return false;
    }
    settings_ = *server;
    settings_.Database = name_;
    sql_ = std::make_unique<Db::Connection>(settings_);
    std::string schema = Schema();
    if (schema.empty()) {
        why = "data/schema.sql not found";
        return false;
    }
    auto loaded = Sql().ExecuteScript(schema);
    if (!loaded.Ok) {
        why = "schema: " + loaded.Error;
        return false;
    }
    return true;
}

void Database::WriteSettingsFile(const std::string& path) const {
    {
        // These are the KEY=value lines that ReadEnv can parse. The inner block closes the stream,
        // so the content is written out before the file's mode is changed.
        std::ofstream out(path);
        out << "GAME_DB_SOCKET=" << settings_.Socket << "\nGAME_DB_HOST=" << settings_.Host
            << "\nGAME_DB_PORT=" << settings_.Port << "\nGAME_DB_NAME=" << settings_.Database
            << "\nGAME_DB_USER=" << settings_.User << "\nGAME_DB_PASSWORD=" << settings_.Password << "\n";
    }
    ::chmod(path.c_str(), 0600);
}

}  // namespace TestDb

void DatabaseFixture::SetUp() {
    EngineFixture::SetUp();
    std::string why;
    // A failure here stops this SetUp only; derived fixtures check HasFatalFailure before they go
    // on.
    ASSERT_TRUE(db_.Create(why)) << why;
}

void DatabaseFixture::TearDown() {
    // The database is dropped with the fixture; the engine is reset now.
    EngineFixture::TearDown();
}

std::vector<Db::Row> DatabaseFixture::Rows(std::string_view sql, std::initializer_list<Db::Value> values) {
    std::vector<Db::Row> rows;
    // Each row is copied out of the callback. On an error the test is marked failed but continues,
    // with the rows gathered so far.
    auto r = Sql().Execute(sql, values, [&](const Db::Row& row) { rows.push_back(row); });
    EXPECT_TRUE(r.Ok) << sql << ": " << r.Error;
    return rows;
}

std::int64_t DatabaseFixture::Scalar(std::string_view sql, std::initializer_list<Db::Value> values) {
    auto rows = Rows(sql, values);
    // No row, or more than one, gives -1; extra columns are ignored. A stored -1 therefore looks
    // the same as a failure.
    if (rows.size() != 1 || rows[0].Size() < 1) return -1;
    const Db::Value& v = rows[0].At(0);
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    // A number that arrives as text is parsed, so "12" gives 12, while text that does not start
    // with a number gives 0.
    if (auto* s = std::get_if<std::string>(&v)) return std::atoll(s->c_str());
    return -1;
}

void DatabaseFixture::Exec(std::string_view sql, std::initializer_list<Db::Value> values) {
    auto r = Sql().Execute(sql, values);
    EXPECT_TRUE(r.Ok) << sql << ": " << r.Error;
}


void DatabaseFixture::ExecFile(const std::string& path) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string statement, line;
    while (std::getline(text, line)) {
        // Only a "--" at the very start of a line marks a comment; an indented one stays in the
        // statement.
        if (line.rfind("--", 0) == 0) continue;
        statement += line + "\n";
        // A statement ends only where ';' is the last character of a line, so statements sharing a
        // line are sent together, and text after the last such line is not run.
        if (!line.empty() && line.back() == ';') {
            // The two calls remove the newline added above and then the ';': "SELECT 1;\n" is sent
            // as "SELECT 1".
            statement.pop_back();
            statement.pop_back();
            Exec(statement);
            statement.clear();
        }
    }
}

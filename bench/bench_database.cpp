// The database manager against raw Connector/C on the same private server:
// a prepared point select of a character and a skill upsert (read, then
// update), each statement one round trip over the local socket.
//
// Uses the server of $GAME_DB_DIR (default build/release/mariadb), started
// with scripts/db from the working directory when it is not running.

#include "battle/models/skill_info.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/models/character.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "bench/bench_db_server.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// The manager, registered once for the whole run.
Managers::Database& Manager() {
    // The pointer starts empty and the first call does the whole setup; later calls only look the
    // manager up. The controller then lives until the process exits, so benchmarks may keep the
    // returned reference.
    static std::unique_ptr<AppController> app;
    if (!app) {
        Log::SetConsole(false);
        // The first use of TheServer() starts the server if needed and resets it, so this must
        // come before anything connects. A name absent from the env file reads as an empty string
        // here, because operator[] inserts it.
        auto& env = TheServer().env;
        app = std::make_unique<AppController>();
        app->Config.DatabaseAddress = env["GAME_DB_SOCKET"];
        app->Config.DatabaseBase = env["GAME_DB_NAME"];
        app->Config.DatabaseUsername = env["GAME_DB_USER"];
        app->Config.DatabasePassword = env["GAME_DB_PASSWORD"];
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
    }
    return *App::Manager<Managers::Database>();
}

// Inserts one character per process and remembers its id, with 0 meaning not inserted yet. The
// framework calls a benchmark function several times while it settles the iteration count, and
// without the static each call would add another row. Both point selects read this same row.
int SeedCharacter() {
    static int id = 0;
    if (id) return id;
    auto& db = Manager();
    Db::Result r = db.Connection()->Execute(
        "INSERT INTO character_character (name, clas_id, level_id, power) VALUES ('bench', 10, 5, 100)");
    id = static_cast<int>(r.LastInsertId);
    return id;
}

// A connection of its own, apart from the manager's, closed on destruction. Statements from
// Prepare belong to the caller, and the benchmarks close them before this object goes out of
// scope.
struct Raw {
    MYSQL* mysql = nullptr;
    Raw() {
        auto& env = TheServer().env;
        mysql = mysql_init(nullptr);
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // With the host "localhost" and a socket path, the client library connects over the Unix
        // socket, so the port stays 0.
        if (!mysql_real_connect(mysql, "localhost", env["GAME_DB_USER"].c_str(), env["GAME_DB_PASSWORD"].c_str(),
                                env["GAME_DB_NAME"].c_str(), 0, env["GAME_DB_SOCKET"].c_str(), 0))
            throw std::runtime_error(mysql_error(mysql));
    }
    ~Raw() { mysql_close(mysql); }
    // The length is passed along with the text, so the view need not end in a null character.
    MYSQL_STMT* Prepare(std::string_view sql) {
        MYSQL_STMT* stmt = mysql_stmt_init(mysql);
        if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size())))
            throw std::runtime_error(mysql_stmt_error(stmt));
        return stmt;
    }
};

// Zeroing the whole structure leaves the parameter signed and not null. Only the address is
// stored, so the value must stay alive until the statement has executed.
void BindInt(MYSQL_BIND& b, long long* value) {
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_LONGLONG;
    b.buffer = value;
}

// Runs a prepared statement with integer parameters and reads every column
// of every row into fixed buffers, as hand-written client code would.
void RunRaw(MYSQL_STMT* stmt, std::initializer_list<long long> params) {
    // Callers may pass at most 8 parameters, and a statement may return at most 40 columns. The
    // bindings point into values rather than at the loop variable, which is gone after each pass.
    MYSQL_BIND in[8];
    long long values[8];
    std::size_t n = 0;
    for (long long p : params) {
        values[n] = p;
        BindInt(in[n], &values[n]);
        ++n;
    }
    // Binding is repeated on every call because the buffers are locals of this call.
    mysql_stmt_bind_param(stmt, in);
    if (mysql_stmt_execute(stmt)) throw std::runtime_error(mysql_stmt_error(stmt));
    // A statement without a result set, such as the update, reports zero columns and is finished
    // here.
    unsigned columns = mysql_stmt_field_count(stmt);
    if (columns == 0) return;
    MYSQL_BIND out[40];
    char text[40][256];
    unsigned long lengths[40];
    my_bool nulls[40];
    // Every column is requested as text, so the client library converts numbers too and one buffer
    // layout serves any select.
    for (unsigned i = 0; i < columns; ++i) {
        std::memset(&out[i], 0, sizeof out[i]);
        out[i].buffer_type = MYSQL_TYPE_STRING;
        out[i].buffer = text[i];
        out[i].buffer_length = sizeof text[i];
        out[i].length = &lengths[i];
        out[i].is_null = &nulls[i];
    }
    mysql_stmt_bind_result(stmt, out);
    while (mysql_stmt_fetch(stmt) == 0) benchmark::DoNotOptimize(text[0][0]);
    // Releases the result so that the same statement, and others on this connection, can execute
    // again in the next iteration.
    mysql_stmt_free_result(stmt);
}

// Preparing happens outside the timed loop, so an iteration covers binding, executing and fetching
// only.
void BM_PointSelect_Raw(benchmark::State& state) {
    int id = SeedCharacter();
    Raw raw;
    MYSQL_STMT* stmt = raw.Prepare(Sql(DatabaseStatement::CharacterById));
    for (auto _ : state) RunRaw(stmt, {id});
    mysql_stmt_close(stmt);
}

void BM_PointSelect_Manager(benchmark::State& state) {
    int id = SeedCharacter();
    auto& db = Manager();
    for (auto _ : state) {
        auto character = db.GetCharacterByID(id);
        if (!character) state.SkipWithError("no character");
        benchmark::DoNotOptimize(character);
    }
}

// The row for skill 5 of character 77 goes in before timing, so the select has something to find.
// The manager's variant uses skill 6 of character 78, which keeps the two apart.
void BM_SkillUpsert_Raw(benchmark::State& state) {
    Manager().Connection()->Execute(
        "INSERT INTO character_characterskills (slot, skill_id, character_id, level) VALUES (1, 5, 77, 1)");
    Raw raw;
    MYSQL_STMT* select = raw.Prepare(Sql(DatabaseStatement::SkillRow));
    MYSQL_STMT* update = raw.Prepare(Sql(DatabaseStatement::UpdateSkill));
    // A rising level makes each update differ from the one before; the server skips writing a row
    // whose values do not change.
    long long level = 0;
    for (auto _ : state) {
        RunRaw(select, {5, 77});
        RunRaw(update, {2, ++level, 5, 77});
    }
    mysql_stmt_close(select);
    mysql_stmt_close(update);
}

void BM_SkillUpsert_Manager(benchmark::State& state) {
    auto& db = Manager();
    Models::SkillInfo skill;
    skill.Skill = 6;
    skill.Slot = 2;
    // This first store is untimed and puts the row in place, so the timed calls measure the read
    // and update rather than an insert.
    db.SetSkill(skill, 78);
    for (auto _ : state) {
        ++skill.Level;
        db.SetSkill(skill, 78);
    }
}

}  // namespace

BENCHMARK(BM_PointSelect_Raw);
BENCHMARK(BM_PointSelect_Manager);
BENCHMARK(BM_SkillUpsert_Raw);
BENCHMARK(BM_SkillUpsert_Manager);

BENCHMARK_MAIN();

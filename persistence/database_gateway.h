#pragma once
// The statement routines every stored operation is built on. A database
// error is logged as "Error:" followed by its text and the routine returns
// its neutral value; callers cannot tell an empty result from a failure.

#include "persistence/database_rows.h"
#include "platform/db/db.h"
#include "platform/log/log.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DatabaseGateway {
public:
    using Values = std::initializer_list<Db::Value>;

    // At most `maxKeptWrites` writes wait for an unreachable server.
    explicit DatabaseGateway(Db::Settings settings, std::size_t maxKeptWrites = 20000)
        : connection_(std::move(settings)), maxKept_(maxKeptWrites) {}

    Db::Connection& Connection() { return connection_; }

    // The named column (or the column at a position) of the first row as
    // text; the empty text without a row or for NULL.
    std::string RequestStr(std::string_view sql, Values values, std::string_view column);
    std::string RequestStr(std::string_view sql, Values values, std::size_t index);
    // The named column of the first row as a number; 0 without a row.
    int RequestIntPar(std::string_view sql, Values values, std::string_view column);
    // The "id" column of the first row; 0 without a row.
    int RequestExist(std::string_view sql, Values values);
    // The generated ID; 0 on a failure.
    std::int64_t RequestInsert(std::string_view sql, Values values);
    // Writes whose result nobody waits for: one the server could not be
    // reached for is kept and run, in order, once it is back (KeptWrites).
    void RequestUpdate(std::string_view sql, Values values);
    void RequestDelete(std::string_view sql, Values values);

    // The last row mapped to T; null without rows.
    template <class T>
    std::shared_ptr<T> Request(std::string_view sql, Values values) {
        std::optional<Db::Row> last;
        if (!Run(sql, values, [&](const Db::Row& row) { last = row; })) return nullptr;
        if (!last) return nullptr;
        return Read<T>(*last);
    }

    // Every row mapped to T in result order; on an error, the rows read
    // before it. A row that cannot be mapped is left out and logged.
    template <class T>
    std::vector<std::shared_ptr<T>> RequestList(std::string_view sql, Values values) {
        std::vector<std::shared_ptr<T>> list;
        Run(sql, values, [&](const Db::Row& row) {
            if (auto record = Read<T>(row)) list.push_back(std::move(record));
        });
        return list;
    }

    template <class T>
    static std::shared_ptr<T> Read(const Db::Row& row) {
        auto record = std::make_shared<T>();
        std::string problem;
        if (DatabaseRows::Read(row, *record, problem)) return record;
        Log::Error("Error:{} row refused: {}", T::StaticClass().fullName, problem);
        return nullptr;
    }

    // Every row as column name to value; on an error, the rows read so far.
    std::vector<Sys::Dictionary<std::string, Db::Value>> GetDict(std::string_view sql, Values values);

    // Runs one statement; false (and the log line) on a database error.
    // Kept writes run first, so a statement never overtakes a write made
    // before it; while they cannot, nothing else runs.
    bool Run(std::string_view sql, Values values, const Db::RowHandler& onRow = {}, Db::Result* result = nullptr);

    // Writes waiting for the server; past the bound the oldest is dropped.
    std::size_t KeptWrites() const { return kept_.size(); }
    // Runs the kept writes that the server takes now; true when none is left.
    bool RunKeptWrites();

private:
    struct Kept {
        std::string sql;
        std::vector<Db::Value> values;
    };
    // Errors that say the server was not reached, not that it refused.
    static bool Unreachable(unsigned code);
    void Write(std::string_view sql, Values values);
    void Keep(std::string_view sql, Values values);

    Db::Connection connection_;
    std::size_t maxKept_;
    std::deque<Kept> kept_;
    Db::Result lastFailure_;
};

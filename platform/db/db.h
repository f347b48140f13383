#pragma once
// A thin layer over MariaDB Connector/C prepared statements: every value is
// bound, rows are read by column name ignoring case, NULL stays NULL. One
// connection is kept open and opened again after a failure.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace Db {

struct Settings {
    std::string Host = "127.0.0.1";  // used when Socket is empty
    unsigned Port = 3306;
    std::string Socket;              // a local socket path; preferred when set
    std::string User;
    std::string Password;            // never logged
    std::string Database;
    std::string Charset = "utf8mb4";
    unsigned ConnectTimeoutSeconds = 5;
    unsigned ReadWriteTimeoutSeconds = 30;
};

struct Time {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    int Microsecond = 0;
    bool operator==(const Time&) const = default;
};

// "yyyy-MM-dd HH:mm:ss", with as many fraction digits as asked (0 to 6).
std::string FormatTime(const Time& time, int fractionDigits = 0);
// Reads "yyyy-MM-dd[ HH:mm:ss[.f...]]"; false on anything else.
bool ParseTime(std::string_view text, Time& out);

// What a column holds: NULL, an integer, a floating number, text (also
// decimals and binary data) or a date-time.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, Time>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::nullptr_t>(v); }
// The value as the server would print it; the empty text for NULL.
std::string ToText(const Value& v);

// One result row; the column names are shared by every row of a result.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    std::size_t Size() const { return values_.size(); }
    std::string_view Name(std::size_t i) const { return (*columns_)[i]; }
    const Value& At(std::size_t i) const { return values_[i]; }
    // The column of that name, ignoring case; null when the result has none.
    // A reader going through the columns in order passes the position it
    // expects, which is tried first.
    const Value* Find(std::string_view column, std::size_t* hint = nullptr) const;

private:
    std::shared_ptr<const std::vector<std::string>> columns_;
    std::vector<Value> values_;
};

struct Result {
    bool Ok = true;
    unsigned ErrorCode = 0;
    std::string Error;
    std::uint64_t LastInsertId = 0;
    std::uint64_t AffectedRows = 0;
    explicit operator bool() const { return Ok; }
};

using RowHandler = std::function<void(const Row&)>;

class Connection {
public:
    explicit Connection(Settings settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens when not open (or when the server dropped the connection).
    Result Open();
    bool IsOpen() const { return mysql_ != nullptr; }
    void Close();

    // Prepares a statement and keeps it for later runs on this connection.
    Result Prepare(std::string_view sql);
    // Runs one statement with its values bound; each row read goes to
    // onRow in result order. On an error while reading, the rows before it
    // have been handed over already.
    Result Execute(std::string_view sql, std::span<const Value> values = {}, const RowHandler& onRow = {});
    Result Execute(std::string_view sql, std::initializer_list<Value> values, const RowHandler& onRow = {}) {
        return Execute(sql, std::span<const Value>(values.begin(), values.size()), onRow);
    }
    // Several statements without values, such as a schema file.
    Result ExecuteScript(std::string_view sql);

    const Settings& GetSettings() const { return settings_; }
    // Times a connection was opened: lets callers see a reconnection.
    int OpenCount() const { return openCount_; }

private:
    struct Statement;
    Result Fail(unsigned code, std::string text);
    Result FailStatement(st_mysql_stmt* stmt);
    bool ConnectionLost(unsigned code) const;
    bool PeerClosed() const;
    Statement* GetStatement(std::string_view sql, Result& result);
    void DropStatement(std::string_view sql);
    // The steps of Execute.
    Result FailAndDrop(st_mysql_stmt* stmt, std::string_view sql);
    Result BindAndRun(st_mysql_stmt* stmt, std::string_view sql, std::span<const Value> values);
    Result DescribeColumns(Statement& statement, std::string_view sql, unsigned columnCount);
    Result FetchRows(Statement& statement, std::string_view sql, unsigned columnCount, const RowHandler& onRow);

    // Looked up by the statement text without copying it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Settings settings_;
    st_mysql* mysql_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>, TextHash, std::equal_to<>> statements_;
    int openCount_ = 0;
};

}  // namespace Db

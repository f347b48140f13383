/*
 * Runs SQL over one MySQL connection that is opened on demand and keeps its prepared statements,
 * keyed by their text. Execute gets its statement, which opens or reopens the connection, then
 * checks the value count, binds, runs, describes the columns once and hands the rows over one by
 * one. Fail turns an error into a Result and closes the connection when the code means the link is
 * gone. Closing also empties the statement cache, so a Statement pointer must not be used after a
 * failure. The connection state has no lock, so threads must not share a Connection without their
 * own.
 */
#include "platform/db/db.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <fmt/format.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace Db {

namespace {

// mysql_library_init is not thread-safe, so call_once lets several threads construct their first
// Connection at the same time.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Column names are ASCII; other bytes must match exactly.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// Types listed here are fetched as 64-bit integers. DECIMAL is left out and so arrives as text,
// which keeps its exact digits.
bool IsIntegerType(enum_field_types t) {
    switch (t) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            return true;
        default:
            return false;
    }
}

bool IsTimeType(enum_field_types t) {
    switch (t) {
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
        case MYSQL_TYPE_TIME:
            return true;
        default:
            return false;
    }
}

constexpr unsigned long InitialTextBuffer = 256;

// Reads exactly count digits from pos; a sign or space fails. ok is only ever cleared, never set,
// so a caller can read several fields and test it once at the end.
int ParseDigits(std::string_view text, std::size_t pos, std::size_t count, bool& ok) {
    int value = 0;
    if (pos + count > text.size()) {
        ok = false;
        return 0;
    }
    for (std::size_t i = pos; i < pos + count; ++i) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ok = false;
            return 0;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// One value as a parameter; time and length point into storage that
// outlives the run.
void BindParameter(const Value& v, MYSQL_BIND& b, MYSQL_TIME& mt, unsigned long& length) {
    // The client library reads fields not set below too, so they must start at zero.
    std::memset(&b, 0, sizeof b);
    if (std::holds_alternative<std::nullptr_t>(v)) {
        b.buffer_type = MYSQL_TYPE_NULL;
    } else if (auto* n = std::get_if<std::int64_t>(&v)) {
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        // The buffer points into the caller's value rather than at a copy, so the value must
        // outlive the execution. The const_cast is only needed because the field is a plain void
        // pointer; a parameter buffer is only read.
        b.buffer = const_cast<std::int64_t*>(n);
    } else if (auto* d = std::get_if<double>(&v)) {
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = const_cast<double*>(d);
    } else if (auto* s = std::get_if<std::string>(&v)) {
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = const_cast<char*>(s->data());
        // The explicit length lets text with zero bytes pass whole, since nothing looks for a
        // terminator.
        length = static_cast<unsigned long>(s->size());
        b.buffer_length = length;
        b.length = &length;
    } else {
        const Time& t = std::get<Time>(v);
        std::memset(&mt, 0, sizeof mt);
        mt.year = static_cast<unsigned>(t.Year);
        mt.month = static_cast<unsigned>(t.Month);
        mt.day = static_cast<unsigned>(t.Day);
        mt.hour = static_cast<unsigned>(t.Hour);
        mt.minute = static_cast<unsigned>(t.Minute);
        mt.second = static_cast<unsigned>(t.Second);
        mt.second_part = static_cast<unsigned long>(t.Microsecond);
        mt.time_type = MYSQL_TIMESTAMP_DATETIME;
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &mt;
    }
}

// Where the fetch of one result column lands.
struct ColumnBuffer {
    std::int64_t integer = 0;
    double real = 0;
    MYSQL_TIME time{};
    std::vector<char> text;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
};

// Stores the addresses of c's members in b, so c must not move or have its text resized while b is
// in use. The buffer type chosen here is also what ReadColumn later goes by.
void BindColumn(enum_field_types type, bool isUnsigned, ColumnBuffer& c, MYSQL_BIND& b) {
    std::memset(&b, 0, sizeof b);
    b.is_null = &c.isNull;
    b.length = &c.length;
    b.error = &c.error;
    if (IsIntegerType(type)) {
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &c.integer;
        b.is_unsigned = isUnsigned;
    } else if (type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE) {
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &c.real;
    } else if (IsTimeType(type)) {
        // Keeps the column's own time type, unlike the integers, which are all widened to one
        // type.
        b.buffer_type = type;
        b.buffer = &c.time;
    } else {
        // Everything else is fetched as bytes: text, decimals and binary data. The buffer starts
        // at 256 bytes whatever the column's declared size, and ReadColumn handles longer values.
        c.text.resize(InitialTextBuffer);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = c.text.data();
        b.buffer_length = InitialTextBuffer;
    }
}

// The fetched column as a value; false when a long text could not be read.
bool ReadColumn(MYSQL_STMT* stmt, unsigned i, const ColumnBuffer& c, const MYSQL_BIND& b, Value& out) {
    if (b.buffer_type == MYSQL_TYPE_LONGLONG) {
        out = c.integer;
    } else if (b.buffer_type == MYSQL_TYPE_DOUBLE) {
        out = c.real;
    } else if (b.buffer_type == MYSQL_TYPE_STRING) {
        // length is the full size of the value, not the part that fitted. A value of 256 bytes is
        // taken from the buffer; one of 1000 is fetched again from offset 0 into a string of 1000.
        // This must happen before the next mysql_stmt_fetch, which moves on to another row.
        if (c.length > b.buffer_length) {
            // Longer than the buffer: read the whole column again.
            std::string full(c.length, '\0');
            MYSQL_BIND whole;
            std::memset(&whole, 0, sizeof whole);
            unsigned long got = 0;
            whole.buffer_type = MYSQL_TYPE_STRING;
            whole.buffer = full.data();
            whole.buffer_length = c.length;
            whole.length = &got;
            if (mysql_stmt_fetch_column(stmt, &whole, i, 0) != 0) return false;
            out = std::move(full);
        } else {
            // Built with the length because the fetched bytes may contain zeros and need not end
            // with one.
            out = std::string(c.text.data(), c.length);
        }
    } else {
        Time t;
        t.Year = static_cast<int>(c.time.year);
        t.Month = static_cast<int>(c.time.month);
        t.Day = static_cast<int>(c.time.day);
        t.Hour = static_cast<int>(c.time.hour);
        t.Minute = static_cast<int>(c.time.minute);
        t.Second = static_cast<int>(c.time.second);
        t.Microsecond = static_cast<int>(c.time.second_part);
        out = t;
    }
    return true;
}

}  // namespace

std::string FormatTime(const Time& t, int fractionDigits) {
    std::string text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                                   t.Second);
    // Counts out of range are pulled in rather than refused: -1 gives no fraction and 9 gives six
    // digits.
    fractionDigits = std::clamp(fractionDigits, 0, 6);
    if (fractionDigits > 0) {
        // Padding to six digits keeps the leading zeros: 5000 microseconds become "005000", so
        // three digits give ".005". Digits are cut, not rounded: 999999 gives ".999".
        std::string micro = fmt::format("{:06}", t.Microsecond);
        text += '.';
        text += micro.substr(0, static_cast<std::size_t>(fractionDigits));
    }
    return text;
}

// Accepts lengths of 10, 19 and 21 to 26 characters. out is written only on success, so the
// caller's value survives a failed parse.
bool ParseTime(std::string_view text, Time& out) {
    bool ok = true;
    Time t;
    // The size test comes first so that positions 4 and 7 exist when they are read.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    t.Year = ParseDigits(text, 0, 4, ok);
    t.Month = ParseDigits(text, 5, 2, ok);
    t.Day = ParseDigits(text, 8, 2, ok);
    if (text.size() > 10) {
        if (text.size() < 19 || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
            return false;
        t.Hour = ParseDigits(text, 11, 2, ok);
        t.Minute = ParseDigits(text, 14, 2, ok);
        t.Second = ParseDigits(text, 17, 2, ok);
        if (text.size() > 19) {
            if (text[19] != '.' || text.size() == 20 || text.size() > 26) return false;
            std::string digits(text.substr(20));
            // Pads the fraction on the right to microseconds: ".5" becomes "500000" and ".123"
            // becomes "123000". Padding on the left would change the value.
            digits.resize(6, '0');
            t.Microsecond = ParseDigits(digits, 0, 6, ok);
        }
    }
    // Only upper limits are checked, and not against the month's length, so "0000-00-00" and
    // "2024-02-31" both parse.
    if (!ok || t.Month > 12 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 || t.Second > 59) return false;
    out = t;
    return true;
}

std::string ToText(const Value& v) {
    struct Visitor {
        std::string operator()(std::nullptr_t) const { return {}; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(const std::string& s) const { return s; }
        // A time with a fraction is shown to the millisecond, such as ".250" for 250000
        // microseconds; without one the dot is left out too.
        std::string operator()(const Time& t) const { return FormatTime(t, t.Microsecond ? 3 : 0); }
    };
    return std::visit(Visitor{}, v);
}

const Value* Row::Find(std::string_view column, std::size_t* hint) const {
    const auto& names = *columns_;
    // A hit moves the hint on by one: reading id, name, age in order starting at 0 compares one
    // name per call and leaves the hint at 3.
    if (hint && *hint < names.size() && EqualsIgnoreCase(names[*hint], column)) return &values_[(*hint)++];
    // Out-of-order reads scan from the start, so the first of two equal names wins. A miss leaves
    // the hint unchanged. The returned pointer is valid only as long as the row keeps its values.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreCase(names[i], column)) {
            if (hint) *hint = i + 1;
            return &values_[i];
        }
    return nullptr;
}

// Owns the prepared handle, so erasing a cache entry closes the statement as well.
struct Connection::Statement {
    MYSQL_STMT* stmt = nullptr;
    // The result's columns, read once: a prepared statement keeps its shape.
    std::shared_ptr<const std::vector<std::string>> names;
    std::vector<enum_field_types> types;
    std::vector<bool> isUnsigned;
    ~Statement() {
        if (stmt) mysql_stmt_close(stmt);
    }
};

// Only stores the settings; the connection is made by the first call that needs it.
Connection::Connection(Settings settings) : settings_(std::move(settings)) { InitLibrary(); }

Connection::~Connection() { Close(); }

void Connection::Close() {
    // Statements go first because closing one still uses the connection it was prepared on.
    statements_.clear();
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

// text is taken by value on purpose: callers pass messages that live in the MySQL handle, and
// Close frees that handle before the Result is returned.
Result Connection::Fail(unsigned code, std::string text) {
    Result r;
    r.Ok = false;
    r.ErrorCode = code;
    r.Error = std::move(text);
    if (ConnectionLost(code)) Close();
    return r;
}

// Decides whether Fail closes the connection. An ordinary server error such as 1062, a duplicate
// key, gives false, so the connection and its other prepared statements stay.
bool Connection::ConnectionLost(unsigned code) const {
    if (code >= 2000 && code < 3000) return true;  // the client library's own errors are about the link
    switch (code) {
        case ER_CONNECTION_KILLED:
        case ER_SERVER_SHUTDOWN:
        case ER_NET_READ_ERROR:
        case ER_NET_READ_INTERRUPTED:
        case ER_NET_ERROR_ON_WRITE:
        case ER_NET_WRITE_INTERRUPTED:
        case 4031:  // the server closed an idle connection
        case CR_ERR_NET_READ:
        case CR_ERR_NET_WRITE:
            return true;
        default:
            return false;
    }
}

// A connection the server closed (a restart, a kill, an idle timeout) reads
// as ready while no answer is pending; running a statement on it would fail.
bool Connection::PeerClosed() const {
    if (!mysql_) return false;
    my_socket fd = mysql_get_socket(mysql_);
    if (fd < 0) return true;
    pollfd p{};
    p.fd = static_cast<int>(fd);
    p.events = POLLIN;
    // With timeout 0 poll returns at once. An idle healthy link gives 0; readable data, a hang-up
    // or a failed poll all count as closed, which costs a reconnection.
    return ::poll(&p, 1, 0) != 0;
}

Result Connection::Open() {
    if (mysql_ && !PeerClosed()) return {};
    // Clears what is left of a dropped connection, including statements that the new connection
    // would not know.
    Close();
    mysql_ = mysql_init(nullptr);
    if (!mysql_) return Fail(CR_OUT_OF_MEMORY, "out of memory");
    unsigned connectTimeout = settings_.ConnectTimeoutSeconds;
    unsigned rwTimeout = settings_.ReadWriteTimeoutSeconds;
    my_bool report = 1;
    unsigned localInfile = 0;
    // Options take effect only when set between mysql_init and mysql_real_connect.
    mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(mysql_, MYSQL_OPT_READ_TIMEOUT, &rwTimeout);
    mysql_options(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &rwTimeout);
    // Makes a fetch report values cut to the buffer as MYSQL_DATA_TRUNCATED, which FetchRows
    // accepts as a normal row.
    mysql_options(mysql_, MYSQL_REPORT_DATA_TRUNCATION, &report);
    mysql_options(mysql_, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, settings_.Charset.c_str());
    const bool local = !settings_.Socket.empty();
    // The host name "localhost" makes the client library use the Unix socket; a set Socket
    // therefore overrides Host and Port.
    if (!mysql_real_connect(mysql_, local ? "localhost" : settings_.Host.c_str(), settings_.User.c_str(),
                            settings_.Password.c_str(),
                            settings_.Database.empty() ? nullptr : settings_.Database.c_str(),
                            local ? 0 : settings_.Port, local ? settings_.Socket.c_str() : nullptr, 0)) {
        // Not done through Fail, which would keep the handle for a code such as 1045, access
        // denied, and IsOpen would then report true. The error is copied before mysql_close frees
        // it.
        Result r;
        r.Ok = false;
        r.ErrorCode = mysql_errno(mysql_);
        r.Error = mysql_error(mysql_);
        mysql_close(mysql_);
        mysql_ = nullptr;
        return r;
    }
    ++openCount_;
    return {};
}

Connection::Statement* Connection::GetStatement(std::string_view sql, Result& result) {
    // Open must come before the lookup, as reopening empties the cache and would leave a found
    // pointer dangling.
    result = Open();
    if (!result) return nullptr;
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second.get();
    std::string key(sql);
    auto statement = std::make_unique<Statement>();
    statement->stmt = mysql_stmt_init(mysql_);
    if (!statement->stmt) {
        result = Fail(mysql_errno(mysql_), mysql_error(mysql_));
        return nullptr;
    }
    if (mysql_stmt_prepare(statement->stmt, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
        // Code and text are copied first because reset frees the statement handle that holds them.
        // Only a statement that prepared successfully enters the cache.
        unsigned code = mysql_stmt_errno(statement->stmt);
        std::string text = mysql_stmt_error(statement->stmt);
        statement.reset();
        result = Fail(code, std::move(text));
        return nullptr;
    }
    return statements_.emplace(std::move(key), std::move(statement)).first->second.get();
}

void Connection::DropStatement(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) statements_.erase(it);
}

Result Connection::Prepare(std::string_view sql) {
    Result result;
    GetStatement(sql, result);
    return result;
}

Result Connection::FailStatement(MYSQL_STMT* stmt) {
    unsigned code = mysql_stmt_errno(stmt);
    std::string text = mysql_stmt_error(stmt);
    // The statement handle may carry no error when the failure was recorded on the connection, so
    // that one is asked next.
    if (code == 0) {
        code = mysql_errno(mysql_);
        text = mysql_error(mysql_);
    }
    return Fail(code, std::move(text));
}

Result Connection::FailAndDrop(MYSQL_STMT* stmt, std::string_view sql) {
    // A lost connection was closed with all its statements; otherwise only
    // this one is prepared again next time.
    Result r = FailStatement(stmt);
    if (mysql_) DropStatement(sql);
    return r;
}

Result Connection::BindAndRun(MYSQL_STMT* stmt, std::string_view sql, std::span<const Value> values) {
    // Parameter storage lives until the statement has run.
    std::vector<MYSQL_BIND> params(values.size());
    // Sized once and never grown: each MYSQL_BIND keeps addresses into times and lengths, which a
    // reallocation would invalidate.
    std::vector<MYSQL_TIME> times(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) BindParameter(values[i], params[i], times[i], lengths[i]);
    if (!params.empty() && mysql_stmt_bind_param(stmt, params.data())) {
        Result r = FailStatement(stmt);
        DropStatement(sql);
        return r;
    }
    if (mysql_stmt_execute(stmt) != 0) return FailAndDrop(stmt, sql);
    return {};
}

Result Connection::DescribeColumns(Statement& statement, std::string_view sql, unsigned columnCount) {
    // names doubles as the mark that the columns were described, so later runs skip the metadata.
    if (statement.names && statement.names->size() == columnCount) return {};
    MYSQL_RES* meta = mysql_stmt_result_metadata(statement.stmt);
    if (!meta) return FailAndDrop(statement.stmt, sql);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    // The names are copied because fields belongs to meta and is freed with it. A shared vector
    // lets a copied Row outlive the statement.
    auto names = std::make_shared<std::vector<std::string>>();
    statement.types.clear();
    statement.isUnsigned.clear();
    for (unsigned i = 0; i < columnCount; ++i) {
        names->emplace_back(fields[i].name, fields[i].name_length);
        statement.types.push_back(fields[i].type);
        statement.isUnsigned.push_back((fields[i].flags & UNSIGNED_FLAG) != 0);
    }
    statement.names = std::move(names);
    mysql_free_result(meta);
    return {};
}

Result Connection::FetchRows(Statement& statement, std::string_view sql, unsigned columnCount, const RowHandler& onRow) {
    MYSQL_STMT* stmt = statement.stmt;
    // One set of buffers serves all rows. binds points into columns, so neither vector may change
    // size after this.
    std::vector<ColumnBuffer> columns(columnCount);
    std::vector<MYSQL_BIND> binds(columnCount);
    for (unsigned i = 0; i < columnCount; ++i)
        BindColumn(statement.types[i], statement.isUnsigned[i], columns[i], binds[i]);
    if (mysql_stmt_bind_result(stmt, binds.data())) return FailAndDrop(stmt, sql);

    for (;;) {
        // Rows are read straight from the connection without being stored first, so onRow must not
        // run anything else on this Connection until the last row has been read.
        int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) break;
        // 1 is the error result. Truncation has its own code and falls through to ReadColumn.
        if (rc == 1) return FailAndDrop(stmt, sql);
        std::vector<Value> row(columnCount);
        for (unsigned i = 0; i < columnCount; ++i) {
            // A new Value holds nullptr, its first alternative. The buffer must not be read here,
            // as it may still hold the previous row's data.
            if (columns[i].isNull) continue;  // stays NULL
            if (!ReadColumn(stmt, i, columns[i], binds[i], row[i])) return FailAndDrop(stmt, sql);
        }
        if (onRow) onRow(Row(statement.names, std::move(row)));
    }
    return {};
}

Result Connection::Execute(std::string_view sql, std::span<const Value> values, const RowHandler& onRow) {
    Result result;
    Statement* statement = GetStatement(sql, result);
    if (!statement) return result;
    MYSQL_STMT* stmt = statement->stmt;

    const unsigned long expected = mysql_stmt_param_count(stmt);
    // mysql_stmt_bind_param reads as many binds as the statement has placeholders, so too few
    // values would make it read past the array.
    if (expected != values.size()) {
        return Fail(CR_PARAMS_NOT_BOUND,
                    fmt::format("the statement takes {} values, {} were given", expected, values.size()));
    }
    if (Result r = BindAndRun(stmt, sql, values); !r) return r;

    const unsigned columnCount = mysql_stmt_field_count(stmt);
    // No columns means a statement without a result set, such as an INSERT or UPDATE, so there is
    // nothing to fetch.
    if (columnCount == 0) {
        result.LastInsertId = mysql_stmt_insert_id(stmt);
        result.AffectedRows = mysql_stmt_affected_rows(stmt);
        return result;
    }
    if (Result r = DescribeColumns(*statement, sql, columnCount); !r) return r;
    if (Result r = FetchRows(*statement, sql, columnCount, onRow); !r) return r;
    mysql_stmt_free_result(stmt);
    result.AffectedRows = mysql_stmt_affected_rows(stmt);
    return result;
}

// Stops at the first failing statement; those before it have already run, and no transaction is
// opened here to undo them.
Result Connection::ExecuteScript(std::string_view sql) {
    Result result = Open();
    if (!result) return result;
    // Switched on only for the script, so that other queries on this connection cannot carry a
    // second statement.
    mysql_set_server_option(mysql_, MYSQL_OPTION_MULTI_STATEMENTS_ON);
    int status = mysql_real_query(mysql_, sql.data(), static_cast<unsigned long>(sql.size()));
    while (status == 0) {
        // Each result has to be taken and freed before the next can be asked for, even though its
        // rows are not used.
        if (MYSQL_RES* res = mysql_store_result(mysql_)) mysql_free_result(res);
        status = mysql_next_result(mysql_);
    }
    // mysql_next_result gives -1 when no result is left, which ends the loop normally; only a
    // positive status is an error.
    if (status > 0) result = Fail(mysql_errno(mysql_), mysql_error(mysql_));
    // Fail may have closed the connection and cleared the pointer.
    if (mysql_) mysql_set_server_option(mysql_, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
    return result;
}

}  // namespace Db

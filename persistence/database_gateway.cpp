#include "persistence/database_gateway.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <charconv>

namespace {

int AsInt(const Db::Value* v) {
    if (!v) return 0;
    if (auto* i = std::get_if<std::int64_t>(v)) return static_cast<int>(*i);
    if (auto* d = std::get_if<double>(v)) return static_cast<int>(*d);
    if (auto* s = std::get_if<std::string>(v)) {
        int n = 0;
        std::from_chars(s->data(), s->data() + s->size(), n);
        return n;
    }
    return 0;
}

}  // namespace

bool DatabaseGateway::Unreachable(unsigned code) {
    switch (code) {
        case CR_CONNECTION_ERROR:
        case CR_CONN_HOST_ERROR:
        case CR_UNKNOWN_HOST:
        case CR_SERVER_GONE_ERROR:
        case CR_SERVER_LOST:
        case CR_SERVER_LOST_EXTENDED:
        case CR_ERR_NET_READ:
        case CR_ERR_NET_WRITE:
        case ER_SERVER_SHUTDOWN:
        case ER_CONNECTION_KILLED:
        case ER_NET_READ_ERROR:
        case ER_NET_READ_INTERRUPTED:
        case ER_NET_ERROR_ON_WRITE:
        case ER_NET_WRITE_INTERRUPTED:
        case 4031:  // the server closed an idle connection
            return true;
        default:
            return false;
    }
}

bool DatabaseGateway::RunKeptWrites() {
    while (!kept_.empty()) {
        const Kept& next = kept_.front();
        Db::Result r = connection_.Execute(next.sql, std::span<const Db::Value>(next.values), {});
        if (!r.Ok && Unreachable(r.ErrorCode)) {
            lastFailure_ = r;
            return false;
        }
        // One the server refuses would be refused again: it is dropped.
        if (!r.Ok) Log::Error("Error:{}", r.Error);
        kept_.pop_front();
        if (kept_.empty()) Log::Info("Database reachable again: every kept write is stored");
    }
    return true;
}

bool DatabaseGateway::Run(std::string_view sql, Values values, const Db::RowHandler& onRow, Db::Result* result) {
    Db::Result r;
    if (RunKeptWrites())
        r = connection_.Execute(sql, std::span<const Db::Value>(values.begin(), values.size()), onRow);
    else
        r = lastFailure_;
    if (!r.Ok) Log::Error("Error:{}", r.Error);
    if (result) *result = r;
    return r.Ok;
}

void DatabaseGateway::Keep(std::string_view sql, Values values) {
    if (kept_.size() >= maxKept_) {
        if (kept_.empty()) return;
        kept_.pop_front();
        Log::Error("Error:{} writes wait for the database: the oldest is dropped", maxKept_);
    }
    kept_.push_back(Kept{std::string(sql), std::vector<Db::Value>(values.begin(), values.end())});
    Log::Warning("Database unreachable: the write waits until it is back ({} waiting)", kept_.size());
}

void DatabaseGateway::Write(std::string_view sql, Values values) {
    Db::Result r;
    if (!Run(sql, values, {}, &r) && Unreachable(r.ErrorCode)) Keep(sql, values);
}

std::string DatabaseGateway::RequestStr(std::string_view sql, Values values, std::string_view column) {
    std::string text;
    bool first = true;
    Run(sql, values, [&](const Db::Row& row) {
        if (!first) return;
        first = false;
        if (const Db::Value* v = row.Find(column)) text = Db::ToText(*v);
    });
    return text;
}

std::string DatabaseGateway::RequestStr(std::string_view sql, Values values, std::size_t index) {
    std::string text;
    bool first = true;
    Run(sql, values, [&](const Db::Row& row) {
        if (!first) return;
        first = false;
        if (index < row.Size()) text = Db::ToText(row.At(index));
    });
    return text;
}

int DatabaseGateway::RequestIntPar(std::string_view sql, Values values, std::string_view column) {
    int value = 0;
    bool first = true;
    Run(sql, values, [&](const Db::Row& row) {
        if (!first) return;
        first = false;
        value = AsInt(row.Find(column));
    });
    return value;
}

int DatabaseGateway::RequestExist(std::string_view sql, Values values) { return RequestIntPar(sql, values, "id"); }

std::int64_t DatabaseGateway::RequestInsert(std::string_view sql, Values values) {
    Db::Result r;
    if (!Run(sql, values, {}, &r)) return 0;
    return static_cast<std::int64_t>(r.LastInsertId);
}

void DatabaseGateway::RequestUpdate(std::string_view sql, Values values) { Write(sql, values); }

void DatabaseGateway::RequestDelete(std::string_view sql, Values values) { Write(sql, values); }

std::vector<Sys::Dictionary<std::string, Db::Value>> DatabaseGateway::GetDict(std::string_view sql, Values values) {
    std::vector<Sys::Dictionary<std::string, Db::Value>> rows;
    Run(sql, values, [&](const Db::Row& row) {
        Sys::Dictionary<std::string, Db::Value> entry;
        for (std::size_t i = 0; i < row.Size(); ++i) entry.Set(std::string(row.Name(i)), row.At(i));
        rows.push_back(std::move(entry));
    });
    return rows;
}

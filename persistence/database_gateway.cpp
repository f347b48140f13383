#include "persistence/database_gateway.h"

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

bool DatabaseGateway::Run(std::string_view sql, Values values, const Db::RowHandler& onRow, Db::Result* result) {
    Db::Result r = connection_.Execute(sql, std::span<const Db::Value>(values.begin(), values.size()), onRow);
    if (!r.Ok) Log::Error("Error:{}", r.Error);
    if (result) *result = r;
    return r.Ok;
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

void DatabaseGateway::RequestUpdate(std::string_view sql, Values values) { Run(sql, values); }

void DatabaseGateway::RequestDelete(std::string_view sql, Values values) { Run(sql, values); }

std::vector<Sys::Dictionary<std::string, Db::Value>> DatabaseGateway::GetDict(std::string_view sql, Values values) {
    std::vector<Sys::Dictionary<std::string, Db::Value>> rows;
    Run(sql, values, [&](const Db::Row& row) {
        Sys::Dictionary<std::string, Db::Value> entry;
        for (std::size_t i = 0; i < row.Size(); ++i) entry.Set(std::string(row.Name(i)), row.At(i));
        rows.push_back(std::move(entry));
    });
    return rows;
}

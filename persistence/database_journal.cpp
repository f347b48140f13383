// The economy journal: one row per operation that charges or grants.
#include "persistence/database.h"
#include "persistence/database_rows.h"

#include <cstdlib>

namespace Managers {

namespace {

using S = DatabaseStatement;
Db::Value V(std::int64_t value) { return value; }

std::int64_t Number(const Db::Row& row, std::string_view column) {
    const auto* v = row.Find(column);
    if (!v) return 0;
    if (const auto* i = std::get_if<std::int64_t>(v)) return *i;
    return std::atoll(Db::ToText(*v).c_str());
}

}  // namespace

std::int64_t Database::OpenJournalEntry(const std::string& owner, const std::string& operation, int characterId,
                                        int gold, int crystal, const std::string& items) {
    return gateway->RequestInsert(Sql(S::InsertJournal), {owner, operation, V(characterId), V(gold), V(crystal), items,
                                                          DatabaseRows::UtcNowText()});
}

bool Database::JournalStored(std::int64_t id) {
    Db::Result result;
    return gateway->Run(Sql(S::JournalStored), {V(id)}, {}, &result) && result.AffectedRows == 1;
}

bool Database::SettleJournal(std::int64_t id) {
    Db::Result result;
    if (gateway->Run(Sql(S::JournalSettleQuiet), {V(id)}, {}, &result) && result.AffectedRows == 1) return true;
    return gateway->Run(Sql(S::JournalSettle), {V(id)}, {}, &result) && result.AffectedRows >= 1;
}

bool Database::JournalUndone(std::int64_t id) {
    Db::Result result;
    return gateway->Run(Sql(S::JournalUndone), {V(id)}, {}, &result) && result.AffectedRows == 1;
}

std::vector<Database::JournalEntry> Database::OpenJournalEntries(const std::string& owner) {
    std::vector<JournalEntry> entries;
    gateway->Run(Sql(S::OpenJournal), {owner}, [&](const Db::Row& row) {
        JournalEntry e;
        e.id = Number(row, "id");
        if (const auto* v = row.Find("operation")) e.operation = Db::ToText(*v);
        e.character = static_cast<int>(Number(row, "character_id"));
        e.gold = static_cast<int>(Number(row, "gold"));
        e.crystal = static_cast<int>(Number(row, "crystal"));
        e.state = static_cast<int>(Number(row, "state"));
        if (const auto* v = row.Find("items")) e.items = Db::ToText(*v);
        entries.push_back(std::move(e));
    });
    return entries;
}

}  // namespace Managers

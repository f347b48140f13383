#include "economy/journal.h"

#include "core/app.h"
#include "economy/settlement.h"
#include "economy/models/property.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Managers {

namespace {

// Members of the stored entry, their neutral value when missing or of another type.
std::string TextOf(const nlohmann::json& body, const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int NumberOf(const nlohmann::json& body, const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_number_integer() ? it->get<int>() : 0;
}

bool Created(const nlohmann::json& item) {
    const auto it = item.find("created");
    return it != item.end() && it->is_boolean() && it->get<bool>();
}

Models::Property ItemOf(const nlohmann::json& body) {
    Models::Property p;
    p.ID = NumberOf(body, "id");
    p.Prototype = NumberOf(body, "prototype");
    p.Amount = NumberOf(body, "amount");
    p.Slot = NumberOf(body, "slot");
    p.Shank = NumberOf(body, "shank");
    p.Account = NumberOf(body, "account");
    if (body.contains("character") && body["character"].is_number_integer()) p.Character = body["character"].get<int>();
    p.EnhancedStrength = NumberOf(body, "es");
    p.EnhancedIntelligence = NumberOf(body, "ei");
    p.EnhancedConstitution = NumberOf(body, "ec");
    return p;
}

nlohmann::json ItemsOf(const Database::JournalEntry& entry) {
    auto items = nlohmann::json::parse(entry.items, nullptr, false);
    if (!items.is_array()) {
        Log::Error("Error: journal entry {} has no readable items", entry.id);
        return nlohmann::json::array();
    }
    return items;
}

}  // namespace

void Journal::Init() { Recover(Models::Settlement::JournalOwner()); }

void Journal::Recover(const std::string& owner) {
    auto* db = App::Manager<Database>();
    if (!db) return;
    for (const auto& entry : db->OpenJournalEntries(owner)) {
        if (entry.state == 1) Finish(entry);
        else Revert(entry);
    }
}

void Journal::Finish(const Database::JournalEntry& entry) {
    auto* db = App::Manager<Database>();
    for (const auto& item : ItemsOf(entry)) {
        if (!item.is_object() || Created(item) || !item.contains("now")) continue;
        const auto now = ItemOf(item["now"]);
        if (now.Amount <= 0 && now.ID > 0) db->DeleteEmptiedItem(now.ID);
    }
    if (db->SettleJournal(entry.id)) {
        ++Finished;
        Log::Info("Journal entry {} ({}) of character {} finished", entry.id, entry.operation, entry.character);
    } else {
        ++Failed;
        Log::Error("Error: journal entry {} ({}) of character {} not finished", entry.id, entry.operation,
                   entry.character);
    }
}

void Journal::Revert(const Database::JournalEntry& entry) {
    auto* db = App::Manager<Database>();
    struct Progress {
        int left = 1;
        bool failed = false;
    };
    auto progress = std::make_shared<Progress>();
    const auto id = entry.id;
    const auto close = [this, progress, id, operation = entry.operation, character = entry.character](bool ok) {
        if (!ok) progress->failed = true;
        if (--progress->left > 0) return;
        --pending;
        auto* d = App::Manager<Database>();
        if (!progress->failed && d && d->JournalUndone(id)) {
            ++Undone;
            Log::Info("Journal entry {} ({}) of character {} undone", id, operation, character);
        } else {
            ++Failed;
            Log::Error("Error: journal entry {} ({}) of character {} not undone; it is tried again at the next start",
                       id, operation, character);
        }
    };
    ++pending;
    for (const auto& item : ItemsOf(entry)) {
        // The notice the operation paid out is the player's again.
        if (const int notice = NumberOf(item, "notice"); item.is_object() && notice > 0) db->UnclaimNotice(notice);
        if (!item.is_object() || !item.contains("now")) continue;
        const bool created = Created(item);
        if (!created && !item.contains("before")) continue;
        auto row = ItemOf(created ? item["now"] : item["before"]);
        if (!created && row.ID <= 0) continue;
        if (created) {
            // Asked again with its one-time key, the back end names the row
            // the lost operation made (or makes it now): either way it goes.
            row.ID = 0;
            row.StoreKey = TextOf(item, "key");
            if (row.StoreKey.empty()) continue;
        }
        ++progress->left;
        const auto answered = [close](const Models::Property&) { close(true); };
        const auto failed = [close](const std::string&) { close(false); };
        // A stored row's change is taken back by its key: counted once if it
        // was made, kept from counting if it was not.
        if (const auto key = TextOf(item, "change"); !created && !key.empty()) {
            db->ChangeItem(row, {NumberOf(item, "pieces"), key, true}, answered, failed);
            continue;
        }
        db->SetItem(
            row,
            [close, created](const Models::Property& answer) {
                auto* d = App::Manager<Database>();
                if (created && d && answer.ID > 0) d->DeleteItem(answer.ID);
                close(!created || answer.ID > 0);
            },
            [close](const std::string&) { close(false); });
    }
    close(true);
}

}  // namespace Managers

/*
 * Brings economy operations that were left open to an end at start. Recover reads the owner's open
 * journal entries and sends each one of three ways: Finish completes it, Revert takes its changes
 * back, and Retry asks for its shop refreshes again. The static builders write the records that
 * UndoRecord and Retry later read, so member names and kinds must agree on both sides. Back-end
 * answers arrive through callbacks that count down, and the last one closes the entry or reports
 * it as failed.
 */
#include "economy/journal.h"

#include "core/app.h"
#include "economy/settlement.h"
#include "economy/models/property.h"
#include "economy/models/shop.h"
#include "persistence/models/economy_requests.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <memory>

namespace Managers {

namespace {

// Members of the stored entry, their neutral value when missing or of another type.
std::string TextOf(const nlohmann::json& body, const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A stored 0 and a missing member look the same here, which is why callers test IDs with > 0.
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
    // Without an integer here Character stays unset, which is not the same as character 0.
    if (body.contains("character") && body["character"].is_number_integer()) p.Character = body["character"].get<int>();
    p.EnhancedStrength = NumberOf(body, "es");
    p.EnhancedIntelligence = NumberOf(body, "ei");
    p.EnhancedConstitution = NumberOf(body, "ec");
    return p;
}

nlohmann::json ItemsOf(const Database::JournalEntry& entry) {
    // With exceptions turned off, broken text gives a discarded value; that is no array, so it
    // ends in the error branch instead of throwing.
    auto items = nlohmann::json::parse(entry.items, nullptr, false);
    if (!items.is_array()) {
        Log::Error("Error: journal entry {} has no readable items", entry.id);
        return nlohmann::json::array();
    }
    return items;
}

// A record member's kind ("battlepass", "promo", "lots", "shop"); empty for an item or a notice.
std::string RecordOf(const nlohmann::json& item) { return item.is_object() ? TextOf(item, "record") : std::string(); }

// Asks the back end to take the record back; done(false) when it cannot
// now (tried again at the next start).
void UndoRecord(const nlohmann::json& item, std::int64_t entry, const std::function<void(bool)>& done) {
    const auto kind = RecordOf(item);
    // The answer's content is not looked at: any answer counts as taken back, and only a failed
    // request does not.
    const auto answered = std::function<void(std::string)>([done](std::string) { done(true); });
    const auto failed = std::function<void(const std::string&)>([done, entry, kind](const std::string& reason) {
        Log::Error("Error: journal entry {}: the {} record not taken back ({})", entry, kind, reason);
        done(false);
    });
    const int character = NumberOf(item, "character");
    if (kind == "battlepass" && character > 0) {
        Models::BattlePassCheckRequest request;
        request.Character_id = character;
        request.Level_id = NumberOf(item, "level");
        App::Request<std::string>("/character/battlepass_unset", &request, answered, failed);
    } else if (kind == "promo" && NumberOf(item, "offer") > 0) {
        Models::BaseRequest request(NumberOf(item, "offer"));
        App::Request<std::string>("promo/unbuy/", &request, answered, failed);
    } else if (kind == "lots" && character > 0) {
        // Sends the lot times saved before the operation, so the back end gets its earlier state
        // again.
        FreeChestResponce lots;
        lots.id = character;
        if (const auto it = item.find("lots"); it != item.end() && it->is_object())
            for (const auto& [product, time] : it->items()) {
                char* end = nullptr;
                const long id = std::strtol(product.c_str(), &end, 10);
                // The whole name must be a number: "12" is accepted, while "12a" and an empty name
                // are passed over.
                if (!product.empty() && *end == '\0' && time.is_number_integer())
                    lots.lots[static_cast<int>(id)] = time.get<int>();
            }
        App::Request<std::string>("character/set_free_lots/", &lots, answered, failed);
    } else {
        // Nothing a start can take back: left as it is, and said.
        Log::Error("Error: journal entry {} names a record it cannot take back: {}", entry, item.dump());
        // Reports success on purpose: a failure would keep the entry open and bring it back at
        // every start with the same outcome.
        done(true);
    }
}

}  // namespace

std::string Journal::BattlepassStep(int character, int level) {
    return nlohmann::json{{"record", "battlepass"}, {"character", character}, {"level", level}}.dump();
}

std::string Journal::PromoSale(int offer) { return nlohmann::json{{"record", "promo"}, {"offer", offer}}.dump(); }

// Must be given the lots as they were before the operation, since an undo sends exactly these
// times back. The product IDs become text because JSON member names are strings.
std::string Journal::FreeLots(const FreeChestResponce& before) {
    nlohmann::json lots = nlohmann::json::object();
    for (const auto& [product, time] : before.lots) lots[std::to_string(product)] = time;
    return nlohmann::json{{"record", "lots"}, {"character", before.id}, {"lots", std::move(lots)}}.dump();
}

// The key is stored because Retry has to repeat the refresh with the same one; without it the
// record cannot be retried.
std::string Journal::ShopRefresh(int character, const std::string& key) {
    return nlohmann::json{{"record", "shop"}, {"character", character}, {"key", key}}.dump();
}

void Journal::Init() { Recover(Models::Settlement::JournalOwner()); }

void Journal::Recover(const std::string& owner) {
    auto* db = App::Manager<Database>();
    if (!db) return;
    for (const auto& entry : db->OpenJournalEntries(owner)) {
        // Entries in state 1 only need completing; the others are undone or asked again.
        if (entry.state == 1) {
            Finish(entry);
            continue;
        }
        // A refresh whose charge is all the entry holds: the back end may
        // have drawn its shop, which cannot be taken back.
        std::vector<nlohmann::json> retried;
        bool others = false;
        for (const auto& item : ItemsOf(entry)) {
            if (RecordOf(item) == "shop") retried.push_back(item);
            else others = true;
        }
        // A shop record next to an item change goes to Revert, where the item is taken back and
        // the shop record is only logged. An entry without items goes there too.
        if (!retried.empty() && !others) Retry(entry, retried);
        else Revert(entry);
    }
}

// Deletes the stored rows that the operation used up, then settles the entry. In that order a stop
// in between leaves the entry open, and the next start does the same again.
void Journal::Finish(const Database::JournalEntry& entry) {
    auto* db = App::Manager<Database>();
    for (const auto& item : ItemsOf(entry)) {
        if (!item.is_object() || Created(item) || !item.contains("now")) continue;
        const auto now = ItemOf(item["now"]);
        // A row that went from 3 pieces to 0 is deleted, one that went to 2 stays. Created rows
        // were skipped above.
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

// Takes back each part of the entry with its own request, and marks the entry undone only when all
// of them succeeded.
void Journal::Revert(const Database::JournalEntry& entry) {
    auto* db = App::Manager<Database>();
    struct Progress {
        // Starts at 1 for the loop itself, so that answers arriving while requests are still being
        // sent cannot close the entry early. Three requests raise it to 4, and the close at the
        // end is the fourth to count down.
        int left = 1;
        bool failed = false;
    };
    auto progress = std::make_shared<Progress>();
    const auto id = entry.id;
    const auto close = [this, progress, id, operation = entry.operation, character = entry.character](bool ok) {
        // One failure is remembered for the whole entry, but the other answers are still awaited
        // before it is closed.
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
        // A back-end record the operation may have made: taken back, the
        // same whether it was made or not.
        if (!RecordOf(item).empty()) {
            ++progress->left;
            UndoRecord(item, entry.id, close);
            continue;
        }
        if (!item.is_object() || !item.contains("now")) continue;
        const bool created = Created(item);
        if (!created && !item.contains("before")) continue;
        // A created row is looked up from its new state in order to be deleted; an existing one is
        // written back from its earlier state.
        auto row = ItemOf(created ? item["now"] : item["before"]);
        if (!created && row.ID <= 0) continue;
        if (created) {
            // Asked again with its one-time key, the back end names the row
            // the lost operation made (or makes it now): either way it goes.
            row.ID = 0;
            row.StoreKey = TextOf(item, "key");
            if (row.StoreKey.empty()) continue;
        }
        // Counted before the request goes out, since its callback counts down again.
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
                // An existing row is restored by any answer. For a created one an answer without
                // an ID names nothing to delete, so the entry counts as failed.
                close(!created || answer.ID > 0);
            },
            [close](const std::string&) { close(false); });
    }
    // Gives up the loop's own count; when nothing was asked, this closes the entry right here.
    close(true);
}

// Expects at least one record, as Recover ensures: with none, finished would not run and pending
// would stay raised.
void Journal::Retry(const Database::JournalEntry& entry, const std::vector<nlohmann::json>& records) {
    // All records are counted up front, so unlike in Revert no extra count is needed against early
    // answers.
    auto left = std::make_shared<std::size_t>(records.size());
    auto failed = std::make_shared<bool>(false);
    ++pending;
    // Holds a copy of the entry, because Recover's list may be gone by the time the last answer
    // arrives.
    const auto finished = [this, left, failed, entry](bool ok) {
        if (!ok) *failed = true;
        if (--*left > 0) return;
        --pending;
        auto* db = App::Manager<Database>();
        // The entry is recorded as stored before Finish runs, and only when every refresh
        // succeeded.
        if (!*failed && db && db->JournalStored(entry.id)) {
            Finish(entry);
            return;
        }
        ++Failed;
        Log::Error("Error: journal entry {} ({}) of character {} not finished; it is tried again at the next start",
                   entry.id, entry.operation, entry.character);
    };
    for (const auto& record : records) {
        Models::ShopUpdateRequest request;
        request.ID = NumberOf(record, "character");
        request.Key = TextOf(record, "key");
        if (request.ID <= 0 || request.Key.empty()) {
            Log::Error("Error: journal entry {} names a shop refresh without a character or a key", entry.id);
            // Goes through the same countdown, so a bad record fails the entry while the other
            // refreshes are still sent and awaited.
            finished(false);
            continue;
        }
        App::Request<std::string>(
            "charactershop/update/", &request, std::function<void(std::string)>([finished](std::string) { finished(true); }),
            std::function<void(const std::string&)>([finished](const std::string&) { finished(false); }));
    }
}

}  // namespace Managers

/*
 * Moves one operation through the states Reserving, Storing, and Settled or Undone. The reserving
 * calls alter live items in memory at once, but only add holds to the balances, and they note each
 * item once in touched so the change can be reversed. Run opens a journal entry, sends the item
 * stores without waiting between them, then makes the record calls one after another and ends in
 * Settle. A failed step or the deadline leads to Undo, which reverses memory immediately, sends
 * the counter-stores and closes the entry when the last has answered. The store callbacks share
 * ownership of the operation, so late answers still find it.
 */
#include "economy/settlement.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/character.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Models {

namespace {

// Negative totals are refused as well as those above 2147483647. Callers widen to 64 bits before
// adding, so 2147483600 + 100 is seen as too large instead of wrapping.
bool Fits32(std::int64_t value) { return value >= 0 && value <= std::numeric_limits<std::int32_t>::max(); }

// A missing controller, or a setting of zero or less, gives the 30 second default.
double TimeLimit() {
    if (AppController::Instance && AppController::Instance->Config.SettlementSeconds > 0)
        return AppController::Instance->Config.SettlementSeconds;
    return 30.0;
}

// Keeps only a weak pointer across the wait, so the timer does not keep a finished operation
// alive. If the operation still exists but has already ended, Expire has no effect, because Undo
// acts only while storing.
Task Deadline(std::weak_ptr<Settlement> weak, double seconds) {
    co_await Seconds(seconds);
    auto self = weak.lock();
    if (self) self->Expire();
}

}  // namespace

// The holder may be null for an operation without items; Take and Grant then refuse.
std::shared_ptr<Settlement> Settlement::Begin(std::string operation, std::shared_ptr<Entites::Character> character,
                                              Holder holder) {
    // While it is stored the operation's character is the one a new
    // sign-in takes over.
    Entites::Character::MakeLive(character);
    // The private constructor rules out make_shared. Shared ownership is required all the same,
    // since Run, Settle and Undo call shared_from_this.
    return std::shared_ptr<Settlement>(new Settlement(std::move(operation), std::move(character), std::move(holder)));
}

// One fresh key per operation serves as the stem from which Touch builds a distinct key for each
// item.
Settlement::Settlement(std::string operation, std::shared_ptr<Entites::Character> character, Holder holder)
    : operation(std::move(operation)),
      keys(PropertiesHolder::NewKey()),
      character(std::move(character)),
      holder(std::move(holder)) {}

// Abandon does not call shared_from_this, which would throw here because no owner is left. The
// OnUndone handlers therefore run from inside the destructor and must not rely on a shared pointer
// to this operation.
Settlement::~Settlement() {
    // An operation dropped while reserving gives everything back.
    if (state == State::Reserving) Abandon();
}

// Both currencies are checked before either is held, so a refusal leaves no half-made hold. The
// balance itself does not move until Settle; payGold and payCrystal remember this operation's
// share of the holds so that exactly that share is released.
bool Settlement::Pay(int gold, int crystals) {
    if (state != State::Reserving || !character || gold < 0 || crystals < 0) return false;
    if (!character->GoldFits(-(payGold + gold)) || !character->CrystalFits(-(payCrystal + crystals))) return false;
    payGold += gold;
    payCrystal += crystals;
    character->HeldGold += gold;
    character->HeldCrystal += crystals;
    return true;
}

// Checks the balance plus everything already promised, without subtracting payments. With a
// balance of 2147483000, a gift of 500 fits, but a further 200 would make 2147483700 and is
// refused.
bool Settlement::Give(int gold, int crystals, bool countEarned) {
    if (state != State::Reserving || !character || gold < 0 || crystals < 0) return false;
    if (!Fits32(std::int64_t{character->Gold.Value()} + giveGold + gold) ||
        !Fits32(std::int64_t{character->Crystal.Value()} + giveCrystal + crystals))
        return false;
    giveGold += gold;
    giveCrystal += crystals;
    // The quiet sums are a part of giveGold and giveCrystal, not an addition to them; Settle
    // separates the two again.
    if (!countEarned) {
        quietGold += gold;
        quietCrystal += crystals;
    }
    return true;
}

// Matches the same item handle, not equal contents. The pointer leads into the touched vector, so
// a later Touch that appends makes it invalid.
Settlement::Touched* Settlement::Find(const Item& item) {
    for (auto& t : touched)
        if (t.item == item) return &t;
    return nullptr;
}

// The snapshot and the Busy mark are taken on the first touch only. Later touches in the same
// operation therefore keep the original values, and a single decrement frees the item. Call this
// before altering the item, and do not keep the reference across another Touch.
Settlement::Touched& Settlement::Touch(const Item& item) {
    if (auto* t = Find(item)) return *t;
    Touched t;
    t.item = item;
    t.before = *item;
    // The position makes the key unique within the operation: the first item gets the stem
    // followed by -0, the second -1.
    t.key = fmt::format("{}-{}", keys, touched.size());
    ++item->Busy;
    touched.push_back(std::move(t));
    return touched.back();
}

bool Settlement::Take(const Item& item, int pieces) {
    if (state != State::Reserving || !item || !holder || pieces <= 0) return false;
    auto* mine = Find(item);
    // This operation's own mark accounts for one Busy count. An item it has not touched must be at
    // 0, one it has touched may be at 1; anything higher belongs to another operation.
    if (item->Busy > (mine ? 1 : 0)) return false;
    // The item must still be in this holder's list, so a handle to a removed item or to someone
    // else's is refused.
    if (std::find(holder->properties.begin(), holder->properties.end(), item) == holder->properties.end())
        return false;
    // A row still being inserted has no ID to move its amount by.
    if (item->Amount < pieces || item->ID <= 0) return false;
    auto& t = Touch(item);
    // Pieces and amount move together. Taking 3 of 10 records -3 and leaves 7, and an undo
    // subtracts -3 to return to 10.
    t.pieces -= pieces;
    item->Amount -= pieces;
    return true;
}

bool Settlement::Grant(int prototype, int amount, int shank, const std::vector<int>* overridedBonuses, bool addBonus,
                       std::function<void(const Item&)> callback) {
    if (state != State::Reserving || !holder || amount < 0) return false;
    if (prototype == PropertiesHolder::BloodCrystals) blood += amount;
    auto bag = PropertiesHolder::Stackable(prototype) ? holder->BagStack(prototype) : nullptr;
    // Only a stack that already has a row ID is grown; otherwise a separate new item is made. When
    // a stack grows, shank, the bonus overrides and addBonus are not used.
    if (bag && bag->ID > 0) {
        auto* mine = Find(bag);
        if (bag->Busy > (mine ? 1 : 0) || !Fits32(std::int64_t{bag->Amount} + amount)) return false;
        auto& t = Touch(bag);
        t.pieces += amount;
        bag->Amount += amount;
        if (callback) t.callback = std::move(callback);
        return true;
    }
    auto item = holder->NewItem(prototype, amount, shank);
    // The store key is set before the insert is sent, because DeleteLateInsert repeats the insert
    // with that same key to learn the row's ID.
    PropertiesHolder::MakeStoreKey(*item);
    auto& t = Touch(item);
    t.created = true;
    if (overridedBonuses) {
        t.overrides = *overridedBonuses;
        t.useOverrides = true;
    }
    t.addBonus = addBonus;
    t.callback = std::move(callback);
    return true;
}

// The callback edits the live item directly. Touch has to come first, so that the snapshot still
// holds the values from before the edit.
bool Settlement::Change(const Item& item, const std::function<void(Property&)>& change) {
    if (state != State::Reserving || !item) return false;
    auto* mine = Find(item);
    // An item without a row ID is accepted only if this operation created it, since its insert
    // will carry the changed values.
    if (item->Busy > (mine ? 1 : 0) || (item->ID <= 0 && !(mine && mine->created))) return false;
    auto& t = Touch(item);
    const int amount = item->Amount;
    change(*item);
    // Amount moves count as pieces, so an undo restores them relatively.
    t.pieces += item->Amount - amount;
    t.changed = true;
    return true;
}

// Records are called in the order they were added, each after the one before has reported done. An
// undo given in this form is called but not waited for; the other overload is counted before the
// journal entry closes.
void Settlement::AddRecord(Record record, std::function<void()> undo) {
    records.push_back({std::move(record), std::move(undo), {}, {}});
}
void Settlement::AddRecord(Record record, RecordUndo undo, std::string journal) {
    records.push_back({std::move(record), {}, std::move(undo), std::move(journal)});
}
void Settlement::OnSettled(std::function<void()> then) { settled.push_back(std::move(then)); }
void Settlement::OnUndone(std::function<void()> then) { undone.push_back(std::move(then)); }

// Works in memory only, because no store has been sent yet. In any other state it does nothing, so
// calling it after Run is harmless.
void Settlement::Abandon() {
    if (state == State::Reserving) {
        // Must come before touched is cleared, as Release walks that list to lower the Busy marks.
        Release();
        for (auto& t : touched) {
            if (t.created) {
                if (holder)
                    holder->properties.erase(std::remove(holder->properties.begin(), holder->properties.end(), t.item),
                                             holder->properties.end());
                continue;
            }
            // Reversed by difference, not by resetting. If 3 of 10 were taken and 2 arrived from
            // elsewhere, 9 becomes 12 and the 2 are kept.
            t.item->Amount -= t.pieces;
            if (t.changed) {
                // The snapshot also contains the old amount, which would wipe out pieces added
                // since, so the corrected amount is put back after the copy.
                const int amount = t.item->Amount;
                *t.item = t.before;
                t.item->Amount = amount;
            }
        }
        touched.clear();
        // Set before the handlers run, so a handler that calls Abandon again, or the destructor
        // later, finds nothing left to do.
        state = State::Undone;
        for (auto& f : undone)
            if (f) f();
        return;
    }
}

void Settlement::Expire() { Undo("no answer in time"); }

// Clears the pay sums after releasing them, so a second call subtracts nothing. Code that still
// needs those sums must read them first, as Settle does.
void Settlement::ReleaseHolds() {
    if (character) {
        character->HeldGold -= payGold;
        character->HeldCrystal -= payCrystal;
    }
    payGold = payCrystal = 0;
}

void Settlement::Release() {
    ReleaseHolds();
    for (auto& t : touched)
        if (t.item && t.item->Busy > 0) --t.item->Busy;
}

std::string Settlement::JournalOwner() {
    if (AppController::Instance) return AppController::Instance->Config.DataFolder;
    return "run/data";
}

// A created item has no before, change or pieces members, as there was no earlier row. An item
// without a character is written with a JSON null.
std::string Settlement::JournalItem(const Property& before, const Property& now, bool created,
                                    const std::string& changeKey, int pieces) {
    const auto body = [](const Property& p) {
        return nlohmann::json{{"id", p.ID},         {"prototype", p.Prototype}, {"amount", p.Amount},
                              {"slot", p.Slot},     {"shank", p.Shank},         {"account", p.Account},
                              {"character", p.Character ? nlohmann::json(*p.Character) : nlohmann::json()},
                              {"es", p.EnhancedStrength}, {"ei", p.EnhancedIntelligence},
                              {"ec", p.EnhancedConstitution}};
    };
    nlohmann::json entry = {{"created", created}, {"key", now.StoreKey}, {"now", body(now)}};
    if (!created) {
        entry["before"] = body(before);
        entry["change"] = changeKey;
        entry["pieces"] = pieces;
    }
    return entry.dump();
}

void Settlement::WriteJournal() {
    auto* db = App::Manager<Managers::Database>();
    // The holder's owner stands in when there is no character. Without a database or a positive
    // owner no entry is opened, journal stays 0 and the later steps that close an entry are
    // skipped.
    const int owner = character ? character->ID : holder ? holder->OwnerCharacter : 0;
    if (!db || owner <= 0) return;
    std::string items = "[";
    for (const auto& t : touched) {
        // The text starts as a lone bracket, so a length above 1 means a member is already there
        // and a comma is needed.
        if (items.size() > 1) items += ",";
        items += JournalItem(t.before, *t.item, t.created, t.key, t.pieces);
    }
    if (notice > 0) items += fmt::format("{}{{\"notice\":{}}}", items.size() > 1 ? "," : "", notice);
    for (const auto& r : records) {
        if (r.journal.empty()) continue;
        if (items.size() > 1) items += ",";
        items += r.journal;
    }
    items += "]";
    // The entry carries the net change: paying 300 and giving 100 is written as -200.
    const std::int64_t gold = std::int64_t{giveGold} - payGold, crystal = std::int64_t{giveCrystal} - payCrystal;
    journal = db->OpenJournalEntry(JournalOwner(), operation, owner, static_cast<int>(gold),
                                   static_cast<int>(crystal), items);
}

void Settlement::Run() {
    if (state != State::Reserving) return;
    // Closes the reserving calls, which all test for Reserving. From here touched no longer grows,
    // so the indices held by store callbacks stay valid.
    state = State::Storing;
    // Has to precede the first store, so that a stop in between leaves an entry to finish or undo
    // from.
    WriteJournal();
    auto self = shared_from_this();
    // Every item is stored now, an emptied one too: its row moves by the
    // pieces taken, and is deleted at the end only if nothing else came in.
    pending = touched.size();
    // Records alone are held to the time limit as much as items are.
    if (pending > 0 || !records.empty()) AppController::Run(Deadline(self, TimeLimit()));
    if (pending == 0) {
        NextRecord(0);
        return;
    }
    // pending already holds the full count, so an answer that arrives while this loop is running
    // cannot start the records early.
    for (std::size_t i = 0; i < touched.size(); ++i) StoreItem(i);
}

void Settlement::StoreItem(std::size_t index) {
    auto* db = App::Manager<Managers::Database>();
    if (!db) {
        StepFailed("item/update/ (no storage)");
        return;
    }
    // Each store keeps the operation alive until it answered, so an answer
    // after an undo is still undone.
    auto self = shared_from_this();
    const auto& t = touched[index];
    auto item = t.item;
    auto answered = [self, index](const Property& answer) { self->ItemStored(index, answer); };
    // A failure reported after the operation has left Storing is ignored, as the undo has already
    // been started or is not needed.
    auto failed = [self, item](const std::string& reason) {
        if (self->state == State::Storing)
            self->StepFailed(fmt::format("item/update/ of item {} ({})", item->Prototype, reason));
    };
    // A new row is inserted as it is; a stored one moves by the pieces, so a
    // battle's award to the same stack meanwhile is kept.
    if (t.created) db->SetItem(*item, std::move(answered), std::move(failed));
    else db->ChangeItem(*item, {t.pieces, t.key, false}, std::move(answered), std::move(failed));
}

void Settlement::ItemStored(std::size_t index, const Property& answer) {
    auto& t = touched[index];
    // Taken over even after an undo, because DeleteLateInsert can delete the row directly once the
    // ID is known.
    if (t.created && answer.ID > 0) t.item->ID = answer.ID;
    if (state == State::Undone) {
        // The answer came after the undo: undone in turn.
        if (t.created) DeleteLateInsert(t.item);
        else StoreBack(t);
        return;
    }
    // The stored flag makes a repeated answer harmless; without it pending would be lowered twice
    // for one item.
    if (state != State::Storing || t.stored) return;
    t.stored = true;
    // Without an ID the new row could not be changed or deleted later, so this answer counts as a
    // failure.
    if (t.created && t.item->ID <= 0) {
        StepFailed(fmt::format("item/update/ of item {} (no ID in the answer)", t.item->Prototype));
        return;
    }
    if (--pending == 0) NextRecord(0);
}

// Each record's done callback calls this with the next index; passing the last record settles the
// operation.
void Settlement::NextRecord(std::size_t index) {
    if (state != State::Storing) return;
    if (index >= records.size()) {
        Settle();
        return;
    }
    auto self = shared_from_this();
    // Marked before the call, since the back end may act on it even if no answer comes. Undo takes
    // back only records marked this way.
    records[index].asked = true;
    // A call that ends after the undo may have been made meanwhile: taken
    // back once more.
    const auto late = [self, index] {
        if (self->state != State::Undone) return;
        auto& r = self->records[index];
        if (r.undo) r.undo();
        // The callback is empty because this extra take-back was not counted in undoPending.
        if (r.tracked) r.tracked([](bool) {});
    };
    records[index].record(
        [self, index, late] {
            if (self->state == State::Undone) late();
            else self->NextRecord(index + 1);
        },
        [self, late](const std::string& reason) {
            if (self->state == State::Storing) self->StepFailed(reason);
            else late();
        });
}

void Settlement::StepFailed(const std::string& step) { Undo(step); }

void Settlement::Settle() {
    auto self = shared_from_this();
    // Computed before Release, which zeroes the pay sums. With gifts of 100 counted and 30 quiet
    // and a payment of 50, gold is 130 - 30 - 50 = 50; the quiet 30 is added separately below, for
    // a net 80.
    const int gold = giveGold - quietGold - payGold, crystal = giveCrystal - quietCrystal - payCrystal;
    Release();
    state = State::Settled;
    auto* db = App::Manager<Managers::Database>();
    // Stored, emptied rows gone, then the balances with the entry's close:
    // a start after a stop anywhere here finishes the rest.
    if (db && journal > 0) db->JournalStored(journal);
    for (auto& t : touched)
        if (db && t.item->Amount <= 0 && !t.created && t.item->ID > 0) db->DeleteEmptiedItem(t.item->ID);
    if (db && journal > 0 && !db->SettleJournal(journal))
        Log::Error("Error: settlement {} of character {}: journal entry {} not closed", operation,
                   character ? character->ID : 0, journal);
    if (character) {
        if (gold != 0) character->SettleGold(gold);
        if (crystal != 0) character->SettleCrystal(crystal);
        // Quiet gifts are set on the balances directly, bypassing SettleGold and SettleCrystal,
        // and the character is then stored here.
        if (quietGold != 0 || quietCrystal != 0) {
            character->Gold.SetValue(character->Gold.Value() + quietGold);
            character->Crystal.SetValue(character->Crystal.Value() + quietCrystal);
            if (db) db->SetCharacter(*character->GetModel());
        }
    }
    for (auto& t : touched) {
        if (t.created) {
            // Bonuses are rolled once the row exists, as a grant does.
            if (holder) holder->RollBonuses(*t.item, t.useOverrides ? &t.overrides : nullptr, t.addBonus);
            if (db && !t.item->Bonuses.empty()) db->SetItemBonuses(*t.item);
        }
        if (t.item->Amount <= 0 && !t.created) {
            if (holder) {
                // Listeners are told before the item leaves the list, and the continue keeps an
                // emptied item from also being announced as changed.
                holder->OnRemoveItem.Invoke(t.item);
                holder->properties.erase(std::remove(holder->properties.begin(), holder->properties.end(), t.item),
                                         holder->properties.end());
            }
            continue;
        }
        if (holder) holder->OnChangeItem.Invoke(t.item);
    }
    // The sum is kept in 64 bits and capped, as the statistic is raised by an int.
    if (blood > 0 && holder)
        if (auto* statistics = App::Manager<Managers::Statistics>())
            statistics->IncrementStatistic(holder->OwnerAccount, holder->OwnerCharacter, "totalEarnedBloodCrystals",
                                           static_cast<int>(std::min<std::int64_t>(blood, INT32_MAX)));
    // Callbacks wait until bonuses are rolled and item events sent; an item left with no pieces
    // gets none.
    for (auto& t : touched)
        if (t.callback && t.item->Amount > 0) t.callback(t.item);
    for (auto& f : settled)
        if (f) f();
}

// Only a storing operation can be undone, so of several failures, or a failure and the deadline,
// the first one wins.
void Settlement::Undo(const std::string& step) {
    if (state != State::Storing) return;
    auto self = shared_from_this();
    // Only the currency holds are dropped here. The Busy marks remain until UndoStored lowers them
    // one by one.
    ReleaseHolds();
    state = State::Undone;
    Log::Error("Settlement {} of character {} undone: {} failed", operation, character ? character->ID : 0, step);
    // Each item stays reserved until its undo is stored; the last closes the
    // entry, and so does a record's undo that tells when it was taken back.
    undoPending = touched.size() + 1;
    // The extra 1 above is a guard released after the loops, so answers that come at once cannot
    // close the entry midway. Two items and one asked record with a tracked undo make 2 + 1 + 1 =
    // 4.
    for (const auto& r : records)
        if (r.asked && r.tracked) ++undoPending;
    const auto finished = [self](const Item& item) { return [self, item](bool ok) { self->UndoStored(item, ok); }; };
    for (auto& t : touched) {
        if (t.created) {
            if (holder)
                holder->properties.erase(std::remove(holder->properties.begin(), holder->properties.end(), t.item),
                                         holder->properties.end());
            // Without an ID the insert may have been made with its answer
            // lost: asked again with the same key, the back end names it.
            DeleteLateInsert(t.item, finished(t.item));
            continue;
        }
        t.item->Amount -= t.pieces;
        if (t.changed) {
            // Amount and ID survive the snapshot copy, because the live amount may include pieces
            // that others added meanwhile.
            const int amount = t.item->Amount;
            const int id = t.item->ID;
            *t.item = t.before;
            t.item->Amount = amount;
            t.item->ID = id;
        }
        // The row may hold the change: take it back by its key.
        StoreBack(t, finished(t.item));
        if (holder) holder->OnChangeItem.Invoke(t.item);
    }
    for (auto& r : records) {
        if (!r.asked) continue;
        if (r.undo) r.undo();
        if (r.tracked) r.tracked([self](bool ok) { self->UndoStored(nullptr, ok); });
    }
    // Releases the guard count. With no items or tracked records this is also the call that closes
    // the entry.
    UndoStored(nullptr, true);
    // These handlers run right away, without waiting for the back end to confirm the undo.
    for (auto& f : undone)
        if (f) f();
}

// The item is null for records and for the guard count. One failed part leaves the journal entry
// open, and the zero test keeps the unsigned counter from wrapping.
void Settlement::UndoStored(const Item& item, bool ok) {
    if (item && item->Busy > 0) --item->Busy;
    if (!ok) undoFailed = true;
    if (undoPending == 0 || --undoPending > 0) return;
    auto* db = App::Manager<Managers::Database>();
    if (db && journal > 0 && !undoFailed) db->JournalUndone(journal);
}

void Settlement::StoreBack(const Touched& t, std::function<void(bool)> finished) {
    auto* db = App::Manager<Managers::Database>();
    const auto& item = t.item;
    // With nothing to send, the part still reports as finished, otherwise the undo count would
    // never reach zero.
    if (!db || item->ID <= 0) {
        if (finished) finished(true);
        return;
    }
    const std::string what = operation;
    const int owner = character ? character->ID : 0;
    Property copy = *item;
    const std::string key = t.key;
    const int pieces = t.pieces;
    // Sends the same pieces and key as the first store, with only the last field differing, plus
    // the item's restored values. The callbacks work from copies, as t is only a reference.
    db->ChangeItem(
        copy, {pieces, key, true},
        [finished](const Property&) {
            if (finished) finished(true);
        },
        [what, owner, copy, key, pieces, finished](const std::string& reason) {
            Log::Error("Settlement {} of character {}: undo not stored ({}); repair item {} to prototype {} slot {} "
                       "shank {} and take back its change {} of {} pieces",
                       what, owner, reason, copy.ID, copy.Prototype, copy.Slot, copy.Shank, key, pieces);
            if (finished) finished(false);
        });
}

void Settlement::DeleteLateInsert(const Item& item, std::function<void(bool)> finished) {
    auto* db = App::Manager<Managers::Database>();
    // With a known ID the row is deleted directly and reported at once, without waiting for an
    // answer.
    if (!db || item->ID > 0) {
        if (db) db->DeleteItem(item->ID);
        if (finished) finished(true);
        return;
    }
    const std::string what = operation;
    const int owner = character ? character->ID : 0;
    Property copy = *item;
    db->SetItem(
        copy,
        [finished](const Property& answer) {
            // The manager is looked up again because the answer arrives later. An answer without
            // an ID leaves nothing to delete.
            if (auto* d = App::Manager<Managers::Database>(); d && answer.ID > 0) d->DeleteItem(answer.ID);
            if (finished) finished(true);
        },
        [what, owner, copy, finished](const std::string& reason) {
            Log::Error("Settlement {} of character {}: undo not stored ({}); delete the item row of store key {} "
                       "(prototype {} amount {})",
                       what, owner, reason, copy.StoreKey, copy.Prototype, copy.Amount);
            if (finished) finished(false);
        });
}

}  // namespace Models

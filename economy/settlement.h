#pragma once
// One economy operation settled all or nothing. The operation first checks,
// then reserves in the same frame what it will take (a hold on the live
// balances, the paying pieces of items, the thing it claims); then every
// grant and change is stored through the web back end, and only when all of
// them answered are the balances changed, emptied items deleted and the
// events sent. A store that fails, or has not answered within the time
// limit, undoes the whole operation.
//
//   auto op = Models::Settlement::Begin("BuyStuff", character, holder);
//   if (!op->Pay(0, price) || !op->Grant(prototype, 1)) return op->Abandon();
//   op->OnSettled([] { ... events ... });
//   op->Run();

#include "economy/models/properties_holder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class Character;
}

namespace Models {

class Settlement : public std::enable_shared_from_this<Settlement> {
public:
    using Item = PropertiesHolder::Item;
    using Holder = std::shared_ptr<PropertiesHolder>;
    // A back-end record of the operation's own: call done or failed once.
    using Record = std::function<void(std::function<void()> done, std::function<void(const std::string&)> failed)>;
    // Takes a record back at the back end; finished(true) once it was.
    using RecordUndo = std::function<void(std::function<void(bool)> finished)>;

    static std::shared_ptr<Settlement> Begin(std::string operation, std::shared_ptr<Entites::Character> character,
                                             Holder holder);

    // Reserves gold and crystals to pay; false (nothing held) when the
    // balance less its holds does not cover them.
    bool Pay(int gold, int crystals);
    // Gold and crystals paid in at the end; false when a balance would pass
    // 32 bits. Without countEarned the earned-currency statistics stay as they are.
    bool Give(int gold, int crystals, bool countEarned = true);
    // Reserves pieces of an item; false when it has fewer free pieces or
    // another operation is storing it. An item left with none is deleted
    // once the operation settles.
    bool Take(const Item& item, int pieces);
    // An item grant as AddPropertys makes it; false without a holder or
    // past 32 bits. The callback gets the item once the operation settled.
    bool Grant(int prototype, int amount, int shank = 0, const std::vector<int>* overridedBonuses = nullptr,
               bool addBonus = false, std::function<void(const Item&)> callback = {});
    // Changes an item in place (enchant level, slot, amount); undone from
    // the values it had before. False when another operation stores it.
    bool Change(const Item& item, const std::function<void(Property&)>& change);
    // A record stored after every item, last. undo takes it back at the back
    // end when the operation is undone after the record was asked for, and
    // again whenever that call ends later (it may be made after the undo).
    void AddRecord(Record record, std::function<void()> undo = {});
    // As above, and the entry closes as undone only once undo finished.
    // journal, a member from Managers::Journal, names the record in the
    // journal entry, so a start after a stop takes it back (or finishes it).
    void AddRecord(Record record, RecordUndo undo, std::string journal);
    // Runs once the operation settled: statistics and events.
    void OnSettled(std::function<void()> then);
    // Runs when the operation was undone (a claimed notice given back, say).
    void OnUndone(std::function<void()> then);
    // The notice the operation pays out, claimed before it began: written to
    // its journal entry, so a start that undoes the entry gives it back.
    void ClaimedNotice(int id) { notice = id; }

    // Releases every reservation; nothing was stored.
    void Abandon();
    // Stores and then settles (at once when nothing needs storing).
    void Run();
    // The time limit ran out while storing: undone.
    void Expire();

    enum class State { Reserving, Storing, Settled, Undone };
    // The name the journal entries of this server carry (its data folder):
    // a start finishes or undoes only its own.
    static std::string JournalOwner();
    // The journal's record of a touched item: what it was before, its
    // one-time insert key, whether the operation made it, and for a stored
    // row the amount change with its one-time key.
    static std::string JournalItem(const Property& before, const Property& now, bool created,
                                   const std::string& changeKey = {}, int pieces = 0);
    State GetState() const { return state; }
    const std::string& Operation() const { return operation; }

    ~Settlement();

private:
    struct Touched {
        Item item;
        int pieces = 0;        // amount change (taken negative, grown positive)
        Property before;       // for changes in place
        bool changed = false;  // a change in place (the snapshot applies)
        bool created = false;  // a new item
        bool stored = false;   // its store answered
        std::string key;       // the one-time key of its amount change
        std::vector<int> overrides;
        bool useOverrides = false;
        bool addBonus = false;
        std::function<void(const Item&)> callback;
    };

    Settlement(std::string operation, std::shared_ptr<Entites::Character> character, Holder holder);
    Touched* Find(const Item& item);
    Touched& Touch(const Item& item);
    void StoreItem(std::size_t index);
    void ItemStored(std::size_t index, const Property& answer);
    void StepFailed(const std::string& step);
    void NextRecord(std::size_t index);
    void Settle();
    void Undo(const std::string& step);
    void Release();
    void ReleaseHolds();
    // A store of the undo ended (ok: it was made); the last one closes the
    // journal entry when all were made.
    void UndoStored(const Item& item, bool ok);
    void StoreBack(const Touched& t, std::function<void(bool)> finished = {});
    void DeleteLateInsert(const Item& item, std::function<void(bool)> finished = {});
    // The entry of the durable journal, written before the first store.
    void WriteJournal();

    std::string operation;
    std::string keys;  // the stem of the items' change keys
    std::shared_ptr<Entites::Character> character;
    Holder holder;
    State state = State::Reserving;
    int payGold = 0, payCrystal = 0, giveGold = 0, giveCrystal = 0;
    int quietGold = 0, quietCrystal = 0;  // the part of the gifts not counted as earned
    std::int64_t blood = 0;                // blood crystals granted, counted once settled
    std::vector<Touched> touched;
    struct RecordCall {
        Record record;
        std::function<void()> undo;
        RecordUndo tracked;
        std::string journal;
        bool asked = false;
    };
    std::vector<RecordCall> records;
    std::vector<std::function<void()>> settled, undone;
    std::size_t pending = 0;
    std::int64_t journal = 0;
    int notice = 0;
    std::size_t undoPending = 0;
    bool undoFailed = false;
};

}  // namespace Models

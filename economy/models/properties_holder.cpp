/*
 * Runs one character's inventory in memory and sends its changes to storage. Additions and
 * removals change the item list, tell the listeners and go through Store, which inserts an item
 * without an ID and otherwise moves the stored amount by a delta. While an insert is unanswered,
 * inserting_ holds an entry for it that collects later changes; Stored then sets the ID and sends
 * or deletes what has piled up. The holder must be owned by a shared_ptr, since Store calls
 * shared_from_this.
 */
#include "economy/models/properties_holder.h"

#include "core/app.h"
#include "economy/properties.h"
#include "economy/settlement.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Models {

namespace {

// Draws that hit an attribute already taken are thrown away, so candidates with fewer distinct
// attributes than the wanted count would keep the loop going forever without this limit.
constexpr int MaxBonusDraws = 20;

const Models::DefinitionsHolder* Document() { return App::Definitions(); }

// The rank is both the index into the bonus groups and the sort key, strong first. An unknown word
// gets 3, which belongs to no group and sorts last.
int Strength(const std::string& type) {
    if (type == "strong") return 0;
    if (type == "normal") return 1;
    if (type == "weak") return 2;
    return 3;
}

}  // namespace

// A prototype missing from the game data counts as not stackable, so each grant of it makes an
// item of its own.
bool PropertiesHolder::Stackable(int prototype) {
    const auto* document = Document();
    const auto* type = document ? document->ItemTypes.Get(prototype) : nullptr;
    if (!type) return false;
    const auto& word = type->Itemtype;
    return word == "battleConsumables" || word == "chest" || word == "BossCard" || word == "nonBattle";
}

PropertiesHolder::Item PropertiesHolder::BagStack(int prototype) const {
    return Find([prototype](const Property& p) { return p.Prototype == prototype && p.Slot == 0; });
}

PropertiesHolder::Item PropertiesHolder::NewItem(int prototype, int amount, int shank) {
    auto item = std::make_shared<Property>();
    item->Index = ++autoIndex;
    item->Account = OwnerAccount;
    item->Character = OwnerCharacter;
    item->Prototype = prototype;
    item->Shank = shank;
    item->Amount = amount;
    const auto* type = item->Definition();
    if (!type) Log::Warning("Item type {} is not in the game data", prototype);
    if (type && type->RandomEnhancement) {
        auto& random = Random::Shared();
        // One of the three attributes gets the whole enhancement; the other two keep their 0.
        const int attribute = random.Range(0, 3);
        const int value = type->MinEnhancement >= type->MaxEnhancement
                              ? type->MinEnhancement
                              : random.Range(type->MinEnhancement, type->MaxEnhancement);
        (attribute == 0 ? item->EnhancedStrength : attribute == 1 ? item->EnhancedIntelligence
                                                                  : item->EnhancedConstitution) = value;
    }
    // The item is in the list before storage has answered, so lookups find it at once while its ID
    // is still 0.
    properties.push_back(item);
    return item;
}

std::string PropertiesHolder::NewKey() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // Without a strong source the key still only has to be unique.
        static std::uint64_t counter = 0;
        // The counter keeps two keys apart even when the clock reads the same for both.
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        return fmt::format("k{}-{}", now, ++counter);
    }
    std::string key;
    for (unsigned char b : bytes) key += fmt::format("{:02x}", b);
    return key;
}

void PropertiesHolder::MakeStoreKey(Property& item) { item.StoreKey = NewKey(); }

// Rolls up to 25 land in weak, 26 to 70 in normal and higher ones in strong. With r = 50 and no
// normal bonuses, strong is tried next and weak last; with r = 10 and no weak ones, normal comes
// before strong.
int PropertiesHolder::BonusGroup(int r, const bool nonEmpty[3]) {
    // The landing group first, then the nearest non-empty one.
    static constexpr int Order[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    const int* order = r <= 25 ? Order[2] : r <= 70 ? Order[1] : Order[0];
    for (int k = 0; k < 3; ++k)
        if (nonEmpty[order[k]]) return order[k];
    return -1;
}

void PropertiesHolder::RollBonuses(Property& item, const std::vector<int>* overridedBonuses, bool addBonus) const {
    const auto* type = item.Definition();
    const auto* document = Document();
    if (!type || !document || type->PossibleBonuses.empty()) return;
    const auto& rarity = type->Rarity;
    int count = 0;
    if (rarity == "common") count = 1;
    else if (rarity == "rare") count = 2;
    else if (rarity == "legendary") count = 3;
    else return;
    if (count > 1 && (type->Itemtype == "amulet" || type->Itemtype == "trophy")) count = 1;
    // A count of 1 becomes 2 with or without addBonus, so common gives 2, and so does a rare
    // amulet after its cut to 1. Rare stays at 2 and legendary at 3, unless addBonus makes them 3
    // and 4.
    if (count == 1 || addBonus) ++count;

    std::vector<const Definitions::Bonus*> candidates;
    for (int id : overridedBonuses ? *overridedBonuses : std::vector<int>(type->PossibleBonuses)) {
        // A repeated ID is taken once, so it neither raises its own chance nor inflates the cap on
        // the count below.
        if (std::any_of(candidates.begin(), candidates.end(), [id](const auto* b) { return b->ID == id; })) continue;
        const auto* bonus = document->Bonuses.Get(id);
        if (!bonus) {
            Log::Warning("Bonus {} of item type {} is not in the game data", id, type->ID);
            continue;
        }
        candidates.push_back(bonus);
    }
    count = std::min<int>(count, static_cast<int>(candidates.size()));
    std::vector<const Definitions::Bonus*> groups[3];  // strong, normal, weak
    for (const auto* b : candidates)
        if (int g = Strength(b->Type); g < 3) groups[g].push_back(b);

    auto& random = Random::Shared();
    std::vector<const Definitions::Bonus*> accepted;
    for (int draw = 0; draw < MaxBonusDraws && static_cast<int>(accepted.size()) < count; ++draw) {
        const int r = random.Range(0, 100);
        const std::vector<const Definitions::Bonus*>* from = &candidates;
        // An override list is drawn from evenly as a whole; the strength groups and their odds
        // apply only to the type's own bonuses.
        if (!overridedBonuses) {
            const bool nonEmpty[3] = {!groups[0].empty(), !groups[1].empty(), !groups[2].empty()};
            const int group = BonusGroup(r, nonEmpty);
            if (group < 0) break;
            from = &groups[group];
        }
        if (from->empty()) break;
        const auto* pick = (*from)[static_cast<std::size_t>(random.Range(0, static_cast<int>(from->size())))];
        // An item gets at most one bonus per attribute in a roll. A clash uses up a draw and adds
        // nothing, so fewer than count bonuses may come out.
        const bool taken = std::any_of(accepted.begin(), accepted.end(),
                                       [pick](const auto* b) { return b->Attribute == pick->Attribute; });
        if (!taken) accepted.push_back(pick);
    }
    // Stable, so bonuses of equal strength stay in the order they were drawn.
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const auto* a, const auto* b) { return Strength(a->Type) < Strength(b->Type); });
    for (const auto* b : accepted) item.Bonuses.push_back(b->ID);
}

void PropertiesHolder::AddPropertys(int prototype, std::function<void(const Item&)> callback, int amount, int shank,
                                    int idx, const std::vector<int>* overridedBonuses, bool addBonus) {
    auto bag = BagStack(prototype);
    // Counted here, ahead of both branches, so a grown stack and a new item add the same amount to
    // the statistic.
    if (prototype == BloodCrystals)
        if (auto* statistics = App::Manager<Managers::Statistics>())
            statistics->IncrementStatistic(OwnerAccount, OwnerCharacter, "totalEarnedBloodCrystals", amount);
    if (bag && Stackable(prototype)) {
        // Memory and listeners change at once, and storage gets only the difference: 5 pieces
        // added to a stack of 10 show as 15 and are sent as +5.
        bag->Amount += amount;
        OnChangeItem.Invoke(bag);
        Store(bag, amount, [bag, callback = std::move(callback), idx] {
            if (!callback) return;
            // Set only now, because several requests may be growing the same stack and each
            // callback must see its own index.
            bag->RequestIndex = idx;
            callback(bag);
        });
        return;
    }
    auto item = NewItem(prototype, amount, shank);
    MakeStoreKey(*item);
    std::weak_ptr<PropertiesHolder> weak = weak_from_this();
    // The list is copied because the caller's pointer need not outlive this call, while the roll
    // waits for storage.
    std::optional<std::vector<int>> overrides;
    if (overridedBonuses) overrides = *overridedBonuses;
    Store(item, 0, [weak, item, callback = std::move(callback), idx, overrides, addBonus] {
        if (auto self = weak.lock()) {
            // Rolled after the answer, when the item already carries the ID it was given, and
            // before the listeners hear of it, so they see it with its bonuses.
            self->RollBonuses(*item, overrides ? &*overrides : nullptr, addBonus);
            if (!item->Bonuses.empty())
                if (auto* db = App::Manager<Managers::Database>()) db->SetItemBonuses(*item);
            self->OnChangeItem.Invoke(item);
        }
        if (!callback) return;
        item->RequestIndex = idx;
        callback(item);
    });
}

void PropertiesHolder::AddProperties(const std::vector<std::vector<int>>& entries,
                                     std::function<void(const std::vector<Item>&)> callback) {
    std::vector<std::vector<int>> kept;
    for (const auto& entry : entries) {
        if (entry.size() < 3) continue;
        // Two entries of one stackable prototype would otherwise both find no bag stack and make
        // two items. [7, 2, 0] and [7, 3, 1] become [7, 5, 0]: the amounts add up and the first
        // entry's shank stays.
        if (Stackable(entry[0])) {
            auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k[0] == entry[0]; });
            if (same != kept.end()) {
                (*same)[1] += entry[1];
                continue;
            }
        }
        kept.push_back(entry);
    }
    if (kept.empty()) return;
    struct Batch {
        std::size_t left = 0;
        std::vector<Item> items;
        std::function<void(const std::vector<Item>&)> callback;
    };
    auto batch = std::make_shared<Batch>();
    // Set to the full count before the first add, so an answer that comes at once cannot bring it
    // to zero while other entries are still to be added. RequestIndex counts the merged entries,
    // not the caller's.
    batch->left = kept.size();
    batch->callback = std::move(callback);
    for (std::size_t i = 0; i < kept.size(); ++i)
        AddPropertys(
            kept[i][0],
            [batch](const Item& item) {
                batch->items.push_back(item);
                if (--batch->left == 0 && batch->callback) batch->callback(batch->items);
            },
            kept[i][1], kept[i][2], static_cast<int>(i));
}

void PropertiesHolder::AddProperty(const Item& item, bool saveToDB) {
    if (!item) return;
    if (std::find(properties.begin(), properties.end(), item) != properties.end()) {
        Log::Info("this property already in list!");
        return;
    }
    // Another object for the same row is dropped as well; the one already held stays.
    if (item->ID > 0 && Find([id = item->ID](const Property& p) { return p.ID == id; })) return;
    item->Index = ++autoIndex;
    item->Account = OwnerAccount;
    item->Character = OwnerCharacter;
    if (!saveToDB && item->ID > 0) {
        properties.push_back(item);
        OnChangeItem.Invoke(item);
        return;
    }
    std::weak_ptr<PropertiesHolder> weak = weak_from_this();
    // Unlike an item from NewItem, this one joins the list only after storage has answered, so
    // lookups do not see it before that.
    Store(item, 0, [weak, item] {
        auto self = weak.lock();
        if (!self) return;
        self->properties.push_back(item);
        self->OnChangeItem.Invoke(item);
    });
}

void PropertiesHolder::RemoveProperty(const Item& item, int amount) {
    if (!item) {
        Log::Info("property is NULL!!!");
        return;
    }
    item->Amount -= amount;
    // Taking 2 from 5 leaves 3 and stores -2; taking 5 or more removes the item. An amount of 0
    // also removes an item that is already at 0, which CheckBattleConsumables uses for its empty
    // slots.
    if (item->Amount > 0) {
        std::weak_ptr<PropertiesHolder> weak = weak_from_this();
        Store(item, -amount, [weak, item] {
            if (auto self = weak.lock()) self->OnChangeItem.Invoke(item);
        });
        return;
    }
    // Listeners are told while the item is still in the list.
    OnRemoveItem.Invoke(item);
    properties.erase(std::remove(properties.begin(), properties.end(), item), properties.end());
    // The row has no known ID yet, so it cannot be deleted here. The mark makes Stored delete it
    // when the insert's answer arrives.
    if (auto pending = inserting_.find(item.get()); pending != inserting_.end()) {
        pending->second.removed = true;
        return;
    }
    if (item->ID > 0)
        if (auto* db = App::Manager<Managers::Database>()) db->DeleteItem(item->ID);
}

void PropertiesHolder::CheckBattleConsumables() {
    const auto* document = Document();
    if (!document) return;
    // Gathered here and removed after the last slot has been handled.
    std::vector<Item> emptied;
    for (const auto& slot : document->Slots) {
        if (!slot.IsBattleSlot) continue;
        for (const auto& equipped : FindAll([&](const Property& p) { return p.Slot == slot.ID && p.Slot > 0; })) {
            const auto* type = equipped->Definition();
            if (!type || type->Itemtype != "battleConsumables") continue;
            auto bag = Find([&](const Property& p) { return p.Prototype == equipped->Prototype && p.Slot == 0; });
            if (!bag && equipped->Amount == 0) {
                emptied.push_back(equipped);
                continue;
            }
            // Each move of pieces between the two items is settled on its own,
            // together with the pieces the battle used, which it lowered in
            // memory only: the store moves the row by them too.
            const int used = equipped->UsedInBattle;
            bool usedCounted = false;
            const auto begin = [&](const char* name) {
                auto op = Settlement::Begin(name, nullptr, shared_from_this());
                usedCounted = false;
                if (used <= 0) return op;
                // The used pieces are put back first so that the operation itself takes them off.
                // If a battle lowered 5 to 3, the amount returns to 5 and the change of -2 brings
                // it to 3 again, now as part of what is settled.
                equipped->Amount += used;
                usedCounted = op->Change(equipped, [used](Property& p) { p.Amount -= used; });
                // The change was refused, so memory goes back to the amount the battle left.
                if (!usedCounted) equipped->Amount -= used;
                // Dropped or undone, the row keeps them and memory does not.
                else op->OnUndone([equipped, used] { equipped->Amount -= used; });
                return op;
            };
            auto op = begin("BattleRefill");
            bool moved = false;
            if (!bag) {
                // With no bag stack there is nothing to refill from, but an overfull slot is cut
                // down: 12 pieces with a stack size of 10 leave 10 and grant 2 to the bag.
                const int excess = equipped->Amount - type->StackSize;
                moved = type->StackSize > 0 && excess > 0 &&
                        op->Change(equipped, [excess](Property& p) { p.Amount -= excess; }) &&
                        op->Grant(equipped->Prototype, excess);
            } else if (const int n = std::min(bag->Amount, type->StackSize - equipped->Amount); n > 0) {
                // With 3 of 10 equipped and 4 in the bag, n is 4 and the slot ends at 7. With 12
                // of 10 equipped, n is -2 and the branch below moves 2 pieces back to the bag.
                moved = op->Take(bag, n) && op->Change(equipped, [n](Property& p) { p.Amount += n; });
            } else if (n < 0) {
                moved = op->Change(equipped, [n](Property& p) { p.Amount += n; }) &&
                        op->Change(bag, [n](Property& p) { p.Amount -= n; });
            }
            if (!moved) {
                op->Abandon();
                // Pieces drunk in the battle are stored even when nothing moves.
                op = begin("BattleUse");
                moved = usedCounted;
            }
            if (moved) {
                // Subtracts what was settled instead of clearing the field: if it grew from 2 to 5
                // while the operation was being stored, 3 remain for the next settlement. The min
                // keeps it from going below 0.
                op->OnSettled([equipped, used] { equipped->UsedInBattle -= std::min(used, equipped->UsedInBattle); });
                op->Run();
            } else {
                op->Abandon();
            }
        }
    }
    for (const auto& item : emptied) RemoveProperty(item, 0);
}

// Adds the positive Shank values of all equipped items, so 3 and 5 give 8; items in the bag do not
// count.
int PropertiesHolder::CalculateMaxShankLevel() const {
    int sum = 0;
    for (const auto& p : properties)
        if (p && p->Slot > 0 && p->Shank > 0) sum += p->Shank;
    return sum;
}

PropertiesHolder::Item PropertiesHolder::GetProperty(int index) const {
    return Find([index](const Property& p) { return p.Index == index; });
}

// Takes the first match in list order whether it is equipped or in the bag, unlike BagStack.
PropertiesHolder::Item PropertiesHolder::GetPropertyP(int prototype) const {
    return Find([prototype](const Property& p) { return p.Prototype == prototype; });
}

PropertiesHolder::Item PropertiesHolder::Find(const Predicate& predicate) const {
    for (const auto& p : properties)
        if (p && predicate(*p)) return p;
    return nullptr;
}

// Returns a list of its own, so a caller may add or remove items while walking it.
std::vector<PropertiesHolder::Item> PropertiesHolder::FindAll(const Predicate& predicate) const {
    std::vector<Item> found;
    for (const auto& p : properties)
        if (p && predicate(*p)) found.push_back(p);
    return found;
}

void PropertiesHolder::Store(const Item& item, int delta, std::function<void()> then) {
    auto* db = App::Manager<Managers::Database>();
    if (!db) {
        // The callback is dropped here, so it does not run for an item that was not stored.
        Log::Error("Error: item {} not stored: no storage", item->Prototype);
        return;
    }
    // The insert is still on its way. Changes of +3 and -1 made meanwhile add up to a single +2,
    // which Stored sends after the answer, and their callbacks wait for it.
    if (auto pending = inserting_.find(item.get()); pending != inserting_.end()) {
        pending->second.again = true;
        pending->second.delta += delta;
        if (then) pending->second.then.push_back(std::move(then));
        return;
    }
    // Answers act on the holder even after the manager dropped it.
    auto self = shared_from_this();
    auto stored = [self, item, then = std::move(then)](const Property& answer) {
        // Read before Stored sets the ID, as afterwards a new item looks like any other.
        const bool inserted = item->ID <= 0;
        if (!self->Stored(item, answer.ID)) return;
        if (inserted) self->HandOver(item);
        if (then) then();
    };
    if (item->ID <= 0) {
        // The entry must exist before the insert is sent: it marks the item as pending for Store,
        // RemoveProperty and Stored.
        inserting_[item.get()];
        db->SetItem(*item, std::move(stored));
        return;
    }
    // A stored row moves by the change: a settlement storing the same stack
    // meanwhile keeps its own change.
    const int prototype = item->Prototype, id = item->ID;
    db->ChangeItem(*item, {delta, NewKey(), false}, std::move(stored), [prototype, id, delta](const std::string& why) {
        Log::Error("Error: item {} (row {}) change of {} not stored ({})", prototype, id, delta, why);
    });
}

void PropertiesHolder::HandOver(const Item& item) {
    // A holder replaced while this row was being inserted (a character's
    // creation reloads its inventory) may have loaded before the row existed.
    auto* inventories = App::Manager<Managers::Properties>();
    auto current = inventories ? inventories->GetHolder(OwnerAccount, OwnerCharacter) : nullptr;
    // Passing false takes the row in without storing it again, and AddProperty ignores it if the
    // new holder has loaded that ID already.
    if (current && current.get() != this) current->AddProperty(item, false);
}

bool PropertiesHolder::Stored(const Item& item, int id) {
    // An answer without an ID keeps the one the item has, so it is never inserted again.
    if (id > 0 && item->ID != id) {
        item->ID = id;
        // The load may have brought this very row before its answer came.
        std::vector<Item> twins;
        // The twins are gathered first because erasing from the list inside this loop would
        // invalidate its iterators.
        for (const auto& p : properties)
            if (p && p != item && p->ID == id) twins.push_back(p);
        for (const auto& twin : twins) {
            // The twin leaves memory only. The row stays, since the item just stored now stands
            // for it.
            OnRemoveItem.Invoke(twin);
            properties.erase(std::remove(properties.begin(), properties.end(), twin), properties.end());
        }
    }
    auto node = inserting_.find(item.get());
    if (node == inserting_.end()) return true;
    // The entry is taken out before Store is called below; if it were still there, Store would
    // queue the change again instead of sending it.
    Pending pending = std::move(node->second);
    inserting_.erase(node);
    if (pending.removed) {
        if (auto* db = App::Manager<Managers::Database>(); db && item->ID > 0) db->DeleteItem(item->ID);
        return false;
    }
    // Without later changes the insert has already stored everything.
    if (!pending.again) return true;
    Store(item, pending.delta, [then = std::move(pending.then)] {
        for (const auto& f : then)
            if (f) f();
    });
    // The insert's own callback runs now, without waiting for the follow-up change.
    return true;
}

}  // namespace Models

#include "economy/models/properties_holder.h"

#include "core/app.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <string>

namespace Models {

namespace {

constexpr int BloodCrystals = 38;

bool Stackable(int prototype) {
    const auto* document = App::Definitions();
    const auto* type = document ? document->ItemTypes.Get(prototype) : nullptr;
    if (!type) return false;
    const auto& word = type->Itemtype;
    return word == "battleConsumables" || word == "chest" || word == "BossCard" || word == "nonBattle";
}

}  // namespace

void PropertiesHolder::AddPropertys(int prototype, std::function<void(const Item&)> callback, int amount, int shank,
                                    int idx, const std::vector<int>*, bool, bool) {
    auto bag = Find([prototype](const Property& p) { return p.Prototype == prototype && p.Slot == 0; });
    if (prototype == BloodCrystals)
        if (auto* statistics = App::Manager<Managers::Statistics>())
            statistics->IncrementStatistic(OwnerAccount, OwnerCharacter, "totalEarnedBloodCrystals", amount);
    if (bag && Stackable(prototype)) {
        bag->Amount += amount;
        OnChangeItem.Invoke(bag);
        Store(bag, [bag, callback = std::move(callback), idx] {
            if (!callback) return;
            bag->RequestIndex = idx;
            callback(bag);
        });
        return;
    }
    auto item = std::make_shared<Property>();
    item->Index = ++autoIndex;
    item->Account = OwnerAccount;
    item->Character = OwnerCharacter;
    item->Prototype = prototype;
    item->Shank = shank;
    item->Amount = amount;
    properties.push_back(item);
    std::weak_ptr<PropertiesHolder> weak = weak_from_this();
    Store(item, [weak, item, callback = std::move(callback), idx] {
        if (auto self = weak.lock()) self->OnChangeItem.Invoke(item);
        if (!callback) return;
        item->RequestIndex = idx;
        callback(item);
    });
}

void PropertiesHolder::AddProperty(const Item& item, bool saveToDB) {
    if (!item) return;
    if (std::find(properties.begin(), properties.end(), item) != properties.end()) {
        Log::Info("this property already in list!");
        return;
    }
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
    Store(item, [weak, item] {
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
    if (item->Amount > 0) {
        std::weak_ptr<PropertiesHolder> weak = weak_from_this();
        Store(item, [weak, item] {
            if (auto self = weak.lock()) self->OnChangeItem.Invoke(item);
        });
        return;
    }
    OnRemoveItem.Invoke(item);
    properties.erase(std::remove(properties.begin(), properties.end(), item), properties.end());
    if (auto pending = inserting_.find(item.get()); pending != inserting_.end()) {
        pending->second.removed = true;
        return;
    }
    if (item->ID > 0)
        if (auto* db = App::Manager<Managers::Database>()) db->DeleteItem(item->ID);
}

PropertiesHolder::Item PropertiesHolder::Find(const Predicate& predicate) const {
    for (const auto& p : properties)
        if (p && predicate(*p)) return p;
    return nullptr;
}

std::vector<PropertiesHolder::Item> PropertiesHolder::FindAll(const Predicate& predicate) const {
    std::vector<Item> found;
    for (const auto& p : properties)
        if (p && predicate(*p)) found.push_back(p);
    return found;
}

void PropertiesHolder::Store(const Item& item, std::function<void()> then) {
    auto* db = App::Manager<Managers::Database>();
    if (!db) {
        Log::Error("Error: item {} not stored: no storage", item->Prototype);
        return;
    }
    if (auto pending = inserting_.find(item.get()); pending != inserting_.end()) {
        pending->second.again = true;
        if (then) pending->second.then.push_back(std::move(then));
        return;
    }
    if (item->ID <= 0) inserting_[item.get()];
    // Answers act on the holder even after the manager dropped it.
    auto self = shared_from_this();
    db->SetItem(*item, [self, item, then = std::move(then)](const Property& answer) {
        const bool inserted = item->ID <= 0;
        if (!self->Stored(item, answer.ID)) return;
        if (inserted) self->HandOver(item);
        if (then) then();
    });
}

void PropertiesHolder::HandOver(const Item& item) {
    // A holder replaced while this row was being inserted (a character's
    // creation reloads its inventory) may have loaded before the row existed.
    auto* inventories = App::Manager<Managers::Properties>();
    auto current = inventories ? inventories->GetHolder(OwnerAccount, OwnerCharacter) : nullptr;
    if (current && current.get() != this) current->AddProperty(item, false);
}

bool PropertiesHolder::Stored(const Item& item, int id) {
    // An answer without an ID keeps the one the item has, so it is never inserted again.
    if (id > 0 && item->ID != id) {
        item->ID = id;
        // The load may have brought this very row before its answer came.
        std::vector<Item> twins;
        for (const auto& p : properties)
            if (p && p != item && p->ID == id) twins.push_back(p);
        for (const auto& twin : twins) {
            OnRemoveItem.Invoke(twin);
            properties.erase(std::remove(properties.begin(), properties.end(), twin), properties.end());
        }
    }
    auto node = inserting_.find(item.get());
    if (node == inserting_.end()) return true;
    Pending pending = std::move(node->second);
    inserting_.erase(node);
    if (pending.removed) {
        if (auto* db = App::Manager<Managers::Database>(); db && item->ID > 0) db->DeleteItem(item->ID);
        return false;
    }
    if (!pending.again) return true;
    Store(item, [then = std::move(pending.then)] {
        for (const auto& f : then)
            if (f) f();
    });
    return true;
}

}  // namespace Models

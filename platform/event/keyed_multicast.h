#pragma once
// Multicast callbacks held by key: a raise names the keys it concerns and
// calls only their subscribers, however many other keys are held. Within one
// raise subscribers run in subscription order over all the keys named; the
// rest is as Multicast: one detached during dispatch is not called again, one
// added during dispatch is first called by the next.

#include "platform/event/multicast.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

template <class Key, class Compare, class... Args>
class KeyedMulticast {
public:
    using Handler = std::function<void(Args...)>;

    KeyedMulticast() = default;
    // A copied record must not carry its original's subscribers along.
    KeyedMulticast(const KeyedMulticast&) {}
    KeyedMulticast& operator=(const KeyedMulticast&) { return *this; }
    KeyedMulticast(KeyedMulticast&&) noexcept = default;
    KeyedMulticast& operator=(KeyedMulticast&&) noexcept = default;

    SubscriptionId Add(const Key& key, Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{++lastId_, std::move(handler), true});
        slots_[key].push_back(slot);
        ++count_;
        return slot->id;
    }

    // The key it was added under is needed: ids are not indexed.
    void Remove(const Key& key, SubscriptionId id) {
        auto found = slots_.find(key);
        if (found == slots_.end()) return;
        auto& list = found->second;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                list.erase(it);
                --count_;
                break;
            }
        }
        if (list.empty()) slots_.erase(found);
    }

    void Clear() {
        for (auto& [key, list] : slots_)
            for (auto& s : list) s->alive = false;
        slots_.clear();
        count_ = 0;
    }

    std::size_t Count() const { return count_; }

    // The subscribers of the keys named (a key named twice counts once).
    // Lookup may be any type the comparator takes beside Key.
    template <class Lookup>
    void Invoke(std::initializer_list<const Lookup*> keys, Args... args) const {
        if (slots_.empty()) return;
        std::vector<std::shared_ptr<Slot>> snapshot;
        std::vector<const std::vector<std::shared_ptr<Slot>>*> seen;
        for (const Lookup* key : keys) {
            if (!key) continue;
            auto found = slots_.find(*key);
            if (found == slots_.end()) continue;
            const auto* list = &found->second;
            if (std::find(seen.begin(), seen.end(), list) != seen.end()) continue;
            seen.push_back(list);
            snapshot.insert(snapshot.end(), list->begin(), list->end());
        }
        if (seen.size() > 1)
            std::sort(snapshot.begin(), snapshot.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
        for (auto& slot : snapshot)
            if (slot->alive) slot->handler(args...);
    }

private:
    struct Slot {
        SubscriptionId id;
        Handler handler;
        bool alive;
    };
    std::map<Key, std::vector<std::shared_ptr<Slot>>, Compare> slots_;
    SubscriptionId lastId_ = 0;
    std::size_t count_ = 0;
};

#pragma once
// Multicast callbacks: subscribers run synchronously in subscription order.
// A subscriber may detach itself or others during dispatch; a detached one is
// not called again, even later in the same dispatch. One added during dispatch
// is first called by the next dispatch.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using SubscriptionId = std::uint64_t;

template <class... Args>
class Multicast {
public:
    using Handler = std::function<void(Args...)>;

    Multicast() = default;
    // A copied record must not carry its original's subscribers along.
    Multicast(const Multicast&) {}
    Multicast& operator=(const Multicast&) { return *this; }
    Multicast(Multicast&&) noexcept = default;
    Multicast& operator=(Multicast&&) noexcept = default;

    SubscriptionId Add(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{++lastId_, std::move(handler), true});
        slots_.push_back(slot);
        return slot->id;
    }

    SubscriptionId operator+=(Handler handler) { return Add(std::move(handler)); }

    void Remove(SubscriptionId id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                slots_.erase(it);
                return;
            }
        }
    }

    void operator-=(SubscriptionId id) { Remove(id); }

    void Clear() {
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }

    bool HasSubscribers() const { return !slots_.empty(); }
    // Whether that subscription is still attached (a reset source drops all).
    bool Has(SubscriptionId id) const {
        for (auto& s : slots_) {
            if (s->id == id) return true;
        }
        return false;
    }
    std::size_t Count() const { return slots_.size(); }

    // Raising without subscribers does nothing.
    void Invoke(Args... args) const {
        if (slots_.empty()) return;
        auto snapshot = slots_;
        for (auto& slot : snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }

    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Slot {
        SubscriptionId id;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    SubscriptionId lastId_ = 0;
};

// Detaches on destruction: for subscribers that die before the source.
template <class... Args>
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Multicast<Args...>& source, typename Multicast<Args...>::Handler handler)
        : source_(&source), id_(source.Add(std::move(handler))) {}
    ~ScopedSubscription() { Reset(); }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ScopedSubscription(ScopedSubscription&& other) noexcept { *this = std::move(other); }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            source_ = std::exchange(other.source_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    void Reset() {
        if (source_) source_->Remove(id_);
        source_ = nullptr;
    }
    bool Active() const { return source_ != nullptr; }

private:
    Multicast<Args...>* source_ = nullptr;
    SubscriptionId id_ = 0;
};

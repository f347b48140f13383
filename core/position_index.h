#pragma once
// Positions in a list by key, the first position of a key kept: one flat
// table probed in place, so a lookup touches one slot rather than a bucket
// and a node. Rebuilt whole, never erased from.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

template <class Key>
class PositionIndex {
public:
    // Empties the table, sized for `expected` keys.
    void Clear(std::size_t expected) {
        const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
        slots_.assign(wanted, Slot{});
        shift_ = 64 - std::countr_zero(wanted);
        count_ = 0;
    }
    // Keeps the first position given for a key.
    void Emplace(Key key, std::size_t position) {
        if (slots_.empty()) Clear(0);
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            auto& slot = slots_[i];
            if (slot.position == Empty) {
                slot = {key, position};
                if (++count_ * 2 > slots_.size()) Grow();
                return;
            }
            if (slot.key == key) return;
        }
    }
    // The key's position, or null.
    const std::size_t* Find(Key key) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            const auto& slot = slots_[i];
            if (slot.position == Empty) return nullptr;
            if (slot.key == key) return &slot.position;
        }
    }

private:
    static constexpr std::size_t Empty = std::numeric_limits<std::size_t>::max();
    struct Slot {
        Key key{};
        std::size_t position = Empty;
    };

    std::size_t Home(Key key) const {
        std::uint64_t bits;
        if constexpr (std::is_pointer_v<Key>)
            bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        else
            bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<Key>>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        auto old = std::move(slots_);
        const std::size_t kept = count_;
        Clear(kept);
        for (const auto& slot : old)
            if (slot.position != Empty) Emplace(slot.key, slot.position);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

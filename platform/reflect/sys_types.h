#pragma once
// Framework value types that records carry and that must travel with their
// framework layouts: arrays (distinct from lists), insertion-ordered
// dictionaries, date-times with kind bits, and decimals.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Sys {

// A fixed array (T[] on the wire); std::vector<T> is a List<T>.
template <class T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
    Array() = default;
    Array(std::vector<T> v) : std::vector<T>(std::move(v)) {}
};

// Keeps insertion order, as the dictionaries of the game enumerate it, and
// looks keys up by hash.
template <class K, class V>
class Dictionary {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    int Count() const { return static_cast<int>(items_.size()); }

    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    bool TryGetValue(const K& key, V& out) const {
        if (auto* v = Find(key)) {
            out = *v;
            return true;
        }
        return false;
    }

    // Adds or replaces; a replaced key keeps its place.
    V& operator[](const K& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return items_[it->second].second;
        index_.emplace(key, items_.size());
        items_.emplace_back(key, V{});
        return items_.back().second;
    }
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }

    // False when the key is present already (the framework would throw).
    bool Add(const K& key, V value) {
        if (ContainsKey(key)) return false;
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return true;
    }

    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
        Reindex();
        return true;
    }

    void Clear() {
        items_.clear();
        index_.clear();
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const value_type& At(std::size_t i) const { return items_[i]; }

    bool operator==(const Dictionary& other) const { return items_ == other.items_; }

private:
    void Reindex() {
        index_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
    }
    std::vector<value_type> items_;
    std::unordered_map<K, std::size_t> index_;
};

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// 100-nanosecond ticks since 0001-01-01, with the kind kept beside them.
struct DateTime {
    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc) {
        return {UnixEpochTicks + static_cast<std::int64_t>(seconds * TicksPerSecond), kind};
    }
    double ToUnixSeconds() const {
        std::int64_t since = 0;
        // Ticks far outside the calendar (a peer's bytes) must not overflow.
        if (__builtin_sub_overflow(Ticks, UnixEpochTicks, &since))
            return (static_cast<double>(Ticks) - static_cast<double>(UnixEpochTicks)) / TicksPerSecond;
        return static_cast<double>(since) / TicksPerSecond;
    }
    bool operator==(const DateTime&) const = default;
};

// A 96-bit scaled integer, as the framework's decimal. Arithmetic keeps the
// framework's scales (100 x 0.75 is 75.00) and, where a result does not
// fit, drops digits with the framework's half-to-even rounding.
struct Decimal {
    std::uint32_t Lo = 0, Mid = 0, Hi = 0;
    std::uint8_t Scale = 0;  // 0..28
    bool Negative = false;

    static Decimal FromDouble(double value);
    static Decimal FromInt(std::int64_t value);
    // Seven significant digits, trailing zeros dropped: 0.1f is 0.1.
    static Decimal FromFloat(float value);
    static std::optional<Decimal> Parse(const std::string& text);
    double ToDouble() const;
    // Invariant-culture text, as the framework's ToString.
    std::string ToString() const;

    // Toward zero, scale 0.
    Decimal Truncate() const;
    // The truncated value, clamped to the int range.
    std::int32_t ToInt32() const;
    bool IsZero() const { return Lo == 0 && Mid == 0 && Hi == 0; }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // The remainder takes the dividend's sign; a zero divisor gives zero.
    friend Decimal operator%(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }

    // By value: 1.0 equals 1.00, as the framework compares.
    static int Compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return Compare(a, b) >= 0; }
    // Same digits and scale, as the wire tells them apart.
    bool SameAs(const Decimal& other) const {
        return Lo == other.Lo && Mid == other.Mid && Hi == other.Hi && Scale == other.Scale &&
               Negative == other.Negative;
    }
};

}  // namespace Sys

/*
 * Does the base-ten arithmetic, comparison and text conversion behind Decimal, whose value is a
 * 96-bit integer divided by 10^Scale with the sign held apart. Operands of unequal scale are first
 * brought to the larger one, worked on as 192-bit Wide integers, and passed to Fit, which rounds
 * the result back to 96 bits and at most 28 places. Addition, subtraction and comparison take a
 * shorter 128-bit route when both Hi words are zero and the scales are at most nine apart, and the
 * two routes have to agree. Results too large for 96 bits come back as zero, while Parse reports
 * them as nullopt and ToInt32 clamps.
 */
#include "platform/reflect/sys_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Sys {
namespace {
using u128 = unsigned __int128;

u128 Mantissa(const Decimal& d) {
    return (static_cast<u128>(d.Hi) << 64) | (static_cast<u128>(d.Mid) << 32) | d.Lo;
}

// Keeps only the low 96 bits of m, so callers check the size first. A zero mantissa drops the
// sign, so results built here are never negative zero.
Decimal FromMantissa(u128 m, std::uint8_t scale, bool negative) {
    Decimal d;
    d.Lo = static_cast<std::uint32_t>(m);
    d.Mid = static_cast<std::uint32_t>(m >> 32);
    d.Hi = static_cast<std::uint32_t>(m >> 64);
    d.Scale = scale;
    d.Negative = negative && m != 0;
    return d;
}

constexpr u128 MaxMantissa = (static_cast<u128>(1) << 96) - 1;

// An unsigned 192-bit working value: products and aligned sums of two
// 96-bit mantissas fit, as in the framework's own arithmetic.
struct Wide {
    std::array<std::uint32_t, 6> limb{};  // least significant first

    static Wide Of(u128 m) {
        Wide w;
        // Four limbs hold all 128 bits; the upper two stay zero as headroom for scaling.
        for (int i = 0; i < 4; ++i) w.limb[i] = static_cast<std::uint32_t>(m >> (32 * i));
        return w;
    }
    bool IsZero() const {
        for (auto l : limb)
            if (l) return false;
        return true;
    }
    bool Fits96() const { return limb[3] == 0 && limb[4] == 0 && limb[5] == 0; }
    // Meaningful as the whole value only after Fits96, since the upper three limbs are ignored.
    u128 Low() const {
        return (static_cast<u128>(limb[2]) << 64) | (static_cast<u128>(limb[1]) << 32) | limb[0];
    }
    // False when the product no longer fits.
    bool MulSmall(std::uint32_t k) {
        std::uint64_t carry = 0;
        for (auto& l : limb) {
            // Cannot overflow: (2^32-1)^2 plus a carry below 2^32 stays under 2^64.
            std::uint64_t v = static_cast<std::uint64_t>(l) * k + carry;
            l = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        return carry == 0;
    }
    // Divides in place and returns the remainder. Going from the top limb down keeps rem below k,
    // so each partial quotient fits 32 bits; k must not be zero.
    std::uint32_t DivSmall(std::uint32_t k) {
        std::uint64_t rem = 0;
        for (int i = 5; i >= 0; --i) {
            std::uint64_t v = (rem << 32) | limb[i];
            limb[i] = static_cast<std::uint32_t>(v / k);
            rem = v % k;
        }
        return static_cast<std::uint32_t>(rem);
    }
    static int Cmp(const Wide& a, const Wide& b) {
        for (int i = 5; i >= 0; --i)
            if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
        return 0;
    }
    // A carry out of the top limb is lost. Two 96-bit mantissas aligned over at most 28 places
    // stay below 2^190 each, so their sum does not reach it.
    void Add(const Wide& b) {
        std::uint64_t carry = 0;
        for (int i = 0; i < 6; ++i) {
            std::uint64_t v = static_cast<std::uint64_t>(limb[i]) + b.limb[i] + carry;
            limb[i] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    // this >= b
    void Sub(const Wide& b) {
        std::int64_t borrow = 0;
        for (int i = 0; i < 6; ++i) {
            std::int64_t v = static_cast<std::int64_t>(limb[i]) - b.limb[i] - borrow;
            borrow = v < 0;
            // A negative difference gets 2^32 added back and the next limb pays for it: 0 - 1
            // stores 4294967295 and borrows 1.
            limb[i] = static_cast<std::uint32_t>(v + (borrow << 32));
        }
    }
    // Position of the highest set bit plus one, and 0 for a zero value, which makes Mod skip its
    // loop. The test on the limb matters because __builtin_clz is undefined for 0.
    int Bits() const {
        for (int i = 5; i >= 0; --i)
            if (limb[i]) return 32 * i + 32 - __builtin_clz(limb[i]);
        return 0;
    }
    bool Bit(int n) const { return (limb[n / 32] >> (n % 32)) & 1u; }
    void ShiftLeft1() {
        // Runs from the top so that limb[i - 1] still has its unshifted high bit when it is read.
        for (int i = 5; i > 0; --i) limb[i] = (limb[i] << 1) | (limb[i - 1] >> 31);
        limb[0] <<= 1;
    }
    // The remainder of a binary long division.
    static Wide Mod(const Wide& a, const Wide& b) {
        Wide r;
        // r stays below b after each step, so a single subtraction is enough. 7 mod 3 takes the
        // bits 1, 1, 1 and r goes 1, then 3 - 3 = 0, then 1. A zero b would just return a, so the
        // caller rules it out.
        for (int n = a.Bits() - 1; n >= 0; --n) {
            r.ShiftLeft1();
            if (a.Bit(n)) r.limb[0] |= 1u;
            if (Cmp(r, b) >= 0) r.Sub(b);
        }
        return r;
    }
};

Wide WideOf(const Decimal& d) { return Wide::Of(Mantissa(d)); }

// Scales the mantissa up by 10^n; false when it does not fit 192 bits.
bool ScaleUp(Wide& w, int n) {
    for (int i = 0; i < n; ++i)
        if (!w.MulSmall(10)) return false;
    return true;
}

// Drops digits, half to even, until the value fits 96 bits at scale 28
// or less. Zero when even scale 0 is too large (the framework throws).
Decimal Fit(Wide w, int scale, bool negative) {
    std::uint32_t last = 0;
    bool sticky = false, dropped = false;
    while (scale > 0 && (!w.Fits96() || scale > 28)) {
        // last is the digit dropped most recently and sticky records whether anything nonzero went
        // before it, which tells an exact half from more than half.
        sticky = sticky || last != 0;
        last = w.DivSmall(10);
        dropped = true;
        --scale;
    }
    // With one digit to drop, 25 at scale 29 becomes 2 (half, even stays) and 35 becomes 4. 251 at
    // scale 30 drops 1, then 5; sticky is set, so it becomes 3.
    if (dropped && (last > 5 || (last == 5 && (sticky || (w.limb[0] & 1u))))) {
        Wide one = Wide::Of(1);
        w.Add(one);
        if (!w.Fits96() && scale > 0) {
            w.DivSmall(10);
            --scale;
        }
    }
    if (!w.Fits96()) return {};
    return FromMantissa(w.Low(), static_cast<std::uint8_t>(scale), negative);
}

// Both mantissas at the larger scale (the framework aligns the same way).
void Align(const Decimal& a, const Decimal& b, Wide& wa, Wide& wb, int& scale) {
    wa = WideOf(a);
    wb = WideOf(b);
    scale = std::max(a.Scale, b.Scale);
    // The return value can be ignored while scales are 0..28: 10^28 needs 94 bits, and 96 + 94 is
    // within 192.
    ScaleUp(wa, scale - a.Scale);
    ScaleUp(wb, scale - b.Scale);
}

// Indexed by a scale or scale gap, so users must check for at most 9 first.
constexpr std::uint64_t Pow10[] = {1ull,         10ull,         100ull,         1000ull,         10000ull,
                                   100000ull,   1000000ull,   10000000ull,   100000000ull,   1000000000ull};

// Subtraction is addition with b's sign flipped. Equal signs add the magnitudes; otherwise the
// smaller is taken from the larger, whose sign wins.
Decimal AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
    const bool nb = negateB ? !b.Negative : b.Negative;
    // Small mantissas a few places apart (a clock and a frame time): exact
    // in 128 bits, no digit to drop.
    const int gap = a.Scale > b.Scale ? a.Scale - b.Scale : b.Scale - a.Scale;
    // Mantissas below 2^64 times at most 10^9 stay under 2^94, so even the sum fits 96 bits and
    // Fit is not needed. 1.5 - 2.25 becomes 150 against 225 at scale 2, giving -0.75.
    if (a.Hi == 0 && b.Hi == 0 && gap <= 9) {
        u128 ma = Mantissa(a), mb = Mantissa(b);
        if (a.Scale < b.Scale) ma *= Pow10[gap];
        if (b.Scale < a.Scale) mb *= Pow10[gap];
        const auto scale = std::max(a.Scale, b.Scale);
        if (a.Negative == nb) return FromMantissa(ma + mb, scale, a.Negative);
        return ma >= mb ? FromMantissa(ma - mb, scale, a.Negative) : FromMantissa(mb - ma, scale, nb);
    }
    Wide wa, wb;
    int scale = 0;
    Align(a, b, wa, wb, scale);
    if (a.Negative == nb) {
        wa.Add(wb);
        return Fit(wa, scale, a.Negative);
    }
    if (Wide::Cmp(wa, wb) >= 0) {
        wa.Sub(wb);
        return Fit(wa, scale, a.Negative);
    }
    wb.Sub(wa);
    return Fit(wb, scale, nb);
}
}  // namespace

Decimal Decimal::FromInt(std::int64_t value) {
    const bool negative = value < 0;
    // Negating the smallest int64 directly would overflow; adding 1 before and after the negation
    // yields 2^63 for it.
    const u128 m = negative ? static_cast<u128>(-(value + 1)) + 1 : static_cast<u128>(value);
    return FromMantissa(m, 0, negative);
}

Decimal Decimal::FromFloat(float value) {
    if (!std::isfinite(value) || value == 0.0f) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
    // d.dddddde[+-]x
    std::string text(buffer);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const auto e = text.find('e');
    // The digits around the point are joined into one seven-digit integer. 0.1f prints as
    // 1.000000e-01, so digits is 1000000, the scale is 7, and the trimming below leaves 1 at scale
    // 1.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    int exponent = std::atoi(text.c_str() + e + 1);
    // digits x 10^(exponent - 6)
    int scale = 6 - exponent;
    u128 m = 0;
    for (char c : digits) m = m * 10 + static_cast<unsigned>(c - '0');
    if (scale < 0) {
        // Cannot wrap: the largest float prints as 3.402823e+38, just under 2^128. The range check
        // may therefore wait until after the loop.
        for (int i = 0; i < -scale; ++i) m *= 10;
        if (m > MaxMantissa) return {};
        scale = 0;
    }
    Wide w = Wide::Of(m);
    // Tiny floats arrive with scales above 28 and are rounded there, possibly down to zero.
    Decimal d = Fit(w, scale, negative);
    // Trailing zeros go, as the framework's conversion leaves none.
    u128 mm = Mantissa(d);
    if (mm == 0) return {};
    int s = d.Scale;
    while (s > 0 && mm != 0 && mm % 10 == 0) {
        mm /= 10;
        --s;
    }
    return FromMantissa(mm, static_cast<std::uint8_t>(s), negative);
}

Decimal Decimal::Truncate() const {
    u128 m = Mantissa(*this);
    // Dividing step by step discards the same fraction as one division by 10^Scale. -2.9 gives -2,
    // and -0.5 gives a plain zero.
    for (int i = 0; i < Scale; ++i) m /= 10;
    return FromMantissa(m, 0, Negative);
}

std::int32_t Decimal::ToInt32() const {
    u128 m = 0;
    // A 64-bit mantissa with few places needs just one table division.
    if (Hi == 0 && Scale <= 9)
        m = ((static_cast<std::uint64_t>(Mid) << 32) | Lo) / Pow10[Scale];
    else
        m = Mantissa(Truncate());
    constexpr u128 Max = static_cast<u128>(std::numeric_limits<std::int32_t>::max());
    // The negative side reaches one further, to 2^31. Negating in 64 bits keeps that magnitude
    // from overflowing.
    if (Negative) return m > Max + 1 ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-static_cast<std::int64_t>(m));
    return m > Max ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(m);
}

Decimal operator+(const Decimal& a, const Decimal& b) { return AddSigned(a, b, false); }
Decimal operator-(const Decimal& a, const Decimal& b) { return AddSigned(a, b, true); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    // 96 x 96 bits: limb by limb into 192.
    const Wide wa = WideOf(a), wb = WideOf(b);
    Wide product;
    for (int i = 0; i < 3; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 3; ++j) {
            // A 32-bit product plus an old limb plus a carry is at most 2^64 - 1, so v cannot
            // overflow.
            std::uint64_t v = static_cast<std::uint64_t>(wa.limb[i]) * wb.limb[j] + product.limb[i + j] + carry;
            product.limb[i + j] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        // Assigned, not added: no earlier row has reached this limb, so it is still zero.
        product.limb[i + 3] = static_cast<std::uint32_t>(carry);
    }
    // Scales add up, to as much as 56, and Fit brings them back to 28.
    return Fit(product, a.Scale + b.Scale, a.Negative != b.Negative);
}

Decimal operator%(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) return {};
    Decimal absA = a, absB = b;
    absA.Negative = absB.Negative = false;
    // The framework hands a smaller dividend back as it stands.
    if (absA < absB) return a;
    Wide wa, wb;
    int scale = 0;
    Align(a, b, wa, wb, scale);
    // 5 % 1.50 is worked as 500 mod 150 at scale 2, giving 0.50.
    return Fit(Wide::Mod(wa, wb), scale, a.Negative);
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.Negative = !Negative && !IsZero();
    return d;
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    const bool az = a.IsZero(), bz = b.IsZero();
    // A zero counts as unsigned here, so a negative zero equals a positive one.
    const bool an = a.Negative && !az, bn = b.Negative && !bz;
    if (an != bn) return an ? -1 : 1;
    const int gap = a.Scale > b.Scale ? a.Scale - b.Scale : b.Scale - a.Scale;
    if (a.Hi == 0 && b.Hi == 0 && gap <= 9) {
        u128 ma = Mantissa(a), mb = Mantissa(b);
        if (a.Scale < b.Scale) ma *= Pow10[gap];
        if (b.Scale < a.Scale) mb *= Pow10[gap];
        const int c = ma < mb ? -1 : ma > mb ? 1 : 0;
        // Magnitudes are compared without sign, so the order is reversed when both are negative.
        return an ? -c : c;
    }
    Wide wa, wb;
    int scale = 0;
    Align(a, b, wa, wb, scale);
    const int c = Wide::Cmp(wa, wb);
    return an ? -c : c;
}

// Accepts an optional sign, digits and one point; spaces, exponents and group separators are
// refused. Trailing zeros count towards the scale, so "1.50" is 150 at scale 2.
std::optional<Decimal> Decimal::Parse(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    u128 m = 0;
    int scale = 0;
    bool dot = false, digits = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        if (dot && scale == 28) continue;  // beyond the precision: dropped
        u128 next = m * 10 + static_cast<unsigned>(c - '0');
        if (next > MaxMantissa) {
            if (!dot) return std::nullopt;
            continue;
        }
        m = next;
        if (dot) ++scale;
    }
    // Rejects "", "-" and ".", while "5." and ".5" pass.
    if (!digits) return std::nullopt;
    return FromMantissa(m, static_cast<std::uint8_t>(scale), negative);
}

Decimal Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return {};
    // The framework keeps 15 significant digits when converting from double.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer);
    // Parse refuses exponents, so very large or small values are printed again in fixed notation
    // with 28 places, the most a Decimal holds.
    if (text.find_first_of("eE") != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.28f", value);
        text = buffer;
    }
    // Zeros are stripped only behind a point; otherwise 100 would turn into 1.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return Parse(text).value_or(Decimal{});
}

double Decimal::ToDouble() const {
    double v = static_cast<double>(Mantissa(*this));
    v /= std::pow(10.0, Scale);
    return Negative ? -v : v;
}

std::string Decimal::ToString() const {
    u128 m = Mantissa(*this);
    std::string digits;
    // The body runs once even for zero, which must print a digit.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    while (digits.size() <= Scale) digits.insert(digits.begin(), '0');
    if (Scale > 0) digits.insert(digits.end() - Scale, '.');
    if (Negative) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace Sys

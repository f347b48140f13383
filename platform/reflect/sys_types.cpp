#include "platform/reflect/sys_types.h"

#include <cmath>
#include <cstdio>

namespace Sys {
namespace {
using u128 = unsigned __int128;

u128 Mantissa(const Decimal& d) {
    return (static_cast<u128>(d.Hi) << 64) | (static_cast<u128>(d.Mid) << 32) | d.Lo;
}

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
}  // namespace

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
    if (!digits) return std::nullopt;
    return FromMantissa(m, static_cast<std::uint8_t>(scale), negative);
}

Decimal Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return {};
    // The framework keeps 15 significant digits when converting from double.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer);
    if (text.find_first_of("eE") != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.28f", value);
        text = buffer;
    }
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

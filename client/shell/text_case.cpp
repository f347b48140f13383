#include "client/shell/text_case.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace TextCase {

namespace {

// Cyrillic in UTF-8: А..П D0 90..9F, Р..Я D0 A0..AF, а..п D0 B0..BF,
// р..я D1 80..8F, Ё D0 81, ё D1 91.
template <bool ToUpper>
std::string Convert(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto a = static_cast<unsigned char>(text[i]);
        if (a < 0x80) {
            text[i] = static_cast<char>(ToUpper ? std::toupper(a) : std::tolower(a));
            continue;
        }
        // Only two-byte Cyrillic letters change; longer characters are
        // skipped whole, so the next character is read from its first byte.
        const std::size_t length = a >= 0xF0 ? 4 : a >= 0xE0 ? 3 : 2;
        if (length != 2) {
            i += length - 1;
            continue;
        }
        if (i + 1 >= text.size()) break;
        auto b = static_cast<unsigned char>(text[i + 1]);
        if constexpr (ToUpper) {
            if (a == 0xD0 && b >= 0xB0 && b <= 0xBF) {
                b -= 0x20;
            } else if (a == 0xD1 && b >= 0x80 && b <= 0x8F) {
                a = 0xD0, b += 0x20;
            } else if (a == 0xD1 && b == 0x91) {
                a = 0xD0, b = 0x81;
            }
        } else {
            if (a == 0xD0 && b >= 0x90 && b <= 0x9F) {
                b += 0x20;
            } else if (a == 0xD0 && b >= 0xA0 && b <= 0xAF) {
                a = 0xD1, b -= 0x20;
            } else if (a == 0xD0 && b == 0x81) {
                a = 0xD1, b = 0x91;
            }
        }
        text[i] = static_cast<char>(a);
        text[i + 1] = static_cast<char>(b);
        ++i;
    }
    return text;
}

}  // namespace

std::string Lower(std::string text) { return Convert<false>(std::move(text)); }
std::string Upper(std::string text) { return Convert<true>(std::move(text)); }

std::size_t FirstLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    return std::min(n, text.size());
}

}  // namespace TextCase

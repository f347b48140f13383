/*
 * Turns numbers into the bytes of a frame and back. Writer appends to a vector that its creator
 * owns, lowest byte first outside the packed form, and sends floating-point values as raw bit
 * patterns through its integer methods. Reader moves a cursor over a span and asks Need before it
 * touches a byte; the first shortfall clears ok_, after which reads give zero and the cursor stays
 * put. The thresholds and offsets of the packed form stand in both classes, so a change to one
 * side needs the same change in the other.
 */
#include "platform/wire/wire.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace Wire {

std::uint16_t MessageId(std::u16string_view name) {
    std::uint32_t h = 23;
    for (char16_t c : name) h = h * 31u + static_cast<std::uint32_t>(c);
    return static_cast<std::uint16_t>(h & 0xFFFFu);
}

std::uint16_t MessageId(std::string_view utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp;
        std::size_t len;
        // The lead byte fixes the sequence length. A stray byte or a sequence cut off by the end
        // becomes U+FFFD and uses up one byte, so the loop always advances.
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 0x6 && i + 1 < utf8.size()) { cp = c & 0x1Fu; len = 2; }
        else if ((c >> 4) == 0xE && i + 2 < utf8.size()) { cp = c & 0x0Fu; len = 3; }
        else if ((c >> 3) == 0x1E && i + 3 < utf8.size()) { cp = c & 0x07u; len = 4; }
        else { cp = 0xFFFD; len = 1; }
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += len;
        // Code points above the 16-bit range hash as two surrogate units: U+1F600 leaves 0xF600,
        // which gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    return MessageId(std::u16string_view(units));
}

std::uint32_t ZigZag(std::int32_t v) {
    // The right shift spreads the sign over all bits, so small magnitudes stay small: 1 becomes 2,
    // -1 becomes 1, -2 becomes 3.
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}

std::int32_t UnZigZag(std::uint32_t z) {
    return static_cast<std::int32_t>((z >> 1) ^ (0u - (z & 1u)));
}

std::int16_t ToHundredths(float value) {
    const float scaled = value * 100.0f;
    // Covers NaN and infinity, including a finite input that overflows in the multiplication.
    if (!std::isfinite(scaled)) return 0;
    // nearbyint rounds halves to even under the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(scaled));
    // fmod keeps the low 16 bits' meaning while bringing the value into integer range first.
    // Results beyond 16 bits wrap: 400.0 gives 40000, stored as -25536.
    const auto wide = static_cast<std::int64_t>(std::fmod(rounded, 65536.0));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFF));
}

float FromHundredths(std::int16_t value) { return static_cast<float>(value) / 100.0f; }

void Writer::UInt16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Writer::UInt32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::UInt64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::Float(float v) { UInt32(std::bit_cast<std::uint32_t>(v)); }

void Writer::Double(double v) { UInt64(std::bit_cast<std::uint64_t>(v)); }

void Writer::PackedUInt(std::uint32_t z) {
    if (z <= 240) {
        Byte(static_cast<std::uint8_t>(z));
    } else if (z <= 2287) {
        // The first byte carries the high part as 241 to 248. For 1000 the rest is 760, so the
        // bytes are 243 and 248, and reading gives 240 + 2 * 256 + 248.
        Byte(static_cast<std::uint8_t>(241 + ((z - 240) >> 8)));
        Byte(static_cast<std::uint8_t>((z - 240) & 0xFF));
    } else if (z <= 67823) {
        // This form puts its high byte first, unlike the 250 and 251 forms below.
        Byte(249);
        Byte(static_cast<std::uint8_t>((z - 2288) >> 8));
        Byte(static_cast<std::uint8_t>((z - 2288) & 0xFF));
    } else if (z <= 16777215) {
        Byte(250);
        for (int i = 0; i < 3; ++i) Byte(static_cast<std::uint8_t>(z >> (8 * i)));
    } else {
        Byte(251);
        UInt32(z);
    }
}

void Writer::Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

bool Reader::Need(std::size_t n) {
    // Comparing with the remaining length cannot overflow, as pos_ + n could; pos_ never passes
    // the size.
    if (!ok_ || in_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t Reader::Byte() {
    if (!Need(1)) return 0;
    return in_[pos_++];
}

std::uint16_t Reader::UInt16() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t Reader::UInt32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

std::uint64_t Reader::UInt64() {
    if (!Need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return v;
}

float Reader::Float() { return std::bit_cast<float>(UInt32()); }

double Reader::Double() { return std::bit_cast<double>(UInt64()); }

std::uint32_t Reader::PackedUInt() {
    const std::uint32_t value = PackedUIntUnchecked();
    // A body cut short would otherwise leave a bare offset such as 2288.
    return ok_ ? value : 0;
}

std::uint32_t Reader::PackedUIntUnchecked() {
    const std::uint32_t first = Byte();
    if (!ok_) return 0;
    if (first <= 240) return first;
    if (first <= 248) return 240 + 256 * (first - 241) + Byte();
    if (first == 249) {
        // Separate variables fix the order of the two reads; inside one expression it would be
        // unspecified.
        const std::uint32_t a = Byte();
        const std::uint32_t b = Byte();
        return 2288 + 256 * a + b;
    }
    if (first == 250) {
        std::uint32_t v = 0;
        for (int i = 0; i < 3; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    if (first == 251) return UInt32();
    ok_ = false;  // 252 to 255 are not part of the form
    return 0;
}

std::span<const std::uint8_t> Reader::Bytes(std::size_t n) {
    if (!Need(n)) return {};
    // The view shares the input's memory and is valid only as long as that buffer.
    auto view = in_.subspan(pos_, n);
    pos_ += n;
    return view;
}

}  // namespace Wire

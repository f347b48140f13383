#pragma once
// The primitives every binary frame of the game shares: the 16-bit message
// identifier, little-endian integers and floats, the variable-length
// unsigned form, zigzag signed integers and hundredths.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Wire {

// Low 16 bits of h = 23, h = h * 31 + each UTF-16 unit (32-bit wrap-around).
std::uint16_t MessageId(std::u16string_view name);
// The same over a UTF-8 name (class names are ASCII; other text is
// converted to UTF-16 units first).
std::uint16_t MessageId(std::string_view utf8Name);
// The same rule over an ASCII class name, so identifiers can be fixed and
// checked at build time.
constexpr std::uint16_t AsciiMessageId(std::string_view name) {
    std::uint32_t h = 23;
    for (char c : name) h = h * 31u + static_cast<std::uint32_t>(static_cast<unsigned char>(c));
    return static_cast<std::uint16_t>(h & 0xFFFFu);
}

std::uint32_t ZigZag(std::int32_t value);
std::int32_t UnZigZag(std::uint32_t value);

// round(x * 100) formed in single precision, halves to even, low 16 bits.
std::int16_t ToHundredths(float value);
float FromHundredths(std::int16_t value);

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void Byte(std::uint8_t v) { out_.push_back(v); }
    void Bool(bool v) { out_.push_back(v ? 1 : 0); }
    void UInt16(std::uint16_t v);
    void Int16(std::int16_t v) { UInt16(static_cast<std::uint16_t>(v)); }
    void UInt32(std::uint32_t v);
    void Int32(std::int32_t v) { UInt32(static_cast<std::uint32_t>(v)); }
    void UInt64(std::uint64_t v);
    void Float(float v);
    void Double(double v);
    void PackedUInt(std::uint32_t v);
    void PackedInt(std::int32_t v) { PackedUInt(ZigZag(v)); }
    void Hundredths(float v) { Int16(ToHundredths(v)); }
    void Bytes(std::span<const std::uint8_t> bytes);

private:
    std::vector<std::uint8_t>& out_;
};

// Reads from a byte span; any read past the end fails the reader, returns
// zero and leaves it failed, so a decoder checks Ok() once at the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    bool Ok() const { return ok_; }
    std::size_t Remaining() const { return ok_ ? in_.size() - pos_ : 0; }
    std::size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ == in_.size(); }
    void Fail() { ok_ = false; }

    std::uint8_t Byte();
    bool Bool() { return Byte() != 0; }
    std::uint16_t UInt16();
    std::int16_t Int16() { return static_cast<std::int16_t>(UInt16()); }
    std::uint32_t UInt32();
    std::int32_t Int32() { return static_cast<std::int32_t>(UInt32()); }
    std::uint64_t UInt64();
    float Float();
    double Double();
    std::uint32_t PackedUInt();
    std::int32_t PackedInt() { return UnZigZag(PackedUInt()); }
    float Hundredths() { return FromHundredths(Int16()); }
    // A view of the next n bytes; empty and failed when fewer remain.
    std::span<const std::uint8_t> Bytes(std::size_t n);

private:
    bool Need(std::size_t n);
    std::uint32_t PackedUIntUnchecked();
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace Wire

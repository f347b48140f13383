#pragma once
// The fast battle messages: one message of the networking layer each, a
// 16-bit identifier (the hash of the class name) followed by the fields in
// a fixed order, without names, lengths or padding. Each class lists its
// fields once, in a Serialize routine that both the encoder and the decoder
// run, so the two directions cannot drift apart.

#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "platform/wire/wire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace FastMessages {

// A class name as a template argument, so each class states it once.
template <std::size_t N>
struct FixedName {
    char text[N]{};
    constexpr FixedName(const char (&name)[N]) { std::copy_n(name, N, text); }  // NOLINT: literal to name
    constexpr std::string_view View() const { return {text, N - 1}; }
};

// The encoder's side of a Serialize routine.
class WriteStream {
public:
    explicit WriteStream(Wire::Writer& writer) : w_(writer) {}

    void Int16(std::int16_t v) { w_.Int16(v); }
    void Byte(std::uint8_t v) { w_.Byte(v); }
    template <class E>
        requires std::is_enum_v<E> && (sizeof(E) == 1)
    void Byte(E v) {
        w_.Byte(static_cast<std::uint8_t>(v));
    }
    void Bool(bool v) { w_.Bool(v); }
    void Float(float v) { w_.Float(v); }
    void PackedInt(std::int32_t v) { w_.PackedInt(v); }
    // The field already holds the hundredths.
    void Hundredths(std::int16_t v) { w_.Int16(v); }

private:
    Wire::Writer& w_;
};

// The decoder's side: reads into the fields. A read past the end fails the
// reader; the caller checks once at the end.
class ReadStream {
public:
    explicit ReadStream(Wire::Reader& reader) : r_(reader) {}

    void Int16(std::int16_t& v) { v = r_.Int16(); }
    void Byte(std::uint8_t& v) { v = r_.Byte(); }
    template <class E>
        requires std::is_enum_v<E> && (sizeof(E) == 1)
    void Byte(E& v) {
        v = static_cast<E>(r_.Byte());
    }
    // Any non-zero byte is true.
    void Bool(bool& v) { v = r_.Bool(); }
    void Float(float& v) { v = r_.Float(); }
    void PackedInt(std::int32_t& v) { v = r_.PackedInt(); }
    void Hundredths(std::int16_t& v) { v = r_.Int16(); }

private:
    Wire::Reader& r_;
};

// Builder values to wire values: IDs and counts keep their low 16 bits.
constexpr std::int16_t Short(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }
inline std::int16_t Hundredths(float value) { return Wire::ToHundredths(value); }

// What every fast message class has: its name and identifier, the encoder,
// the decoder, its frame and its send. M derives from this and defines
//   template <class S, class Self> static void Serialize(S& stream, Self& message);
template <class M, FixedName Name_>
class FastMessage {
public:
    static constexpr std::string_view TypeName = Name_.View();
    static constexpr std::uint16_t MessageId = Wire::AsciiMessageId(TypeName);

    // Appends the fields (the identifier is the networking layer's).
    void Encode(Wire::Writer& writer) const {
        WriteStream stream(writer);
        M::Serialize(stream, static_cast<const M&>(*this));
    }
    // Reads the fields; false when the body ends before them.
    bool Decode(Wire::Reader& reader) {
        ReadStream stream(reader);
        M::Serialize(stream, static_cast<M&>(*this));
        return reader.Ok();
    }
    // The whole frame: the identifier, little-endian, then the fields.
    std::vector<std::uint8_t> Frame() const {
        std::vector<std::uint8_t> out;
        Wire::Writer writer(out);
        writer.UInt16(MessageId);
        Encode(writer);
        return out;
    }
    // One message on the connection's reliable channel; the connection's
    // readiness is not asked. False when nothing could be queued.
    bool Send(const Net::ConnectionPtr& connection) const {
        if (!connection) return false;
        thread_local std::vector<std::uint8_t> body;
        body.clear();
        Wire::Writer writer(body);
        Encode(writer);
        return connection->Send(MessageId, body, Net::ReliableChannel);
    }
};

// Decodes one body strictly: a body shorter than the fields or with bytes
// left over is dropped with a log line, so a handler never sees a partial
// message. False when dropped.
template <class M>
bool Read(std::span<const std::uint8_t> body, M& message) {
    Wire::Reader reader(body);
    if (message.Decode(reader) && reader.AtEnd()) return true;
    Log::Warning("Fast message {} ({}): malformed frame of {} bytes, dropped", M::MessageId, M::TypeName, body.size());
    return false;
}

}  // namespace FastMessages

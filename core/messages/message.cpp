/*
 * Writes and reads both envelopes as frames: identifier, packed count, payload bytes. Frame goes
 * through the vector Serialize, which writes the identifier and then calls the virtual body
 * writer. ReadFrame takes the same steps in reverse for both FromFrame functions.
 */
#include "core/messages/message.h"

void EnvelopeMessage::Serialize(Wire::Writer& writer) const {
    if (!Value) {
        writer.PackedUInt(0);
        return;
    }
    // The shift by one keeps null and empty apart: null writes 0, an empty array 1, three bytes 4.
    writer.PackedUInt(static_cast<std::uint32_t>(Value->size() + 1));
    writer.Bytes(*Value);
}

bool EnvelopeMessage::Deserialize(Wire::Reader& reader) {
    Value.reset();
    const std::uint32_t count = reader.PackedUInt();
    if (!reader.Ok()) return false;
    if (count == 0) return true;
    // A count larger than what is left fails the reader before anything is
    // allocated.
    const auto bytes = reader.Bytes(count - 1);
    if (!reader.Ok()) return false;
    Value.emplace(bytes.begin(), bytes.end());
    return true;
}

void EnvelopeMessage::Serialize(std::vector<std::uint8_t>& out) const {
    Wire::Writer writer(out);
    writer.UInt16(MessageType());
    Serialize(writer);
}

std::vector<std::uint8_t> EnvelopeMessage::Frame() const {
    std::vector<std::uint8_t> out;
    // Only a capacity hint; the vector still grows when the frame needs more.
    out.reserve(Value ? Value->size() + 8 : 3);
    Serialize(out);
    return out;
}

namespace {

template <class Envelope>
std::optional<Envelope> ReadFrame(std::span<const std::uint8_t> frame) {
    Wire::Reader reader(frame);
    if (reader.UInt16() != Envelope::MessageId || !reader.Ok()) return std::nullopt;
    Envelope envelope;
    // Bytes left over after the body refuse the frame just as missing ones do.
    if (!envelope.Deserialize(reader) || !reader.AtEnd()) return std::nullopt;
    return envelope;
}

}  // namespace

std::optional<CommandMessage> CommandMessage::FromFrame(std::span<const std::uint8_t> frame) {
    return ReadFrame<CommandMessage>(frame);
}

std::optional<EventMessage> EventMessage::FromFrame(std::span<const std::uint8_t> frame) {
    return ReadFrame<EventMessage>(frame);
}

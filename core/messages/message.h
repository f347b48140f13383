#pragma once
// The two message contracts and the two envelopes that carry one serialised
// command or event each between client and server.

#include "platform/net/connection_fwd.h"
#include "platform/reflect/reflect.h"
#include "platform/wire/wire.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Runs on the server, with the connection the command came from.
class ICommand : public Reflect::Object {
public:
    // Carried by every command class, so the server's reader can refuse a
    // payload whose root is anything else before building it.
    static constexpr std::uint32_t ReflectTags = 1;

    virtual void Execute(const Net::ConnectionPtr& connection) = 0;
};

// Runs on the client.
class IEvent : public Reflect::Object {
public:
    virtual void Execute() = 0;
};

// What both envelopes share: one byte array that may be null, written as a
// packed count (length + 1, 0 for null) and the bytes.
class EnvelopeMessage {
public:
    virtual ~EnvelopeMessage() = default;

    std::optional<std::vector<std::uint8_t>> Value;

    virtual std::uint16_t MessageType() const = 0;

    // The hooks of the networking layer's message base: the body alone.
    virtual void Serialize(Wire::Writer& writer) const;
    // False (and Value left null) when the count or the bytes cannot be read.
    virtual bool Deserialize(Wire::Reader& reader);

    // The whole frame: 2-byte little-endian identifier, then the body.
    void Serialize(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> Frame() const;
};

class CommandMessage : public EnvelopeMessage {
public:
    // Set when the class is first used; nothing reads it.
    static inline std::int16_t ID = 1111;
    // The identifier on the wire: the hash of "CommandMessage".
    static constexpr std::uint16_t MessageId = 0x5633;

    std::uint16_t MessageType() const override { return MessageId; }
    // The envelope of a whole frame; none when the identifier differs or
    // the frame cannot be read to its end.
    static std::optional<CommandMessage> FromFrame(std::span<const std::uint8_t> frame);
};

class EventMessage : public EnvelopeMessage {
public:
    static inline std::int16_t ID = 1112;
    static constexpr std::uint16_t MessageId = 0xCDC4;

    std::uint16_t MessageType() const override { return MessageId; }
    static std::optional<EventMessage> FromFrame(std::span<const std::uint8_t> frame);
};

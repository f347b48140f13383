#pragma once
// Turns commands and events into the bytes of an envelope and back.

#include "platform/nrbf/nrbf.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised by both directions of the serialiser, after its log line.
class SerializationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ISerializeProvider {
public:
    virtual ~ISerializeProvider() = default;
    virtual std::vector<std::uint8_t> Serialize(const Reflect::Object& data) = 0;
    virtual std::shared_ptr<Reflect::Object> Deserialize(std::span<const std::uint8_t> data) = 0;
    // The same without the log line and the exception: null, with the
    // reason, on failure (for callers that log refusals their own way).
    virtual std::shared_ptr<Reflect::Object> TryDeserialize(std::span<const std::uint8_t> data,
                                                            std::string& reason) = 0;

    // The object of the payload as T (ICommand, IEvent, ...): null when it is
    // something else; a malformed payload raises as Deserialize does.
    template <class T>
    std::shared_ptr<T> DeserializeAs(std::span<const std::uint8_t> data) {
        return std::dynamic_pointer_cast<T>(Deserialize(data));
    }
};

// The binary formatter: each call works on its own buffers, so one provider
// serves any number of connections.
class SerializeProviderBinaryFormatter : public ISerializeProvider {
public:
    SerializeProviderBinaryFormatter() = default;
    explicit SerializeProviderBinaryFormatter(Nrbf::Settings settings) : settings_(std::move(settings)) {}

    // Logs "Failed to serialize. Reason: ..." and raises SerializationException.
    std::vector<std::uint8_t> Serialize(const Reflect::Object& data) override;
    // Logs "Failed to deserialize. Reason: ..." and raises SerializationException.
    std::shared_ptr<Reflect::Object> Deserialize(std::span<const std::uint8_t> data) override;
    std::shared_ptr<Reflect::Object> TryDeserialize(std::span<const std::uint8_t> data, std::string& reason) override;

private:
    Nrbf::Settings settings_;
};

// One object serialised for many receivers whose copies differ only in one
// string field: written once with a stand-in, each copy's value put into
// the bytes in its place. A value equal to another string of the graph
// would be written as a reference to it, so such a copy (and every copy,
// should the first spliced one differ from its own serialisation) is
// serialised whole. The field is restored at the end.
class SharedSerialization {
public:
    SharedSerialization(ISerializeProvider& serializer, Reflect::Object& data, std::string& field);
    ~SharedSerialization();
    SharedSerialization(const SharedSerialization&) = delete;
    SharedSerialization& operator=(const SharedSerialization&) = delete;

    // The bytes with the field set to value; raises as Serialize does.
    const std::vector<std::uint8_t>& Bytes(std::string_view value);
    // Whether the last Bytes came from the shared bytes.
    bool Spliced() const { return spliced_; }

    // Without making the bytes: whether the value goes between Whole's
    // first At() bytes and those from Tail(), as Encoded(), exactly as a
    // serialisation of its own would have it. False until one copy made by
    // Bytes vouched for the splice.
    bool Splices(std::string_view value);
    // The shared bytes, made once for every copy.
    const std::shared_ptr<const std::vector<std::uint8_t>>& Whole();
    std::size_t At() const { return at_; }
    std::size_t Tail() const { return tail_; }
    const std::vector<std::uint8_t>& Encoded() const { return pattern_; }

private:
    ISerializeProvider& serializer_;
    Reflect::Object& data_;
    std::string& field_;
    std::string kept_;
    std::vector<std::uint8_t> shared_, value_, pattern_;
    std::shared_ptr<const std::vector<std::uint8_t>> whole_;
    std::size_t at_ = 0, tail_ = 0;
    bool usable_ = false, checked_ = false, spliced_ = false;
};

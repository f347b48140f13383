#include "core/serialize_provider.h"

#include "platform/log/log.h"

#include <string>

std::vector<std::uint8_t> SerializeProviderBinaryFormatter::Serialize(const Reflect::Object& data) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!Nrbf::Write(data, bytes, reason, settings_)) {
        Log::Error("Failed to serialize. Reason: {}", reason);
        throw SerializationException(reason);
    }
    return bytes;
}

std::shared_ptr<Reflect::Object> SerializeProviderBinaryFormatter::TryDeserialize(std::span<const std::uint8_t> data,
                                                                                  std::string& reason) {
    return Nrbf::Read(data, reason, settings_);
}

std::shared_ptr<Reflect::Object> SerializeProviderBinaryFormatter::Deserialize(std::span<const std::uint8_t> data) {
    std::string reason;
    auto object = TryDeserialize(data, reason);
    if (!object) {
        Log::Error("Failed to deserialize. Reason: {}", reason);
        throw SerializationException(reason);
    }
    return object;
}

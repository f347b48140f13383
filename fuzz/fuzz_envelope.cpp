// Envelope frames and their payloads on arbitrary bytes: a frame either
// reads to its end or is refused, reads back the same from its own
// encoding (counts in a longer form than needed are read too), and the
// payload either deserialises or raises the serialiser's error.

#include "core/messages/message.h"
#include "core/serialize_provider.h"
#include "platform/log/log.h"
#include "tests/platform/nrbf/samples.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> frame(data, size);
    auto command = CommandMessage::FromFrame(frame);
    auto event = EventMessage::FromFrame(frame);
    if (command && event) std::abort();
    const EnvelopeMessage* envelope = nullptr;
    if (command) envelope = &*command;
    if (event) envelope = &*event;
    if (!envelope) return 0;
    const auto again = command ? static_cast<std::optional<std::vector<std::uint8_t>>>(
                                     CommandMessage::FromFrame(envelope->Frame()).value().Value)
                               : EventMessage::FromFrame(envelope->Frame()).value().Value;
    if (again != envelope->Value) std::abort();
    if (!envelope->Value) return 0;
    SerializeProviderBinaryFormatter provider;
    try {
        auto object = provider.Deserialize(*envelope->Value);
        if (!object) std::abort();
    } catch (const SerializationException&) {
    }
    return 0;
}

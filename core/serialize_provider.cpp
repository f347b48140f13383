#include "core/serialize_provider.h"

#include "platform/log/log.h"

#include <cstring>
#include <string>
#include <string_view>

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
    // Goes through TryDeserialize, so both report the same reasons; here a null becomes an
    // exception and the caller gets an object.
    auto object = TryDeserialize(data, reason);
    if (!object) {
        Log::Error("Failed to deserialize. Reason: {}", reason);
        throw SerializationException(reason);
    }
    return object;
}

namespace {

// Holds the place of the varying string while the shared bytes are written.
constexpr std::string_view StandIn = "\x01\x02" "each" "\x03\x04";

// A string as the serialiser writes it: a 7-bit packed length, the bytes.
void AppendText(std::vector<std::uint8_t>& out, std::string_view s) {
    // Seven bits go out at a time, lowest first, with the high bit set while more follow: a length
    // of 300 becomes AC 02.
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), s.begin(), s.end());
}

// Where pattern first starts in bytes; bytes.size() when nowhere.
std::size_t Find(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> pattern) {
    const void* at = ::memmem(bytes.data(), bytes.size(), pattern.data(), pattern.size());
    return at ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes.data()) : bytes.size();
}

}  // namespace

SharedSerialization::SharedSerialization(ISerializeProvider& serializer, Reflect::Object& data, std::string& field)
    : serializer_(serializer), data_(data), field_(field), kept_(std::move(field)) {
    field_.assign(StandIn);
    try {
        shared_ = serializer_.Serialize(data_);
    } catch (const SerializationException&) {
        return;
    }
    AppendText(pattern_, StandIn);
    at_ = Find(shared_, pattern_);
    // The pattern is 9 bytes, one of length and eight of text; found at 40, it makes the tail
    // start at 49.
    tail_ = at_ + pattern_.size();
    // Exactly once, or the cut would be ambiguous.
    usable_ = at_ < shared_.size() &&
              Find(std::span<const std::uint8_t>(shared_).subspan(at_ + 1), pattern_) == shared_.size() - at_ - 1;
}

SharedSerialization::~SharedSerialization() { field_ = std::move(kept_); }

// Leaves the encoded value in pattern_, which Encoded hands out until the next Splices or Bytes
// overwrites it.
bool SharedSerialization::Splices(std::string_view value) {
    if (!checked_ || !usable_) return false;
    pattern_.clear();
    AppendText(pattern_, value);
    spliced_ = Find(shared_, pattern_) == shared_.size();
    return spliced_;
}

const std::shared_ptr<const std::vector<std::uint8_t>>& SharedSerialization::Whole() {
    // Shared ownership lets a holder keep these bytes after this object is gone.
    if (!whole_) whole_ = std::make_shared<const std::vector<std::uint8_t>>(shared_);
    return whole_;
}

// The result refers to value_ and holds until the next call.
const std::vector<std::uint8_t>& SharedSerialization::Bytes(std::string_view value) {
    pattern_.clear();
    AppendText(pattern_, value);
    spliced_ = usable_ && Find(shared_, pattern_) == shared_.size();
    if (spliced_) {
        value_.clear();
        value_.insert(value_.end(), shared_.begin(), shared_.begin() + static_cast<std::ptrdiff_t>(at_));
        value_.insert(value_.end(), pattern_.begin(), pattern_.end());
        value_.insert(value_.end(), shared_.begin() + static_cast<std::ptrdiff_t>(tail_), shared_.end());
        if (checked_) return value_;
    }
    // The full serialisation is what gets returned while the splice is unproven, so the first copy
    // is right even when the comparison fails.
    field_.assign(value);
    auto own = serializer_.Serialize(data_);
    if (spliced_) {
        // The first spliced copy vouches for the rest.
        checked_ = true;
        usable_ = own == value_;
        spliced_ = usable_;
    }
    value_ = std::move(own);
    return value_;
}

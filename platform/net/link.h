#pragma once
// What a transport offers for one connection: bytes in, one write at a
// time out, and close. Everything above it (framing, limits, handlers) is
// shared by the transports.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Net {

// Bytes many links send alike: made once, never changed, and freed with
// their last holder, so a fan-out holds them once, not once per receiver.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One stretch of a write: bytes of its own, or a part of shared ones.
struct Piece {
    std::vector<std::uint8_t> own;
    SharedBytes shared;
    std::size_t offset = 0, size = 0;  // of shared

    std::span<const std::uint8_t> Bytes() const {
        return shared ? std::span<const std::uint8_t>(shared->data() + offset, size)
                      : std::span<const std::uint8_t>(own);
    }
};
using Pieces = std::vector<Piece>;

class LinkSink {
public:
    virtual ~LinkSink() = default;
    virtual void OnLinkBytes(std::span<const std::uint8_t> bytes) = 0;
    // The peer closed or the link failed; reason is for the log.
    virtual void OnLinkClosed(const std::string& reason) = 0;
    // Bytes the sink takes now; with enough buffered and not handled yet
    // 0, and the link stops reading until the sink calls ReadAgain, so a
    // flooding peer's bytes wait in its socket.
    virtual std::size_t ReadAllowance() const { return static_cast<std::size_t>(-1); }
    // Whole messages wait in the sink, not handled yet.
    virtual bool Backlogged() const { return false; }
};

class Link {
public:
    virtual ~Link() = default;
    virtual void SetSink(LinkSink* sink) = 0;
    // Begins reading once the sink is set.
    virtual void Start() = 0;
    // Takes the bytes (the buffer is left empty) and sends them as one write.
    virtual void Write(std::vector<std::uint8_t>& bytes) = 0;
    // The same for bytes in pieces, sent in their order (the list is left
    // empty). A link that cannot gather joins them into one buffer.
    virtual void Write(Pieces& pieces) {
        std::vector<std::uint8_t> joined;
        for (const auto& piece : pieces) {
            const auto bytes = piece.Bytes();
            joined.insert(joined.end(), bytes.begin(), bytes.end());
        }
        pieces.clear();
        Write(joined);
    }
    // A write still under way: the next one waits for it.
    virtual bool Busy() const = 0;
    virtual std::size_t BytesInFlight() const = 0;
    // Sends what is in flight if it can without waiting, then closes;
    // the sink hears nothing more.
    virtual void Close() = 0;
    virtual std::string RemoteAddress() const = 0;
    // The sink takes bytes again after its allowance was 0; a link that
    // stopped reading for it resumes at the transport's next poll or wait.
    virtual void ReadAgain() {}
};

using LinkPtr = std::shared_ptr<Link>;

}  // namespace Net

#pragma once
// The byte framing both transports share: every frame is a 4-byte
// little-endian length followed by that many bytes, the first of which says
// what the frame is. A message frame then carries the 16-bit message
// identifier and the message body.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Net {

enum class FrameKind : std::uint8_t {
    Message = 0,  // a message on the reliable ordered channel
    Accept = 1,   // server to client: the connection was taken (not refused)
    Ready = 2,    // client to server: the client reports ready
};

constexpr std::size_t FrameHeaderSize = 4;
// Kind byte plus the message identifier.
constexpr std::size_t MessagePrefixSize = 3;

// Appends one message frame; the body size counts against the limit of the reader.
void AppendMessageFrame(std::vector<std::uint8_t>& out, std::uint16_t id, std::span<const std::uint8_t> body);
// The frame's header alone; the caller's body of bodySize bytes follows.
void AppendMessageHeader(std::vector<std::uint8_t>& out, std::uint16_t id, std::size_t bodySize);
void AppendControlFrame(std::vector<std::uint8_t>& out, FrameKind kind);
// Bytes a message frame of this body takes on the wire.
constexpr std::size_t MessageFrameSize(std::size_t bodySize) {
    return FrameHeaderSize + MessagePrefixSize + bodySize;
}

struct Frame {
    FrameKind kind = FrameKind::Message;
    std::uint16_t id = 0;
    std::span<const std::uint8_t> body;  // valid until the next Append or Next
};

enum class ReadStatus {
    Frame,      // `frame` holds the next frame
    NeedMore,   // no complete frame buffered
    TooLarge,   // a frame announces more than the limit allows
    Malformed,  // an empty frame, an unknown kind, or a control frame with extra bytes
};

// Cuts a byte stream into frames. It never allocates from an announced
// length: the buffer only grows by the bytes that actually arrived. After
// TooLarge or Malformed the stream cannot be resynchronised, so the reader
// stays failed.
class FrameReader {
public:
    // maxFrameSize bounds the length field (kind byte, identifier and body).
    explicit FrameReader(std::size_t maxFrameSize) : max_(maxFrameSize) {}

    void Append(std::span<const std::uint8_t> bytes);
    ReadStatus Next(Frame& frame);

    // Whether the next frame, once its kind byte is here, is not a message.
    bool NextIsControl() const {
        return buffer_.size() - pos_ > FrameHeaderSize && buffer_[pos_ + FrameHeaderSize] != 0;
    }
    // Bytes of an unfinished frame (or of frames not read yet).
    std::size_t Buffered() const { return buffer_.size() - pos_; }
    // Whether a whole frame waits to be read.
    bool HasCompleteFrame() const { return scan_ > pos_; }
    // Whether more than one whole frame waits: the peer sends faster than
    // it is served.
    bool HasBacklog() const;
    // Bytes after the last whole frame: the start of a frame still arriving.
    std::size_t UnfinishedBytes() const { return buffer_.size() - scan_; }
    // Memory the unfinished frame holds: its bytes and the room reserved
    // for the rest of it.
    std::size_t UnfinishedHeld() const { return UnfinishedBytes() == 0 ? 0 : buffer_.capacity() - scan_; }
    bool Failed() const { return failed_ != ReadStatus::Frame; }
    std::size_t MaxFrameSize() const { return max_; }

private:
    // The length field of the frame that starts at `at` (its header is here).
    std::uint32_t LengthAt(std::size_t at) const;
    // Capacity a drained buffer keeps for the next frames.
    static constexpr std::size_t KeptCapacity = 64 * 1024;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    // Where the first frame not known to be whole starts (pos_ or later).
    std::size_t scan_ = 0;
    std::size_t max_;
    ReadStatus failed_ = ReadStatus::Frame;
};

}  // namespace Net

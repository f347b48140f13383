#include "platform/net/frame.h"

#include "platform/wire/wire.h"

#include <algorithm>

namespace Net {

void AppendMessageFrame(std::vector<std::uint8_t>& out, std::uint16_t id, std::span<const std::uint8_t> body) {
    AppendMessageHeader(out, id, body.size());
    Wire::Writer(out).Bytes(body);
}

void AppendMessageHeader(std::vector<std::uint8_t>& out, std::uint16_t id, std::size_t bodySize) {
    Wire::Writer w(out);
    w.UInt32(static_cast<std::uint32_t>(MessagePrefixSize + bodySize));
    w.Byte(static_cast<std::uint8_t>(FrameKind::Message));
    w.UInt16(id);
}

void AppendControlFrame(std::vector<std::uint8_t>& out, FrameKind kind) {
    Wire::Writer w(out);
    w.UInt32(1);
    w.Byte(static_cast<std::uint8_t>(kind));
}

void FrameReader::Append(std::span<const std::uint8_t> bytes) {
    if (failed_ != ReadStatus::Frame || bytes.empty()) return;
    // Drop what was read already before growing, so a steady stream of
    // small frames keeps the buffer small.
    if (pos_ > 0 && (pos_ == buffer_.size() || pos_ >= 4096)) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
        scan_ -= pos_;
        pos_ = 0;
    }
    // One large frame must not leave its allocation behind on a connection
    // that now sends small ones.
    if (buffer_.empty() && buffer_.capacity() > KeptCapacity) std::vector<std::uint8_t>().swap(buffer_);
    const std::size_t need = buffer_.size() + bytes.size();
    if (need > buffer_.capacity()) {
        std::size_t target = std::max(need, buffer_.capacity() * 2);
        // Growing past the end of the frame being read only wastes memory:
        // its length is known once its header is here.
        if (buffer_.size() - scan_ >= FrameHeaderSize) {
            const std::uint32_t length = LengthAt(scan_);
            if (length > 0 && length <= max_) target = std::min(target, std::max(need, scan_ + FrameHeaderSize + length));
        }
        buffer_.reserve(target);
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    // Steps over whole frames; a bad length stops the scan and is reported by Next.
    while (buffer_.size() - scan_ >= FrameHeaderSize) {
        const std::uint32_t length = LengthAt(scan_);
        if (length == 0 || length > max_ || buffer_.size() - scan_ - FrameHeaderSize < length) break;
        scan_ += FrameHeaderSize + length;
    }
}

std::uint32_t FrameReader::LengthAt(std::size_t at) const {
    // Read for every connection in each pass of the loop: no reader object.
    const std::uint8_t* p = buffer_.data() + at;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool FrameReader::HasBacklog() const {
    if (scan_ <= pos_) return false;
    return scan_ > pos_ + FrameHeaderSize + LengthAt(pos_);
}

ReadStatus FrameReader::Next(Frame& frame) {
    if (failed_ != ReadStatus::Frame) return failed_;
    const std::size_t available = buffer_.size() - pos_;
    if (available < FrameHeaderSize) return ReadStatus::NeedMore;
    const std::uint32_t length = LengthAt(pos_);
    if (length == 0) return failed_ = ReadStatus::Malformed;
    if (length > max_) return failed_ = ReadStatus::TooLarge;
    if (available - FrameHeaderSize < length) return ReadStatus::NeedMore;

    const auto content = std::span<const std::uint8_t>(buffer_).subspan(pos_ + FrameHeaderSize, length);
    const auto kind = content[0];
    if (kind == static_cast<std::uint8_t>(FrameKind::Message)) {
        if (length < MessagePrefixSize) return failed_ = ReadStatus::Malformed;
        Wire::Reader r(content.subspan(1, 2));
        frame.kind = FrameKind::Message;
        frame.id = r.UInt16();
        frame.body = content.subspan(MessagePrefixSize);
    } else if (kind == static_cast<std::uint8_t>(FrameKind::Accept) ||
               kind == static_cast<std::uint8_t>(FrameKind::Ready)) {
        if (length != 1) return failed_ = ReadStatus::Malformed;
        frame.kind = static_cast<FrameKind>(kind);
        frame.id = 0;
        frame.body = {};
    } else {
        return failed_ = ReadStatus::Malformed;
    }
    pos_ += FrameHeaderSize + length;
    scan_ = std::max(scan_, pos_);
    return ReadStatus::Frame;
}

}  // namespace Net

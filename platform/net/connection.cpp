/*
 * Moves framed messages between an endpoint and one link. Send and SendParts ask Admits, queue
 * bytes in out_ and pieces_, and put the connection on the endpoint's unsent list; FlushOut hands
 * the queue to the link. Arriving bytes go into the reader, and the endpoint is told through
 * Arrived. Reading is held back while a backlog waits and resumes through Taken. Close is final
 * and drops what is still queued.
 */
#include "platform/net/connection.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/endpoint.h"

#include <fmt/format.h>

#include <algorithm>

namespace Net {

Connection::Connection(Endpoint* owner, int id, LinkPtr link, const Settings& settings)
    : owner_(owner), id_(id), link_(std::move(link)), settings_(settings), reader_(settings.MaxMessageSize) {
    if (link_) {
        address_ = link_->RemoteAddress();
        link_->SetSink(this);
    }
    lastReceive_ = openedAt_ = lastMessage_ = Engine::Instance().RealTime();
}

// Uses Detach rather than Close, since Close calls shared_from_this, which throws once the last
// owner is gone.
Connection::~Connection() { Detach(); }

void Connection::Detach() {
    if (link_) {
        link_->SetSink(nullptr);
        link_->Close();
        link_.reset();
    }
    owner_ = nullptr;
}

bool Connection::Send(std::uint16_t msgType, std::span<const std::uint8_t> body, int channel) {
    if (!Admits(msgType, body.size(), channel)) return false;
    AppendMessageFrame(out_, msgType, body);
    MarkUnsent();
    return true;
}

bool Connection::SendParts(std::uint16_t msgType, std::span<const BodyPart> body, int channel) {
    std::size_t size = 0;
    for (const auto& part : body) {
        // Every part is checked before anything is queued, so a bad one leaves no half frame
        // behind. Testing the offset first keeps the subtraction from wrapping: in a 100-byte
        // buffer, offset 90 with size 20 fails as 20 > 10.
        if (part.shared && (part.offset > part.shared->size() || part.size > part.shared->size() - part.offset)) {
            Log::Error("Net: a shared part of message {:#06x} to {} lies beyond its buffer, not sent", msgType,
                       address_);
            return false;
        }
        size += part.shared ? part.size : part.own.size();
    }
    if (!Admits(msgType, size, channel)) return false;
    AppendMessageHeader(out_, msgType, size);
    for (const auto& part : body) {
        if (!part.shared) {
            out_.insert(out_.end(), part.own.begin(), part.own.end());
            continue;
        }
        if (part.size == 0) continue;
        // Bytes queued so far become a piece of their own, so they stay ahead of the shared
        // stretch. For own 4, shared 1000, own 2, the pieces are header plus 4, then 1000, and the
        // last 2 wait in out_. The size is added before the move empties out_.
        if (!out_.empty()) {
            piecesBytes_ += out_.size();
            pieces_.push_back(Piece{std::move(out_), nullptr, 0, 0});
            out_.clear();
        }
        pieces_.push_back(Piece{{}, part.shared, part.offset, part.size});
        piecesBytes_ += part.size;
    }
    MarkUnsent();
    return true;
}

bool Connection::Admits(std::uint16_t msgType, std::size_t bodySize, int channel) {
    if (channel != ReliableChannel) {
        Log::Error("Net: no channel {} (only {} exists)", channel, ReliableChannel);
        return false;
    }
    if (state_ != State::Open) return false;
    if (MessagePrefixSize + bodySize > settings_.MaxMessageSize) {
        Log::Error("Net: message {:#06x} of {} bytes to {} is over the {}-byte frame limit, not sent", msgType,
                   bodySize, address_, settings_.MaxMessageSize);
        return false;
    }
    const std::size_t size = MessageFrameSize(bodySize);
    // Counts bytes the link still has in flight as well as the queue. Going over closes the
    // connection, so a false from Admits may mean it is gone.
    if (QueuedBytes() + size > settings_.MaxQueuedBytes) {
        Log::Warning("Net: closing connection {} ({}): more than {} bytes queued to send", id_, address_,
                     settings_.MaxQueuedBytes);
        Close(true);
        return false;
    }
    return true;
}

// Skips Admits, so control frames can also be queued while the connection is not yet open, and the
// queue limit does not apply to them.
void Connection::SendControl(FrameKind kind) {
    if (state_ == State::Closed) return;
    AppendControlFrame(out_, kind);
    MarkUnsent();
}

void Connection::MarkUnsent() {
    // The flag keeps the connection from being listed twice.
    if (unsent_ || !owner_) return;
    unsent_ = true;
    owner_->unsent_.push_back(shared_from_this());
}

void Connection::ReleaseIdle() {
    if (idleHolds_ > 0 && --idleHolds_ == 0) lastMessage_ = Engine::Instance().RealTime();
}

void Connection::Disconnect() {
    if (state_ == State::Closed) return;
    // Has to come before Close, which empties the queue.
    FlushOut();
    Close(true);
}

void Connection::FlushOut() {
    if (!link_ || !HasUnsent() || link_->Busy()) return;
    if (pieces_.empty()) {
        link_->Write(out_);
    } else {
        // The tail in out_ is newer than all pieces, so it goes last.
        if (!out_.empty()) pieces_.push_back(Piece{std::move(out_), nullptr, 0, 0});
        out_.clear();
        link_->Write(pieces_);
        pieces_.clear();
        piecesBytes_ = 0;
    }
    if (answerDue_ >= 0.0 && owner_) owner_->stats_.Answered(LoopStats::Now() - answerDue_);
    answerDue_ = -1.0;
}

void Connection::Close(bool notify) {
    if (state_ == State::Closed) return;
    // Set first, so a call that comes back here during the steps below returns at once.
    state_ = State::Closed;
    ready_ = false;
    if (link_) {
        // Unhooked before closing, so the link no longer reports to this connection.
        link_->SetSink(nullptr);
        link_->Close();
        link_.reset();
    }
    out_.clear();
    out_.shrink_to_fit();
    Pieces().swap(pieces_);
    piecesBytes_ = 0;
    frameStartedAt_ = -1.0;
    // Nothing more is read from it: its buffered bytes go now, not when the
    // last holder lets go of the connection.
    reader_ = FrameReader(reader_.MaxFrameSize());
    if (owner_) owner_->Closing(shared_from_this(), notify);
}

std::size_t Connection::QueuedBytes() const {
    return out_.size() + piecesBytes_ + (link_ ? link_->BytesInFlight() : 0);
}

void Connection::OnLinkBytes(std::span<const std::uint8_t> bytes) {
    lastReceive_ = Engine::Instance().RealTime();
    // Asked before Append, while an empty reader still shows that nothing else was waiting.
    if (reader_.Buffered() == 0 && settings_.StatsInterval > 0.0f) arrivedAlone_ = LoopStats::Now();
    reader_.Append(bytes);
    // A frame that was unfinished is whole now; the deadline of the next
    // starts once it is the one to read.
    if (reader_.HasCompleteFrame()) frameStartedAt_ = -1.0;
    // If half a frame arrives at time 5 and more of it at 7, the start stays 5, so trickling bytes
    // do not extend the deadline. If the frame completes with part of another behind it, the start
    // stays -1 until the whole one is taken.
    NoteUnfinished(lastReceive_);
    if (owner_) {
        owner_->Arrived(*this);
        owner_->CountUnfinished(*this);
    }
}

void Connection::NoteUnfinished(double now) {
    if (reader_.UnfinishedBytes() == 0) {
        frameStartedAt_ = -1.0;
    } else if (frameStartedAt_ < 0.0 && !reader_.HasCompleteFrame()) {
        frameStartedAt_ = now;
    }
}

std::size_t Connection::ReadAllowance() const {
    // A frame still arriving takes what comes; past a whole frame not yet
    // handled the peer gets little more read until it is. Reading resumes
    // only once most of a backlog is handled, and then in one large read:
    // topping it up after each message cost a system call per message.
    if (!reader_.HasCompleteFrame()) return static_cast<std::size_t>(-1);
    // With a whole frame waiting, 5000 buffered bytes are over the 4096 mark and hold the link;
    // 3000 allow 13384 more, up to 16384.
    if (reader_.Buffered() >= RefillBelow) {
        readHeld_ = true;
        return 0;
    }
    return ReadBacklog - reader_.Buffered();
}

void Connection::Taken() {
    if (!readHeld_ || (reader_.HasCompleteFrame() && reader_.Buffered() >= RefillBelow)) return;
    readHeld_ = false;
    if (link_) link_->ReadAgain();
}

bool Connection::TakeRate(double now, double stalled) {
    const double rate = settings_.MaxMessagesPerSecond;
    if (rate <= 0.0) return true;
    // Tokens refill with time up to this burst: at rate 20 and window 2 it is 40, and half a
    // second gives back 10. The floor of 1 matters for low rates, where the bucket could otherwise
    // never hold a whole token.
    const double burst = std::max(1.0, rate * (std::max(0.0f, settings_.RateWindow) + std::max(0.0, stalled)));
    if (rateTokens_ < 0.0) {
        rateTokens_ = burst;
    } else {
        rateTokens_ = std::min(burst, rateTokens_ + (now - rateAt_) * rate);
    }
    // Moved on even when the message is refused, as the time up to now is already in rateTokens_.
    rateAt_ = now;
    if (rateTokens_ < 1.0) return false;
    rateTokens_ -= 1.0;
    return true;
}

void Connection::OnLinkClosed(const std::string& reason) {
    // Frames already buffered are still handled; the endpoint closes after.
    peerClosed_ = true;
    closeReason_ = reason;
    if (owner_) owner_->Arrived(*this);
}

std::string Connection::ToString() const {
    return fmt::format("connectionId: {} address: {} isReady: {}", id_, address_, ready_ ? "True" : "False");
}

}  // namespace Net

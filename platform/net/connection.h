#pragma once
// One connection between a client and the server, as both sides see it.

#include "platform/net/connection_fwd.h"
#include "platform/net/frame.h"
#include "platform/net/link.h"
#include "platform/net/settings.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Net {

class Endpoint;
class NetworkManager;

// The only channel: reliable and ordered.
constexpr int ReliableChannel = 0;

struct NetworkMessage {
    std::uint16_t msgType = 0;
    std::span<const std::uint8_t> body;  // valid during the handler only
    ConnectionPtr conn;
};

using MessageHandler = std::function<void(const NetworkMessage&)>;

class Connection : public LinkSink, public std::enable_shared_from_this<Connection> {
public:
    Connection(Endpoint* owner, int id, LinkPtr link, const Settings& settings);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Unique for the endpoint's run; the client's own connection is 0.
    int ConnectionId() const { return id_; }
    const std::string& Address() const { return address_; }
    // Server side: the client reported ready. Client side: it did so.
    bool IsReady() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }
    // No authenticator is configured, so a connection counts once it is up.
    bool IsAuthenticated() const { return state_ == State::Open; }
    bool IsConnected() const { return state_ == State::Open; }
    // The game signed a player in on this connection: the idle limit for
    // strangers no longer applies.
    void MarkSignedIn() { signedIn_ = true; }
    bool IsSignedIn() const { return signedIn_; }
    // The server's own call for this connection is under way (a sign-in
    // waiting for the back end): the idle limit for strangers waits, and
    // starts anew once the last such call ended.
    void HoldIdle() { ++idleHolds_; }
    void ReleaseIdle();
    // Closed for good: nothing more is sent or received.
    bool IsClosed() const { return state_ == State::Closed; }

    // Queues one message; bytes go out at the end of the frame, or right
    // after the handler when it runs between frames. False (and nothing
    // sent) when the connection is not up, the channel does not exist or a
    // limit refuses it.
    bool Send(std::uint16_t msgType, std::span<const std::uint8_t> body, int channel = ReliableChannel);
    // One part of a body: bytes of the caller's, copied, or a stretch of
    // shared bytes, only referenced.
    struct BodyPart {
        std::span<const std::uint8_t> own;
        SharedBytes shared;
        std::size_t offset = 0, size = 0;
    };
    // Send with the body in parts: the shared ones reach the socket from
    // the shared buffer itself, so a message for thousands of receivers
    // is not copied for each. A part beyond its buffer sends nothing.
    bool SendParts(std::uint16_t msgType, std::span<const BodyPart> body, int channel = ReliableChannel);
    // Closes after handing over what is queued; the endpoint reports the
    // disconnection at its next poll.
    void Disconnect();

    std::string ToString() const;
    std::size_t QueuedBytes() const;
    double LastReceiveTime() const { return lastReceive_; }

private:
    friend class Endpoint;
    friend class Server;
    friend class Client;
    friend class NetworkManager;
    enum class State { Connecting, Open, Closed };
    // Unhandled bytes past which a connection is not read; once read again
    // (below RefillBelow) it may hold up to ReadBacklog.
    static constexpr std::size_t ReadBacklog = 16 * 1024;
    static constexpr std::size_t RefillBelow = ReadBacklog / 4;
    // Everything the peer sent has been read and little of it waits: it
    // keeps up with the server, whatever a stall left it.
    bool KeepsUp() const { return reader_.Buffered() < RefillBelow; }

    void OnLinkBytes(std::span<const std::uint8_t> bytes) override;
    void OnLinkClosed(const std::string& reason) override;
    std::size_t ReadAllowance() const override;
    bool Backlogged() const override { return reader_.HasCompleteFrame(); }
    // After a message is taken: a link held for the backlog reads again
    // once most of it is handled.
    void Taken();
    // Spends one message of the rate; false when none is left. What
    // arrived while the loop did not read (`stalled` seconds) is handled
    // late all at once, so the burst allowed grows by that much.
    bool TakeRate(double now, double stalled);
    // Starts the frame deadline when an unfinished frame is next to read.
    void NoteUnfinished(double now);
    // Whether a message of this body may be queued; closes the connection
    // when its queue would overflow.
    bool Admits(std::uint16_t msgType, std::size_t bodySize, int channel);
    void SendControl(FrameKind kind);
    bool HasUnsent() const { return !out_.empty() || !pieces_.empty(); }
    // Tells the endpoint that out_ holds bytes to write.
    void MarkUnsent();
    void FlushOut();
    // Ends the connection; with notify the endpoint reports it.
    void Close(bool notify);
    void Detach();

    Endpoint* owner_;
    int id_;
    LinkPtr link_;
    std::string address_;
    const Settings& settings_;
    State state_ = State::Connecting;
    bool ready_ = false;
    bool peerClosed_ = false;
    std::string closeReason_;
    FrameReader reader_;
    // To write: pieces_, then out_.
    std::vector<std::uint8_t> out_;
    Pieces pieces_;
    std::size_t piecesBytes_ = 0;
    // On the endpoint's list of connections with bytes to handle, to write.
    bool arrived_ = false;
    bool unsent_ = false;
    // A message of its own was handled since the last write between frames.
    bool answering_ = false;
    // Messages handled since the last frame's poll ended.
    int handled_ = 0;
    double lastReceive_ = 0.0;
    double openedAt_ = 0.0;
    double lastMessage_ = 0.0;
    bool signedIn_ = false;
    int idleHolds_ = 0;
    // Counted in the server's connections per address.
    bool addressCounted_ = false;
    // When the unfinished frame next to read began arriving; below 0 none.
    double frameStartedAt_ = -1.0;
    // Unfinished bytes counted in the endpoint's total.
    std::size_t unfinishedCounted_ = 0;
    // For the loop statistics: when the bytes of the next message began to
    // arrive with nothing else waiting, and the arrival of a message handled
    // whose answer has not been written yet; below 0 none.
    double arrivedAlone_ = -1.0;
    double answerDue_ = -1.0;
    // The allowance was 0: the link waits for ReadAgain.
    mutable bool readHeld_ = false;
    double rateTokens_ = -1.0;  // below 0: not started
    double rateAt_ = 0.0;
};

}  // namespace Net

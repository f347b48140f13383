#pragma once
// The server and client sides of the layer. Both run their transport's I/O
// in Poll (once per frame), hand each complete message to its handler on
// the main thread, and write what was queued in Flush (once per frame).
// Between frames HandleUntil does the same for each message as it arrives.

#include "platform/net/connection.h"
#include "platform/net/transport.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

namespace Net {

// What the "Net: loop ..." lines report, gathered between two of them.
class LoopStats {
public:
    // The clock of the figures: the frame clock does not move between
    // frames, where most messages are handled.
    static double Now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Handled(double seconds) { handled_.push_back(static_cast<float>(seconds)); }
    void Answered(double seconds) { answered_.push_back(static_cast<float>(seconds)); }
    // Around each look at the sockets: the stretch since the last one.
    void Looking(std::chrono::steady_clock::time_point now);
    void Looked(std::chrono::steady_clock::time_point now) { lastLook_ = now; }
    // Logs and starts over once `interval` seconds have passed.
    void Report(float interval, std::chrono::steady_clock::time_point now);

private:
    std::vector<float> handled_, answered_;
    std::chrono::steady_clock::time_point lastLook_{}, since_{};
    double longestGap_ = 0.0;
};

class Endpoint {
public:
    explicit Endpoint(const Settings& settings) : settings_(settings) {}
    virtual ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    void RegisterHandler(std::uint16_t msgType, MessageHandler handler, bool requireAuthentication = true);
    void UnregisterHandler(std::uint16_t msgType);
    bool HasHandler(std::uint16_t msgType) const { return handlers_.count(msgType) > 0; }
    void ClearHandlers() { handlers_.clear(); }

    void Poll();
    void Flush();
    // Between frames, until the deadline: waits on the transport, hands
    // each message that arrives to its handler and writes what the handlers
    // queued right after. Connection events (and so the client's accept
    // frame) and whatever the deadline cuts off wait for the next Poll.
    // False when there is nothing to wait on: not running, turned off, or
    // the in-memory transport.
    bool HandleUntil(std::chrono::steady_clock::time_point deadline);

protected:
    friend class Connection;
    struct HandlerEntry {
        MessageHandler handler;
        bool requireAuthentication = true;
    };

    virtual void OnControl(const ConnectionPtr& connection, FrameKind kind) = 0;
    virtual void OnClosed(const ConnectionPtr& connection) = 0;
    virtual void OnPoll() {}
    virtual bool Running() const = 0;
    // Whether the work budget and the message rate apply (the server's side).
    virtual bool Budgeted() const { return false; }
    // Whether a control frame, and all behind it, waits for the frame.
    virtual bool ControlWaitsForFrame() const = 0;
    // Threads of the TCP transport's own for the sockets; 0: the frame thread.
    virtual int SocketThreads() const { return 0; }
    void Closing(const ConnectionPtr& connection, bool notify);
    void Arrived(Connection& connection);
    // Listed after the new arrivals: its frames were cut off by a budget.
    void Leftover(Connection& connection);
    // Keeps the total of unfinished bytes and closes the oldest unfinished
    // frames while it is over the limit.
    void CountUnfinished(Connection& connection);
    static void LightFirst(std::vector<ConnectionPtr>& list);

    enum class Take {
        Message,  // one message handled; more may follow
        Done,     // nothing whole is left, or the connection closed
        Waits,    // the rest waits for the next frame
    };
    // Handles the connection's frames up to and including its next message.
    // Between frames a control frame that belongs to a frame waits.
    Take TakeOne(const ConnectionPtr& connection, bool betweenFrames);
    // Takes messages round-robin from the listed connections, one from
    // each in turn, until none has any or the budget (a count and a time)
    // is used; with betweenFrames the answers are written every few turns.
    // Answers what the budget cut off with a whole message left, in its
    // order; those that wait for the next frame go to `waiting`.
    std::vector<ConnectionPtr> TakeRoundRobin(std::vector<ConnectionPtr> list, int messages,
                                              std::chrono::steady_clock::time_point until, bool betweenFrames,
                                              std::vector<ConnectionPtr>& waiting);
    void FlushUnsent();
    // Between frames: writes what was queued for the connections whose
    // messages were handled. What handlers queued for others goes with the
    // frame's writes or, between frames, once QueuedWriteInterval has
    // passed, so a fan-out to thousands costs each of them a bounded
    // number of writes however many messages it carries.
    void FlushAnswers();
    // When what is queued for others is next written between frames.
    std::chrono::steady_clock::time_point QueuedWriteDue() const;
    // Writes what each listed connection holds and clears its flag.
    void WriteListed(std::vector<ConnectionPtr>& listed, bool Connection::*flag);
    void Dispatch(const ConnectionPtr& connection, const Frame& frame);
    // Reports the disconnections; bounded, a storm of them takes a few polls.
    void DeliverClosed(bool bounded = false);
    void CloseAll(bool notify);
    void MakeTransport();

    const Settings& settings_;
    std::unique_ptr<Transport> transport_;
    std::vector<ConnectionPtr> connections_;
    std::vector<ConnectionPtr> closed_;   // closed, report pending
    std::vector<ConnectionPtr> arrived_;   // bytes came after all was handled
    std::vector<ConnectionPtr> leftover_;  // a budget cut off what they sent
    std::vector<ConnectionPtr> unsent_;   // bytes queued to write
    std::vector<ConnectionPtr> answering_;  // messages handled, answers not yet written
    static constexpr std::chrono::microseconds BatchSpell{500};
    // Between frames work left over is taken in slices this long, each
    // after a look at what arrived.
    static constexpr std::chrono::microseconds WaitSlice{2000};
    // A poll's time for disconnection reports past the first few.
    static constexpr std::chrono::microseconds ClosedReportSlice{5000};
    std::chrono::steady_clock::time_point lastBusyWake_{};
    // The last write of everything queued, between frames or the frame's.
    std::chrono::steady_clock::time_point lastQueuedWrite_{};
    std::map<std::uint16_t, HandlerEntry> handlers_;
    std::size_t unfinishedBytes_ = 0;
    // Open server connections by address.
    std::unordered_map<std::string, int> perAddress_;
    // The frame clock at the last poll: how long the loop did not read.
    double lastPoll_ = 0.0;
    LoopStats stats_;
};

class Server : public Endpoint {
public:
    using Endpoint::Endpoint;
    ~Server() override;

    std::function<void(const ConnectionPtr&)> OnConnect;
    std::function<void(const ConnectionPtr&)> OnDisconnect;

    // Listens on the settings' address and port; false (logged) on failure.
    bool Listen();
    // Closes every connection (each reported) and stops listening.
    void Shutdown();
    bool Active() const { return active_; }
    int ListeningPort() const;
    const std::vector<ConnectionPtr>& Connections() const { return connections_; }
    ConnectionPtr FindConnection(int connectionId) const;

private:
    void OnControl(const ConnectionPtr& connection, FrameKind kind) override;
    void OnClosed(const ConnectionPtr& connection) override;
    void OnPoll() override;
    bool Running() const override { return active_; }
    bool Budgeted() const override { return true; }
    // A ready report only sets a flag.
    bool ControlWaitsForFrame() const override { return false; }
    // Thousands of sockets: their reads and writes go to threads. A client
    // has one, which the frame thread serves.
    int SocketThreads() const override {
        return settings_.NetworkThreads < 0 ? DefaultNetworkThreads() : settings_.NetworkThreads;
    }
    void OnAccept(LinkPtr link);
    // The connection a full server closes for a new one, or none.
    Connection* QuietestNotSignedIn() const;
    // Seconds a connection may take over its handshake or sign-in before a
    // full server may close it for a new one.
    static constexpr double EvictionGrace = 2.0;

    bool active_ = false;
    int lastId_ = 0;
};

class Client : public Endpoint {
public:
    using Endpoint::Endpoint;
    ~Client() override;

    // The server took the connection; a refused or failed attempt is
    // reported through OnDisconnect alone.
    std::function<void(const ConnectionPtr&)> OnConnect;
    std::function<void(const ConnectionPtr&)> OnDisconnect;

    // One attempt to the settings' address and port.
    void Connect();
    // Drops the connection without reporting a disconnection.
    void Shutdown();
    bool Active() const { return connection_ != nullptr; }
    bool IsConnecting() const;
    bool IsConnected() const;
    const ConnectionPtr& GetConnection() const { return connection_; }

private:
    void OnControl(const ConnectionPtr& connection, FrameKind kind) override;
    void OnClosed(const ConnectionPtr& connection) override;
    void OnPoll() override;
    bool Running() const override { return connection_ != nullptr; }
    // The accept frame raises OnConnect, which belongs to a frame.
    bool ControlWaitsForFrame() const override { return true; }

    ConnectionPtr connection_;
};

}  // namespace Net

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
#include <memory>
#include <vector>

namespace Net {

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
    // Whether a control frame, and all behind it, waits for the frame.
    virtual bool ControlWaitsForFrame() const = 0;
    void Closing(const ConnectionPtr& connection, bool notify);
    void Arrived(Connection& connection);
    // With a deadline (between frames) it stops at a control frame, and
    // answers false when it stopped at the deadline.
    bool ProcessIncoming(const ConnectionPtr& connection,
                         const std::chrono::steady_clock::time_point* deadline = nullptr);
    void FlushUnsent();
    void Dispatch(const ConnectionPtr& connection, const Frame& frame);
    void DeliverClosed();
    void CloseAll(bool notify);
    void MakeTransport();

    const Settings& settings_;
    std::unique_ptr<Transport> transport_;
    std::vector<ConnectionPtr> connections_;
    std::vector<ConnectionPtr> closed_;   // closed, report pending
    std::vector<ConnectionPtr> arrived_;  // bytes came since they were last handled
    std::vector<ConnectionPtr> unsent_;   // bytes queued to write
    static constexpr std::chrono::microseconds BatchSpell{500};
    std::chrono::steady_clock::time_point lastBusyWake_{};
    std::map<std::uint16_t, HandlerEntry> handlers_;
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
    // A ready report only sets a flag.
    bool ControlWaitsForFrame() const override { return false; }
    void OnAccept(LinkPtr link);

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

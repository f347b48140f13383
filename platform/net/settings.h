#pragma once
// Settings of the networking layer. The defaults keep a server on loopback
// and bound every per-connection resource.

#include <cstddef>
#include <string>

namespace Net {

enum class TransportKind { Tcp, Memory };

struct Settings {
    TransportKind Transport = TransportKind::Tcp;
    // Where the server listens; loopback unless an operator opens it.
    std::string ListenAddress = "127.0.0.1";
    // Where the client connects.
    std::string NetworkAddress = "127.0.0.1";
    // Server port (0 picks a free one, read back with ListeningPort).
    int NetworkPort = 7777;
    int MaxConnections = 5000;
    int ListenBacklog = 4096;
    // Seconds without a byte from a connection before the server closes it.
    bool UseInactivityTimeout = true;
    float InactivityTimeout = 10000.0f;
    // Seconds a client waits for the server to take its connection.
    float ConnectTimeout = 10.0f;
    // Largest frame accepted (kind byte, identifier and body).
    std::size_t MaxMessageSize = 256 * 1024;
    // Outgoing bytes queued for one connection before it is given up.
    std::size_t MaxQueuedBytes = 4 * 1024 * 1024;
    // Messages handled for one connection in one frame, with those handled
    // while the loop waited for that frame.
    int MaxMessagesPerFrame = 500;
    // Between frames the frame loop waits on the transport and hands each
    // message to its handler as it arrives, answers written at once; off,
    // messages wait for the next frame's poll. The in-memory transport
    // always waits for the frame.
    bool HandleBetweenFrames = true;
};

}  // namespace Net

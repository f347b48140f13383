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
    // Open connections from one address; the next one from it is refused.
    int MaxConnectionsPerAddress = 64;
    int ListenBacklog = 4096;
    // Seconds without a byte from a connection before the server closes it.
    bool UseInactivityTimeout = true;
    float InactivityTimeout = 10000.0f;
    // Seconds from the accept to the client's ready report.
    float ReadyTimeout = 10.0f;
    // Seconds without a message from a connection that has not signed in;
    // signed-in ones answer pings, and the inactivity timeout holds for them.
    float SignInIdleTimeout = 60.0f;
    // Seconds a frame may take to arrive once its first bytes are here.
    float FrameTimeout = 10.0f;
    // Memory held by unfinished frames, all connections together; past it
    // the connection with the oldest unfinished frame is closed. Players'
    // commands are small, so this is room for hundreds of full-size frames
    // in flight at once.
    std::size_t MaxUnfinishedBytes = 64 * 1024 * 1024;
    // Seconds a client waits for the server to take its connection.
    float ConnectTimeout = 10.0f;
    // Largest frame accepted (kind byte, identifier and body).
    std::size_t MaxMessageSize = 256 * 1024;
    // Outgoing bytes queued for one connection before it is given up.
    std::size_t MaxQueuedBytes = 4 * 1024 * 1024;
    // Messages handled for one connection in one frame, with those handled
    // while the loop waited for that frame; the rest wait for the next.
    int MaxMessagesPerFrame = 500;
    // The server's work per frame: messages are taken round-robin across
    // connections, at most this many and for at most this long; the rest
    // wait for the next wait between frames or the next frame.
    int FrameMessageBudget = 20000;
    float FrameTimeBudget = 0.02f;
    // A connection sending more than this many messages a second, on
    // average over the window, is closed. Bursts up to the window's worth
    // pass, so a client that paces itself is never cut off by a slow loop.
    float MaxMessagesPerSecond = 100.0f;
    float RateWindow = 5.0f;
    // Between frames the frame loop waits on the transport and hands each
    // message to its handler as it arrives, answers written at once; off,
    // messages wait for the next frame's poll. The in-memory transport
    // always waits for the frame.
    bool HandleBetweenFrames = true;
    // Between frames, what handlers queued for connections other than the
    // ones they answered (a chat line to everyone, say) is written once
    // this many seconds have passed since the last such write or the
    // frame's: a fan-out waits at most this long, and each receiver still
    // gets only so many writes a second however many lines come. 0: it
    // waits for the frame's writes.
    float QueuedWriteInterval = 0.05f;
    // Seconds between the server's "Net: loop ..." lines: how long messages
    // that arrived alone waited for their handler and for their answer's
    // write, and the longest stretch without a look at the sockets. 0: off.
    float StatsInterval = 0.0f;
    // Threads that read and write the TCP sockets, so the frame thread
    // only frames and handles; -1: the machine's cores less one, at most
    // 4; 0: the frame thread does the socket work itself.
    int NetworkThreads = -1;
};

}  // namespace Net

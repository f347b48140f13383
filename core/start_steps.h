#pragma once
// The steps that start listening or connecting.

#include "platform/graph/graph.h"

namespace Server {

// Starts listening; never ends by itself (the graph leaves through
// ServerStarted). In host mode the local server is started by HostStart.
class ServerStart : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(ServerStart, "Server.ServerStart")
};

}  // namespace Server

namespace Client {

// One connection attempt, then it ends.
class ClientStart : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(ClientStart, "Client.ClientStart")
};

// Host mode only: once the game data has arrived, waits `delay` seconds of
// frame time and starts a local server with a client connected to it.
class HostStart : public Graph::ActionStep {
public:
    float delay = 3.0f;
    void OnUpdate() override;
    REFLECT(HostStart, "Client.HostStart", FIELD(delay))
};

// Our own switch for the graphs: true in host mode (both roles in one
// process), where the client starts the local server itself.
class HostMode : public Graph::ConditionStep {
public:
    bool OnCheck() override;
    REFLECT(HostMode, "Client.HostMode")
};

}  // namespace Client

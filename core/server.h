#pragma once
// The server role's message layer: it listens, receives every command
// envelope, writes the traffic logs, executes each command with its
// sender's connection, and sends events to one connection at a time.

#include "core/manager.h"
#include "core/traffic_log.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"
#include "platform/nrbf/nrbf.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <string>
#include <unordered_map>

class Config;
class ICommand;
class IEvent;
class ISerializeProvider;
namespace Net {
struct NetworkMessage;
struct Settings;
}  // namespace Net

namespace Managers {

class Server : public IManager {
public:
    Server();
    ~Server() override;

    std::string serverVersion;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    void Start();
    void Stop();
    // Never waits and never reports failure: a missing or (outside host
    // mode) not-ready connection drops the event.
    void Send(const Net::ConnectionPtr& connection, const IEvent& message);
    struct Copy {
        Net::ConnectionPtr connection;
        std::string_view value;
        // The player's stored current character for the traffic log, when
        // the caller has it at hand; below 0 it is looked up.
        int characterId = -1;
    };
    // Send for each copy, `field` (a string of `message`) set to the copy's
    // value: serialised once and the value put into the bytes where that
    // gives exactly the bytes of a serialisation of its own. `field` is
    // left as it was.
    void SendEach(IEvent& message, std::string& field, std::span<const Copy> copies);
    // Send to each connection in turn, `prepare(i)` setting the message's
    // fields for connections[i] just before it is serialised (not called
    // for one the event does not reach). The traffic-log lookups are made
    // for stretches of connections at once, so their memory reads overlap.
    void SendAll(std::span<const Net::ConnectionPtr> connections, IEvent& message,
                 const std::function<void(std::size_t)>& prepare);
    void LogCustom(const std::string& message);
    // `m` is not read; the text goes to the sender's character log.
    void LogCustomByMessage(const Net::ConnectionPtr& connection, const ICommand& m, const std::string& message);

    void CommandHandler(const Net::NetworkMessage& message);

private:
    void ConnectHandler(const Net::ConnectionPtr& connection);
    void DisconnectHandler(const Net::ConnectionPtr& connection);
    void StartHandler();
    void StopHandler();
    void LogCommandLine(const Net::ConnectionPtr& connection, const ICommand& command);
    void LogEventLine(const Net::ConnectionPtr& connection, const IEvent& event);
    void WriteEventLine(TrafficLog::Writer* writer, int characterId, const IEvent& event,
                        const std::string& stamp = TrafficLog::TimeStamp());
    // Steps after the event line: false when the event does not go out.
    // `ready` false: the connection was found not ready a moment ago.
    bool MayDeliver(const Net::ConnectionPtr& connection, bool editor, bool ready = true);
    void Deliver(const Net::ConnectionPtr& connection, const IEvent& message);
    TrafficLog::Writer* WriterFor(const Net::ConnectionPtr& connection, int& characterId);
    // True the first time this connection is refused for this kind of
    // reason, so a hostile peer cannot flood the log.
    bool FirstRefusal(const Net::ConnectionPtr& connection, const std::string& reason);
    std::string DataFolder() const;

    std::unique_ptr<ISerializeProvider> serializer;
    std::unique_ptr<TrafficLog::Writer> mainWriter;
    SubscriptionId connectSub_ = 0, disconnectSub_ = 0, startSub_ = 0, stopSub_ = 0, flushSub_ = 0;
    std::map<const Net::Connection*, std::set<std::string>> refusals_;
    // Connections an event was dropped for, and whether they were open
    // then: the line is logged once before the ready report and once after
    // the close, not for each of the events queued players get every frame.
    struct Skipped {
        std::weak_ptr<Net::Connection> connection;
        bool open = false;
    };
    std::unordered_map<const Net::Connection*, Skipped> skipped_;
    std::size_t skippedPruneAt_ = 64;
    bool FirstSkip(const Net::ConnectionPtr& connection);

    REFLECT(Server, "Managers.Server", FIELD(serverVersion))
};

}  // namespace Managers

// How the server reads a client's payload: only a command, and only as
// much of one as the configuration lets a command build.
// What both roles' messages travel with: the names of the classes that a
// peer's engine defines.
Nrbf::Settings MessageSettings(const Config& config);
Nrbf::Settings CommandReadSettings(const Config& config);

// The layer's settings from the configuration record (address, port, limits).
void ConfigureNetwork(Net::Settings& settings, const Config& config);

// The application's version text.
extern const char* const ApplicationVersion;

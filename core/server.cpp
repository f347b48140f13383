/*
 * Takes commands from connections and sends events to them, writing traffic log lines along the
 * way. Init makes the serialiser and subscribes to the network events; Start sets up the network,
 * and the started event registers CommandHandler, which unpacks a message and executes its
 * command. Send, SendEach and SendAll share the delivery check in MayDeliver. Uninit drops the
 * serialiser, and from then on commands and events are discarded.
 */
#include "core/server.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/messages/message.h"
#include "core/players.h"
#include "core/serialize_provider.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"
#include "pve/messages/dialogues.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

const char* const ApplicationVersion = "1.0.0";

Managers::Server* App::Server() { return App::Manager<Managers::Server>(); }

// Must run before the server starts, as Start does it. The inactivity timeout and the connection
// limit are not set here; Start adds them afterwards.
void ConfigureNetwork(Net::Settings& settings, const Config& config) {
    settings.ListenAddress = config.ListenAddress;
    settings.NetworkAddress = config.ServerAddress.empty() ? std::string("127.0.0.1") : config.ServerAddress;
    settings.NetworkPort = config.ServerPort;
    // Zero or less keeps the value already in settings; a negative number cast to size_t would
    // turn into a huge limit.
    if (config.NetMaxMessageSize > 0) settings.MaxMessageSize = static_cast<std::size_t>(config.NetMaxMessageSize);
    if (config.NetMaxQueuedBytes > 0) settings.MaxQueuedBytes = static_cast<std::size_t>(config.NetMaxQueuedBytes);
    if (config.NetMaxMessagesPerFrame > 0) settings.MaxMessagesPerFrame = config.NetMaxMessagesPerFrame;
    settings.UseInactivityTimeout = config.NetInactivityCheck;
    settings.HandleBetweenFrames = config.NetHandleBetweenFrames;
    // Values below -1 count as -1, so -5 gives -1.
    settings.NetworkThreads = std::max(config.NetThreads, -1);
    // 0 turns a limit off.
    settings.MaxConnectionsPerAddress = std::max(config.NetMaxConnectionsPerAddress, 0);
    settings.ReadyTimeout = static_cast<float>(std::max(config.NetReadyTimeout, 0.0));
    settings.SignInIdleTimeout = static_cast<float>(std::max(config.NetSignInIdleTimeout, 0.0));
    settings.FrameTimeout = static_cast<float>(std::max(config.NetFrameTimeout, 0.0));
    if (config.NetMaxUnfinishedBytes > 0)
        settings.MaxUnfinishedBytes = static_cast<std::size_t>(config.NetMaxUnfinishedBytes);
    settings.FrameMessageBudget = std::max(config.NetFrameMessageBudget, 0);
    settings.FrameTimeBudget = static_cast<float>(std::max(config.NetFrameTimeBudget, 0.0));
    settings.MaxMessagesPerSecond = static_cast<float>(std::max(config.NetMaxMessagesPerSecond, 0.0));
    settings.RateWindow = static_cast<float>(std::max(config.NetRateWindow, 0.0));
    settings.StatsInterval = static_cast<float>(std::max(config.NetStatsSeconds, 0.0));
}

Nrbf::Settings MessageSettings(const Config& config) {
    Nrbf::Settings settings;
    const std::string vector(CutsceneVector::StaticClass().fullName);
    // An entry is added only when the configured name or library differs from our own class. An
    // empty type name keeps our name, so a library can be set alone.
    if (config.VectorTypeName != vector || !config.VectorLibraryName.empty())
        settings.classNames.push_back({vector, config.VectorTypeName.empty() ? vector : config.VectorTypeName,
                                       config.VectorLibraryName});
    return settings;
}

Nrbf::Settings CommandReadSettings(const Config& config) {
    Nrbf::Settings settings = MessageSettings(config);
    settings.rootTags = ICommand::ReflectTags;
    // Zero or a negative setting falls back to 1048576 bytes, so the configuration cannot turn
    // this cap off.
    const int cap = config.CommandMaxBuildBytes > 0 ? config.CommandMaxBuildBytes : 1 << 20;
    settings.maxBoundBytes = static_cast<std::size_t>(cap);
    return settings;
}

namespace Managers {

Server::Server() : serverVersion(ApplicationVersion) {}

// The subscriptions capture this, so they have to be removed before the object goes away.
Server::~Server() { Uninit(); }

namespace {

// Read for every line a character log gets: no copy.
const std::string& DataFolderOf() {
    // Static, because the function returns a reference that must stay valid after the call when
    // there is no root.
    static const std::string fallback = "run/data";
    return AppController::Instance ? AppController::Instance->Config.DataFolder : fallback;
}

}  // namespace

std::string Server::DataFolder() const { return DataFolderOf(); }

void Server::Init() {
    serializer = std::make_unique<SerializeProviderBinaryFormatter>(
        CommandReadSettings(AppController::Instance ? AppController::Instance->Config : ::Config()));
    connectSub_ = AppController::OnServerConnected.Add([this](const Net::ConnectionPtr& c) { ConnectHandler(c); });
    disconnectSub_ =
        AppController::OnServerDisconnected.Add([this](const Net::ConnectionPtr& c) { DisconnectHandler(c); });
    startSub_ = AppController::OnServerStarted.Add([this] { StartHandler(); });
    stopSub_ = AppController::OnServerStoped.Add([this] { StopHandler(); });
    if (const auto* root = AppController::Instance) {
        const auto& config = root->Config;
        // A size below 4096 is raised to it, so 100 gives 4096; the keep count may be 0.
        TrafficLog::SetLimits({static_cast<std::uint64_t>(std::max(config.TrafficLogMaxBytes, 4096)),
                               std::max(config.TrafficLogKeep, 0)});
    }
    // Uninit leaves the main writer in place, so a second Init goes on with the same one.
    if (!mainWriter) mainWriter = TrafficLog::OpenMain(DataFolder());
    // The traffic logs gather their lines: a write per line would cost more
    // than the rest of sending an event.
    if (!flushSub_) flushSub_ = Engine::Instance().Phase(FramePhase::EndOfFrame).Add([] { TrafficLog::FlushDue(); });
}

void Server::Uninit() {
    // Goes first: without a serialiser CommandHandler returns at once and MayDeliver answers
    // false.
    serializer.reset();
    AppController::OnServerConnected.Remove(connectSub_);
    AppController::OnServerDisconnected.Remove(disconnectSub_);
    AppController::OnServerStarted.Remove(startSub_);
    AppController::OnServerStoped.Remove(stopSub_);
    if (flushSub_) Engine::Instance().Phase(FramePhase::EndOfFrame).Remove(flushSub_);
    // Zeroing the flush id matters for a later Init, which subscribes the flush only when the id
    // is 0.
    connectSub_ = disconnectSub_ = startSub_ = stopSub_ = flushSub_ = 0;
    // The end of frame flush is gone by now, so lines still gathered are written here.
    TrafficLog::FlushAll();
}

void Server::Start() {
    auto* root = AppController::Instance;
    if (!root) return;
    root->ConnectionTimeout = 10000.0f;
    auto& net = root->Network();
    // The settings have to be complete before StartServer at the end of this method.
    ConfigureNetwork(net.settings, root->Config);
    net.settings.InactivityTimeout = root->ConnectionTimeout;
    net.settings.MaxConnections = 5000;
    net.StartServer();
}

void Server::Stop() {
    if (AppController::Instance) AppController::Instance->Network().StopServer();
}

void Server::StartHandler() {
    Log::Info("Сервер начал свою работу");
    if (!AppController::Instance) return;
    // The handler captures this; StopHandler takes it out again under the same message id.
    AppController::Instance->Network().GetServer().RegisterHandler(
        CommandMessage::MessageId, [this](const Net::NetworkMessage& m) { CommandHandler(m); }, true);
}

void Server::StopHandler() {
    Log::Info("Сервер завершил работу");
    if (AppController::Instance) AppController::Instance->Network().GetServer().UnregisterHandler(CommandMessage::MessageId);
}

void Server::ConnectHandler(const Net::ConnectionPtr& connection) {
    Log::Info("На сервер зашел новый игрок ({0})", connection ? connection->Address() : std::string());
}

void Server::DisconnectHandler(const Net::ConnectionPtr& connection) {
    Log::Info("Игрок покинул сервер ({0})", connection ? connection->Address() : std::string());
    // Both maps are keyed by the connection's address in memory. Without the erase a new
    // connection at the same address would inherit the old one's refusals and stay unlogged.
    refusals_.erase(connection.get());
    skipped_.erase(connection.get());
}

// Answers whether a refusal deserves a log line. Each run of digits becomes one '#', so "size 512
// at 37" and "size 8 at 1024" are both "size # at #" and only the first is logged. Only the first
// 120 characters count.
bool Server::FirstRefusal(const Net::ConnectionPtr& connection, const std::string& reason) {
    // Numbers (offsets, sizes) do not make a new kind; a peer inventing
    // class names runs out of kinds soon.
    constexpr std::size_t MaxKinds = 16;
    std::string kind;
    for (char c : reason.substr(0, 120)) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit) kind += c;
        else if (kind.empty() || kind.back() != '#') kind += '#';
    }
    auto& kinds = refusals_[connection.get()];
    // With 16 kinds stored, a 17th is refused a line as well, which bounds both the log and the
    // memory for one connection.
    if (kinds.size() >= MaxKinds || kinds.count(kind)) return false;
    kinds.insert(kind);
    return true;
}

// The checks run in a fixed order: readiness, envelope, payload, class. A failure at any of them
// drops the message before anything is executed.
void Server::CommandHandler(const Net::NetworkMessage& message) {
    if (!serializer) return;
    const std::string& address = message.conn->Address();
    // A command before "ready" would run without a way to answer it.
    if (!message.conn->IsReady()) {
        if (FirstRefusal(message.conn, "before ready"))
            Log::Warning("Command before ready from {}, dropped; further ones not logged", address);
        return;
    }
    CommandMessage envelope;
    Wire::Reader reader(message.body);
    // Bytes left over after the envelope make it malformed too, not just a failed read.
    if (!envelope.Deserialize(reader) || !reader.AtEnd()) {
        if (FirstRefusal(message.conn, "malformed envelope"))
            Log::Warning("Malformed CommandMessage from {}, dropped; further ones not logged", address);
        return;
    }
    // A missing value is read as an empty payload. The span borrows from the envelope, which has
    // to live until the object has been read.
    const std::span<const std::uint8_t> value =
        envelope.Value ? std::span<const std::uint8_t>(*envelope.Value) : std::span<const std::uint8_t>();
    std::string reason;
    auto object = serializer->TryDeserialize(value, reason);
    // The cast of a null object is null, so one test covers an unreadable payload and a class that
    // is no command. Only in the second case is there an object, and the reason is then made from
    // its class name.
    auto command = std::dynamic_pointer_cast<ICommand>(object);
    if (!command) {
        // The connection stays; only the message is dropped.
        if (object) reason = "'" + object->GetClass().fullName + "' is not a command";
        if (FirstRefusal(message.conn, reason))
            Log::Error("Failed to deserialize. Reason: {} (from {}; further ones of this kind not logged)", reason,
                       address);
        return;
    }
    // Logged before it runs, so that the command's line stands ahead of the lines of events it
    // sends.
    LogCommandLine(message.conn, *command);
    command->Execute(message.conn);
}

// The line is written before the delivery check, so an event skipped for a connection that is not
// ready still appears in the log.
void Server::Send(const Net::ConnectionPtr& connection, const IEvent& message) {
    const bool editor = Tools::Platform().editor;
    if (!editor) LogEventLine(connection, message);
    if (MayDeliver(connection, editor)) Deliver(connection, message);
}

// Callers need a true result before Deliver, which uses the connection and the serialiser
// unchecked. In the editor readiness is not asked for. A false ready is taken as final, while a
// true one is checked again, since the connection may have closed since it was read.
bool Server::MayDeliver(const Net::ConnectionPtr& connection, bool editor, bool ready) {
    if (!connection) return false;
    if (!editor && !(ready && connection->IsReady())) {
        if (FirstSkip(connection)) Log::Info("RECONNECT DEBUG: skip disconnected connection");
        return false;
    }
    return serializer != nullptr;
}

// One line is logged per connection and open state: a connection skipped while open and again
// after closing gives two lines, further skips none.
bool Server::FirstSkip(const Net::ConnectionPtr& connection) {
    if (skipped_.size() >= skippedPruneAt_) {
        std::erase_if(skipped_, [](const auto& entry) { return entry.second.connection.expired(); });
        // The next sweep waits until the map has doubled, so its cost is spread over many
        // insertions: 100 entries left set the mark to 200, and 10 left set it to 64.
        skippedPruneAt_ = std::max<std::size_t>(64, skipped_.size() * 2);
    }
    // A new entry holds an empty weak pointer, which shares no owner with the connection, so the
    // first skip is reported.
    auto& seen = skipped_[connection.get()];
    const bool open = connection->IsConnected();
    // Compared by owner: an entry left by a connection whose memory a new
    // one took is not that one's.
    const bool same = !seen.connection.owner_before(connection) && !connection.owner_before(seen.connection);
    if (same && seen.open == open) return false;
    seen = Skipped{connection, open};
    return true;
}

void Server::Deliver(const Net::ConnectionPtr& connection, const IEvent& message) {
    EventMessage envelope;
    try {
        envelope.Value = serializer->Serialize(message);
    } catch (const SerializationException&) {
        // The serialiser has already logged the reason; the event is lost for this receiver only.
        return;
    }
    std::vector<std::uint8_t> body;
    Wire::Writer writer(body);
    envelope.Serialize(writer);
    connection->Send(EventMessage::MessageId, body, Net::ReliableChannel);
}

namespace {

// Pings leave no line. The short name without cutting it: this runs for
// every event sent.
bool IsPing(const IEvent& event) {
    constexpr std::string_view ping = "PingEvent";
    const std::string_view name = event.GetClass().fullName;
    // The character before the suffix must be a separator: "Game.PingEvent" is a ping,
    // "MyPingEvent" is not. The size test comes first so that a bare "PingEvent" is not indexed
    // before its start.
    return name.ends_with(ping) && (name.size() == ping.size() || name[name.size() - ping.size() - 1] == '.' ||
                                    name[name.size() - ping.size() - 1] == '+');
}

}  // namespace

void Server::SendEach(IEvent& message, std::string& field, std::span<const Copy> copies) {
    const bool editor = Tools::Platform().editor;
    std::optional<SharedSerialization> shared;
    if (serializer && !copies.empty()) shared.emplace(*serializer, message, field);
    std::vector<std::uint8_t> body;
    const std::string folder = DataFolder();
    const bool logged = !editor && !IsPing(message);
    for (const auto& copy : copies) {
        // A negative id means the caller does not know the character, so it is looked up through
        // the connection. A known id goes straight to its writer.
        if (copy.characterId < 0) {
            if (!editor) LogEventLine(copy.connection, message);
        } else if (logged) {
            WriteEventLine(TrafficLog::CharacterWriter(folder, copy.characterId), copy.characterId, message);
        }
        if (!MayDeliver(copy.connection, editor) || !shared) continue;
        body.clear();
        // False for the first copy, as none has proved the splice yet. That one takes the path
        // through Bytes below, and so does a value equal to another string in the event.
        if (shared->Splices(copy.value)) {
            // The shared stretches go by reference; only the length and
            // the value are this receiver's own.
            const auto& whole = shared->Whole();
            const auto& value = shared->Encoded();
            const std::size_t size = shared->At() + value.size() + (whole->size() - shared->Tail());
            // The length is written plus one, as in the other branch. With At 40, Tail 49, 100
            // shared bytes and 13 of value, the size is 40 + 13 + 51 = 104 and 105 is written.
            Wire::Writer(body).PackedUInt(static_cast<std::uint32_t>(size + 1));
            // The shared stretches carry their owner, but body and value are plain views into
            // buffers that the next receiver overwrites, so SendParts must be done with those two
            // when it returns.
            const Net::Connection::BodyPart parts[] = {
                {body, nullptr, 0, 0},
                {{}, whole, 0, shared->At()},
                {value, nullptr, 0, 0},
                {{}, whole, shared->Tail(), whole->size() - shared->Tail()},
            };
            copy.connection->SendParts(EventMessage::MessageId, parts, Net::ReliableChannel);
            continue;
        }
        try {
            const auto& value = shared->Bytes(copy.value);
            Wire::Writer writer(body);
            writer.PackedUInt(static_cast<std::uint32_t>(value.size() + 1));
            writer.Bytes(value);
        } catch (const SerializationException&) {
            // A copy that cannot be serialised is skipped and the remaining receivers are still
            // served.
            continue;
        }
        copy.connection->Send(EventMessage::MessageId, body, Net::ReliableChannel);
    }
}

void Server::LogCustom(const std::string& message) {
    if (Tools::Platform().editor) return;
    if (mainWriter) mainWriter->WriteLine(TrafficLog::Bounded(message));
}

void Server::LogCustomByMessage(const Net::ConnectionPtr& connection, const ICommand&, const std::string& message) {
    if (Tools::Platform().editor) return;
    int id = -1;
    // Without a current character there is no log to write to, and the message is dropped.
    auto* writer = WriterFor(connection, id);
    if (!writer) return;
    writer->WriteLine(
        fmt::format("{0} GET CUSTOM MESSAGE FROM userid={1} with params: {2}", TrafficLog::TimeStamp(), id,
                    TrafficLog::Bounded(message)));
}

namespace {

// The stored current character only: a log line never picks one.
const Entites::Character* LoggedCharacter(const Entites::Player* player) {
    return player && player->Account ? player->Account->_CurrentCharacter.get() : nullptr;
}

}  // namespace

// Sets characterId on every path, to -1 when the connection has no player, account or stored
// character; the result is then null.
TrafficLog::Writer* Server::WriterFor(const Net::ConnectionPtr& connection, int& characterId) {
    auto* players = App::Manager<Players>();
    const auto* character = LoggedCharacter(players ? players->FindPlayer(connection) : nullptr);
    characterId = character ? character->ID : -1;
    if (characterId < 0) return nullptr;
    return TrafficLog::CharacterWriter(DataFolderOf(), characterId);
}

// Serialises the event anew for each receiver. The callback runs right before that with the
// receiver's index, so it can change message for that one; it is not called for receivers that are
// skipped.
void Server::SendAll(std::span<const Net::ConnectionPtr> connections, IEvent& message,
                     const std::function<void(std::size_t)>& prepare) {
    const bool editor = Tools::Platform().editor;
    const bool logged = !editor && !IsPing(message);
    auto* players = App::Manager<Players>();
    const std::string& folder = DataFolderOf();
    // Each pass reads one link of the chain for the whole stretch: the
    // reads of different connections do not wait for one another.
    constexpr std::size_t Stretch = 64;
    std::array<const Entites::Player*, Stretch> player{};
    std::array<const Entites::Character*, Stretch> character{};
    std::array<int, Stretch> id{};
    std::array<TrafficLog::Writer*, Stretch> writer{};
    std::array<bool, Stretch> ready{};
    // 150 connections go in stretches of 64, 64 and 22. Array entries past n still hold values of
    // the stretch before, so the loops must stop at n.
    for (std::size_t first = 0; first < connections.size(); first += Stretch) {
        const auto part = connections.subspan(first, std::min(Stretch, connections.size() - first));
        const std::size_t n = part.size();
        if (logged) {
            for (std::size_t k = 0; k < n; ++k) player[k] = players ? players->FindPlayer(part[k]) : nullptr;
            for (std::size_t k = 0; k < n; ++k) character[k] = LoggedCharacter(player[k]);
            for (std::size_t k = 0; k < n; ++k) id[k] = character[k] ? character[k]->ID : -1;
            for (std::size_t k = 0; k < n; ++k)
                writer[k] = id[k] >= 0 ? TrafficLog::CharacterWriter(folder, id[k]) : nullptr;
            for (std::size_t k = 0; k < n; ++k)
                if (writer[k]) writer[k]->Prepare();
            // One time stamp serves the whole stretch instead of one for each line.
            const std::string& stamp = TrafficLog::TimeStamp();
            for (std::size_t k = 0; k < n; ++k) WriteEventLine(writer[k], id[k], message, stamp);
        }
        // Sending can only make a connection stop being ready (a full queue
        // closes it), never start: one found not ready here stays so.
        for (std::size_t k = 0; k < n; ++k) ready[k] = part[k] && part[k]->IsReady();
        for (std::size_t k = 0; k < n; ++k) {
            if (!MayDeliver(part[k], editor, ready[k])) continue;
            // The index counts over all connections, not within the stretch: first 64 and k 5 give
            // 69.
            prepare(first + k);
            Deliver(part[k], message);
        }
    }
}

void Server::LogCommandLine(const Net::ConnectionPtr& connection, const ICommand& command) {
    const auto name = command.GetClass().ShortName();
    // Tested before the character lookup, so these two commands cost no search and leave no line.
    if (name == "PongCommand" || name == "LogCommand") return;
    int id = -1;
    auto* writer = WriterFor(connection, id);
    if (!writer) return;
    auto line = fmt::format("{0} GET COMMAND FROM userid={1} with type: {2}", TrafficLog::TimeStamp(), id,
                            command.GetClass().fullName);
    const auto payload = TrafficLog::PayloadText(command);
    if (!payload.empty()) line += "; payload: " + payload;
    writer->WriteLine(line);
}

void Server::LogEventLine(const Net::ConnectionPtr& connection, const IEvent& event) {
    // Pings are turned away before the player lookup; a null writer is left to WriteEventLine.
    if (IsPing(event)) return;
    int id = -1;
    auto* writer = WriterFor(connection, id);
    WriteEventLine(writer, id, event);
}

void Server::WriteEventLine(TrafficLog::Writer* writer, int id, const IEvent& event, const std::string& stamp) {
    if (!writer) return;
    // Put together by hand: parsing the format for each of thousands of
    // lines a frame cost more than the rest of the line.
    thread_local std::string line;
    // Clearing keeps the capacity, so later lines on this thread can reuse the memory.
    line.clear();
    line += stamp;
    line += " SEND EVENT FOR userid=";
    const fmt::format_int digits(id);
    line.append(digits.data(), digits.size());
    line += " with params: ";
    line += event.GetClass().fullName;
    line += ' ';
    writer->WriteLine(line);
}

}  // namespace Managers

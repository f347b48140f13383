/*
 * Keeps the client's link to the server: commands go out, events come in and run, and a lost link
 * leads the player back. Init builds the serializer and subscribes to the connection events.
 * StartClient raises Connecting; ConnectHandler then stores the connection, registers the event
 * handler and, for a signed-in player, sends a reconnect command. Send needs both the serializer
 * and the connection. When the connection is missing or drops, the lobby's account and character
 * help decide between the offline screen, a new attempt and a prompt.
 */
#include "core/client.h"

#include "battle/messages/catalogue.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_calls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/messages/message.h"
#include "core/messages/sign_in.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/money_control.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "platform/routine/task.h"
#include "platform/scene/scenes.h"
#include "platform/json/json.h"
#include "platform/ui/driver.h"

#include <algorithm>
#include <cctype>
#include <span>

Managers::Client* App::Client() { return App::Manager<Managers::Client>(); }

namespace Managers {

namespace {

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The lobby's copy of the player: the signed-in account and the selected
// character; none without a lobby.
std::optional<std::string> Account() {
    auto* lobby = App::Manager<Lobby>();
    return lobby ? lobby->AccName : std::nullopt;
}
std::optional<std::string> Character() {
    auto* lobby = App::Manager<Lobby>();
    return lobby ? lobby->Name : std::nullopt;
}
std::string ActiveScene() { return Scene::Scenes::Instance().ActiveSceneName(); }

// Signed out: the offline screen; signed in without a character: a fresh
// connection; otherwise the player is asked to reconnect, when ask holds.
void ResumeSession(Client& client, bool ask) {
    const auto account = Account();
    if (!HasText(account)) {
        CanvasController::SetScreen("Offline");
        return;
    }
    const auto character = Character();
    if (!HasText(character)) {
        client.StartClient();
        return;
    }
    if (ask) Windows::AskToReconnect(*account, character);
}

Task CloseFaderLater() {
    co_await Seconds(2.0);
    Windows::ForceCloseFader();
}

}  // namespace

Client::Client() : clientVersion(ApplicationVersion) {}

// Uninit leaves the background and foreground subscriptions alone, so they are removed here; their
// callbacks hold the this pointer and must not outlive the object.
Client::~Client() {
    Uninit();
    AppController::OnApplicationDidBackground.Remove(backgroundSub_);
    AppController::OnApplicationDidForeground.Remove(foregroundSub_);
}

void Client::Init() {
    serializer = std::make_unique<SerializeProviderBinaryFormatter>(
        MessageSettings(AppController::Instance ? AppController::Instance->Config : ::Config()));
    connectSub_ = AppController::OnClientConnected.Add([this](const Net::ConnectionPtr& c) { ConnectHandler(c); });
    disconnectSub_ =
        AppController::OnClientDisconnected.Add([this](const Net::ConnectionPtr& c) { DisconnectHandler(c); });
    stoppedSub_ = AppController::OnClientStoped.Add([this] { StoppedHandler(); });
    // These two survive Uninit, so a later Init drops the old pair first; otherwise one switch of
    // the application would run each handler twice.
    AppController::OnApplicationDidBackground.Remove(backgroundSub_);
    AppController::OnApplicationDidForeground.Remove(foregroundSub_);
    backgroundSub_ = AppController::OnApplicationDidBackground.Add([this] { BackgroundHandler(); });
    foregroundSub_ = AppController::OnApplicationDidForeground.Add([this] { ForegroundHandler(); });
}

void Client::Uninit() {
    serializer.reset();
    AppController::OnClientConnected.Remove(connectSub_);
    AppController::OnClientDisconnected.Remove(disconnectSub_);
    AppController::OnClientStoped.Remove(stoppedSub_);
    // The destructor calls Uninit again, and zeroed IDs keep that second pass from naming
    // subscriptions already removed.
    connectSub_ = disconnectSub_ = stoppedSub_ = 0;
}

void Client::StartClient() {
    if (Connecting) return;
    auto* root = AppController::Instance;
    if (!root) return;
    // Raised before the network call: if ConnectHandler runs inside that call, the flag it clears
    // then stays cleared.
    Connecting = true;
    auto& net = root->Network();
    ConfigureNetwork(net.settings, root->Config);
    net.settings.NetworkAddress = root->Config.ServerAddress.empty() ? net.settings.NetworkAddress
                                                                     : root->Config.ServerAddress;
    // The layer refuses a second client while one is running: nothing is under way then.
    if (!net.StartClient()) Connecting = false;
}

void Client::StartHost() {
    auto* root = AppController::Instance;
    if (!root) return;
    auto& net = root->Network();
    ConfigureNetwork(net.settings, root->Config);
    Connecting = true;
    if (!net.StartHost()) Connecting = false;
}

void Client::StopClient() {
    if (AppController::Instance) AppController::Instance->Network().StopClient();
}

void Client::StopHost() {
    if (AppController::Instance) AppController::Instance->Network().StopHost();
}

void Client::ReconnectErrored() { CanvasController::SetScreen("Offline"); }

// The type argument is ignored: the ID sent is the message's own. Without a connection the message
// is dropped, with no attempt to get back as Send makes.
void Client::SendMessage(std::int16_t, const EnvelopeMessage& msg) {
    if (!connection) return;
    std::vector<std::uint8_t> body;
    Wire::Writer writer(body);
    msg.Serialize(writer);
    connection->Send(msg.MessageType(), body, Net::ReliableChannel);
}

// Serializes the command, wraps the bytes in a CommandMessage and sends that. With no connection
// the command is lost, not queued; the call can then only start the way back. After Uninit there
// is no serializer, and the command is dropped without even that.
void Client::Send(const ICommand& message) {
    const std::string name(message.GetClass().ShortName());
    AnalyticsController::lastCommand = name;
    if (UI::Driver::Capturing()) {
        const auto& cls = message.GetClass();
        const Reflect::TypeInfo* type = cls.typeFn ? cls.typeFn() : nullptr;
        // dynamic_cast to const void* gives the start of the complete object, which is what the
        // runtime class's type information describes; the ICommand part may lie at another
        // address.
        UI::Driver::RecordCommand(name, type ? Json::ToText(dynamic_cast<const void*>(&message), *type) : "");
    }
    if (!serializer) return;
    const bool editor = Tools::Platform().editor;
    CommandMessage envelope;
    try {
        if (editor) {
            const auto measured = serializer->Serialize(message);
            if (name.find("Pong") == std::string::npos) {
                const auto size = measured.size();
                // For example, 199 bytes is blue, 200 and 499 are orange, and 500 is red.
                const char* colour = size < 200 ? "blue" : size < 500 ? "orange" : "red";
                Log::Info("<color={}>{}: {} bytes</color>", colour, name, size);
            }
        }
        if (MoneyControl::instance) MoneyControl::instance->UpdateMessage(name, message);
        envelope.Value = serializer->Serialize(message);
    } catch (const SerializationException&) {
        // A command that cannot be serialized ends here, before the connection check, so it
        // neither goes out nor starts a reconnection.
        return;
    }
    if (connection) {
        std::vector<std::uint8_t> body;
        Wire::Writer writer(body);
        envelope.Serialize(writer);
        connection->Send(CommandMessage::MessageId, body, Net::ReliableChannel);
        return;
    }
    // Without a connection nothing is sent; the scene and sign-in state
    // decide how the player gets back.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto scene = ActiveScene();
    if (scene == "Creation" && lower.find("reconnect") != std::string::npos) return;
    if (scene == "Main") return;
    // In the editor ask is false: the offline screen and a new attempt can still follow, but the
    // prompt cannot.
    ResumeSession(*this, !editor);
}

void Client::ConnectHandler(const Net::ConnectionPtr& conn) {
    Log::Info("Клиент успешно подключился");
    // Set before SendReconnect below, since Send goes out only through this field. The event
    // handler is likewise registered first, so the server's answer finds it in place.
    connection = conn;
    if (auto* root = AppController::Instance) {
        auto& endpoint = root->Network().GetClient();
        endpoint.RegisterHandler(
            EventMessage::MessageId, [this](const Net::NetworkMessage& m) { EventHandler(m); }, true);
        FastMessages::RegisterClientHandlers(endpoint);
    }
    const auto account = Account();
    if (HasText(account)) {
        // A reconnection: the server restores the session from this.
        SendReconnect(*account, Character());
        Windows::CloseReconnectWindow();
        AppController::Run(CloseFaderLater());
    }
    Connecting = false;
}

void Client::SendReconnect(const std::string& account, const std::optional<std::string>& character) {
    ReconnectCommand command;
    command.Account = account;
    command.Character = HasText(character) ? character : std::nullopt;
    command.scene = CanvasController::Screen;
    // The token the sign-in handed out; only it resumes the session.
    const auto& token = Windows::ReconnectToken();
    if (!token.empty()) command.Token = token;
    Send(command);
}

void Client::EventHandler(const Net::NetworkMessage& message) {
    if (!serializer) return;
    EventMessage envelope;
    Wire::Reader reader(message.body);
    // Bytes left over after the envelope also make the message malformed, so it is dropped even
    // though the envelope itself could be read.
    if (!envelope.Deserialize(reader) || !reader.AtEnd()) {
        Log::Warning("Malformed EventMessage, dropped");
        return;
    }
    std::shared_ptr<IEvent> event;
    try {
        const std::span<const std::uint8_t> value =
            envelope.Value ? std::span<const std::uint8_t>(*envelope.Value) : std::span<const std::uint8_t>();
        event = serializer->DeserializeAs<IEvent>(value);
    } catch (const SerializationException&) {
        return;
    }
    if (event) event->Execute();
}

// Does nothing once the connection is gone, so DisconnectHandler and StoppedHandler may both call
// it, in either order.
void Client::Forget() {
    if (!connection) return;
    if (auto* root = AppController::Instance) root->Network().GetClient().UnregisterHandler(EventMessage::MessageId);
    connection.reset();
}

void Client::DisconnectHandler(const Net::ConnectionPtr& conn) {
    Log::Info("Клиент отключился");
    // Taken before Forget resets connection; afterwards the comparison could not hold.
    const bool held = connection != nullptr && connection == conn;
    // A connection that never came up is the end of an attempt: nothing is
    // under way any more, so a later StartClient may try again.
    const bool failedAttempt = !held && Connecting;
    Forget();
    if (failedAttempt) Connecting = false;

    const auto account = Account();
    if (!HasText(account)) {
        if (ActiveScene() == "Main") {
            Windows::ShowReconnectWindow();
        } else {
            CanvasController::SetScreen("Offline");
        }
        return;
    }
    // Without this stop, a signed-in player with no character outside Creation would go from a
    // failed attempt straight into StartClient, over and over while the server is down.
    if (Connecting || failedAttempt) return;
    const auto character = Character();
    if (!HasText(character) && ActiveScene() != "Creation") {
        StartClient();
        return;
    }
    Windows::AskToReconnect(*account, character);
}

void Client::StoppedHandler() {
    Log::Info("Клиент отключился");
    Forget();
}

// The connection field is left in place here and cleared by DisconnectHandler when that is called.
// ForegroundHandler looks for one that is still held but not ready.
void Client::BackgroundHandler() {
    Log::Info("!!!BACKGROUND!!!");
    if (connection) connection->Disconnect();
}

void Client::ForegroundHandler() {
    Log::Info("!!!FOREGROUND!!!");
    Log::Info("!!!FOREGROUND connection {} !!!", connection ? connection->ToString() : std::string());
    if (connection) Log::Info("!!!FOREGROUND isConnected {} !!!", connection->IsReady() ? "True" : "False");
    Log::Info("!!!FOREGROUND connecting {} !!!", Connecting ? "True" : "False");
    // Work remains only for a connection that is held but not ready, and only when no other
    // attempt is under way.
    if (!connection || connection->IsReady() || Connecting) return;
    // The prompt depends on the reconnect window being shown; the offline screen and StartClient
    // do not.
    ResumeSession(*this, Windows::ReconnectWindowShown());
}

}  // namespace Managers

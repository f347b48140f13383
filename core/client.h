#pragma once
// The client role's message layer: one connection to the configured
// server, the event handlers, sending commands, and what to do when the
// connection is gone.

#include "core/manager.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class EnvelopeMessage;
class ICommand;
class ISerializeProvider;
namespace Net {
struct NetworkMessage;
}

namespace Managers {

// What core needs of the client shell (screens, the lobby's copy of the
// player, system windows), which sits above core and registers itself here.
class ClientShell {
public:
    virtual ~ClientShell() = default;
    // The loaded scene ("Main", "Creation", ...).
    virtual std::string ActiveScene() = 0;
    // CanvasController's current screen and its switch.
    virtual std::string Screen() = 0;
    virtual void SetScreen(const std::string& screen) = 0;
    // Managers::Lobby: the signed-in account's name and the selected
    // character's name; none when not set.
    virtual std::optional<std::string> AccountName() = 0;
    virtual std::optional<std::string> CharacterName() = 0;
    // The reconnect window (Managers::GUI ReconnectWindow).
    virtual void SetReconnectContent(const std::string& account, const std::optional<std::string>& character) = 0;
    virtual void ShowReconnectWindow() = 0;
    virtual void CloseReconnectWindow() = 0;
    virtual bool ReconnectWindowShown() = 0;
    // Managers::GUI FaderWidget.
    virtual void ForceCloseFader() = 0;
    // DictCorrection::GetStr: the key's text in the client's language.
    virtual std::string LocalizedText(const std::string& key) = 0;
    // The alert window showing one alert text with its code.
    virtual void ShowAlert(const std::string& text, int code) = 0;
    // The localised-text definition of the key in the client's language;
    // none without a definition.
    virtual std::optional<std::string> DefinitionText(const std::string& key) = 0;
    // CreationPreloader::CharacterError.
    virtual void ShowCharacterError(const std::string& text) = 0;
    // The session's reconnect token kept from the sign-in, sent back when
    // reconnecting; none without one.
    virtual std::optional<std::string> ReconnectToken() { return std::nullopt; }
};

class Client : public IManager {
public:
    Client();
    ~Client() override;

    std::string Token;
    std::string clientVersion;
    bool Connecting = false;
    Net::ConnectionPtr connection;

    bool Connected() const { return connection != nullptr; }

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    void StartClient();
    void StartHost();
    void Send(const ICommand& message);
    void ReconnectErrored();
    int Ping() const { return 0; }
    void SendMessage(std::int16_t msgType, const EnvelopeMessage& msg);
    void StopClient();
    void StopHost();

    // The client shell registers itself; without it the decisions that
    // need the GUI do nothing.
    static ClientShell* Shell;
    // Diagnostics hooks: the analytics controller's last command and the
    // currency tracker.
    static std::function<void(const std::string&)> RecordLastCommand;
    static std::function<void(const std::string&, const ICommand&)> MoneyUpdateMessage;

    // The fast battle messages' handlers, registered with the connection
    // each time it comes up; the battle presentation adds them.
    using FastHandler = std::function<void(std::span<const std::uint8_t> body)>;
    static void AddFastMessageHandler(std::uint16_t msgType, FastHandler handler);
    static void ClearFastMessageHandlers();

    void ConnectHandler(const Net::ConnectionPtr& connection);
    void DisconnectHandler(const Net::ConnectionPtr& connection);
    void StoppedHandler();
    void EventHandler(const Net::NetworkMessage& message);
    void BackgroundHandler();
    void ForegroundHandler();

private:
    void Forget();
    void SendReconnect(const std::string& account, const std::optional<std::string>& character);

    std::unique_ptr<ISerializeProvider> serializer;
    SubscriptionId connectSub_ = 0, disconnectSub_ = 0, stoppedSub_ = 0;
    SubscriptionId backgroundSub_ = 0, foregroundSub_ = 0;

    REFLECT(Client, "Managers.Client", FIELD(Token), FIELD(clientVersion), FIELD(Connecting))
};

}  // namespace Managers

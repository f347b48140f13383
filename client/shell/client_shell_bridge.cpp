// Connects core's client manager to the client shell's windows, screens and
// lobby state.

#include "client/shell/canvas_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "platform/scene/scenes.h"

namespace {

// A stateless adapter: core calls the interface and needs no knowledge of windows or screens.
// Managers are looked up on each call, and a missing one turns the call into a no-op or an empty
// answer.
class ClientShellBridge : public Managers::ClientShell {
public:
    std::string ActiveScene() override { return Scene::Scenes::Instance().ActiveSceneName(); }
    std::string Screen() override { return CanvasController::Screen; }
    void SetScreen(const std::string& screen) override { CanvasController::SetScreen(screen); }
    // An empty result means either that there is no lobby or that the lobby has no account name
    // yet; callers cannot tell the two apart.
    std::optional<std::string> AccountName() override {
        auto* lobby = App::Manager<Managers::Lobby>();
        return lobby ? lobby->AccName : std::nullopt;
    }
    std::optional<std::string> CharacterName() override {
        auto* lobby = App::Manager<Managers::Lobby>();
        return lobby ? lobby->Name : std::nullopt;
    }
    // Only sets the window's content; showing it is the separate call below.
    void SetReconnectContent(const std::string& account, const std::optional<std::string>& character) override {
        if (auto* gui = App::Manager<Managers::GUI>()) gui->ReconnectWindow->SetContent(account, character);
    }
    void ShowReconnectWindow() override {
        if (auto* gui = App::Manager<Managers::GUI>()) gui->ReconnectWindow->Show();
    }
    void CloseReconnectWindow() override {
        if (auto* gui = App::Manager<Managers::GUI>()) gui->ReconnectWindow->Close();
    }
    // Without a GUI manager the window counts as not shown.
    bool ReconnectWindowShown() override {
        auto* gui = App::Manager<Managers::GUI>();
        return gui && gui->ReconnectWindow->IsShown();
    }
    void ForceCloseFader() override {
        if (auto* gui = App::Manager<Managers::GUI>()) gui->FaderWidget->ForceClose();
    }
    std::string LocalizedText(const std::string& key) override { return DictCorrection::GetStr(key); }
    void ShowAlert(const std::string& text, int code) override {
        auto* gui = App::Manager<Managers::GUI>();
        if (!gui) return;
        // The window is opened before its view receives the text and the code.
        gui->AlertWindow->Open();
        gui->AlertWindow->View.Show(text, code);
    }
    // The game data's localised texts come with the definitions.
    std::optional<std::string> DefinitionText(const std::string&) override { return std::nullopt; }
    // Goes through the coordinator's static method, so it can be called without a loaded character
    // scene.
    void ShowCharacterError(const std::string& text) override { CreationPreloader::CharacterError(text); }
};

// Has static storage because core keeps only its address; a local object would leave that pointer
// dangling.
ClientShellBridge bridge;
// Initialising this constant installs the bridge. It stands after the bridge, as objects in one
// source file are initialised in order.
const bool registered = (Managers::Client::Shell = &bridge, true);

}  // namespace

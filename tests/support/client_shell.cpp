#include "tests/support/client_shell.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/shell/login_window_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "platform/device/preferences.h"
#include "platform/scene/resources.h"

#include <cstdlib>
#include <string>

namespace ClientShell {

void UseTemplates() {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    Scene::Resources::Instance().SetTemplateFolder(std::string(source ? source : ".") + "/data/templates");
}

CanvasController* MakeCanvas() {
    UseTemplates();
    // The client's root survives scene loads, as the process root does.
    Scene::Node* canvas = Scene::Node::Create("Canvas");
    Scene::DontDestroyOnLoad(canvas);
    return CanvasController::Attach(canvas);
}

void Register(bool screenFades) {
    if (!CanvasController::Instance) MakeCanvas();
    // An overlay without its view: every switch commits at once.
    if (!screenFades) {
        Scene::Resources::Instance().RegisterTemplate("Windows/Overlayer", [] { return Scene::Node::CreateDetached("Overlayer"); });
    }
    ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
}

void Reset() {
    CanvasController::Instance = nullptr;
    TutControl::Reset();
    CanvasController::Screen.clear();
    CanvasController::ScreenTo.clear();
    CanvasController::prevScreen.clear();
    CreationPreloader::chars.clear();
    CreationPreloader::equips.clear();
    CreationPreloader::selectionControl = CharSelectionController();
    CreationPreloader::creationControl = CharCreationController();
    CreationPreloader::LastError.clear();
    using Windows::LoginWindowController;
    LoginWindowController::ResetState();
    AnalyticsController::LoginTries.clear();
    CreationPreloader::instance = nullptr;
    LoginWindowController::ServerVersion.clear();
    LoginWindowController::UpdatePopupShown = 0;
    LoginWindowController::LastError.clear();
    LoginWindowController::ReconnectToken.clear();
    LoginWindowController::LastFacebookAnswer.clear();
    LoginWindowController::LastGuest.clear();
    LoginWindowController::ProgressBarShown = true;
    LoginWindowController::DownloadComplete = false;
    LoginWindowController::ProgressFill = 0;
    LoginWindowController::ProgressNum.clear();
    LoginWindowController::ProgressPrc.clear();
    AnalyticsController::lastCommand.clear();
    AnalyticsController::userId.clear();
    AnalyticsController::accID.clear();
    AnalyticsController::Sent.clear();
    Widgets::BattleChatPanelWidgetView::dod = false;
    Device::Preferences::Shared().DeleteKey("lang");
    Device::Preferences::Shared().DeleteKey("player");
}

}  // namespace ClientShell

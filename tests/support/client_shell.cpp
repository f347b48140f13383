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
#include "core/app.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/scene/resources.h"
#include "tests/support/sample_document.h"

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
    CanvasController::ResetStatics();
    TutControl::ResetStatics();
    CreationPreloader::ResetStatics();
    Windows::LoginWindowController::ResetStatics();
    AnalyticsController::ResetStatics();
    Widgets::BattleChatPanelWidgetView::ResetStatics();
    Device::Preferences::Shared().DeleteKey("lang");
    Device::Preferences::Shared().DeleteKey("player");
}

}  // namespace ClientShell

void ClientShellTest::SetUp() {
    EngineFixture::SetUp();
    if (sampleData_) SampleDocument::Register();
    ClientShell::Register();
    gui = App::GUI();
    lobby = App::Manager<Managers::Lobby>();
}

void ClientShellTest::TearDown() {
    ManagersContainer::UnregisterAll();
    ClientShell::Reset();
    Device::Platform::systemLanguage = Device::SystemLanguage::Russian;
    EngineFixture::TearDown();
}

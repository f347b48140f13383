/*
 * Builds the client shell for tests and clears what it leaves behind in statics. Register makes
 * the canvas if needed and adds the GUI and lobby managers; Reset clears the class-wide state but
 * unregisters no manager. ClientShellTest wraps both around the engine fixture, and other fixtures
 * call them directly, so a test must pair each Register with UnregisterAll and Reset.
 */
#include "tests/support/client_shell.h"

#include "client/battle/camera_controller.h"
#include "client/battle/music_control.h"
#include "client/battle/pool_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/stats_disabler.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/char_creation_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/lobby_town.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/screen_steps.h"
#include "client/shell/stream_video.h"
#include "client/shell/tut_control.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/chat_widgets.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/library.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/scene/resources.h"
#include "tests/support/sample_document.h"

#include <cstdlib>
#include <string>

namespace ClientShell {

void UseTemplates() {
    // Without GAME_SOURCE_DIR the path is relative to the working directory: "./data/templates".
    const char* source = std::getenv("GAME_SOURCE_DIR");
    Scene::Resources::Instance().SetTemplateFolder(std::string(source ? source : ".") + "/data/templates");
}

CanvasController* MakeCanvas() {
    // The template folder is set before the canvas is attached, so templates loaded from then on
    // are found there.
    UseTemplates();
    // The client's root survives scene loads, as the process root does.
    Scene::Node* canvas = Scene::Node::Create("Canvas");
    Scene::DontDestroyOnLoad(canvas);
    return CanvasController::Attach(canvas);
}

void Register(bool screenFades) {
    // An existing canvas is kept, and the template folder is then left as it was.
    if (!CanvasController::Instance) MakeCanvas();
    // An overlay without its view: every switch commits at once.
    if (!screenFades) {
        // This replaces the overlay's template with a bare node, so it has to be registered before
        // a screen switch asks for the overlay.
        Scene::Resources::Instance().RegisterTemplate("Windows/Overlayer", [] { return Scene::Node::CreateDetached("Overlayer"); });
    }
    ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
}

// Shell classes with static state need their reset listed here, or one test's instances and values
// show up in the next test of the same process.
void Reset() {
    CanvasController::ResetStatics();
    TutControl::ResetStatics();
    CreationPreloader::ResetStatics();
    Windows::LoginWindowController::ResetStatics();
    AnalyticsController::ResetStatics();
    Widgets::BattleChatPanelWidgetController::ResetStatics();
    // Only the pointer is cleared here; the object it pointed to is not deleted by this line.
    ChatAsker::instance = nullptr;
    CharCreationController::ResetStatics();
    StreamVideo::ResetStatics();
    SmallDB::ResetStatics();
    Client::LoadScene::ResetStatics();
    Windows::OverlayerWindowController::ResetStatics();
    Windows::PromoWindowView::ResetStatics();
    Windows::ArenaWindowController::ResetStatics();
    VipShopController::ResetStatics();
    Windows::FriendSelectWindowController::ResetStatics();
    Windows::AchievementsWindowController::ResetStatics();
    Widgets::RewardsBarWidgetController::ResetStatics();
    Widgets::UltimateSkillWidgetView::ResetStatics();
    Widgets::RoomSkillsPanelWidgetController::ResetStatics();
    StatsDisabler::ResetStatics();
    AmbientControl::ResetStatics();
    MusicControl::ResetStatics();
    PoolControl::ResetStatics();
    CameraController::ResetStatics();
    FakeExit::ResetStatics();
    RoomController::ResetStatics();
    Managers::Library::ResetStatics();
    // The shared preferences outlive a test as well. These two keys are removed one by one, and
    // other keys stay as they are.
    Device::Preferences::Shared().DeleteKey("lang");
    Device::Preferences::Shared().DeleteKey("player");
}

}  // namespace ClientShell

void ClientShellTest::SetUp() {
    EngineFixture::SetUp();
    // The sample document is optional and is registered ahead of the shell's managers.
    if (sampleData_) SampleDocument::Register();
    ClientShell::Register();
    // Both pointers are borrowed from the registered managers, so they are not to be used once
    // TearDown has unregistered them.
    gui = App::GUI();
    lobby = App::Manager<Managers::Lobby>();
}

void ClientShellTest::TearDown() {
    // The managers go first, while the static state and the engine are still in place. Reset
    // follows, and the engine is torn down last.
    ManagersContainer::UnregisterAll();
    ClientShell::Reset();
    // A test may have changed the system language; later tests expect to start from this one.
    Device::Platform::systemLanguage = Device::SystemLanguage::Russian;
    EngineFixture::TearDown();
}

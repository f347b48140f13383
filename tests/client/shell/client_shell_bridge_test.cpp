/*
 * Sends client commands and alert events through a real GUI manager and a real lobby manager, and
 * checks which window or screen each one leads to. The fixture resets the scene world to "Lobby",
 * registers both managers and then initialises the client. One command is then sent under three
 * combinations of account name and scene, followed by two alerts. Managers, screen name and scene
 * are global state, so teardown clears them before the engine fixture's own teardown.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "core/messages/notices.h"
#include "core/tools.h"
#include "platform/scene/scenes.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class BridgeTestCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(BridgeTestCommand, "BridgeTestCommand")
};
REFLECT_DEFINE(BridgeTestCommand)

class ClientShellBridge : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tools::Platform().editor = false;
        // The lobby scene is the active one.
        Scene::World::Instance().Reset("Lobby");
        ManagersContainer::RegisterManager(std::make_unique<Managers::GUI>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Lobby>());
        // The container took the managers over through the unique_ptr, so these plain pointers are
        // good only until TearDown unregisters everything.
        gui = ManagersContainer::Get<Managers::GUI>();
        lobby = ManagersContainer::Get<Managers::Lobby>();
        client.Init();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        CanvasController::Screen.clear();
        Scene::World::Instance().Reset();
        EngineFixture::TearDown();
    }
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
    Managers::Client client;
};

}  // namespace

TEST_F(ClientShellBridge, TheClientReachesTheWindowsAndTheLobby) {
    ASSERT_NE(Managers::Client::Shell, nullptr);
    // Signed in with a character and no connection: the player is asked.
    lobby->AccName = "acc";
    lobby->Name = "hero";
    client.Send(BridgeTestCommand());
    EXPECT_TRUE(gui->ReconnectWindow->IsShown());
    EXPECT_EQ(gui->ReconnectWindow->Account, "acc");
    EXPECT_EQ(gui->ReconnectWindow->Character, "hero");

    // Not signed in: the offline screen.
    lobby->AccName.reset();
    client.Send(BridgeTestCommand());
    EXPECT_EQ(CanvasController::Screen, "Offline");

    // In the scene "Main" nothing is opened.
    Scene::World::Instance().Reset("Main");
    // The earlier sends left "Offline" behind and may have left the window open. Both are cleared
    // and the account name is set again, so that the scene is the only difference from the first
    // case.
    CanvasController::Screen.clear();
    gui->ReconnectWindow->Close();
    lobby->AccName = "acc";
    client.Send(BridgeTestCommand());
    EXPECT_FALSE(gui->ReconnectWindow->IsShown());
    EXPECT_EQ(CanvasController::Screen, "");

    ShowAlertEvent(3).Execute();
    EXPECT_TRUE(gui->AlertWindow->IsOpen());
    EXPECT_EQ(gui->AlertWindow->View.Code, 3);
    EXPECT_TRUE(gui->AlertWindow->View.Red);
    // The same view is reused: going from code 3 to code 8 has to turn Red from true back to
    // false.
    ShowAlertEvent(8).Execute();
    EXPECT_EQ(gui->AlertWindow->View.Text, "Уже атакована");
    EXPECT_FALSE(gui->AlertWindow->View.Red);
}

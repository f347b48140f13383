#pragma once
// The game server in its own process and the client graph in this one,
// on a data folder of its own, over real TCP.

#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/roles.h"
#include "core/tools.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/journey.h"
#include "tests/support/tcp_game_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class TcpClientFixture : public EngineFixture {
protected:
    explicit TcpClientFixture(const char* name) : server{name} {}

    // The client graph of the binary, on the client's data folder.
    void StartClient() {
        process = MakeClientProcess(server, data);
        ASSERT_TRUE(process->Setup());
        ASSERT_TRUE(Run([] { return App::Client() && App::Client()->Connected(); })) << server.Output();
    }
    void StopClient() {
        if (!process) return;
        process->Shutdown();
        process.reset();
        ClientShell::Reset();
        Windows::LoginWindowController::ResetState();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        Tools::Platform() = {};
    }
    // Client frames at 30 per second, with pauses for the server's answers.
    template <class P>
    static bool Run(P done, int frames = 3000) {
        return RunUntil(done, frames, 1.0f / 30.0f);
    }

    TcpGameServer server;
    std::filesystem::path data;
    std::unique_ptr<Roles::Process> process;
};

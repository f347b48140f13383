#pragma once
// The client role in the test's process, on its own TCP connection to the
// server process of the PvP road (started as the run script starts it): the
// client graph with the graphs and templates of the sources, on a data
// folder of its own.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/roles.h"
#include "core/tools.h"
#include "tests/support/client_shell.h"
#include "tests/support/pvp_tcp_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

class ClientRoleTcpFixture : public PvpTcpFixture {
protected:
    void StartClientRole() {
        using namespace std::chrono_literals;
        Tools::Platform().editor = false;
        Roles::Options options;
        options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
        options.templatesFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/templates";
        client = std::make_unique<Roles::Process>(options);
        auto& root = client->Root();
        root.Config.DataFolder = (folder / "client").string();
        root.Config.ApiAddress = webapi->Address();
        root.Config.ServerAddress = "127.0.0.1";
        root.Config.ServerPort = port;
        root.Network().settings.Transport = Net::TransportKind::Tcp;
        ASSERT_TRUE(client->Setup());
        // The client graph connects once its shell is up.
        ASSERT_TRUE(Await([] { return App::Manager<Managers::Lobby>() && App::GUI(); }, 60s)) << "no shell";
        ASSERT_TRUE(Await([] { return App::Client() && App::Client()->Connected(); }, 60s)) << "not connected";
    }
    void TearDown() override {
        if (client) {
            if (App::Client()) App::Client()->StopClient();
            client->Shutdown();
            client.reset();
        }
        ClientShell::Reset();
        Tools::Platform() = {};
        PvpTcpFixture::TearDown();
    }
    std::unique_ptr<Roles::Process> client;
};

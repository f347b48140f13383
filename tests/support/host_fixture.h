#pragma once
// Host mode for end-to-end tests: the server and a client in one process
// over the in-memory transport, a stand-in web back end of its own and a
// database of its own.

#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/sign_in.h"
#include "core/roles.h"
#include "core/server.h"
#include "core/tools.h"
#include "core/traffic_log.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/tournament_lobby.h"
#include "platform/http/http.h"
#include "platform/net/network_manager.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_folder.h"
#include "tests/support/webapi_stand_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

class HostFixture : public DatabaseFixture {
protected:
    // The stand-in on this test's database, and a root configured for host
    // mode; the test registers its managers after this.
    void PrepareHost(const std::string& prefix) {
        StartStandIn(prefix);
        if (::testing::Test::HasFatalFailure()) return;
        Tools::Platform().editor = true;
        root = std::make_unique<AppController>();
        Configure(*root);
    }

    // A folder of the test's own and the stand-in on the test's database.
    void StartStandIn(const std::string& prefix) {
        folder = OwnTestFolder(prefix);
        WriteSettingsFile((folder / "db.env").string());
        webapi = std::make_unique<WebApiStandIn>("", (folder / "db.env").string());
        ASSERT_TRUE(webapi->Running());
        TrafficLog::CloseAllForTests();
    }

    // The stand-in's bot roster, as its run script loads it.
    void LoadBotSeed() { ExecFile(std::string(std::getenv("GAME_SOURCE_DIR")) + "/tools/webapi/seed.sql"); }

    // A root that reaches this test's stand-in and database over the
    // in-memory transport.
    void Configure(AppController& target) const {
        target.Config.DataFolder = (folder / "data").string();
        target.Config.ServerPort = 0;
        target.Config.ApiAddress = webapi->Address();
        target.Config.DatabaseAddress = Settings().Socket;
        target.Config.DatabaseBase = Settings().Database;
        target.Config.DatabaseUsername = Settings().User;
        target.Config.DatabasePassword = Settings().Password;
        target.Network().settings.Transport = Net::TransportKind::Memory;
    }

    // The game's own graphs in host mode, as the binary runs them, on the
    // test's stand-in and database; false unless the client got connected.
    bool StartGraphs(const std::string& prefix) {
        StartStandIn(prefix);
        if (::testing::Test::HasFatalFailure()) return false;
        if (seedBots) LoadBotSeed();
        Roles::Options options;
        options.host = true;
        options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
        options.templatesFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/templates";
        process = std::make_unique<Roles::Process>(options);
        Configure(process->Root());
        if (!process->Setup()) return false;
        return RunUntil([] { return App::Client() && App::Client()->Connected(); });
    }
    // Signs a guest in from the host's client; true once the client's lobby
    // holds the account.
    static bool SignInGuest(const std::string& name) {
        auto* lobby = App::Manager<Managers::Lobby>();
        if (!lobby || !App::Client()) return false;
        Windows::LoginWindowController::SignIn(name);
        return RunUntil([&] { return lobby->AccName.has_value(); });
    }
    // The graphs' process stopped as the binary stops it, then StopHost.
    void StopGraphs() {
        if (process) {
            if (App::Client()) App::Client()->StopHost();
            process->Shutdown();
            process.reset();
        }
        StopHost();
    }

    // Everything PrepareHost and the registered managers set up, undone.
    void StopHost() {
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        if (App::Client()) App::Client()->StopHost();
        ManagersContainer::UnregisterAll();
        root.reset();
        AppController::ResetStatics();
        Managers::MatchLobby::ResetStatics();
        Managers::TournamentLobby::ResetStatics();
        webapi.reset();
        TrafficLog::CloseAllForTests();
        Tools::Platform() = {};
        std::filesystem::remove_all(folder);
    }


    std::filesystem::path folder;
    std::unique_ptr<WebApiStandIn> webapi;
    // StartGraphs loads the stand-in's bot roster first.
    bool seedBots = false;
    std::unique_ptr<AppController> root;
    std::unique_ptr<Roles::Process> process;
};

// The staff's stop request against the real binary: the server in its own
// process with the kill program pointed at a script that records its
// arguments, and the client graph in this process over TCP. A player's
// request leaves it answering; a staff account's runs the program and the
// server stops as on SIGTERM, with exit code 0.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/roles.h"
#include "core/tools.h"
#include "diagnostics/messages/debug_requests.h"
#include "platform/db/db.h"
#include "platform/device/preferences.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "tests/support/client_shell.h"
#include "tests/support/database_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/journey.h"
#include "tests/support/tcp_client_fixture.h"
#include "tests/support/tcp_game_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Windows::LoginWindowController;

class KillServerOverTcp : public TcpClientFixture {
protected:
    KillServerOverTcp() : TcpClientFixture("kill-server") {}

    void SetUp() override {
        TcpClientFixture::SetUp();
        std::filesystem::create_directories(server.Folder());
        script = server.Folder() / "redis-cli";
        args = server.Folder() / "args.txt";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        server.Set("KillProgram", script.string());
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
        data = server.Folder() / "client";
    }
    void TearDown() override {
        StopClient();
        if (!stopped) {
            EXPECT_EQ(server.Stop(), 0) << server.Output();
        }
        TcpClientFixture::TearDown();
    }
    static void Press(const char* path) {
        App::GUI()->LoginWindow->ViewNode()->Find(path)->GetComponent<UI::Button>()->onClick.Invoke();
    }
    void SignInAsGuest(bool fresh) {
        StartClient();
        ASSERT_TRUE(Run([] { return App::GUI()->LoginWindow->IsShown(); }));
        if (fresh) {
            auto& popup = *App::GUI()->PopupWindow;
            ASSERT_TRUE(Run([&] { return popup.IsShown(); }));
            popup.View->yes->onClick.Invoke();
        } else {
            Run([] { return false; }, 10);
        }
        Press("ConfirmAsGuest");
        ASSERT_TRUE(Run([] { return CanvasController::Screen == "Creation"; })) << server.Output();
    }
    static void MakeStaff(const std::string& name) {
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        ASSERT_TRUE(sql->Execute("UPDATE player_player p JOIN auth_user u ON u.id = p.user_id SET p.is_stuff = 1 "
                                "WHERE u.username = ?",
                                {Db::Value(name)})
                        .Ok);
    }

    static bool Listening(int port) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return connected;
    }

    std::filesystem::path script, args;
    bool stopped = false;
};

TEST_F(KillServerOverTcp, OnlyAStaffAccountStopsTheServerWhichExitsCleanly) {
    Random::Shared().Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    SignInAsGuest(true);
    const std::string name = Device::Preferences::Shared().GetString("player");
    App::Client()->Send(KillServerCommand());
    Run([] { return false; }, 60);
    EXPECT_TRUE(App::Client()->Connected()) << "a player's request leaves the server answering";
    EXPECT_FALSE(std::filesystem::exists(args));
    EXPECT_TRUE(server.WaitFor("KillServerCommand refused: connection", std::chrono::seconds(5))) << server.Output();

    // The same device as staff: the back end's right counts, read at sign-in.
    StopClient();
    MakeStaff(name);
    SignInAsGuest(false);
    App::Client()->Send(KillServerCommand());
    // The client's frames carry the command out.
    Run([] { return false; }, 30);
    ASSERT_TRUE(server.WaitFor("KillServerCommand from ", std::chrono::seconds(10))) << server.Output();
    ASSERT_TRUE(Run([&] { return std::filesystem::exists(args) && std::filesystem::file_size(args) > 0; }, 600));
    std::ifstream in(args);
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(recorded.str(), "del\ndefinitions\n");
    // It stops by itself, as on SIGTERM: the frame finishes, the managers
    // unregister and the listener closes; the exit code is 0.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Listening(server.Port()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Listening(server.Port())) << server.Output();
    StopClient();
    stopped = true;
    EXPECT_EQ(server.Stop(), 0) << server.Output();

    // Both log files of the run: the per-day log from its "RESTARTED" line,
    // the application log with every line, the managers' ready lines among them.
    const auto logs = server.Folder() / "server";
    std::vector<std::filesystem::path> days, apps;
    for (auto& e : std::filesystem::directory_iterator(logs / "laggy")) days.push_back(e.path());
    for (auto& e : std::filesystem::directory_iterator(logs / "logs")) apps.push_back(e.path());
    ASSERT_EQ(days.size(), 1u);
    ASSERT_EQ(apps.size(), 1u);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    const std::string day = read(days[0]), app = read(apps[0]);
    EXPECT_NE(day.find(" RESTARTED\n"), std::string::npos);
    EXPECT_NE(day.find(" LOG:FrameRate: 10\n"), std::string::npos);
    EXPECT_NE(day.find(" manager ready"), std::string::npos);
    EXPECT_NE(day.find(" LOG:KillServerCommand from " + name + "\n"), std::string::npos);
    EXPECT_NE(app.find("]: FrameRate: 10\n"), std::string::npos);
    EXPECT_NE(app.find(" manager ready"), std::string::npos);
    EXPECT_NE(app.find("]: KillServerCommand from " + name + "\n"), std::string::npos);
}

}  // namespace

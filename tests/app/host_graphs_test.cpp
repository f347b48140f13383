// Host mode through the game's own graphs (both roles in one process over
// the in-memory transport): every manager of both graphs starts, and
// quitting raises the quit notice before any manager goes.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/overlayer_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/roles.h"
#include "platform/log/log.h"
#include "tests/support/host_fixture.h"
#include "tests/support/role_graphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

namespace {

class HostGraphsTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs("host-graphs")) << Joined();
    }
    void TearDown() override {
        StopGraphs();
        DatabaseFixture::TearDown();
    }

    std::string Joined() const {
        std::string text;
        for (const auto& line : log.Lines()) text += line + "\n";
        return text;
    }

    Log::Capture log;
};

TEST_F(HostGraphsTest, BothGraphsRegisterAndStartEveryManagerTheyList) {
    EXPECT_EQ(process->ServerGraph()->CurrentState(), "Main");
    EXPECT_EQ(process->ClientGraph()->CurrentState(), "Online");
    for (const char* graph : {"server.json", "client.json"}) {
        const auto managers = RoleGraphs::Managers(graph);
        ASSERT_FALSE(managers.empty()) << graph;
        for (const auto& name : managers) {
            const Reflect::ClassInfo* type = Reflect::FindClass(name);
            ASSERT_NE(type, nullptr) << name;
            EXPECT_NE(ManagersContainer::GetByType(*type), nullptr) << name;
            // Host mode stands for the engine's editor, which colours the line.
            EXPECT_TRUE(
                log.Contains(fmt::format("<color=green>{0} manager ready</color>", RoleGraphs::ShortName(name))))
                << name << "\n"
                << Joined();
        }
    }
    EXPECT_FALSE(log.ContainsPart("not found in container!")) << Joined();
    // The client built its whole interface from the template files, the overlay included.
    EXPECT_FALSE(log.ContainsPart("Resource not found: ")) << Joined();
    ASSERT_TRUE(App::GUI());
    EXPECT_TRUE(App::GUI()->OverlayerWindow->View);
}

TEST_F(HostGraphsTest, TheQuitNoticeComesOnceBeforeAnyManagerIsUnregistered) {
    std::vector<std::string> events;
    bool clientConnected = false;
    bool shellThere = false;
    auto quit = AppController::OnApplicationDidQuit.Add([&] {
        events.push_back("quit");
        clientConnected = App::Client() && App::Client()->Connected();
        shellThere = App::Manager<Managers::GUI>() && App::Manager<Managers::Lobby>();
    });
    auto gone = ManagersContainer::OnUnregisterManager.Add(
        [&](const Reflect::ClassInfo& type) { events.push_back(type.fullName); });
    const std::size_t registered = ManagersContainer::Registered().size();
    ASSERT_GT(registered, 0u);

    process->Shutdown();
    // A second shutdown finds nothing left to quit.
    process->Shutdown();
    AppController::OnApplicationDidQuit.Remove(quit);
    ManagersContainer::OnUnregisterManager.Remove(gone);

    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "quit");
    EXPECT_EQ(std::count(events.begin(), events.end(), "quit"), 1);
    EXPECT_EQ(events.size(), registered + 1);
    // The client could still send on its connection when the notice came.
    EXPECT_TRUE(clientConnected);
    EXPECT_TRUE(shellThere);
    EXPECT_TRUE(ManagersContainer::Registered().empty());
}

}  // namespace

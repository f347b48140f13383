// Host mode through the game's own graphs (both roles in one process over
// the in-memory transport): every manager of both graphs starts.

#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/roles.h"
#include "platform/log/log.h"
#include "tests/support/host_fixture.h"
#include "tests/support/role_graphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fmt/format.h>

namespace {

class HostGraphsTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        StartStandIn("host-graphs");
        if (HasFatalFailure()) return;
        Roles::Options options;
        options.host = true;
        options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
        process = std::make_unique<Roles::Process>(options);
        Configure(process->Root());
        ASSERT_TRUE(process->Setup());
        ASSERT_TRUE(RunUntil([] { return App::Client() && App::Client()->Connected(); })) << Joined();
    }
    void TearDown() override {
        if (process) {
            if (App::Client()) App::Client()->StopHost();
            process->Shutdown();
            process.reset();
        }
        StopHost();
        DatabaseFixture::TearDown();
    }

    std::string Joined() const {
        std::string text;
        for (const auto& line : log.Lines()) text += line + "\n";
        return text;
    }

    Log::Capture log;
    std::unique_ptr<Roles::Process> process;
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
}

}  // namespace

/*
 * Runs the start-up steps inside a graph runner and checks when each one ends. The server graph is
 * stepped together with the engine until it reaches its last state, while the host-mode tests
 * switch the platform's editor flag and watch whether a step keeps running. Teardown restores the
 * managers and platform values that the tests share.
 */
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/start_steps.h"
#include "core/steps.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class StartStepsTest : public EngineFixture {
protected:
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        Tools::Platform() = {};
        EngineFixture::TearDown();
    }

    // Managers, then listening, then the main state once the server is up.
    static std::unique_ptr<Graph::Runner> ServerGraph() {
        auto runner = std::make_unique<Graph::Runner>();
        auto& managers = runner->AddState("Managers");
        auto registerStep = std::make_shared<RegisterManagers>();
        registerStep->Types = {"Managers.Server"};
        managers.actions.push_back(registerStep);
        // With no conditions listed, nothing but the state's own actions stands between "Managers"
        // and "Start".
        managers.transitions.push_back({"Start", {}});
        auto& start = runner->AddState("Start");
        start.actions.push_back(std::make_shared<Server::ServerStart>());
        start.transitions.push_back({"Main", {std::make_shared<ServerStarted>()}});
        runner->AddState("Main");
        return runner;
    }
};

TEST_F(StartStepsTest, ServerGraphListensAndLeavesThroughServerStarted) {
    AppController root;
    root.Config.ServerPort = 0;  // any free loopback port
    Log::Capture capture;
    auto graph = ServerGraph();
    graph->Start();
    // The engine steps before the graph, so the graph checks its transition against fresh server
    // state. The limit of five rounds makes a server that never starts fail the test instead of
    // hanging it.
    for (int i = 0; i < 5 && graph->CurrentState() != "Main"; ++i) {
        engine().Step(0.1f);
        graph->Update(0.1f);
    }
    EXPECT_EQ(graph->CurrentState(), "Main");
    EXPECT_TRUE(capture.Contains("Server manager ready"));
    EXPECT_TRUE(capture.Contains("Сервер начал свою работу"));
    ManagersContainer::UnregisterAll();
}

TEST_F(StartStepsTest, InHostModeServerStartEndsAtOnceAndStartsNothing) {
    AppController root;
    Tools::Platform().editor = true;
    Log::Capture capture;
    Server::ServerStart step;
    Graph::Runner runner;
    // The step lives on the stack, so the deleter does nothing. It is declared before the runner
    // and thus outlives it.
    runner.AddState("S").actions.push_back(std::shared_ptr<Server::ServerStart>(&step, [](auto*) {}));
    runner.Start();
    EXPECT_FALSE(step.IsRunning());
    EXPECT_FALSE(capture.Contains("Сервер начал свою работу"));
    EXPECT_TRUE(Client::HostMode().OnCheck());
}

TEST_F(StartStepsTest, HostStartWaitsForTheGameDataThenItsDelay) {
    Tools::Platform().editor = false;
    Client::HostStart outside;
    Graph::Runner runner;
    runner.AddState("S").actions.push_back(std::shared_ptr<Client::HostStart>(&outside, [](auto*) {}));
    runner.Start();
    // Fifty updates of 0.1 make about 5 seconds, longer than the 3 second delay, so a countdown
    // that had begun would be over.
    for (int i = 0; i < 50; ++i) runner.Update(0.1f);
    EXPECT_TRUE(outside.IsRunning());  // outside host mode it never ends
    EXPECT_FLOAT_EQ(outside.delay, 3.0f);

    // In host mode without a game-data manager it keeps waiting too.
    Tools::Platform().editor = true;
    for (int i = 0; i < 50; ++i) runner.Update(0.1f);
    EXPECT_TRUE(outside.IsRunning());
    // An untouched delay shows that the countdown has not started, not just that it is unfinished.
    EXPECT_FLOAT_EQ(outside.delay, 3.0f);
}

}  // namespace

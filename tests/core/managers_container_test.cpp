/*
 * Tests the registry of managers, the graph steps that fill and empty it, and the conditions that
 * wait for application notices. Small managers count their Init and Uninit calls in shared
 * variables or delay their readiness by a set number of polls. The steps name managers by text,
 * create them when their state starts and poll them on later updates. Registry and notices are
 * static, so each test has to leave no managers or subscriptions behind for the next.
 */
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/steps.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace TestManagers {

// Shared by Alpha and by Derived, which inherits its Init and Uninit; the fixture sets both
// counters back before each test.
int inits = 0;
int uninits = 0;
int readyAfter = 0;  // frames of Ready() calls before it answers true

class Alpha : public IManager {
public:
    void Init() override { ++inits; }
    void Uninit() override { ++uninits; }
    bool Ready() override { return true; }
    REFLECT(Alpha, "TestManagers.Alpha")
};
REFLECT_DEFINE(Alpha)

class Slow : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    // Counts down on each poll: from 3 the calls leave 2, 1 and 0 and answer false, and the fourth
    // leaves -1 and answers true. An extra poll anywhere would shift the frame in which the step
    // ends.
    bool Ready() override { return --readyAfter < 0; }
    REFLECT(Slow, "TestManagers.Slow")
};
// The definition goes with the full name given in REFLECT, the same text that the steps list in
// Types.
REFLECT_DEFINE(Slow)

class Derived : public Alpha {
public:
    REFLECT_DERIVED(Derived, Alpha, "TestManagers.Derived")
};
REFLECT_DEFINE(Derived)

}  // namespace TestManagers

using namespace TestManagers;

namespace {

class ManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptying the registry may call Uninit on leftovers, so it comes before the counters are
        // reset.
        ManagersContainer::UnregisterAll();
        inits = uninits = 0;
    }
    void TearDown() override { ManagersContainer::UnregisterAll(); }
};

TEST_F(ManagersTest, RegistersOncePerExactClassAndLooksUpExactly) {
    ManagersContainer::RegisterManager(std::make_shared<Alpha>());
    auto* first = App::Manager<Alpha>();
    ManagersContainer::RegisterManager(std::make_shared<Alpha>());
    // The second Alpha is dropped and the first kept, so pointers handed out earlier stay valid.
    EXPECT_EQ(App::Manager<Alpha>(), first);
    EXPECT_EQ(inits, 1);
    ManagersContainer::RegisterManager(std::make_shared<Derived>());
    EXPECT_EQ(inits, 2);
    // A base class lookup does not find the derived manager, nor the reverse.
    EXPECT_NE(App::Manager<Derived>(), nullptr);
    // Derived is an Alpha by inheritance but is filed under its own class, so both live side by
    // side.
    EXPECT_NE(static_cast<Alpha*>(App::Manager<Derived>()), first);
    ManagersContainer::UnregisterManager(Alpha::StaticClass());
    EXPECT_EQ(App::Manager<Alpha>(), nullptr);
    EXPECT_NE(App::Manager<Derived>(), nullptr);
    ManagersContainer::UnregisterManager(Alpha::StaticClass());  // not registered: ignored
    EXPECT_EQ(uninits, 1);
}

TEST_F(ManagersTest, RegisterStepWaitsForReadinessAndWritesReadyLinesPerListedEntry) {
    Log::Capture capture;
    Graph::Runner runner;
    auto& state = runner.AddState("Start");
    auto step = std::make_shared<RegisterManagers>();
    step->Types = {"TestManagers.Alpha", "TestManagers.Slow", "TestManagers.Alpha"};
    state.actions.push_back(step);
    readyAfter = 3;
    runner.Start();
    EXPECT_EQ(inits, 1);  // the duplicate is created and dropped without Init
    runner.Update(0.1f);
    // One Alpha exists, but the list names it twice, and the line is written per listed entry.
    EXPECT_EQ(capture.Count("Alpha manager ready"), 2);
    EXPECT_FALSE(capture.Contains("Slow manager ready"));
    runner.Update(0.1f);
    runner.Update(0.1f);
    // Three updates have polled Slow three times and its countdown stands at 0, so the step still
    // runs; the next update ends it.
    EXPECT_TRUE(step->IsRunning());
    runner.Update(0.1f);
    EXPECT_EQ(capture.Count("Slow manager ready"), 1);
    EXPECT_FALSE(step->IsRunning());
    // The caption has a line per listed entry too, in list order and with the short class name.
    EXPECT_EQ(step->Caption(),
              "<color=\"#050\">Alpha Manager</color>\n<color=\"#050\">Slow Manager</color>\n"
              "<color=\"#050\">Alpha Manager</color>");
}

TEST_F(ManagersTest, AMissingClassIsReportedEveryFrameAndHoldsTheStep) {
    Log::Capture capture;
    Graph::Runner runner;
    auto step = std::make_shared<RegisterManagers>();
    step->Types = {"TestManagers.Alpha", "Managers.Nowhere"};
    runner.AddState("Start").actions.push_back(step);
    runner.Start();
    runner.Update(0.1f);
    runner.Update(0.1f);
    // Two updates give two reports, while the ready line of Alpha is not repeated.
    EXPECT_EQ(capture.Count("Managers.Nowhere not found in container!"), 2);
    EXPECT_EQ(capture.Count("Alpha manager ready"), 1);
    EXPECT_TRUE(step->IsRunning());
}

TEST_F(ManagersTest, UnregisterStepRunsUninitInListOrderAndShutdownGoesBackwards) {
    std::vector<std::string> order;
    // The event is static and the subscriber refers to the local order, so the subscription is
    // removed before the test ends.
    auto sub = ManagersContainer::OnUnregisterManager.Add(
        [&](const Reflect::ClassInfo& type) { order.push_back(std::string(type.ShortName())); });
    ManagersContainer::RegisterManager(std::make_shared<Alpha>());
    ManagersContainer::RegisterManager(std::make_shared<Slow>());
    ManagersContainer::RegisterManager(std::make_shared<Derived>());
    UnregisterManagers step;
    step.Types = {"TestManagers.Alpha", "TestManagers.Slow"};
    step.OnExecute();
    EXPECT_FALSE(step.IsRunning());
    ManagersContainer::RegisterManager(std::make_shared<Alpha>());
    // Derived was left by the step and Alpha was added after it, so going backwards gives Alpha,
    // then Derived.
    ManagersContainer::UnregisterAll();
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Slow", "Alpha", "Derived"}));
    ManagersContainer::OnUnregisterManager.Remove(sub);
}

TEST_F(ManagersTest, ConditionsCountOnlyNoticesAfterTheirStateBegan) {
    AppController root;
    ServerStopped stopped;
    AppController::OnServerStoped.Invoke();  // before the state: missed
    stopped.OnEnable();
    EXPECT_FALSE(stopped.OnCheck());
    root.OnStopServer();
    EXPECT_TRUE(stopped.OnCheck());
    stopped.OnDisable();
    // Leaving the state has to end the subscription, or the static event would go on calling a
    // condition that no longer exists.
    EXPECT_FALSE(AppController::OnServerStoped.HasSubscribers());

    ClientDisconnected disconnected;
    disconnected.OnEnable();
    root.OnStopClient();  // a stopped client counts as disconnected
    EXPECT_TRUE(disconnected.OnCheck());
    disconnected.OnEnable();  // entering again clears the flag
    EXPECT_FALSE(disconnected.OnCheck());
    disconnected.OnDisable();

    ServerStarted started;
    started.OnEnable();
    EXPECT_FALSE(started.OnCheck());
    root.OnStartServer();
    EXPECT_TRUE(started.OnCheck());
    started.OnDisable();

    // Without a GUI manager no host is being chosen and the GUI is not ready.
    EXPECT_TRUE(ClientStarted().OnCheck());
    EXPECT_FALSE(GuiManagerReady().OnCheck());
}

}  // namespace

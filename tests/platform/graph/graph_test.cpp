/*
 * Drives state graphs built from JSON or in code, and checks the order of step callbacks through a
 * shared trace. On each Update the running actions come first, then the transitions are checked in
 * the order they were listed. A transition with conditions may interrupt actions, while one
 * without waits until they have ended. The blackboard test stands apart and covers handles to
 * objects owned elsewhere.
 */
#include "platform/graph/graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GraphSample {

// Steps append to this from several tests, so a test that compares it clears it first.
std::vector<std::string> trace;
// What each Gate answers; being global it is put back to false at the end of the tests that raise
// it.
bool gate = false;

class Countdown : public Graph::ActionStep {
public:
    int Frames = 1;
    void OnExecute() override { trace.push_back("execute"); }
    void OnUpdate() override {
        trace.push_back("update");
        // The count drops before the test, so Frames = 2 ends on the second update and Frames = 1
        // on the first.
        if (--Frames <= 0) EndAction();
    }
    void OnStop() override { trace.push_back("stop"); }
    REFLECT(Countdown, "GraphSample.Countdown", FIELD(Frames))
};
REFLECT_DEFINE(Countdown)

class Gate : public Graph::ConditionStep {
public:
    void OnEnable() override { trace.push_back("enable"); }
    bool OnCheck() override { return gate; }
    void OnDisable() override { trace.push_back("disable"); }
    REFLECT(Gate, "GraphSample.Gate")
};
REFLECT_DEFINE(Gate)

}  // namespace GraphSample

using namespace GraphSample;

namespace {
// Accepts a Countdown with a "Frames" setting and nothing else; it is installed with
// SetSettingsBinder before such an asset is loaded.
bool BindFrames(const nlohmann::json& settings, Reflect::Object& step, std::string& error) {
    auto* countdown = dynamic_cast<Countdown*>(&step);
    if (!countdown || !settings.contains("Frames")) {
        error = "bad settings";
        return false;
    }
    countdown->Frames = settings["Frames"].get<int>();
    return true;
}
}  // namespace

TEST(GraphRunner, ActionsRunUntilTheyEndThenTheUnconditionalTransitionFollows) {
    trace.clear();
    Graph::SetSettingsBinder(BindFrames);
    Graph::Runner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(nlohmann::json::parse(R"({
        "start": "A",
        "states": [
          {"name": "A", "actions": [{"type": "GraphSample.Countdown", "Frames": 2}],
           "transitions": [{"to": "B"}]},
          {"name": "B", "actions": [{"type": "GraphSample.Countdown", "Frames": 100}],
           "transitions": [{"to": "A", "when": [{"type": "GraphSample.Gate"}]}]}
        ]})"),
                            error))
        << error;
    runner.Start();
    EXPECT_EQ(runner.CurrentState(), "A");
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "A");
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "B");
    // A's action ended by itself, so no "stop" is recorded. On entering B its condition is enabled
    // before its action is executed.
    EXPECT_EQ(trace, (std::vector<std::string>{"execute", "update", "update", "enable", "execute"}));
    trace.clear();
    gate = true;
    runner.Update(0.1f);  // B's action still runs: it is stopped on leaving
    EXPECT_EQ(runner.CurrentState(), "A");
    // Leaving B stops the action that still runs, then disables the condition, and only then does
    // A's action execute.
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "stop", "disable", "execute"}));
    gate = false;
}

TEST(GraphRunner, LoadRefusesUnknownStepsAndTargets) {
    Graph::Runner runner;
    std::string error;
    // Each refused graph has a single fault, so the error text can name the step, or the state and
    // its target.
    EXPECT_FALSE(runner.Load(nlohmann::json::parse(R"({"states":[{"name":"A","actions":[{"type":"Nope"}]}]})"), error));
    EXPECT_EQ(error, "unknown step \"Nope\"");
    EXPECT_FALSE(runner.Load(nlohmann::json::parse(R"({"states":[{"name":"A","transitions":[{"to":"Z"}]}]})"), error));
    EXPECT_EQ(error, "state \"A\" leads to unknown state \"Z\"");
    EXPECT_FALSE(runner.Load(nlohmann::json::parse(R"([1,2])"), error));
}

TEST(GraphBlackboard, AnObjectHandleReadsGoneOnceItsOwnerDropsIt) {
    Graph::Blackboard board;
    auto owned = std::make_shared<std::string>("unit");
    // The board is given a weak handle, so the string's life stays with owned; the use count of 1
    // below confirms it.
    board.SetObject("unit", std::weak_ptr<std::string>(owned));
    board.Set("count", 3);
    ASSERT_EQ(board.Object<std::string>("unit"), owned);
    EXPECT_EQ(owned.use_count(), 1);  // the board holds no share
    // Asking for another type, for a plain value or for a missing name gives null, the same as a
    // handle whose object is gone.
    EXPECT_EQ(board.Object<int>("unit"), nullptr);
    EXPECT_EQ(board.Object<std::string>("count"), nullptr);
    EXPECT_EQ(board.Object<std::string>("missing"), nullptr);
    owned.reset();
    EXPECT_EQ(board.Object<std::string>("unit"), nullptr);
}

TEST(GraphRunner, ANegatedConditionTakesItsTransitionWhileTheConditionFails) {
    Graph::Runner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(nlohmann::json::parse(R"({
        "start": "A",
        "states": [
          {"name": "A", "transitions": [{"to": "B", "when": [{"type": "GraphSample.Gate", "not": true}]}]},
          {"name": "B", "transitions": [{"to": "A", "when": [{"type": "GraphSample.Gate", "not": false}]}]}
        ]})"),
                            error))
        << error;
    runner.Start();
    gate = true;
    // With the gate open the negated condition fails and A stays; closing it lets the transition
    // through.
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "A");
    gate = false;
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "B");
    // From B the same closed gate is read without negation, so this update must not lead back.
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "B");
    gate = true;
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "A");
    gate = false;
}

TEST(GraphRunner, RunnersLoadedFromOneAssetHaveStepsOfTheirOwn) {
    trace.clear();
    Graph::SetSettingsBinder(BindFrames);
    // No start is named here, and the first state serves as one. A leads to itself, so each
    // finished countdown shows as another "execute".
    const auto asset = nlohmann::json::parse(R"({"states": [{"name": "A",
        "actions": [{"type": "GraphSample.Countdown", "Frames": 2}], "transitions": [{"to": "A"}]}]})");
    Graph::Runner first, second;
    std::string error;
    ASSERT_TRUE(first.Load(asset, error)) << error;
    ASSERT_TRUE(second.Load(asset, error)) << error;
    first.Start();
    second.Start();
    first.Update(0.1f);
    // The second runner's countdown has not moved with the first one's.
    second.Update(0.1f);
    EXPECT_EQ(second.CurrentState(), "A");
    first.Update(0.1f);
    second.Update(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"execute", "execute", "update", "update", "update", "execute", "update",
                                               "execute"}));
}

namespace GraphSample {

// Answers as told and notes each time it is asked.
class Probe : public Graph::ConditionStep {
public:
    std::string Label;
    bool Answer = false;
    bool OnCheck() override {
        trace.push_back("check " + Label);
        return Answer;
    }
    REFLECT(Probe, "GraphSample.Probe", FIELD(Label), FIELD(Answer))
};
REFLECT_DEFINE(Probe)

}  // namespace GraphSample

namespace {
// Builds a condition with a fixed answer; the label tells in the trace which ones were asked, and
// in what order.
std::shared_ptr<Probe> MakeProbe(std::string label, bool answer) {
    auto probe = std::make_shared<Probe>();
    probe->Label = std::move(label);
    probe->Answer = answer;
    return probe;
}
}  // namespace

TEST(GraphRunner, TheFirstTransitionWhoseConditionsAllHoldIsTakenAndEachStopsAtItsFirstNo) {
    trace.clear();
    Graph::Runner runner;
    auto& a = runner.AddState("A");
    auto first = std::make_shared<Countdown>();
    // Long enough that neither action ends during the test, which keeps the unconditional
    // transition to C closed.
    first->Frames = 100;
    auto second = std::make_shared<Countdown>();
    second->Frames = 100;
    a.actions = {first, second};
    a.transitions.push_back({"B", {MakeProbe("1", false)}});
    // 2a holds and 2b does not, so 2c is never asked and the search goes on to the next
    // transition.
    a.transitions.push_back({"B", {MakeProbe("2a", true), MakeProbe("2b", false), MakeProbe("2c", true)}});
    a.transitions.push_back({"C", {}});  // waits for both actions
    a.transitions.push_back({"D", {MakeProbe("4a", true), MakeProbe("4b", true)}});
    a.transitions.push_back({"B", {MakeProbe("5", true)}});
    runner.AddState("B");
    runner.AddState("C");
    runner.AddState("D").transitions.push_back({"A", {MakeProbe("back", false)}});
    runner.Start();
    // Drops the two "execute" entries from Start, leaving what the update alone does.
    trace.clear();
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "D");
    // Transition 4 wins, so "check 5" is absent; both actions are stopped only after the choice is
    // made.
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "update", "check 1", "check 2a", "check 2b", "check 4a",
                                               "check 4b", "stop", "stop"}));
    trace.clear();
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "D");
    // D's own condition is first asked on the update after the one that entered it.
    EXPECT_EQ(trace, (std::vector<std::string>{"check back"}));
}

TEST(GraphRunner, StatesAddedToAfterTheStartAreReadAtTheNextStart) {
    trace.clear();
    Graph::Runner runner;
    auto& a = runner.AddState("A");
    runner.Start();
    // A has no actions or transitions yet, so the runner simply stays there.
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "A");
    auto countdown = std::make_shared<Countdown>();
    countdown->Frames = 1;
    a.actions.push_back(countdown);
    a.transitions.push_back({"B", {}});
    runner.AddState("B").transitions.push_back({"A", {MakeProbe("back", false)}});
    // Starting again picks up the added action and transition. One update then ends the countdown
    // and reaches B, whose probe is not asked until a later update.
    runner.Start();
    runner.Update(0.1f);
    EXPECT_EQ(runner.CurrentState(), "B");
    EXPECT_EQ(trace, (std::vector<std::string>{"execute", "update"}));
}

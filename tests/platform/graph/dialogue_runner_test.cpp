/*
 * Runs dialogue trees loaded from JSON and compares what they do with a shared trace. The sample
 * steps Note and Hold write to it directly, and the fixture's handlers add the subtitle and choice
 * requests while keeping the latest of each. A test then plays the part of the user interface by
 * calling line.Continue or choice.SelectOption, which moves the tree on. Steps that take time also
 * need Update.
 */
#include "platform/graph/dialogue_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DialogueSample {

// Shared by the steps and the fixture's handlers, so the order between them shows; SetUp clears it
// for each test.
std::vector<std::string> trace;

// Ends at once, recording its setting.
class Note : public Graph::ActionStep {
public:
    std::string what;
    void OnExecute() override {
        trace.push_back("note " + what);
        EndAction();
    }
    REFLECT(Note, "DialogueSample.Note", FIELD(what))
};
REFLECT_DEFINE(Note)

// Stays until the tree is moved on, or ends after `frames` updates.
class Hold : public Graph::ActionStep {
public:
    int frames = -1;
    void OnExecute() override { trace.push_back("hold"); }
    void OnUpdate() override {
        // A positive count ends the step on that update: 2 becomes 1, then 0. The default of -1
        // fails the first test and is never counted down, so the step holds until something else
        // moves the tree.
        if (frames > 0 && --frames == 0) EndAction();
    }
    void OnStop() override { trace.push_back("hold stopped"); }
    REFLECT(Hold, "DialogueSample.Hold", FIELD(frames))
};
REFLECT_DEFINE(Hold)

}  // namespace DialogueSample

using namespace DialogueSample;

namespace {

// Fills a freshly made step from its JSON settings, telling the two step classes apart by
// dynamic_cast. Returning false with an error text reports a step it does not know.
bool Bind(const nlohmann::json& settings, Reflect::Object& step, std::string& error) {
    if (auto* note = dynamic_cast<Note*>(&step)) {
        // dump() turns any JSON value into text, so a variable holding 7 gives "7"; a string would
        // keep its quotes.
        note->what = settings.contains("what") ? settings["what"].dump() : "";
        return true;
    }
    if (auto* hold = dynamic_cast<Hold*>(&step)) {
        hold->frames = settings.value("frames", -1);
        return true;
    }
    error = "unknown step";
    return false;
}

class DialogueRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        // The binder has to be in place before a tree runs its actions, as Note and Hold get their
        // settings from it.
        Graph::SetSettingsBinder(Bind);
        subtitles = Graph::DialogueRunner::OnSubtitlesRequest().Add([this](const Graph::SubtitlesInfo& info) {
            trace.push_back("say " + info.actor + ": " + info.statement.text + (info.statement.meta.empty() ? "" : " [" + info.statement.meta + "]"));
            line = info;
        });
        choices = Graph::DialogueRunner::OnMultipleChoiceRequest().Add([this](const Graph::MultipleChoiceInfo& info) {
            std::string options;
            for (const auto& o : info.options) options += o.text + (o.meta.empty() ? "" : "[" + o.meta + "]") + ";";
            trace.push_back("choose " + options);
            choice = info;
        });
    }
    void TearDown() override {
        // The request events are reached through static functions and the handlers capture this,
        // so they must be removed before the fixture is destroyed.
        Graph::DialogueRunner::OnSubtitlesRequest().Remove(subtitles);
        Graph::DialogueRunner::OnMultipleChoiceRequest().Remove(choices);
    }
    void Load(const char* text) {
        std::string error;
        ASSERT_TRUE(tree->Load(text, error)) << error;
    }
    std::shared_ptr<Graph::DialogueRunner> tree = std::make_shared<Graph::DialogueRunner>();
    Graph::SubtitlesInfo line;
    Graph::MultipleChoiceInfo choice;
    SubscriptionId subtitles = 0, choices = 0;
};

// Node 3 leads to two choice nodes, which are offered as its answers rather than run. Picking the
// second goes 5, 7, 8: a step that holds, then the last line.
const char* Branching = R"({"start": 1, "variables": [{"name": "G3", "type": "System.Int32"}, {"name": "sep", "type": "VariableSeperator"}],
  "nodes": [
    {"id": 1, "type": "say", "actor": "Npc", "text": "Hello {name}", "next": [2]},
    {"id": 2, "type": "action", "action": {"type": "DialogueSample.Note", "what": {"var": "G3"}}, "next": [3]},
    {"id": 3, "type": "say", "text": "Which?", "next": [4, 5]},
    {"id": 4, "type": "choice", "text": "Left", "meta": "left", "next": [6]},
    {"id": 5, "type": "choice", "text": "Right", "next": [7]},
    {"id": 6, "type": "action", "action": {"type": "DialogueSample.Note", "what": "left"}},
    {"id": 7, "type": "action", "action": {"type": "DialogueSample.Hold"}, "next": [8]},
    {"id": 8, "type": "say", "text": "Bye"}]})";

}  // namespace

TEST_F(DialogueRunnerTest, LinesAndAnswersGoOutAndTheContinuationMovesTheTreeOn) {
    Load(Branching);
    ASSERT_EQ(tree->VariableList().size(), 2u);
    EXPECT_EQ(tree->VariableList()[1].type, "VariableSeperator");
    tree->Variables().Set("G3", 7);
    tree->Start();
    // The placeholder goes out as written; the runner does not fill in {name} itself.
    EXPECT_EQ(trace, (std::vector<std::string>{"say Npc: Hello {name}"}));
    line.Continue();
    // The bound setting reads the tree's variable; the line goes on to its answers.
    EXPECT_EQ(trace, (std::vector<std::string>{"say Npc: Hello {name}", "note 7", "say : Which?"}));
    line.Continue();
    EXPECT_EQ(trace.back(), "choose Left[left];Right;");
    line.Continue();
    EXPECT_EQ(trace.back(), "choose Left[left];Right;") << "answers shown: only a choice moves on";
    // Options count from zero, so 1 is "Right", whose next node is 7.
    choice.SelectOption(1);
    EXPECT_EQ(trace.back(), "hold");
    EXPECT_EQ(tree->CurrentNode(), 7);
    for (int i = 0; i < 5; ++i) tree->Update(0.1f);
    EXPECT_EQ(tree->CurrentNode(), 7) << "a step that does not end holds the tree";
    // This is still the continuation of "Which?", as no line came after it; within the same run it
    // also moves a holding step on.
    line.Continue();
    EXPECT_EQ(trace.back(), "say : Bye");
    line.Continue();
    EXPECT_FALSE(tree->Running());
}

TEST_F(DialogueRunnerTest, AStepEndsByItselfAStoppedTreeStopsItsStepAndOldContinuationsDoNothing) {
    Load(R"({"start": 1, "nodes": [
        {"id": 1, "type": "action", "action": {"type": "DialogueSample.Hold", "frames": 2}, "next": [2]},
        {"id": 2, "type": "say", "text": "Next"},
        {"id": 3, "type": "action", "action": {"type": "DialogueSample.Hold"}}]})");
    tree->Start();
    tree->Update(0.1f);
    EXPECT_EQ(trace.back(), "hold");
    tree->Update(0.1f);
    EXPECT_EQ(trace.back(), "say : Next");
    // Kept from the first run so that it can be called in a later one, when the tree again stands
    // on node 2.
    auto old = line.Continue;
    tree->Start();
    tree->Stop();
    EXPECT_EQ(trace.back(), "hold stopped");
    tree->Start();
    // Two updates are needed again, although the first run had counted frames down to 0, so each
    // start begins with the bound value.
    tree->Update(0.1f);
    tree->Update(0.1f);
    ASSERT_EQ(trace.back(), "say : Next");
    old();
    EXPECT_TRUE(tree->Running()) << "the continuation of an earlier run";
    EXPECT_EQ(tree->CurrentNode(), 2);
}

TEST_F(DialogueRunnerTest, BadTreesEndOrAreRefused) {
    // Instant steps in a circle end the run instead of spinning.
    Load(R"({"start": 1, "nodes": [
        {"id": 1, "type": "action", "action": {"type": "DialogueSample.Note", "what": 1}, "next": [2]},
        {"id": 2, "type": "action", "action": {"type": "DialogueSample.Note", "what": 2}, "next": [1]}]})");
    tree->Start();
    EXPECT_FALSE(tree->Running());
    // The run is cut off by the hop limit, so the notes left in the trace cannot greatly exceed
    // MaxHops.
    EXPECT_LE(trace.size(), static_cast<std::size_t>(Graph::DialogueRunner::MaxHops + 2));
    // An unknown step is skipped; a missing next node ends the tree.
    trace.clear();
    Load(R"({"start": 1, "nodes": [
        {"id": 1, "type": "action", "action": {"type": "Nowhere.Step"}, "next": [2]},
        {"id": 2, "type": "say", "text": "still here", "next": [99]}]})");
    tree->Start();
    EXPECT_EQ(trace, (std::vector<std::string>{"say : still here"}));
    line.Continue();
    EXPECT_FALSE(tree->Running());
    std::string error;
    // In turn: a root that is no object, nodes that are no list, a variable without a name, and a
    // meta that is no text.
    for (const char* bad : {"[]", R"({"nodes": 3})", R"({"nodes": [], "variables": [{"type": "x"}]})",
                            R"({"nodes": [{"id": 1, "type": "say", "meta": 5}]})"})
        EXPECT_FALSE(tree->Load(bad, error)) << bad;
}

// Gender 0 takes the first alternative and 1 the second; class 10 takes the first, 11 the second,
// and 12 has none and leaves nothing. Text between two braces goes even when they are the wrong
// way round, so "x}y{z" becomes "xz".
TEST(DialogueParams, NameGenderAndClassFillTheLineAndOtherBracesGo) {
    struct Case {
        const char* text;
        int gender, cls;
        const char* shown;
    };
    for (const auto& c : {Case{"Hi {name}!", 0, 10, "Hi Anna!"}, Case{"{gender:brave;fair} one", 1, 10, "fair one"},
                          Case{"{gender:brave;fair}", 0, 10, "brave"}, Case{"{class:knight;mage}", 0, 11, "mage"},
                          Case{"{class:knight;mage}", 0, 10, "knight"}, Case{"{class:knight;mage}", 0, 12, ""},
                          Case{"a{other}b", 0, 10, "ab"}, Case{"{0} %s", 0, 10, " %s"}, Case{"x}y{z", 0, 10, "xz"},
                          Case{"{gender:a}", 1, 10, ""}, Case{"plain", 0, 10, "plain"}}) {
        EXPECT_EQ(Graph::ParseDialogueParams(c.text, "Anna", c.gender, c.cls), c.shown) << c.text;
    }
}

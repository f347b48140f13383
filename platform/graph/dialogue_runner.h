#pragma once
// Plays a dialogue tree of the file form in dialogue.h: lines and answer
// choices go out as requests to every subscriber, which call back with the
// continuation or the chosen option; action steps run on the tree and end
// at once or stay until a continuation moves the tree on.

#include "platform/event/multicast.h"
#include "platform/graph/dialogue.h"
#include "platform/graph/graph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Graph {

struct DialogueStatement {
    std::string text;
    std::string meta;
};

struct SubtitlesInfo {
    std::string actor;
    DialogueStatement statement;
    // Moves the tree on from the node it stands on now.
    std::function<void()> Continue;
    std::weak_ptr<DialogueRunner> tree;
};

struct MultipleChoiceInfo {
    std::vector<DialogueStatement> options;
    std::function<void(int)> SelectOption;
    std::weak_ptr<DialogueRunner> tree;
};

class DialogueRunner : public std::enable_shared_from_this<DialogueRunner> {
public:
    // Requests of every tree; subscribers ignore the ones not theirs.
    static Multicast<const SubtitlesInfo&>& OnSubtitlesRequest();
    static Multicast<const MultipleChoiceInfo&>& OnMultipleChoiceRequest();

    // Replaces the tree (stopping the old one); false with the reason.
    bool Load(std::string_view text, std::string& error);
    void Start();
    void Stop();
    // One frame of the running step.
    void Update(float deltaTime);
    // Leaves the current node: a line goes on to its answers or next node,
    // a running step ends. A continuation of an earlier run does nothing.
    void Continue();
    void Select(int option);

    bool Running() const { return running_; }
    float DeltaTime() const { return deltaTime_; }
    Blackboard& Variables() { return blackboard_; }
    const std::vector<DialogueVariable>& VariableList() const { return tree_.variables; }
    std::vector<std::string> VariableNames() const;
    // Integers by name, for the tree's variables only; the separator
    // entries of the variable list keep their values.
    void SetIntegers(const std::vector<std::pair<std::string, int>>& values);
    // The node the tree stands on; 0 when stopped.
    int CurrentNode() const { return running_ ? current_ : 0; }
    const std::shared_ptr<ActionStep>& CurrentStep() const { return step_; }

    // Hops through nodes that end at once before a tree counts as looping.
    static constexpr int MaxHops = 1000;

private:
    const DialogueNode* Find(int id) const;
    void Go(int id);
    void AfterLine(const DialogueNode& node);
    void Finish();
    nlohmann::json Resolve(const DialogueNode& node) const;

    DialogueTree tree_;
    Blackboard blackboard_;
    bool running_ = false;
    int current_ = 0;
    bool choosing_ = false;
    std::uint64_t run_ = 0;
    float deltaTime_ = 0;
    std::shared_ptr<ActionStep> step_;
};

// Line parameters: "{name}", "{gender:a;b}", "{class:a;b}"; other braces go.
// A gender or class without its variant (classes 10 and 11 have one each)
// gives the empty text and a warning line.
std::string ParseDialogueSingle(const std::string& piece, const std::string& name, int gender, int characterClass);
std::string ParseDialogueParams(const std::string& text, const std::string& name, int gender, int characterClass);

}  // namespace Graph

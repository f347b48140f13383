/*
 * Plays a dialogue tree by walking from node to node, raising an event for a line or a set of
 * answers and running action steps. Go advances until a node has to wait; from there Continue
 * moves past a line or step, Select answers a choice, and Update goes on once a step has ended.
 * Start and Stop both change run_, by which older callbacks and interrupted loops notice that they
 * are out of date. The functions at the end fill in the braces in dialogue text.
 */
#include "platform/graph/dialogue_runner.h"

#include "platform/log/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace Graph {

// Shared by all runners and built on first use; the tree in the info tells a subscriber which
// runner is asking.
Multicast<const SubtitlesInfo&>& DialogueRunner::OnSubtitlesRequest() {
    static Multicast<const SubtitlesInfo&> requests;
    return requests;
}

Multicast<const MultipleChoiceInfo&>& DialogueRunner::OnMultipleChoiceRequest() {
    static Multicast<const MultipleChoiceInfo&> requests;
    return requests;
}

bool DialogueRunner::Load(std::string_view text, std::string& error) {
    // Stops first even if parsing then fails: the old tree stays loaded, but its dialogue has
    // ended.
    Stop();
    auto tree = DialogueTree::Parse(text, error);
    if (!tree) return false;
    tree_ = std::move(*tree);
    blackboard_ = Blackboard();
    // Each variable starts as integer 0, whatever type it declares.
    for (const auto& variable : tree_.variables) blackboard_.Set(variable.name, 0);
    return true;
}

std::vector<std::string> DialogueRunner::VariableNames() const {
    std::vector<std::string> names;
    for (const auto& variable : tree_.variables) names.push_back(variable.name);
    return names;
}

void DialogueRunner::SetIntegers(const std::vector<std::pair<std::string, int>>& values) {
    for (const auto& entry : values) {
        const std::string& name = entry.first;
        auto it = std::find_if(tree_.variables.begin(), tree_.variables.end(),
                               [&name](const DialogueVariable& v) { return v.name == name; });
        // Names the tree does not declare are ignored, so a caller may pass more values than the
        // tree uses.
        if (it == tree_.variables.end()) continue;
        std::string type = it->type;
        // Taken as unsigned char because tolower is undefined for negative values other than EOF.
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
        if (type.find("variableseperator") != std::string::npos) continue;
        blackboard_.Set(name, entry.second);
    }
}

void DialogueRunner::Start() {
    Stop();
    running_ = true;
    ++run_;
    Go(tree_.start);
}

void DialogueRunner::Stop() {
    if (step_) {
        // Moved out of step_ first, so a Stop called from within OnStop or EndAction finds no step
        // and cannot stop it twice. The local pointer keeps the step alive meanwhile.
        auto step = std::move(step_);
        if (step->IsRunning()) {
            step->OnStop();
            step->EndAction(false);
        }
    }
    running_ = false;
    choosing_ = false;
    current_ = 0;
    // Changed even when nothing was running, so callbacks handed out earlier no longer act.
    ++run_;
}

void DialogueRunner::Finish() { Stop(); }

const DialogueNode* DialogueRunner::Find(int id) const {
    // With duplicate ids the first node wins. The pointer leads into tree_, so it is good only
    // until the next Load.
    auto it = std::find_if(tree_.nodes.begin(), tree_.nodes.end(), [id](const DialogueNode& n) { return n.id == id; });
    return it == tree_.nodes.end() ? nullptr : &*it;
}

nlohmann::json DialogueRunner::Resolve(const DialogueNode& node) const {
    // Works on a copy, so the tree keeps its variable references and each visit takes the current
    // values.
    nlohmann::json item = node.settings;
    for (auto& [key, value] : item.items()) {
        // Only an object whose sole key is "var" is a reference. With G3 at 5, {"value": {"var":
        // "G3"}} becomes {"value": 5}; an unknown variable becomes null.
        if (!value.is_object() || value.size() != 1 || !value.contains("var") || !value["var"].is_string()) continue;
        const auto* bound = blackboard_.Find(value["var"].get<std::string>());
        nlohmann::json resolved;
        if (bound) {
            if (auto* b = std::get_if<bool>(bound)) resolved = *b;
            else if (auto* i = std::get_if<int>(bound)) resolved = *i;
            else if (auto* f = std::get_if<float>(bound)) resolved = *f;
            else if (auto* s = std::get_if<std::string>(bound)) resolved = *s;
        }
        value = resolved;
    }
    item["type"] = node.stepType;
    return item;
}

void DialogueRunner::Go(int id) {
    const std::uint64_t run = run_;
    for (int hops = 0; running_ && run == run_; ++hops) {
        // hops counts the nodes passed without waiting in this call. A ring of steps that finish
        // at once would otherwise never leave the loop.
        if (hops > MaxHops) {
            Log::Error("dialogue tree loops at node {}", id);
            Finish();
            return;
        }
        const DialogueNode* node = Find(id);
        if (!node) {
            Finish();
            return;
        }
        current_ = node->id;
        choosing_ = false;
        if (node->type == "say") {
            SubtitlesInfo info;
            info.actor = node->actor;
            info.statement = {node->text, node->meta};
            // The runner must be owned by a shared_ptr, or this pointer is empty and the callbacks
            // do nothing.
            info.tree = weak_from_this();
            std::weak_ptr<DialogueRunner> self = weak_from_this();
            // Holds the runner weakly and remembers the run, so a call after the runner is gone or
            // the dialogue was stopped has no effect.
            info.Continue = [self, run] {
                if (auto tree = self.lock(); tree && tree->run_ == run) tree->Continue();
            };
            // A subscriber may call Continue right here and re-enter Go, so nothing may touch the
            // state after this call.
            OnSubtitlesRequest().Invoke(info);
            return;
        }
        if (node->type == "action") {
            std::string error;
            auto step = CreateActionStep(Resolve(*node), error);
            if (!step) {
                // A refused step does not end the dialogue; the walk goes on to the next node.
                Log::Error("dialogue step refused at node {}: {}", node->id, error);
            } else {
                // The step is fully attached before OnExecute, since it may finish or stop the
                // dialogue from inside that call.
                step->dialogue_ = weak_from_this();
                step->running_ = true;
                step_ = step;
                step->OnExecute();
                // If the step stopped or restarted the dialogue, the state now belongs to another
                // run and this loop must leave it alone.
                if (run != run_ || !running_) return;
                if (step->IsRunning()) return;
                step_.reset();
            }
        }
        // Reached by finished or refused steps and by node types not handled above, such as a
        // choice entered directly, which is passed without being shown.
        if (node->next.empty()) {
            Finish();
            return;
        }
        id = node->next.front();
    }
}

void DialogueRunner::AfterLine(const DialogueNode& node) {
    std::vector<const DialogueNode*> choices;
    for (int next : node.next)
        if (const auto* n = Find(next); n && n->type == "choice") choices.push_back(n);
    // Answers are offered only if every next node is a choice, so option i always matches next[i]
    // in Select. With next [3, 4] where 4 is a "say" node, the counts are 1 and 2, and the walk
    // simply goes to 3.
    if (!choices.empty() && choices.size() == node.next.size()) {
        // Set before the raise because a subscriber may select at once, and Select ignores calls
        // while this is false. It also keeps Continue from skipping the question.
        choosing_ = true;
        MultipleChoiceInfo info;
        for (const auto* choice : choices) info.options.push_back({choice->text, choice->meta});
        info.tree = weak_from_this();
        std::weak_ptr<DialogueRunner> self = weak_from_this();
        const std::uint64_t run = run_;
        info.SelectOption = [self, run](int option) {
            if (auto tree = self.lock(); tree && tree->run_ == run) tree->Select(option);
        };
        OnMultipleChoiceRequest().Invoke(info);
        return;
    }
    if (node.next.empty()) {
        Finish();
        return;
    }
    Go(node.next.front());
}

void DialogueRunner::Continue() {
    if (!running_ || choosing_) return;
    const DialogueNode* node = Find(current_);
    if (!node) return;
    if (node->type == "action") {
        if (step_) {
            // Continuing past a running step ends it as a success; taking it out of step_ first
            // keeps Update from advancing the same node again.
            auto step = std::move(step_);
            if (step->IsRunning()) step->EndAction(true);
        }
        if (node->next.empty()) {
            Finish();
            return;
        }
        Go(node->next.front());
        return;
    }
    AfterLine(*node);
}

void DialogueRunner::Select(int option) {
    if (!running_ || !choosing_) return;
    const DialogueNode* node = Find(current_);
    // An index out of range leaves choosing_ set, so the question stays open for another answer.
    if (!node || option < 0 || option >= static_cast<int>(node->next.size())) return;
    const DialogueNode* choice = Find(node->next[static_cast<std::size_t>(option)]);
    choosing_ = false;
    if (!choice || choice->next.empty()) {
        Finish();
        return;
    }
    // The choice node itself is never entered; the walk resumes at the first node after it.
    Go(choice->next.front());
}

void DialogueRunner::Update(float deltaTime) {
    deltaTime_ = deltaTime;
    if (!running_ || !step_) return;
    // This copy keeps the step alive if OnUpdate stops the dialogue and clears step_.
    auto step = step_;
    step->OnUpdate();
    // A different step_ means OnUpdate already stopped or moved the dialogue, so advancing here
    // would skip a node.
    if (step_ != step || step->IsRunning()) return;
    step_.reset();
    const DialogueNode* node = Find(current_);
    if (!node || node->next.empty()) {
        Finish();
        return;
    }
    Go(node->next.front());
}

namespace {

// The text after the first ":" split at ";", element i; none outside.
std::optional<std::string> Pick(const std::string& piece, int i) {
    const auto colon = piece.find(':');
    if (colon == std::string::npos || i < 0) return std::nullopt;
    std::string rest = piece.substr(colon + 1);
    for (int k = 0;; ++k) {
        const auto semi = rest.find(';');
        // With "class:a;b;c" and i = 1, the first pass cuts the rest to "b;c" and the second
        // returns "b". For the last element semi is npos, so the whole rest is returned.
        if (k == i) return rest.substr(0, semi);
        if (semi == std::string::npos) return std::nullopt;
        rest = rest.substr(semi + 1);
    }
}

}  // namespace

std::string ParseDialogueSingle(const std::string& piece, const std::string& name, int gender, int characterClass) {
    // Tags are matched anywhere in the piece and in this order, so one holding both "name" and
    // "gender" gives the name.
    if (piece.find("name") != std::string::npos) return name;
    if (piece.find("gender") != std::string::npos) {
        auto variant = Pick(piece, gender);
        if (!variant) Log::Warning(fmt::format("dialogue line has no variant for gender {}", gender));
        return variant.value_or(std::string());
    }
    if (piece.find("class") != std::string::npos) {
        // Class 10 takes the first variant and 11 the second; any other passes -1, for which Pick
        // gives none, so the result is a warning and empty text.
        auto variant = Pick(piece, characterClass == 10 ? 0 : characterClass == 11 ? 1 : -1);
        if (!variant) Log::Warning(fmt::format("dialogue line has no variant for class {}", characterClass));
        return variant.value_or(std::string());
    }
    // A piece with no known tag vanishes from the line.
    return {};
}

std::string ParseDialogueParams(const std::string& text, const std::string& name, int gender, int characterClass) {
    std::string out;
    std::size_t at = 0;
    bool inside = false;
    // Equality is allowed because a closing brace at the very end leaves at equal to the size,
    // where substr still gives an empty piece.
    while (at <= text.size()) {
        const auto cut = text.find_first_of("{}", at);
        const std::string piece = text.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
        out += inside ? ParseDialogueSingle(piece, name, gender, characterClass) : piece;
        if (cut == std::string::npos) break;
        // Either brace flips the state; pairs are not matched. "Hi {name}!" splits into "Hi ",
        // "name" and "!", and with the name Ann gives "Hi Ann!".
        inside = !inside;
        at = cut + 1;
    }
    return out;
}

}  // namespace Graph

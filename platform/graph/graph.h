#pragma once
// A small state-machine runtime. A graph is a list of states; each state runs
// its action steps (execute once, update every frame, until they end) and
// leaves through the first transition whose conditions all hold. A
// transition without conditions is taken once every action of its state has
// ended. Steps are classes created by full name with their settings bound
// from the graph asset, so start-up sequences are data.

#include "platform/reflect/reflect.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Graph {

class Runner;
class DialogueRunner;

// std::any carries a weak handle to an object of the program (a graph's
// steps reach their unit through one), which this module knows nothing of.
using Variable = std::variant<bool, int, float, std::string, std::any>;

class Blackboard {
public:
    void Set(const std::string& name, Variable value) {
        values_[name] = std::move(value);
        ++version_;
    }
    // Changes with every Set, so a step may keep what it read until then.
    std::uint64_t Version() const { return version_; }
    const Variable* Find(const std::string& name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    template <class T>
    T Get(const std::string& name, T fallback = {}) const {
        auto* v = Find(name);
        if (!v) return fallback;
        auto* typed = std::get_if<T>(v);
        return typed ? *typed : fallback;
    }

    // A weak handle: the blackboard never keeps its object alive.
    template <class T>
    void SetObject(const std::string& name, std::weak_ptr<T> object) {
        Set(name, std::any(std::move(object)));
    }
    // The object, or null when it is gone or the variable holds no handle of T.
    template <class T>
    std::shared_ptr<T> Object(const std::string& name) const {
        auto* v = Find(name);
        auto* any = v ? std::get_if<std::any>(v) : nullptr;
        auto* handle = any ? std::any_cast<std::weak_ptr<T>>(any) : nullptr;
        return handle ? handle->lock() : nullptr;
    }

private:
    std::map<std::string, Variable> values_;
    std::uint64_t version_ = 0;
};

class ActionStep : public Reflect::Object {
public:
    // Called once when its state starts it.
    virtual void OnExecute() {}
    // Called once per frame while it runs.
    virtual void OnUpdate() {}
    // Called when its state is left while it still runs.
    virtual void OnStop() {}

    void EndAction(bool success = true) {
        running_ = false;
        success_ = success;
    }
    bool IsRunning() const { return running_; }
    bool Succeeded() const { return success_; }
    Runner* Owner() const { return owner_; }
    // The dialogue tree that runs the step, when one does; null once it is gone.
    std::shared_ptr<DialogueRunner> Dialogue() const { return dialogue_.lock(); }
    float DeltaTime() const;

private:
    friend class Runner;
    friend class DialogueRunner;
    Runner* owner_ = nullptr;
    std::weak_ptr<DialogueRunner> dialogue_;
    bool running_ = false;
    bool success_ = false;
};

class ConditionStep : public Reflect::Object {
public:
    virtual void OnEnable() {}
    virtual bool OnCheck() = 0;
    virtual void OnDisable() {}
    Runner* Owner() const { return owner_; }
    // The asset's "not": the transition tests the opposite answer.
    bool Negated = false;
    bool Holds() { return OnCheck() != Negated; }

private:
    friend class Runner;
    Runner* owner_ = nullptr;
};

struct State;

struct Transition {
    std::string target;
    std::vector<std::shared_ptr<ConditionStep>> conditions;
};

struct State {
    std::string name;
    std::vector<std::shared_ptr<ActionStep>> actions;
    std::vector<Transition> transitions;
};

// Binds a step's settings from its asset object: by default the JSON
// binding rules (platform/json) over the step's field list.
using SettingsBinder = std::function<bool(const nlohmann::json& settings, Reflect::Object& step, std::string& error)>;
void SetSettingsBinder(SettingsBinder binder);
// An action step by full name with its settings bound; null with the reason.
std::shared_ptr<ActionStep> CreateActionStep(const nlohmann::json& item, std::string& error);

class Runner {
public:
    explicit Runner(std::string name = {});
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Graph asset: {"start": "A", "states": [{"name": "A", "actions": [{"type":
    // "Full.Name", ...settings}], "transitions": [{"to": "B", "when": [{"type": ...}]}]}]}
    bool Load(const nlohmann::json& asset, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    State& AddState(const std::string& name);
    void SetStart(const std::string& name) { start_ = name; }

    // Reads the states as they are now: a state changed later is seen at
    // the next start.
    void Start();
    // One frame: updates the running actions and follows at most one transition.
    void Update(float deltaTime);
    void Stop();

    // A loop over many runners calls these a few runners ahead, so what an
    // update reads is on its way when it runs: the current state's slots,
    // then the steps they name.
    void PrefetchState() const;
    void PrefetchSteps() const;

    const std::string& Name() const { return name_; }
    const std::string& CurrentState() const;
    bool Running() const { return current_ != nullptr; }
    float DeltaTime() const { return deltaTime_; }
    Blackboard& Variables() { return blackboard_; }
    const Blackboard& Variables() const { return blackboard_; }

private:
    // The states laid out in one array, read by Update: per state a head
    // (its action and transition counts), its actions, then per transition a
    // head (its condition count and target) and its conditions. Thousands of
    // units' machines run each frame; this keeps one machine's frame to a
    // stretch of memory instead of a vector per state and per transition.
    struct Slot {
        ActionStep* action = nullptr;
        ConditionStep* condition = nullptr;
        std::int32_t count = 0;
        std::int32_t other = 0;  // a state's transitions; a transition's target, -1 for none
    };
    void Lay();
    void Enter(std::size_t index);
    void Leave();

    // What a frame reads first.
    State* current_ = nullptr;
    std::size_t currentAt_ = 0;
    std::vector<Slot> slots_;
    float deltaTime_ = 0.0f;
    Blackboard blackboard_;

    std::string name_;
    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::size_t> stateAt_;
    std::string start_;
};

}  // namespace Graph

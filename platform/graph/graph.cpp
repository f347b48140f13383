#include "platform/graph/graph.h"

#include "platform/json/json.h"
#include "platform/log/log.h"

#include <fstream>
#include <type_traits>

namespace Graph {
namespace {
// The game's binding rules by default, so graphs built outside a role's
// start-up (the units' state machines in tests) bind like the role graphs.
bool BindByFields(const nlohmann::json& settings, Reflect::Object& step, std::string& error) {
    Json::BindError bindError;
    if (Json::Bind(settings, static_cast<void*>(step.GetClass().fromObject(&step)), step.GetClass().Type(),
                   &bindError))
        return true;
    error = bindError.ToString();
    return false;
}

SettingsBinder& Binder() {
    static SettingsBinder binder = BindByFields;
    return binder;
}

template <class Step>
std::shared_ptr<Step> CreateStep(const nlohmann::json& item, std::string& error) {
    const std::string type = item.is_object() ? item.value("type", std::string()) : std::string();
    auto step = std::dynamic_pointer_cast<Step>(Reflect::Create(type));
    if (!step) {
        error = "unknown step \"" + type + "\"";
        return nullptr;
    }
    nlohmann::json settings = item;
    settings.erase("type");
    if constexpr (std::is_base_of_v<ConditionStep, Step>) {
        if (auto negated = settings.find("not"); negated != settings.end()) {
            step->Negated = negated->is_boolean() && negated->template get<bool>();
            settings.erase(negated);
        }
    }
    if (!settings.empty()) {
        if (!Binder()) {
            error = "no settings binder for step \"" + type + "\"";
            return nullptr;
        }
        if (!Binder()(settings, *step, error)) return nullptr;
    }
    return step;
}

const nlohmann::json& ArrayOrEmpty(const nlohmann::json& object, const char* name) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = object.find(name);
    return it != object.end() && it->is_array() ? *it : empty;
}
}  // namespace

void SetSettingsBinder(SettingsBinder binder) { Binder() = std::move(binder); }

float ActionStep::DeltaTime() const { return owner_ ? owner_->DeltaTime() : 0.0f; }

Runner::Runner(std::string name) : name_(std::move(name)) {}

State& Runner::AddState(const std::string& name) {
    states_.push_back(std::make_unique<State>());
    states_.back()->name = name;
    if (start_.empty()) start_ = name;
    return *states_.back();
}

bool Runner::Load(const nlohmann::json& asset, std::string& error) {
    if (!asset.is_object()) {
        error = "a graph is an object";
        return false;
    }
    states_.clear();
    start_.clear();
    for (const auto& s : ArrayOrEmpty(asset, "states")) {
        if (!s.is_object()) {
            error = "a state is an object";
            return false;
        }
        State& state = AddState(s.value("name", std::string()));
        for (const auto& a : ArrayOrEmpty(s, "actions")) {
            auto step = CreateStep<ActionStep>(a, error);
            if (!step) return false;
            state.actions.push_back(std::move(step));
        }
        for (const auto& t : ArrayOrEmpty(s, "transitions")) {
            if (!t.is_object()) {
                error = "a transition is an object";
                return false;
            }
            Transition transition;
            transition.target = t.value("to", std::string());
            for (const auto& c : ArrayOrEmpty(t, "when")) {
                auto condition = CreateStep<ConditionStep>(c, error);
                if (!condition) return false;
                transition.conditions.push_back(std::move(condition));
            }
            state.transitions.push_back(std::move(transition));
        }
    }
    if (asset.contains("start") && asset["start"].is_string()) start_ = asset["start"].get<std::string>();
    for (auto& state : states_) {
        for (auto& t : state->transitions) {
            bool found = false;
            for (auto& other : states_) found = found || other->name == t.target;
            if (!found) {
                error = "state \"" + state->name + "\" leads to unknown state \"" + t.target + "\"";
                return false;
            }
        }
    }
    return true;
}

bool Runner::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    auto asset = nlohmann::json::parse(in, nullptr, false);
    if (asset.is_discarded()) {
        error = "not JSON: " + path;
        return false;
    }
    return Load(asset, error);
}

const std::string& Runner::CurrentState() const {
    static const std::string none;
    return current_ ? current_->name : none;
}

void Runner::Start() {
    for (auto& state : states_) {
        if (state->name == start_) {
            Enter(state.get());
            return;
        }
    }
}

void Runner::Enter(State* state) {
    current_ = state;
    for (auto& t : state->transitions) {
        for (auto& c : t.conditions) {
            c->owner_ = this;
            c->OnEnable();
        }
    }
    for (auto& a : state->actions) {
        a->owner_ = this;
        a->running_ = true;
        a->success_ = false;
        a->OnExecute();
    }
}

void Runner::Leave() {
    State* state = current_;
    if (!state) return;
    for (auto& a : state->actions) {
        if (a->running_) {
            a->running_ = false;
            a->OnStop();
        }
    }
    for (auto& t : state->transitions)
        for (auto& c : t.conditions) c->OnDisable();
    current_ = nullptr;
}

void Runner::Update(float deltaTime) {
    deltaTime_ = deltaTime;
    State* state = current_;
    if (!state) return;
    bool allEnded = true;
    for (auto& a : state->actions) {
        if (a->running_) a->OnUpdate();
        allEnded = allEnded && !a->running_;
    }
    for (auto& t : state->transitions) {
        bool take = t.conditions.empty() ? allEnded : true;
        for (auto& c : t.conditions) take = take && c->Holds();
        if (!take) continue;
        if (!t.resolved)
            for (auto& s : states_)
                if (s->name == t.target) t.resolved = s.get();
        State* next = t.resolved;
        Leave();
        if (next) Enter(next);
        return;
    }
}

void Runner::Stop() { Leave(); }

}  // namespace Graph

/*
 * Builds state machines from JSON assets and runs them one frame at a time. Load creates the
 * states with their steps and checks that the transition targets exist; Start flattens the states
 * into the slot array and enters the start state; Update walks that array, and Leave and Enter
 * carry the machine from one state to the next. The slots hold raw pointers to steps that the
 * states own, so those steps must stay alive while the machine runs. Step settings go through one
 * binder shared by the whole process.
 */
#include "platform/graph/graph.h"

#include "platform/graph/dialogue_runner.h"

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
    // Json::Bind takes an untyped address and the type that describes it, so both must come from
    // the step's own class.
    if (Json::Bind(settings, static_cast<void*>(step.GetClass().fromObject(&step)), step.GetClass().Type(),
                   &bindError))
        return true;
    error = bindError.ToString();
    return false;
}

// A static inside the function exists from its first use, so a binder can be set or read during
// start-up in any order.
SettingsBinder& Binder() {
    static SettingsBinder binder = BindByFields;
    return binder;
}

// A registered class of the wrong kind, such as a condition listed under "actions", fails the cast
// and is reported as unknown too.
template <class Step>
std::shared_ptr<Step> CreateStep(const nlohmann::json& item, std::string& error) {
    const std::string type = item.is_object() ? item.value("type", std::string()) : std::string();
    auto step = std::dynamic_pointer_cast<Step>(Reflect::Create(type));
    if (!step) {
        error = "unknown step \"" + type + "\"";
        return nullptr;
    }
    // Works on a copy so that "type" and "not" can be taken out: the binder then sees the step's
    // own fields only.
    nlohmann::json settings = item;
    settings.erase("type");
    if constexpr (std::is_base_of_v<ConditionStep, Step>) {
        if (auto negated = settings.find("not"); negated != settings.end()) {
            step->Negated = negated->is_boolean() && negated->template get<bool>();
            settings.erase(negated);
        }
    }
    // A step with no settings left never reaches the binder, so it can be created even when an
    // empty one was set.
    if (!settings.empty()) {
        if (!Binder()) {
            error = "no settings binder for step \"" + type + "\"";
            return nullptr;
        }
        if (!Binder()(settings, *step, error)) return nullptr;
    }
    return step;
}

// Returns a reference, either into the object or to the shared empty array, so the object must
// outlive its use. A missing entry and one that is not an array both read as empty.
const nlohmann::json& ArrayOrEmpty(const nlohmann::json& object, const char* name) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = object.find(name);
    return it != object.end() && it->is_array() ? *it : empty;
}
}  // namespace

void SetSettingsBinder(SettingsBinder binder) { Binder() = std::move(binder); }

std::shared_ptr<ActionStep> CreateActionStep(const nlohmann::json& item, std::string& error) {
    return CreateStep<ActionStep>(item, error);
}

// Enter sets the owner, so a step run by a state machine takes that machine's frame time.
// Otherwise the dialogue tree supplies it, and with neither the answer is 0.
float ActionStep::DeltaTime() const {
    if (owner_) return owner_->DeltaTime();
    auto tree = dialogue_.lock();
    return tree ? tree->DeltaTime() : 0.0f;
}

Runner::Runner(std::string name) : name_(std::move(name)) {}

State& Runner::AddState(const std::string& name) {
    states_.push_back(std::make_unique<State>());
    states_.back()->name = name;
    // The first state added is the start until the asset's "start" or SetStart names another.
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
    // Targets are checked only once every state is loaded, so a transition may name a state listed
    // after its own.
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
    // With exceptions turned off, a parse failure comes back as a discarded value.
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

// Writes each state as one run of slots. A state with two actions and one transition of one
// condition takes five: head {2, 1}, two actions, transition head {1, target}, condition. The next
// state's head is then at index 5, which stateAt_ records. Update and PrefetchSteps walk the same
// order, so a change here must be made there too.
void Runner::Lay() {
    slots_.clear();
    stateAt_.clear();
    const auto indexOf = [this](const std::string& name) {
        // The last state of that name, as the name was always looked up.
        std::int32_t found = -1;
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i]->name == name) found = static_cast<std::int32_t>(i);
        return found;
    };
    for (const auto& state : states_) {
        stateAt_.push_back(slots_.size());
        slots_.push_back({nullptr, nullptr, static_cast<std::int32_t>(state->actions.size()),
                          static_cast<std::int32_t>(state->transitions.size())});
        for (const auto& a : state->actions) slots_.push_back({a.get(), nullptr, 0, 0});
        for (const auto& t : state->transitions) {
            slots_.push_back({nullptr, nullptr, static_cast<std::int32_t>(t.conditions.size()), indexOf(t.target)});
            for (const auto& c : t.conditions) slots_.push_back({nullptr, c.get(), 0, 0});
        }
    }
}

void Runner::Start() {
    // Enter reads stateAt_, so the layout must be rebuilt first.
    Lay();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i]->name == start_) {
            Enter(i);
            return;
        }
    }
}

void Runner::Enter(std::size_t index) {
    State* state = states_[index].get();
    current_ = state;
    currentAt_ = stateAt_[index];
    // Conditions are enabled before any action executes, so they can notice what an action does in
    // its OnExecute.
    for (auto& t : state->transitions) {
        for (auto& c : t.conditions) {
            c->owner_ = this;
            c->OnEnable();
        }
    }
    for (auto& a : state->actions) {
        a->owner_ = this;
        // Set before OnExecute, so an action that calls EndAction there stays ended and gets no
        // OnUpdate.
        a->running_ = true;
        a->success_ = false;
        a->OnExecute();
    }
}

// Only actions still running get OnStop, while every condition gets OnDisable. The current state
// is cleared last, so CurrentState still names the state being left during these calls.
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
    if (!current_) return;
    const Slot* at = slots_.data() + currentAt_;
    const std::int32_t actions = at->count;
    const std::int32_t transitions = at->other;
    ++at;
    // Stays true for a state without actions, so its unconditional transition is taken at the
    // first update.
    bool allEnded = true;
    for (std::int32_t i = 0; i < actions; ++i, ++at) {
        ActionStep* a = at->action;
        if (a->running_) a->OnUpdate();
        // Read after OnUpdate, so an action that ends in this frame counts at once.
        allEnded = allEnded && !a->running_;
    }
    for (std::int32_t t = 0; t < transitions; ++t) {
        const std::int32_t conditions = at->count;
        const std::int32_t target = at->other;
        ++at;
        bool take = conditions == 0 ? allEnded : true;
        // Stops asking at the first condition that fails; the later ones get no OnCheck this
        // frame.
        for (std::int32_t c = 0; c < conditions; ++c) take = take && at[c].condition->Holds();
        // Steps over the conditions whether or not the transition is taken, so the pointer lands
        // on the next transition's head.
        at += conditions;
        if (!take) continue;
        Leave();
        // The new state's actions execute in this same frame and get their first OnUpdate in the
        // next one. A target of -1 leaves the machine stopped.
        if (target >= 0) Enter(static_cast<std::size_t>(target));
        return;
    }
}

// Computes the address without reading the slots, so the call itself does not wait for them.
void Runner::PrefetchState() const {
    if (!current_) return;
    const Slot* at = slots_.data() + currentAt_;
    __builtin_prefetch(at);
    __builtin_prefetch(reinterpret_cast<const char*>(at) + 64);
}

// Reads the slots to find the steps, so it pays off only some time after PrefetchState has asked
// for them.
void Runner::PrefetchSteps() const {
    if (!current_) return;
    const Slot* at = slots_.data() + currentAt_;
    const std::int32_t actions = at->count;
    const std::int32_t transitions = at->other;
    ++at;
    // A step's own fields come after its base's, often in its second line.
    const auto fetch = [](const void* step) {
        __builtin_prefetch(step);
        __builtin_prefetch(static_cast<const char*>(step) + 64);
    };
    for (std::int32_t i = 0; i < actions; ++i, ++at) fetch(at->action);
    for (std::int32_t t = 0; t < transitions; ++t) {
        const std::int32_t conditions = at->count;
        // Moves past the transition's head, which names no step.
        ++at;
        for (std::int32_t c = 0; c < conditions; ++c, ++at) fetch(at->condition);
    }
}

void Runner::Stop() { Leave(); }

}  // namespace Graph

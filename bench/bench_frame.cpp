// One frame of the loop with 10,000 live routines waiting a frame each and
// 40 registered managers ticked by their graph steps.

#include "core/managers_container.h"
#include "core/steps.h"
#include "platform/graph/graph.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"

#include <benchmark/benchmark.h>

namespace BenchManagers {

template <int N>
class Manager : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }
    void Tick(float dt) { elapsed += dt; }
    float elapsed = 0;
    static const Reflect::ClassInfo& StaticClass() {
        static const Reflect::ClassInfo info = Reflect::Detail::MakeClass<Manager>(Name(), false, {});
        return info;
    }
    const Reflect::ClassInfo& GetClass() const override { return StaticClass(); }
    static std::string Name() { return "BenchManagers.Manager" + std::to_string(N); }
};

template <int N>
class Tick : public ManagerTickStep<Manager<N>> {
public:
    // The base class depends on N, so its members are found only through this->.
    void OnUpdate() override { this->manager->Tick(this->DeltaTime()); }
    static const Reflect::ClassInfo& StaticClass() {
        static const Reflect::ClassInfo info = Reflect::Detail::MakeClass<Tick>("BenchManagers.Tick", false, {});
        return info;
    }
    const Reflect::ClassInfo& GetClass() const override { return StaticClass(); }
};

// The folds run left to right and one after the other: all the managers are registered before the
// first step is added.
template <int... N>
void Populate(Graph::State& state, std::integer_sequence<int, N...>) {
    (ManagersContainer::RegisterManager(std::make_shared<Manager<N>>()), ...);
    (state.actions.push_back(std::make_shared<Tick<N>>()), ...);
}

}  // namespace BenchManagers

namespace {

// Never finishes by itself. It keeps a reference to the caller's counter, so the routines have to
// be stopped before that counter goes out of scope.
Task Waiter(long& resumed) {
    for (;;) {
        co_await NextFrame{};
        ++resumed;
    }
}

void BM_FrameWithRoutinesAndManagers(benchmark::State& state) {
    auto& engine = Engine::Instance();
    engine.Reset();
    Routines::Shared().DetachFromEngine();
    Routines::Shared().AttachToEngine();
    long resumed = 0;
    for (int i = 0; i < 10000; ++i) Routines::Shared().Start(Waiter(resumed));
    Graph::Runner runner;
    auto& main = runner.AddState("Main");
    BenchManagers::Populate(main, std::make_integer_sequence<int, 40>{});
    runner.Start();
    auto tick = engine.Phase(FramePhase::Update).Add([&] { runner.Update(engine.DeltaTime()); });
    for (auto _ : state) engine.Step(0.1f);
    // Wake-ups averaged over the measured frames; it comes to 10,000 when each routine resumes
    // once per frame.
    state.counters["routines_resumed_per_frame"] =
        benchmark::Counter(static_cast<double>(resumed) / static_cast<double>(state.iterations()));
    // The handler captures the local runner by reference, so it has to go before the runner does.
    // The library may call this function several times to settle the iteration count, and the
    // cleanup keeps handlers, routines and managers from piling up between calls.
    engine.Phase(FramePhase::Update).Remove(tick);
    runner.Stop();
    Routines::Shared().StopAll();
    ManagersContainer::UnregisterAll();
}
BENCHMARK(BM_FrameWithRoutinesAndManagers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

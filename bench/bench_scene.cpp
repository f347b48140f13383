// One frame of a scene of 20,000 objects with 5,000 active components: the
// goal is under 2 ms.

#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"

#include <benchmark/benchmark.h>

namespace {

class Drifter : public Scene::Component {
public:
    void Update() override {
        Scene::Node* node = GetNode();
        node->SetLocalPosition(node->LocalPosition() + Scene::Vec3{0.01f, 0, 0});
    }
};

class Follower : public Scene::Component {
public:
    float seen = 0;
    void LateUpdate() override { seen += GetNode()->LocalPosition().x; }
};

class Idle : public Scene::Component {};

// 200 roots, each a chain of groups holding leaves: 20,000 nodes.
void Build(int activeComponents) {
    auto& world = Scene::World::Instance();
    world.Reset();
    Routines::Shared().AttachToEngine();
    int made = 0, withComponents = 0;
    for (int r = 0; r < 200; ++r) {
        Scene::Node* root = Scene::Node::Create("Root" + std::to_string(r));
        ++made;
        Scene::Node* group = root;
        for (int i = 1; i < 100; ++i) {
            Scene::Node* node = Scene::Node::Create("Node" + std::to_string(i), i % 10 == 0 ? root : group);
            if (i % 10 == 0) group = node;
            ++made;
            node->AddComponent<Idle>();
            if (withComponents < activeComponents && (made % 4 == 0)) {
                if (withComponents % 5 == 0) {
                    node->AddComponent<Follower>();
                } else {
                    node->AddComponent<Drifter>();
                }
                ++withComponents;
            }
        }
        // A quarter of the trees are hidden: their components must cost nothing.
        if (r % 4 == 3) root->SetActive(false);
    }
}

void BM_SceneFrame(benchmark::State& state) {
    Build(static_cast<int>(state.range(0)) * 4 / 3);
    auto& engine = Engine::Instance();
    engine.Step(1.0f / 60);  // Start runs once, outside the measurement
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["nodes"] = static_cast<double>(Scene::World::Instance().NodeCount());
    state.counters["components"] = static_cast<double>(Scene::World::Instance().ComponentCount());
    Scene::World::Instance().Reset();
}
BENCHMARK(BM_SceneFrame)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same frame with one object destroyed and one instantiated in it.
void BM_SceneFrameWithChurn(benchmark::State& state) {
    Build(5000 * 4 / 3);
    auto& engine = Engine::Instance();
    auto prefab = Scene::Node::CreateDetached("Prefab");
    for (int i = 0; i < 10; ++i) Scene::Node::Create("Part", prefab.get())->AddComponent<Drifter>();
    engine.Step(1.0f / 60);
    for (auto _ : state) {
        Scene::Node* copy = Scene::Instantiate(prefab.get());
        Scene::Destroy(copy);
        engine.Step(1.0f / 60);
    }
    Scene::World::Instance().Reset();
}
BENCHMARK(BM_SceneFrameWithChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

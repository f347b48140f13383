/*
 * Checks when component hooks run as nodes are created, switched on and off, cloned and destroyed,
 * and how routines and delayed calls follow their object. Recorder components append each hook to
 * a global journal, which the tests clear at the point of interest and mostly compare as a whole,
 * so an extra or misplaced hook fails too. Create puts a node into the world unless its parent is
 * detached; CreateDetached makes a template outside it, which Instantiate copies in.
 */
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "tests/platform/scene/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Scene::Node;
using Scene::Ref;

namespace {

// Shared by all tests in the file. The fixture clears it in SetUp; a test without the fixture must
// do so itself.
std::vector<std::string> journal;

class Recorder : public Scene::Component {
public:
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

// The tag goes through the constructor because Awake may run inside AddComponent. Set afterwards,
// it would be missing from the first entries.
Recorder* AddRecorder(Node* node, std::string tag) {
    return node->AddComponent<Recorder>(std::move(tag));
}

class Ticker : public Scene::Component {
public:
    int ticks = 0;
    // The coroutine uses this, so it must not be resumed once the component is gone. StartRoutine
    // ties it to the object for that reason.
    Task Count() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

// Carries one reference of each sort for the copy test: to a node and to a component within the
// copied subtree, and to a node outside it.
class Holder : public Scene::Component {
public:
    Ref<Node> target;
    Ref<Holder> peer;
    Ref<Node> outside;
    int value = 0;
};

class LifecycleTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        journal.clear();
    }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartAndUpdateInTheFrame) {
    Node* node = Node::Create("n");
    AddRecorder(node, "a");
    // Both hooks ran inside AddComponent, before any frame; Start waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, PhasesRunInFrameOrder) {
    Node* node = Node::Create("n");
    AddRecorder(node, "a");
    auto& engine = Engine::Instance();
    // Subscribed after the scene: each lands after the scene's own step of that phase.
    engine.Phase(FramePhase::Input).Add([] { journal.push_back("input"); });
    engine.Phase(FramePhase::Routines).Add([] { journal.push_back("routines"); });
    world().OnEndOfFrame().Add([] { journal.push_back("end"); });
    // Uses up Start, so the frame examined later holds only the recurring hooks.
    Frames(1);
    // Destroy only marks the node. It still gets Update and LateUpdate in the next frame, and its
    // OnDisable and OnDestroy come just before the end-of-frame handlers.
    Scene::Destroy(node);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "a.Update", "routines", "a.LateUpdate", "a.OnDisable",
                                                 "a.OnDestroy", "end"}));
}

TEST_F(LifecycleTest, UpdateRunsInCreationOrderAcrossTheTree) {
    Node* root = Node::Create("root");
    Node* late = Node::Create("late", root);
    Node* early = Node::Create("early");
    AddRecorder(early, "1");
    AddRecorder(late, "2");
    AddRecorder(root, "3");
    // Neither sibling order nor depth counts: root was made first and is the parent, yet updates
    // last because its component was added last.
    late->SetAsFirstSibling();
    Frames(1);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"1.Update", "2.Update", "3.Update", "1.LateUpdate", "2.LateUpdate",
                                                 "3.LateUpdate"}));
}

TEST_F(LifecycleTest, StartWaitsForTheFirstActiveFrame) {
    Node* node = Node::Create("n");
    node->SetActive(false);
    AddRecorder(node, "a");
    Frames(2);
    EXPECT_TRUE(journal.empty());  // no Awake either while never active
    node->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal.front(), "a.Start");
    // Going off and on again logs OnDisable and OnEnable, which the clear below drops; the next
    // frame must bring no second Start.
    node->SetActive(false);
    node->SetActive(true);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));  // Start only once
}

TEST_F(LifecycleTest, EnableAndDisableCascadeWithTheParent) {
    Node* parent = Node::Create("p");
    Node* child = Node::Create("c", parent);
    Node* off = Node::Create("off", parent);
    off->SetActive(false);
    AddRecorder(child, "c");
    AddRecorder(off, "off");
    journal.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    // The node "off" leaves no entry, because its own flag stays false when the parent comes back.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
    EXPECT_FALSE(off->ActiveInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentSkipsItsHooks) {
    Node* node = Node::Create("n");
    auto* r = AddRecorder(node, "a");
    Frames(1);
    journal.clear();
    r->SetEnabled(false);
    Frames(1);
    r->SetEnabled(true);
    // The frame in between adds no Update, and none follows the enabling because no further frame
    // is run.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, RoutinesStopWithTheirObjectNotWithADisabledComponent) {
    Node* node = Node::Create("n");
    auto* ticker = node->AddComponent<Ticker>();
    // Count reaches its first wait without a tick, so from here ticks equals the number of frames
    // in which it was resumed.
    ticker->StartRoutine(ticker->Count());
    Frames(2);
    EXPECT_EQ(ticker->ticks, 2);

    ticker->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(ticker->ticks, 4);

    node->SetActive(false);
    Frames(2);
    node->SetActive(true);
    Frames(2);
    EXPECT_EQ(ticker->ticks, 4);  // stopped for good, not paused
    EXPECT_EQ(Routines::Shared().Count(), 0u);

    ticker->StartRoutine(ticker->Count());
    Scene::Destroy(node);
    // Destroy takes effect during a frame, so the routine count is read after one.
    Frames(1);
    EXPECT_EQ(Routines::Shared().Count(), 0u);
}

TEST_F(LifecycleTest, RoutinesOfTheProcessRootOutliveObjects) {
    Node* node = Node::Create("n");
    int ticks = 0;
    // The counter is passed as a parameter, which is copied into the coroutine frame. A capture
    // would live in the lambda object instead and be lost with it.
    auto count = [](int* t) -> Task {
        for (;;) {
            co_await NextFrame{};
            ++*t;
        }
    };
    // Started without an owner, so destroying the node does not touch it.
    Routines::Shared().Start(count(&ticks));
    Scene::Destroy(node);
    Frames(3);
    EXPECT_EQ(ticks, 3);
    // The routine never ends by itself and holds a pointer to the local ticks, so it must be
    // stopped before the test returns.
    Routines::Shared().StopAll();
}

TEST_F(LifecycleTest, RoutineCannotStartOnAnInactiveObject) {
    Node* node = Node::Create("n");
    auto* ticker = node->AddComponent<Ticker>();
    node->SetActive(false);
    // The refused start gives an empty handle, and the task passed in is not kept either.
    EXPECT_FALSE(ticker->StartRoutine(ticker->Count()));
    EXPECT_EQ(Routines::Shared().Count(), 0u);
}

TEST_F(LifecycleTest, AwakeRunsAtInstantiationBeforeTheCallerCanDeactivate) {
    auto prefab = Node::CreateDetached("Prefab");
    AddRecorder(prefab.get(), "p");
    EXPECT_TRUE(journal.empty());  // templates stay asleep
    // Awake and OnEnable run before this returns, so switching the copy off afterwards can only
    // add OnDisable.
    Node* copy = Scene::Instantiate(prefab.get());
    copy->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    Frames(1);
    EXPECT_EQ(journal.size(), 3u);  // no Start while inactive
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    auto prefab = Node::CreateDetached("Prefab");
    Node* inner = Node::Create("inner", prefab.get());
    inner->SetLocalPosition({1, 2, 0});
    inner->SetTag("Reward");
    Node* outside = Node::Create("outside");
    auto* holder = prefab->AddComponent<Holder>();
    auto* peer = inner->AddComponent<Holder>();
    holder->target = inner;
    holder->peer = peer;
    holder->outside = outside;
    holder->value = 7;

    Node* copy = Scene::Instantiate(prefab.get());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, holder);
    EXPECT_EQ(copied->value, 7);
    // The template's reference to its own inner node has become a reference to the copy's inner
    // node; the component reference below is moved over in the same way.
    EXPECT_EQ(copied->target.Get(), copy->Find("inner"));
    EXPECT_EQ(copied->peer.Get(), copy->Find("inner")->GetComponent<Holder>());
    EXPECT_EQ(copied->outside.Get(), outside);  // outside the subtree: unchanged
    EXPECT_EQ(copy->Find("inner")->LocalPosition(), Scene::Vec3(1, 2, 0));
    EXPECT_EQ(copy->Find("inner")->Tag(), "Reward");
    EXPECT_EQ(holder->target.Get(), inner);  // the template keeps its own
    EXPECT_TRUE(copy->InWorld());
    EXPECT_FALSE(prefab->InWorld());
}

TEST_F(LifecycleTest, InstantiateUnderAParentAndCopyOfALiveObject) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({10, 0, 0});
    Node* live = Node::Create("live");
    live->SetLocalPosition({1, 1, 0});
    AddRecorder(live, "l");
    journal.clear();
    Node* local = Scene::Instantiate(live, parent);
    // By default the local position is kept, so the parent's offset adds up: 10 + 1 = 11.
    EXPECT_EQ(local->Position(), Scene::Vec3(11, 1, 0));
    Node* kept = Scene::Instantiate(live, parent, true);
    // With true the world position is kept instead, which makes the local x 1 - 10 = -9.
    EXPECT_EQ(kept->Position(), Scene::Vec3(1, 1, 0));
    EXPECT_EQ(parent->ChildCount(), 2u);
    EXPECT_EQ(journal, (std::vector<std::string>{"l.Awake", "l.OnEnable", "l.Awake", "l.OnEnable"}));
}

TEST_F(LifecycleTest, DelayedCallsByNameWithCancellation) {
    Node* node = Node::Create("n");
    auto* c = node->AddComponent<Holder>();
    int fired = 0;
    int repeated = 0;
    c->Invoke("First", 0.3f, [&] { ++fired; });
    c->Invoke("Other", 0.3f, [&] { fired += 100; });
    c->InvokeRepeating("Tick", 0.1f, 0.2f, [&] { ++repeated; });
    EXPECT_TRUE(c->IsInvoking("First"));
    // Cancels by name only: had this call still fired along with "First", fired would be 101 and
    // not 1.
    c->CancelInvoke("Other");
    Frames(2, 0.1f);
    EXPECT_EQ(fired, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(c->IsInvoking("First"));
    Frames(2, 0.1f);  // t = 0.5
    // The first call comes at 0.1 and the next ones 0.2 apart, so 0.1, 0.3 and 0.5 make three.
    EXPECT_EQ(repeated, 3);
    // Without a name, everything pending on the component is cancelled.
    c->CancelInvoke();
    Frames(5, 0.1f);
    EXPECT_EQ(repeated, 3);

    // Still waiting when its node is destroyed. If it ran regardless, fired would become -1.
    c->Invoke("Gone", 0.25f, [&] { fired = -1; });
    Scene::Destroy(node);
    Frames(3, 0.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsSafe) {
    class SelfDestroyer : public Scene::Component {
    public:
        void Update() override {
            // Removes the node while the scene is going through its updates. The next component in
            // order must still get all its hooks in the same frame.
            Scene::DestroyImmediate(GetNode());
        }
    };
    Node* a = Node::Create("a");
    a->AddComponent<SelfDestroyer>();
    Node* b = Node::Create("b");
    AddRecorder(b, "b");
    // A Ref reads as empty once its node is gone, whereas the raw pointer must not be used after
    // the frame.
    Ref<Node> ra = a;
    journal.clear();
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Start", "b.Update", "b.LateUpdate"}));
}

}  // namespace

namespace {

TEST(SceneEngineReset, ObjectsMadeAfterAnEngineResetStillGetFrames) {
    Scene::World::Instance().Reset();
    Engine::Instance().Reset();  // drops every phase hook, the scene's too
    // The engine reset dropped the scheduler's hooks as well, so it is detached and attached again
    // by hand. The world gets no such call: creating a node has to bring the scene's hooks back.
    Routines::Shared().DetachFromEngine();
    Routines::Shared().AttachToEngine();
    journal.clear();
    Node* node = Node::Create("n");
    node->AddComponent<Recorder>("a");
    Engine::Instance().Step(0.1f);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a.Update"), journal.end());
    // World and engine are shared by the whole process, so both are reset again for the tests that
    // follow.
    Scene::World::Instance().Reset();
    Engine::Instance().Reset();
}

}  // namespace

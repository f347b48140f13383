/*
 * Checks how battle objects are parked under the pool container and handed out again by name. A
 * UsedPool marker on each object says whether it is taken; returning an object clears the marker
 * and moves it under the container, where GetMePool can find it. Figures come back hidden, area
 * effects stay shown but far away, and a sweep over time collects hidden figures that were not
 * returned by a call. The tests share the fixture's PoolControl::Instance, which has to exist
 * before the helpers are used.
 */
#include "client/battle/pool_control.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/namero.h"
#include "core/tools.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PoolControlTest : public BattleSceneFixture {
protected:
    Scene::Node* Pool() const { return PoolControl::Instance->pool.Get(); }
    // A free pooled object of that name, marked used or not.
    Scene::Node* Pooled(const std::string& name, bool used) {
        Scene::Node* node = Scene::Node::Create(name, Pool());
        node->AddComponent<UsedPool>()->used = used;
        node->SetActive(false);
        return node;
    }
};

}  // namespace

// Names match by exact case, and among free objects the earlier child wins. The used Rat is passed
// over although it comes first, and so is the Rat without a marker.
TEST_F(PoolControlTest, TheEarlierFreeObjectOfAKeyIsTaken) {
    ASSERT_NE(PoolControl::Instance, nullptr);
    Scene::Node* used = Pooled("Rat", true);
    Scene::Node* first = Pooled("Rat", false);
    Pooled("Rat", false);
    Scene::Node::Create("Rat", Pool());  // no marker
    EXPECT_EQ(PoolControl::Instance->GetMePool("Rat"), first);
    EXPECT_EQ(PoolControl::Instance->GetMePool("rat"), nullptr);
    // A taken object outside the container is not looked at.
    first->GetComponent<UsedPool>()->used = true;
    first->SetParent(root->UnitsRoot.Get());
    EXPECT_NE(PoolControl::Instance->GetMePool("Rat"), first);
    EXPECT_NE(PoolControl::Instance->GetMePool("Rat"), used);
}

TEST_F(PoolControlTest, ReturnedUnitsShrinkAndAreasParkAway) {
    auto figure = Character(3);
    Step();
    Scene::Node* object = figure->Root.Get();
    PoolControl::Instance->ReturnToPool(object);
    EXPECT_EQ(object->Parent(), Pool());
    // The name is the key for the next request, so the figure has to carry it when parked.
    EXPECT_EQ(object->Name(), "KnightMale");
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(object->LocalScale(), (Scene::Vec3{0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(object->GetComponent<UsedPool>()->used);
    // The next knight takes it again.
    auto next = Character(4, 10, 0, -2, false, true);
    EXPECT_EQ(next->Root.Get(), object);
    // Without a marker the object is destroyed.
    Scene::Node* plain = Scene::Node::Create("Plain", root->UnitsRoot.Get());
    PoolControl::Instance->ReturnToPool(plain);
    // The destruction shows only after a step, so the lookup by name waits for it.
    Step();
    EXPECT_EQ(root->UnitsRoot->Find("Plain"), nullptr);
    // An area stays shown at x = -100 under its own name.
    Scene::Node* area = Scene::Node::Create("RainOfArrows", root->AreaEffectsRoot.Get());
    area->AddComponent<UsedPool>()->used = true;
    area->SetLocalScale({2, 2, 2});
    PoolControl::Instance->ReturnToPoolArea(area);
    EXPECT_EQ(area->Parent(), Pool());
    EXPECT_TRUE(area->ActiveSelf());
    EXPECT_EQ(area->Position().x, -100);
    EXPECT_EQ(area->LocalScale().x, 2);
    EXPECT_EQ(PoolControl::Instance->GetMePool("RainOfArrows"), area);
    Scene::Node* copy = Scene::Node::Create("RainOfArrows(Clone)", root->AreaEffectsRoot.Get());
    copy->AddComponent<UsedPool>();
    PoolControl::Instance->ReturnToPoolArea(copy);
    EXPECT_EQ(PoolControl::Instance->GetMePool("RainOfArrows"), area);
}

// The sweep acts on the battle screen, once a hidden figure's Namero::tm is two seconds old. It
// also takes the figure out of the visuals' unit list.
TEST_F(PoolControlTest, TheSweeperBringsBackHiddenFiguresAfterTwoSeconds) {
    auto figure = Character(5);
    visuals->Units.push_back(figure);
    Step();
    Scene::Node* object = figure->Root.Get();
    object->Find("Burning")->SetActive(true);
    object->SetLocalScale({1.1f, 1.1f, 1.1f});
    object->SetActive(false);
    const float taken = object->GetComponent<Namero>()->tm;
    // Off the battle screen nothing happens.
    CanvasController::Screen = "Lobby";
    // The wait is longer than the two seconds, so the screen alone holds the sweep back.
    Run(2.5f);
    EXPECT_EQ(object->Parent(), root->UnitsRoot.Get());
    CanvasController::Screen = "Battle";
    // Moves the stamp so that the age is 1.9 s after the next step, still too young. Three more
    // frames and one step make it about 2.03 s, and the figure goes.
    object->GetComponent<Namero>()->tm = Engine::Instance().TimeF() - 1.9f + Frame;
    Step();
    EXPECT_EQ(object->Parent(), root->UnitsRoot.Get());
    Run(0.1f);
    Step();
    EXPECT_EQ(object->Parent(), Pool());
    EXPECT_EQ(object->Name(), "KnightMale");
    EXPECT_FALSE(object->Find("Burning")->ActiveSelf());
    // The sweep keeps the scale of 1.1, unlike ReturnToPool, which sets 0.9.
    EXPECT_EQ(object->LocalScale().x, 1.1f);
    EXPECT_TRUE(visuals->Units.empty());
    EXPECT_NE(taken, 0.0f);
}

TEST_F(PoolControlTest, TheHeadlessServerDropsThePool) {
    Tools::Platform().commandLine = {"-nographics"};
    Scene::Node* node = Scene::Node::Create("ServerPool");
    // The pool is the component's own node, so dropping the pool takes that node along.
    node->AddComponent<PoolControl>()->pool = node;
    Step();
    Step();
    EXPECT_EQ(UI::Driver::Find("ServerPool"), nullptr);
}

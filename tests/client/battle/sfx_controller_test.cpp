#include "client/battle/sfx_controller.h"

#include "core/transform_deep_child.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/ui/driver.h"
#include "platform/scene/world.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

namespace {

using P = VisualCodes::ParticleEffects;

class SfxControllerTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        figure = Character(1);
        Step();
        sfx = figure->SfxController.Get();
        ASSERT_NE(sfx, nullptr);
    }
    std::shared_ptr<Entites::UnitVisualizer> figure;
    SfxController* sfx = nullptr;
};

}  // namespace

TEST_F(SfxControllerTest, PlayRestartsTheFirstGroupOfAnEffect) {
    SfxController::SfxGroup* burning = sfx->Group(static_cast<int>(P::Burning));
    ASSERT_NE(burning, nullptr);
    // Watch the objects turn off and on again within one call.
    int restarts = 0;
    Scene::Node* first = burning->Components[0].Get();
    class Watch : public Scene::Component {
    public:
        int* count = nullptr;
        void OnEnable() override { ++*count; }
    };
    first->AddComponent<Watch>()->count = &restarts;
    figure->ShowParticleEffect(P::Burning, true, 0);
    EXPECT_TRUE(first->ActiveSelf());
    figure->ShowParticleEffect(P::Burning, true, 0);
    EXPECT_EQ(restarts, 2);
    // A second group of the same effect is never reached.
    Scene::Node* extra = Scene::Node::Create("Extra", figure->Root.Get());
    extra->SetActive(false);
    sfx->SfxGroups.push_back({P::Burning, {extra}});
    sfx->Play(static_cast<int>(P::Burning), 0);
    EXPECT_FALSE(extra->ActiveSelf());
    burning = sfx->Group(static_cast<int>(P::Burning));
    // Stop skips destroyed objects and hides the rest.
    Scene::DestroyImmediate(first);
    figure->ShowParticleEffect(P::Burning, false, 0);
    EXPECT_FALSE(burning->Components[1]->ActiveSelf());
    // An effect without a group does nothing.
    sfx->Play(99, 0);
    sfx->Stop(99);
}

TEST_F(SfxControllerTest, EveryVictimPlayLeavesAMarkerOverTheUnit) {
    figure->Root->SetPosition({2, 1, 0.01f});
    sfx->Play(static_cast<int>(P::Victim), 0);
    sfx->Play(static_cast<int>(P::Victim), 0);
    int count = 0;
    Scene::Level* level = Scene::World::Instance().ActiveLevel();
    for (std::size_t i = 0; i < level->RootCount(); ++i) {
        Scene::Node* marker = level->RootAt(i);
        if (marker->Name() != "Victim") continue;
        ++count;
        EXPECT_NEAR(marker->Position().x, 3.15f, 1e-4f);
        EXPECT_NEAR(marker->Position().y, 4.51f, 1e-4f);
        EXPECT_NEAR(marker->Position().z, 0.0f, 1e-4f);
    }
    EXPECT_EQ(count, 2);
}

TEST_F(SfxControllerTest, TheWeaponTrailLastsUntilTheLatestDeadline) {
    Scene::Node* trail = sfx->WeaponTrail.Get();
    ASSERT_NE(trail, nullptr);
    Run(10.0f - static_cast<float>(Engine::Instance().Time()));
    const float start = Engine::Instance().TimeF();
    figure->SetAnimation(VisualCodes::Animations::DoubleHit, false);
    EXPECT_TRUE(trail->ActiveSelf());
    Run(0.5f);
    sfx->ShowWeaponTrail(0.2f);
    EXPECT_FLOAT_EQ(sfx->trailDeadline, start + 1.0f);
    Run(0.3f);
    EXPECT_TRUE(trail->ActiveSelf());
    Run(0.25f);
    EXPECT_FALSE(trail->ActiveSelf());
}

TEST_F(SfxControllerTest, TheSimpleChainFliesToItsTargetHangsOnItAndGoes) {
    for (bool small : {false, true}) {
        SCOPED_TRACE(small);
        // Monster 1 is a rat, a small figure; 8 a knight.
        auto target = Monster(small ? 30 : 31, small ? 1 : 8, 4);
        Step();
        ASSERT_EQ(target->SfxController->smallMonster, small);
        figure->ShowChain(target.get(), 0, 1.0f, true);
        Scene::Node* head = sfx->ChainAncor.Get();
        Run(0.2f);
        EXPECT_FALSE(head->ActiveSelf());
        Run(0.2f);
        EXPECT_TRUE(head->ActiveSelf());
        EXPECT_TRUE(sfx->ChainLineRenderer->GetNode()->ActiveSelf());
        Run(0.3f);
        // Arrived: the hold picture, hanging on the target, lower on a small one.
        EXPECT_EQ(head->GetComponentInChildren<Scene::SpriteRenderer>(true)->sprite, sfx->ChainAncor2);
        const float expected = target->Root->Position().y + (small ? -1.0f : 0.0f);
        EXPECT_NEAR(head->Position().y, expected + 1.85f, 0.1f);
        EXPECT_EQ(sfx->ChainLineRenderer->GetPosition(0), head->LocalPosition());
        Run(0.3f);
        EXPECT_FALSE(head->ActiveSelf());
        EXPECT_FALSE(sfx->ChainLineRenderer->GetNode()->ActiveSelf());
        Scene::DestroyImmediate(target->Root.Get());
    }
    // A target gone before the chain starts shows nothing.
    auto gone = Monster(40, 8, 4);
    Step();
    figure->ShowConnection(gone.get(), 5);
    Scene::DestroyImmediate(gone->Root.Get());
    Run(0.5f);
    EXPECT_FALSE(sfx->ChainAncor->ActiveSelf());
}

TEST_F(SfxControllerTest, TheHookConfigurationsAndTheSagCurve) {
    ASSERT_EQ(sfx->hooks.size(), 2u);
    EXPECT_EQ(sfx->hooks[0].identifier, 1);
    EXPECT_EQ(sfx->hooks[0].speed, 7);
    EXPECT_TRUE(sfx->hooks[0].useWeight);
    EXPECT_EQ(sfx->hooks[1].boneEnd, "Effects:sfx_destructive_beam_effect01");
    const auto points = SfxController::GeneratePoints({0, 0, 0}, {4, 0, 0}, 10);
    ASSERT_EQ(points.size(), 10u);
    // The inner points sit at fractions 0.1 to 0.8; the one at 0.5 hangs 1 below.
    EXPECT_NEAR(points[5].x, 2.0f, 1e-5f);
    EXPECT_NEAR(points[5].y, -1.0f, 1e-5f);
    EXPECT_NEAR(points[8].x, 3.2f, 1e-5f);
    EXPECT_EQ(points[9], (Scene::Vec3{4, 0, 1}));
    for (const auto& p : points) EXPECT_EQ(p.z, 1);
    // Bone addresses: a bare bone on the first skeleton, "child:bone" on that child's.
    EXPECT_EQ(SfxController::GetBone("spine2"), "spine2");
    EXPECT_EQ(SfxController::GetBone("Effects:sfx_destructive_beam_effect01"), "sfx_destructive_beam_effect01");
    Scene::Node* root = figure->Root.Get();
    EXPECT_EQ(SfxController::GetRenderer(root, "spine2"), root->GetComponentInChildren<Media::SkeletonAnimation>(true));
    auto* effects = SfxController::GetRenderer(root, "Effects:sfx_destructive_beam_effect01");
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->GetNode()->Name(), "Effects");
    EXPECT_EQ(SfxController::GetRenderer(root, "Nowhere:spine2"), nullptr);
    EXPECT_EQ(SfxController::GetRenderer(nullptr, "spine2"), nullptr);
}

TEST_F(SfxControllerTest, AThrownHookLivesItsScaledTimeOncePerType) {
    auto target = Monster(30, 8, 4);
    Step();
    figure->ShowChain(target.get(), 1, 2.0f, true);
    // The stored configuration keeps the life scaled by its speed.
    EXPECT_FLOAT_EQ(sfx->hooks[0].duration, 14.0f);
    ASSERT_TRUE(sfx->hooksObjects.count(1));
    Scene::Node* hook = sfx->hooksObjects[1].Get();
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->Parent(), nullptr);
    // A second hook of the type while one lives does nothing.
    figure->ShowChain(target.get(), 1, 5.0f, true);
    EXPECT_FLOAT_EQ(sfx->hooks[0].duration, 14.0f);
    Run(1.0f);
    EXPECT_TRUE(hook->Find("Head")->ActiveSelf());
    // It hangs on the target's spine.
    EXPECT_NEAR(hook->Find("Head")->Position().x, target->Root->Position().x, 0.01f);
    EXPECT_EQ(hook->Find("Line")->GetComponent<Media::LineRenderer>()->positionCount(), 10);
    // Hidden with the unit's chains, though it lives on.
    figure->HideChain(target.get());
    EXPECT_FALSE(hook->ActiveSelf());
    Run(1.1f);
    EXPECT_FALSE(sfx->hooksObjects.count(1));
    // A later hook without a duration lives as long: the stored life is 14.
    figure->ShowChain(target.get(), 1, 0.0f, true);
    Run(1.9f);
    EXPECT_TRUE(sfx->hooksObjects.count(1));
    Run(0.2f);
    EXPECT_FALSE(sfx->hooksObjects.count(1));
    // The beam only takes its interruption; other types do nothing.
    figure->ShowChain(target.get(), 2, 1.0f, false);
    EXPECT_TRUE(sfx->interruptedBeam);
    figure->ShowChain(target.get(), 7, 1.0f, true);
    EXPECT_FALSE(sfx->hooksObjects.count(7));
    // A hook whose target goes ends with it.
    figure->ShowChain(target.get(), 1, 2.0f, true);
    Run(0.2f);
    Scene::DestroyImmediate(target->Root.Get());
    Step();
    EXPECT_FALSE(sfx->hooksObjects.count(1));
}

TEST_F(SfxControllerTest, ABeamStreamsWhileTheCasterCastsAndEndsOnTime) {
    using A = VisualCodes::Animations;
    auto target = Monster(30, 8, 4);
    Step();
    struct Case {
        int hookType;
        const char* start;
        float duration;
    };
    for (const Case c : {Case{2, "Storm_start", 3.0f}, Case{3, "StormH_start", 1.0f}}) {
        SCOPED_TRACE(c.hookType);
        figure->SetAnimation(A::DestructiveBeam, true);
        figure->BillboardController->StartCastBar(5.0f);
        figure->ShowChain(target.get(), static_cast<std::int16_t>(c.hookType), c.duration, true);
        Run(0.5f);
        Scene::Node* flare = UI::Driver::Find(c.start);
        ASSERT_NE(flare, nullptr);
        EXPECT_NE(UI::Driver::Find(c.hookType == 3 ? "StormH_mid" : "Storm_mid"), nullptr);
        Scene::Node* impact = TransformDeepChildExtension::FindDeepChild(target->Root.Get(), "endbm");
        ASSERT_NE(impact, nullptr);
        EXPECT_FLOAT_EQ(impact->Parent()->LocalPosition().z, -0.15f);
        // The stream starts at the caster's bone and ends at the target's spine.
        EXPECT_NEAR(flare->Position().y, figure->Root->Position().y + 2.1f, 0.01f);
        Run(c.duration + 0.05f);
        EXPECT_NE(UI::Driver::Find(c.start), nullptr);
        Run(0.2f);
        EXPECT_EQ(UI::Driver::Find(c.start), nullptr);
        EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(target->Root.Get(), "endbm"), nullptr);
        EXPECT_FALSE(figure->BillboardController->CastBar->GetNode()->Parent()->ActiveSelf());
        EXPECT_FLOAT_EQ(TransformDeepChildExtension::FindDeepChild(target->Root.Get(), "Effects")->LocalPosition().z, -0.01f);
    }
    // An interruption ends the beam on its next frame.
    figure->ShowChain(target.get(), 2, 10.0f, true);
    Run(0.3f);
    ASSERT_NE(UI::Driver::Find("Storm_start"), nullptr);
    figure->ShowChain(target.get(), 2, 10.0f, false);
    Step();
    Step();
    EXPECT_EQ(UI::Driver::Find("Storm_start"), nullptr);
    // The caster stopping its cast ends it too.
    figure->ShowChain(target.get(), 2, 10.0f, true);
    Run(0.3f);
    figure->SetAnimation(A::Attack, false);
    Step();
    Step();
    EXPECT_EQ(UI::Driver::Find("Storm_start"), nullptr);
    // A target that goes sends the caster back to its idle.
    figure->SetAnimation(A::DestructiveBeam, true);
    figure->ShowChain(target.get(), 2, 10.0f, true);
    Run(0.3f);
    Scene::DestroyImmediate(target->Root.Get());
    Step();
    Step();
    EXPECT_EQ(UI::Driver::Find("Storm_start"), nullptr);
    EXPECT_EQ(figure->skeletonAnimation->state.GetCurrent(0)->Name(), "Idle");
}

namespace {

// Moves a skeleton's bone so that it sits at that world point (x, y).
void PlaceBone(Media::SkeletonAnimation* skeleton, const std::string& bone, Scene::Vec2 world) {
    Media::Bone* b = skeleton->skeleton.FindBone(bone);
    ASSERT_NE(b, nullptr);
    b->position = {0, 0};
    const Scene::Vec3 origin = skeleton->BoneWorldPosition(bone);
    b->position = {1, 0};
    const Scene::Vec3 ex = skeleton->BoneWorldPosition(bone) - origin;
    b->position = {0, 1};
    const Scene::Vec3 ey = skeleton->BoneWorldPosition(bone) - origin;
    const float det = ex.x * ey.y - ex.y * ey.x;
    ASSERT_NE(det, 0.0f);
    const float wx = world.x - origin.x, wy = world.y - origin.y;
    b->position = {(wx * ey.y - wy * ey.x) / det, (ex.x * wy - ex.y * wx) / det};
}

}  // namespace

TEST_F(SfxControllerTest, AHookThrownLeftMirrorsBothOffsets) {
    // The hook rides the target's "spine2" until it comes within 0.5 of its
    // aim point, then hangs there: the aim point's x and z show which way
    // the target-end offset (0.3, -0.4, 1) was turned. The spine is put
    // where the hook arrives when that turn is right. A hook that flies
    // straight (no swing, no sag) keeps its start point, which holds the
    // caster-end offset (-1, 0, 1), as its line's second point.
    struct Case {
        const char* name;
        float casterX;
        float spineX, spineY;  // where the target's spine is put
        float hangX, hangZ;    // where the hook then hangs, from the target
        float startX;          // the straight hook's start, from the caster
    };
    const Case cases[] = {
        {"thrown right", -0.4f, -0.0633f, 1.3076f, -0.0633f, 0.461f, -0.4550f},
        {"thrown left: both offsets mirrored", 0.4f, 0.0633f, 1.3076f, 0.0633f, 0.461f, 0.4550f},
        {"caster level in x: offsets kept", 0.0f, 0.1211f, 1.3385f, 0.1211f, 0.3837f, -0.7317f},
    };
    SfxController::HookGroups straight = sfx->hooks[0].Clone();
    straight.identifier = 4;
    straight.useWeight = false;
    straight.razmahTime = -1;
    sfx->hooks.push_back(straight);
    std::int16_t id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Monster(id++, 8, 0);
        ASSERT_NE(target, nullptr);
        // Off the units root, whose sorter would give them depths of their own.
        figure->Root->SetParent(nullptr);
        target->Root->SetParent(nullptr);
        figure->Root->SetPosition({c.casterX, 0, 0});
        target->Root->SetPosition({0, 0, 0});
        Step();
        auto* spine = target->Root->GetComponentInChildren<Media::SkeletonAnimation>(true);
        ASSERT_NE(spine, nullptr);
        PlaceBone(spine, "spine2", {c.spineX, c.spineY});
        if (HasFatalFailure()) return;
        figure->ShowChain(target.get(), 1, 1.0f, true);
        ASSERT_TRUE(sfx->hooksObjects.count(1));
        Scene::Node* hook = sfx->hooksObjects[1].Get();
        Run(0.5f);
        Scene::Node* head = hook->Find("Head");
        ASSERT_NE(head, nullptr);
        EXPECT_NEAR(head->Position().x - target->Root->Position().x, c.hangX, 2e-3f);
        EXPECT_NEAR(head->Position().z - target->Root->Position().z, c.hangZ, 2e-3f);
        // Once there it settles upwards, still over the same point.
        EXPECT_GT(head->Position().y, c.spineY + 0.2f);
        Run(0.6f);
        EXPECT_FALSE(sfx->hooksObjects.count(1));

        figure->ShowChain(target.get(), 4, 1.0f, true);
        ASSERT_TRUE(sfx->hooksObjects.count(4));
        auto* line = sfx->hooksObjects[4]->GetComponentInChildren<Media::LineRenderer>(true);
        Step();
        ASSERT_EQ(line->positionCount(), 2);
        EXPECT_NEAR(line->GetPosition(1).x, c.startX, 2e-3f);
        Run(1.1f);
        EXPECT_FALSE(sfx->hooksObjects.count(4));
        Scene::DestroyImmediate(target->Root.Get());
    }
}

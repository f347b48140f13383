// Area effects on the battle floor as the scene launches them: each kind's
// play, its park in the pool, the rain's drops and watcher, the pictogram's
// fades and the clean-up once the client leaves the battle screen.

#include "client/battle/area_effect_controller.h"
#include "client/battle/pool_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/root_sorter.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "platform/loop/engine.h"
#include "platform/log/log.h"
#include "platform/scene/render.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

namespace {

using Area = VisualCodes::AreaSpineEffects;

class AreaEffectsTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        sceneFrames = true;
        // Long enough after the screen change that fades start at once.
        CanvasController::lastTime = Engine::Instance().TimeF() - 5;
        // A battle with nobody in it would go back to the lobby.
        visuals->ShowCharacter(1, {-4, 0, 0}, {-4, 0, 0}, 10, 0, false, 100, 0, "Ann", 0, false, false);
    }
    void TearDown() override {
        CanvasController::ScreenTo = "Battle";
        BattleSceneFixture::TearDown();
    }
    AreaEffectController* Launch(Area effect, Scene::Vec3 at, bool flip = false, float time = 0, int paro = 0) {
        visuals->ShowAreaEffect(effect, at, time, flip, paro);
        const bool fresh = effect == Area::Pictogramm || effect == Area::FireArea || effect == Area::FireRain;
        if (fresh) return visuals->AreaEffectsGroups.empty() ? nullptr : visuals->AreaEffectsGroups.back().Get();
        for (const auto& group : visuals->AreaEffectsGroups)
            if (group && group->Effect == effect) return group.Get();
        return nullptr;
    }
    static std::string Playing(const Media::SkeletonAnimation* skeleton) {
        const auto* track = skeleton ? skeleton->state.GetCurrent(0) : nullptr;
        return track ? track->Name() : std::string();
    }
    static bool Parked(const AreaEffectController* area) {
        const Scene::Node* node = area->GetNode();
        return node->Parent() == PoolControl::Instance->pool.Get() && node->Position().x == -100;
    }
    static float Alpha(const AreaEffectController* area) {
        const auto* picture = area->GetNode()->Child(0)->GetComponent<Scene::Renderer>();
        return picture->sharedMaterial ? const_cast<Scene::Renderer*>(picture)->material()->color().a : 1.0f;
    }
    Log::Capture log;
};

}  // namespace

TEST_F(AreaEffectsTest, TheRiftFlipsItsLeftSkeletonsAndIsParkedAfterItsTime) {
    auto* rift = Launch(Area::RiftOfLight, {0, 0, 0});
    ASSERT_NE(rift, nullptr);
    ASSERT_EQ(rift->Components.size(), 3u);
    // Its skeletons stand at x -1, 0 and 1: only the one below 0 turns.
    const bool flipped[] = {true, false, false};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rift->Components[i]->skeleton.flipX, flipped[i]) << i;
        EXPECT_EQ(Playing(rift->Components[i].Get()), "rock02");
    }
    Run(0.3f);
    EXPECT_FALSE(Parked(rift));
    Run(0.2f);
    EXPECT_TRUE(Parked(rift));
    // A second rift takes the parked one back.
    EXPECT_EQ(Launch(Area::RiftOfLight, {2, 0, 0}), rift);
    EXPECT_EQ(visuals->AreaEffectsGroups.size(), 1u);
    EXPECT_FLOAT_EQ(rift->GetNode()->Position().x, 2);
}

TEST_F(AreaEffectsTest, SwordsArrowsAndBlastsFaceTheirSideAndPlayOnePartAfterAnother) {
    struct Case {
        Area effect;
        bool flip;
        float x;
        float placedX;
        float scaleX;
        std::string prefix;
    };
    const Case cases[] = {
        {Area::SeaOfSwords, true, 2, 2, 1, "sword1_"},
        {Area::SkeletonSeaOfSwords, false, 2, 2, -1, "sword2_"},
        {Area::BombBoom, false, 0, 1, -1, "Boom"},
        {Area::BombBoom, true, -0.5f, -1.5f, 1, "Boom"},
    };
    for (const auto& c : cases) {
        auto* area = Launch(c.effect, {c.x, 0, 0}, c.flip);
        ASSERT_NE(area, nullptr);
        EXPECT_FLOAT_EQ(area->GetNode()->Position().x, c.placedX) << c.prefix;
        EXPECT_FLOAT_EQ(area->GetNode()->LocalScale().x, c.scaleX) << c.prefix;
        const auto& parts = area->Components;
        ASSERT_GE(parts.size(), 2u);
        // The first at once, each next one a frame later (a replayed area
        // still shows its last play until then).
        EXPECT_EQ(Playing(parts[0].Get()).rfind(c.prefix, 0), 0u) << Playing(parts[0].Get());
        if (area->plays == 1) {
            EXPECT_EQ(Playing(parts[1].Get()), "") << c.prefix;
            Step(static_cast<int>(parts.size()) - 2);
            EXPECT_EQ(Playing(parts.back().Get()), "") << c.prefix;
            Step();
        } else {
            Step(static_cast<int>(parts.size()) - 1);
        }
        for (const auto& part : parts) {
            const std::string name = Playing(part.Get());
            ASSERT_EQ(name.rfind(c.prefix, 0), 0u) << name;
            if (c.effect == Area::BombBoom) continue;
            const int n = std::stoi(name.substr(c.prefix.size()));
            EXPECT_TRUE(n >= 1 && n <= 5) << name;
            const float s = part->GetNode()->LocalScale().x;
            EXPECT_TRUE(s >= 0.35f && s <= 0.5f) << s;
        }
        Run(0.4f);
        if (c.effect == Area::BombBoom) {
            // The blast hides itself and stays where it was.
            EXPECT_FALSE(area->GetNode()->ActiveSelf());
            EXPECT_FALSE(Parked(area));
        } else {
            EXPECT_TRUE(Parked(area)) << c.prefix;
        }
    }
    // Twelve swords: the last starts 11 frames after the first.
    auto* swords = Launch(Area::SeaOfSwords, {0, 0, 0}, true);
    ASSERT_EQ(swords->Components.size(), 12u);
}

TEST_F(AreaEffectsTest, ArrowsFallOneByOneAndTheQuakeSpraysGoAfterTwoSeconds) {
    auto* arrows = Launch(Area::RainOfArrows, {1, 0, 0}, true);
    ASSERT_FALSE(arrows->Components.empty());
    EXPECT_EQ(Playing(arrows->Components[0].Get()), "1");
    Run(1.0f);
    for (const auto& part : arrows->Components) EXPECT_EQ(Playing(part.Get()), "1");
    Run(0.8f);
    EXPECT_FALSE(Parked(arrows));
    Run(0.3f);
    EXPECT_TRUE(Parked(arrows));

    auto* quake = Launch(Area::EarthQuake, {2, 1, 0});
    EXPECT_FLOAT_EQ(quake->GetNode()->Position().x, 1);
    Scene::Node* areas = quake->GetNode()->Parent();
    int sprays = 0;
    for (std::size_t i = 0; i < areas->ChildCount(); ++i) {
        Scene::Node* child = areas->Child(i);
        if (child->Name() != "Spray" || !child->ActiveSelf()) continue;
        ++sprays;
        const Scene::Vec3 at = child->Position();
        const float dx = at.x - 1, dy = (at.y - 1) * 2;
        const float r = std::sqrt(dx * dx + dy * dy);
        EXPECT_TRUE(r >= 0.99f && r <= 6.01f) << r;
        const auto* skeleton = child->GetComponent<Media::SkeletonAnimation>();
        EXPECT_EQ(Playing(skeleton).rfind("spray", 0), 0u);
    }
    EXPECT_EQ(sprays, 10);
    Run(2.1f);
    int left = 0;
    for (std::size_t i = 0; i < areas->ChildCount(); ++i) left += areas->Child(i)->Name() == "Spray";
    EXPECT_EQ(left, 0);
}

TEST_F(AreaEffectsTest, ARainIsParkedOnlyOnceEveryDropHasFinished) {
    auto* rain = Launch(Area::FireRain, {2, 0, 0}, false, 0);
    ASSERT_NE(rain, nullptr);
    Scene::Node* node = rain->GetNode();
    ASSERT_GE(node->ChildCount(), 100u);
    // With no wait every drop starts at once, 1 right of and 2 above its
    // landing point, inside the ellipse of 4 by 2 around the middle.
    for (int i = 0; i < rain->dropCount; ++i) {
        const Scene::Node* drop = node->Child(static_cast<std::size_t>(i));
        ASSERT_TRUE(drop->ActiveSelf()) << i;
        const Scene::Vec3 at = drop->Position();
        const float ex = (at.x - 1 - 2) / 4, ey = (at.y - 2) / 2;
        EXPECT_LE(ex * ex + ey * ey, 1.0001f) << i;
    }
    Step(2);
    EXPECT_TRUE(node->Child(0)->GetComponent<OneFire>()->started);
    // A fall of 2 at 20 a second, then 3 s on the floor.
    Run(2.9f);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_LT(rain->returned, rain->dropCount);
    Run(0.4f);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(node->Parent(), PoolControl::Instance->pool.Get());
    EXPECT_EQ(rain->returned, 0);
    // Every later rain takes the same parked copy again: none piles up in
    // the pool, and a room-wide rain (paro 1) widens only its own play.
    const float width = rain->radW;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Launch(Area::FireRain, {0, 0, 0}, false, 0, round < 3 ? 1 : 0), rain);
        EXPECT_TRUE(node->ActiveSelf());
        EXPECT_FLOAT_EQ(rain->radW, round < 3 ? width * 3 : width);
        Run(3.4f);
        EXPECT_FALSE(node->ActiveSelf());
        EXPECT_EQ(node->Parent(), PoolControl::Instance->pool.Get());
    }
    int copies = 0;
    const Scene::Node* pool = PoolControl::Instance->pool.Get();
    for (std::size_t i = 0; i < pool->ChildCount(); ++i) copies += pool->Child(i)->Name() == node->Name();
    EXPECT_EQ(copies, 1);
}

TEST_F(AreaEffectsTest, APictogramSoundsFadesInAfterTheScreenChangeAndFadesOutDrifting) {
    auto* camera = Scene::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // The scene's own pictogram group.
    auto* sound = TestSoundTrigger::Find("picto");
    ASSERT_NE(sound, nullptr);
    // Played 0.3 s after a screen change: the fade waits 0.7 s.
    CanvasController::lastTime = Engine::Instance().TimeF() - 0.3f;
    auto* picto = Launch(Area::Pictogramm, {1, 0.5f, 0});
    ASSERT_NE(picto, nullptr);
    ASSERT_EQ(sound->Triggered.size(), 1u);
    Scene::Node* node = picto->GetNode();
    // The depth of its height, a little behind.
    EXPECT_NEAR(node->Position().z, RootSorter::Zed(0.5f) + 0.01f, 1e-4);
    EXPECT_TRUE(node->Child(1)->ActiveSelf());
    Run(0.6f);
    EXPECT_EQ(Alpha(picto), 1.0f) << "untouched while it waits";
    Run(0.2f);
    EXPECT_LT(Alpha(picto), 0.2f);
    Run(0.6f);
    EXPECT_NEAR(Alpha(picto), 0.75f, 0.05f);
    // The room changes: it fades out from 0.75 drifting left.
    const float x = node->Position().x;
    picto->ChangePicState(0);
    EXPECT_FALSE(node->Child(1)->ActiveSelf());
    Run(0.3f);
    EXPECT_LT(Alpha(picto), 0.75f);
    EXPECT_NEAR(node->Position().x, x - 6.09f * 0.3f, 0.25f);

    // Never played, it still fades out from 0.75.
    auto* unplayed = Scene::Instantiate(node, node->Parent())->GetComponent<AreaEffectController>();
    unplayed->StopAllRoutines();
    unplayed->ChangePicState(0);
    Step();
    // Its first two frames of fading down from 0.75.
    EXPECT_NEAR(Alpha(unplayed), 0.75f - 2 * 1.3f * Frame, 0.01f);
}

TEST_F(AreaEffectsTest, LeavingTheBattleScreenRemovesOrHidesEachKind) {
    auto* room = RoomController::Instance;
    ASSERT_NE(room, nullptr);
    auto* camera = Scene::Camera::Main();
    const int mask = camera->cullingMask;
    Scene::Ref<Scene::Node> fire = Launch(Area::FireArea, {0, 0, 0})->GetNode();
    Scene::Ref<Scene::Node> picto = Launch(Area::Pictogramm, {0, 0, 0})->GetNode();
    Scene::Ref<Scene::Node> rain = Launch(Area::FireRain, {0, 0, 0}, false, 1)->GetNode();
    Scene::Ref<Scene::Node> world = Launch(Area::AnotherWorld, {0, 0, 0})->GetNode();
    EXPECT_EQ(camera->cullingMask, mask - 1);
    Run(0.2f);
    ASSERT_TRUE(room->spikes);
    EXPECT_TRUE(room->spikes->ActiveSelf());
    Step();
    EXPECT_TRUE(fire && picto->ActiveSelf() && rain->ActiveSelf() && world);

    CanvasController::ScreenTo = "Lobby";
    Step(2);
    EXPECT_FALSE(fire);
    EXPECT_FALSE(world);
    ASSERT_TRUE(picto && rain);
    EXPECT_FALSE(picto->ActiveSelf());
    EXPECT_FALSE(rain->ActiveSelf());
    EXPECT_EQ(camera->cullingMask, mask);
    EXPECT_FALSE(room->spikes->ActiveSelf());
}

TEST_F(AreaEffectsTest, ARainChangingStateLogsAndFadesOutOnlyWhenFalse) {
    auto* rain = Launch(Area::FireRain, {0, 0, 0}, false, 1);
    const float x = rain->GetNode()->Position().x;
    rain->ChangeRainState(true);
    Run(0.3f);
    EXPECT_FLOAT_EQ(rain->GetNode()->Position().x, x);
    EXPECT_TRUE(log.Contains("Changing rain state~~~~~~~~~~~~~~~~~~~~~~~~~~~~~True"));
    rain->ChangeRainState(false);
    Run(0.3f);
    EXPECT_LT(rain->GetNode()->Position().x, x - 1);
    EXPECT_TRUE(log.Contains("Changing rain state~~~~~~~~~~~~~~~~~~~~~~~~~~~~~False"));
}

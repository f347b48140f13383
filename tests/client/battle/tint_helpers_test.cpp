/*
 * Checks the small components that tint, animate, show or hide scene objects, reading results from
 * material colours, skeleton tracks and active flags. A change is triggered by executing an event,
 * calling the unit or setting a field, and time is then moved on with Step or Run before the
 * effect is compared. Room objects are built from the sample's definition rows and held by the
 * fixture, so their nodes can be used as plain pointers during a test. Expected moments are
 * compared with a tolerance, because things change only on whole frames.
 */
#include "client/battle/tint_helpers.h"

#include "battle/messages/unit_events.h"
#include "client/battle/room_object_animation.h"
#include "client/battle/room_object_visualizer.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/resources.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TintHelpersTest : public BattleSceneFixture {
protected:
    // The sample's turret ("Turret"), placed as its room object.
    Scene::Node* Turret() {
        for (const auto& row : App::Definitions()->MapRoomObjects) {
            if (row.Key != "Turret") continue;
            // The visualizer goes into the fixture because the caller gets only a plain node
            // pointer; a local one would end with this call.
            turret = std::make_unique<Entites::RoomObjectVisualizer>(row);
            return turret->Prefab.Get();
        }
        // Without a matching row the result is null, so a caller has to check it before touching
        // the node.
        return nullptr;
    }
    // Holds whichever room object the running test uses; the wreckage test fills it directly,
    // without Turret().
    std::unique_ptr<Entites::RoomObjectVisualizer> turret;
};

}  // namespace

TEST_F(TintHelpersTest, ARoomObjectTurnsFadesInInstallsAndSettles) {
    Scene::Node* object = Turret();
    ASSERT_NE(object, nullptr);
    Step();
    Scene::Node* body = object->Find("Filled");
    auto* renderer = body->GetComponent<Scene::Renderer>();
    // It starts invisible.
    EXPECT_EQ(renderer->material()->GetColor("_Color").a, 0.0f);
    // The event is told only a kind, a direction and a delay. Direction -1 mirrors the object at
    // once, before any step, while the installation waits for the 0.5 s delay.
    RoomObjAnimationEvent event;
    event.typo = 2;
    event.dir = -1;
    event.delay = 0.5f;
    event.Execute();
    EXPECT_LT(object->LocalScale().x, 0.0f);
    // Collects a time and a track name at each change of track. The first entry is what played
    // before the installation, so the checks on names and times start at index 1.
    std::vector<std::pair<float, std::string>> seen;
    for (float t = 0; t < 2.0f; t += Frame) {
        Step();
        const std::string tracks = Tracks(body);
        // Cutting at " done" keeps a finished track from counting as a new one; without that mark,
        // find gives npos and substr keeps the whole text.
        const std::string now = tracks.substr(0, tracks.find(" done"));
        if (seen.empty() || seen.back().second != now) seen.emplace_back(t + Frame, now);
    }
    EXPECT_EQ(renderer->material()->GetColor("_Color"), Scene::Color::White());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1].second, "0:Installation");
    EXPECT_NEAR(seen[1].first, 0.5f, 1.5f * Frame);
    EXPECT_EQ(seen[2].second, "0:Idle loop");
    // The installation starts at 0.5 s and gives way to the idle 1.2 s later, hence 1.7 s.
    EXPECT_NEAR(seen[2].first, 1.7f, 1.5f * Frame);
    // The action plays once and goes back after a second.
    event.typo = 1;
    // The event is reused with its delay left as it was, yet the shooting track is expected
    // straight after Execute, with no step between.
    event.dir = 1;
    event.Execute();
    EXPECT_GT(object->LocalScale().x, 0.0f);
    EXPECT_EQ(Tracks(body), "0:Shooting");
    Run(1.05f);
    EXPECT_EQ(Tracks(body), "0:Idle loop");
}

TEST_F(TintHelpersTest, ADamageAnimationWaitsForItsTimeOrAMessage) {
    Scene::Node* wreck = nullptr;
    for (const auto& row : App::Definitions()->MapRoomObjects) {
        if (row.Key == "ShipWreckage") turret = std::make_unique<Entites::RoomObjectVisualizer>(row);
    }
    ASSERT_TRUE(turret && turret->Prefab);
    wreck = turret->Prefab->Find("Filled");
    // One second is far short of the 2000 held in the component's time, so the later change to
    // "damage" can come only from the event.
    Run(1.0f);
    EXPECT_EQ(Tracks(wreck), "0:Idle loop");
    EXPECT_FLOAT_EQ(wreck->GetComponent<ChangeAnimation>()->time, 2000.0f);
    RoomObjAnimationEvent event;
    event.typo = 0;
    event.Execute();
    EXPECT_EQ(Tracks(wreck), "0:damage");
}

TEST_F(TintHelpersTest, PostTintFadesOverItsDurationAndRemovesItself) {
    auto figure = Character(1);
    Step();
    Scene::Node* object = figure->Root.Get();
    figure->MakeTransparent(3.0f);
    auto* tint = object->GetComponent<PostTint>();
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->startColor, (Scene::Color{0.6f, 0.6f, 0.6f, 0.6f}));
    // The comparison with endColor is exact, so the bytes are divided by 255 here instead of being
    // written as rounded decimals.
    const Scene::Color target{0x50 / 255.0f, 0x68 / 255.0f, 0x6A / 255.0f, 0.95f};
    EXPECT_EQ(tint->endColor, target);
    auto* renderer = object->Child(0)->GetComponent<Scene::Renderer>();
    Run(0.5f);
    const Scene::Color half = renderer->material()->GetColor("_Color");
    // Halfway, the alpha is (0.6 + 0.95) / 2 = 0.775. Reaching it after 0.5 s means that the tint
    // itself takes one second, not the 3 s passed to MakeTransparent.
    const Scene::Color expected = Scene::Color::Lerp({0.6f, 0.6f, 0.6f, 0.6f}, target, 0.5f);
    EXPECT_NEAR(half.r, expected.r, 0.01f);
    EXPECT_NEAR(half.a, expected.a, 0.01f);
    EXPECT_NE(object->GetComponent<PostTint>(), nullptr);
    Run(0.6f);
    EXPECT_EQ(object->GetComponent<PostTint>(), nullptr);
    // The transparency ends with the material back to white.
    Run(2.0f);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), Scene::Color::White());
}

TEST_F(TintHelpersTest, UiFollowersCopyColoursAndShowWhatTheyTrack) {
    Scene::Node* canvas = Scene::Node::Create("Panel");
    auto* parent = canvas->AddComponent<UI::Image>();
    parent->color = {0.2f, 0.4f, 0.6f, 1};
    Scene::Node* middle = Scene::Node::Create("Middle", canvas);
    Scene::Node* leaf = Scene::Node::Create("Leaf", middle);
    leaf->AddComponent<UI::Image>();
    // The copier sits two levels below the coloured image and "Middle" has no image of its own, so
    // it has to look beyond its direct parent.
    leaf->AddComponent<TintCopier>();
    auto* queue = Scene::Node::Create("Queue", canvas)->AddComponent<QueueTinter>();
    Scene::Node* mark = Scene::Node::Create("Mark", queue->GetNode());
    auto* track = Scene::Node::Create("Track", canvas)->AddComponent<UI::Image>();
    queue->track = track;
    // Even a fill of 0.0001 hides the mark, so nearly empty does not count as empty. The hiding
    // values stand on both sides of zero so that showing and hiding are each seen as a change.
    const std::vector<std::pair<float, bool>> fills{{0.0001f, false}, {0.0f, true}, {0.5f, false}};
    for (const auto& [fill, shown] : fills) {
        track->fillAmount = fill;
        Step();
        EXPECT_EQ(mark->ActiveSelf(), shown) << fill;
    }
    EXPECT_EQ(leaf->GetComponent<UI::Image>()->color, parent->color);
    // The two NPC portraits replace their still pictures.
    Scene::Node* portrait = Scene::Node::Create("Portrait", canvas);
    auto* image = portrait->AddComponent<UI::Image>();
    auto* npcs = portrait->AddComponent<SpineSwitchNPC>();
    for (int i = 0; i < 2; ++i) {
        npcs->npcs[static_cast<std::size_t>(i)] =
            Scene::Node::Create("Npc" + std::to_string(i), canvas)->AddComponent<Media::SkeletonGraphic>();
    }
    image->color = {1, 1, 1, 0.5f};
    image->sprite = Scene::Sprite::Blank("nps09");
    Step();
    EXPECT_TRUE(npcs->npcs[0]->GetNode()->ActiveSelf());
    EXPECT_EQ(npcs->npcs[0]->color.a, 0.5f);
    // The second portrait comes on without turning the first off; it takes a picture that belongs
    // to neither, "nps03", to hide both.
    image->sprite = Scene::Sprite::Blank("nps02");
    Step();
    EXPECT_TRUE(npcs->npcs[0]->GetNode()->ActiveSelf());
    EXPECT_TRUE(npcs->npcs[1]->GetNode()->ActiveSelf());
    image->sprite = Scene::Sprite::Blank("nps03");
    Step();
    EXPECT_FALSE(npcs->npcs[0]->GetNode()->ActiveSelf());
    EXPECT_FALSE(npcs->npcs[1]->GetNode()->ActiveSelf());
}

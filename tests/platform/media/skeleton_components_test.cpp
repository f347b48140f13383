/*
 * Puts a skeleton component on a node and checks it from outside, through the dump, the recorder
 * and a second node that follows one of its bones. The component takes its data first and is then
 * initialized; after that, its skeleton holds skin and slots while its state holds the tracks.
 */
#include "platform/media/skeleton_components.h"

#include "platform/media/recorder.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;

namespace {

using MediaTest = MediaFixture;

}  // namespace

TEST_F(MediaTest, SkinsSlotsAndTheDump) {
    Node* unit = Node::Create("Player");
    auto* skeleton = unit->AddComponent<Media::SkeletonAnimation>();
    skeleton->skeletonData = Knight();
    skeleton->Initialize("Player");
    auto& body = skeleton->skeleton;
    EXPECT_EQ(body.FindSlot("face")->attachment, "face_h1_01");
    EXPECT_TRUE(body.SetAttachment("face", "face_h2_03"));
    // Refusals return false and leave the slot as it was, so the dump still shows face_h2_03.
    EXPECT_FALSE(body.SetAttachment("face", "nothing"));
    EXPECT_FALSE(body.SetAttachment("nose", "face_h2_03"));
    EXPECT_FALSE(body.SetAttachment("weapon", "claw"));  // only in the monster skin
    EXPECT_TRUE(body.SetSkin("monster"));
    EXPECT_FALSE(body.SetSkin("ghost"));
    EXPECT_TRUE(body.SetAttachment("weapon", "claw"));
    body.flipX = true;
    skeleton->state.SetAnimation(0, "Idle", true);
    skeleton->state.SetEmptyAnimation(3, 0);
    // Unused tracks 1 and 2 do not appear, and the face attachment has survived the switch to the
    // monster skin.
    EXPECT_EQ(UI::Driver::Dump(unit),
              "Player skeleton=knight skin=monster flip tracks=[0:Idle loop,3:<empty>] "
              "slots={face=face_h2_03,weapon=claw}\n");
    EXPECT_TRUE(Media::Recorder::Instance().Contains("anim Player 0 Idle loop"));
}

TEST_F(MediaTest, SkeletonAdvancesWithFramesAndBoneFollowerRecordsItsPlace) {
    Node* unit = Node::Create("Player");
    unit->SetLocalPosition({10, 0, 0});
    auto* skeleton = unit->AddComponent<Media::SkeletonAnimation>();
    skeleton->skeletonData = Knight();
    skeleton->Initialize("Player");
    auto* entry = skeleton->state.SetAnimation(0, "death01", false);
    Node* stars = Node::Create("Stars");
    auto* follower = stars->AddComponent<Media::BoneFollower>();
    follower->skeletonRenderer = skeleton;
    follower->boneName = "stars_controller";
    skeleton->skeleton.flipX = true;
    // The animation lasts 0.8 s: seven frames stop at 0.7 s and two more pass the end at 0.9 s.
    Frames(7, 0.1f);
    EXPECT_FALSE(entry->IsComplete());
    Frames(2, 0.1f);
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_TRUE(follower->placed);
    // Unit (10, 0) plus bone (0, 2); with the bone's x at 0 the flip has no effect here.
    EXPECT_EQ(follower->lastPosition, Scene::Vec3(10, 2, 0));
    unit->SetLocalPosition({0, 5, 0});
    Frames(1);
    EXPECT_EQ(stars->Position(), Scene::Vec3(0, 7, 0));
}

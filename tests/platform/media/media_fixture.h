/*
 * Shared base for the media tests: the engine is set up first and torn down last, with the scene
 * emptied on both sides of the test body.
 */
#pragma once
// A fresh scene and empty media recorders for each test, and a small knight
// skeleton with animations, events, bones, slots and skins.

#include "platform/media/audio.h"
#include "platform/media/recorder.h"
#include "platform/media/skeleton.h"
#include "platform/media/video.h"
#include "platform/scene/world.h"
#include "tests/support/engine_fixture.h"

#include <memory>

// Builds new data on each call, so a test can change its copy freely. The weapon slot starts
// empty, and its claw belongs to the monster skin alone.
inline std::shared_ptr<Media::SkeletonData> Knight() {
    auto data = std::make_shared<Media::SkeletonData>();
    data->name = "knight";
    data->Animation("Idle", 1.0f)
        .Animation("Attack", 0.5f, {{0.2f, {"hit", 1, 0, ""}}, {0.4f, {"sound", 0, 0, "swing"}}})
        .Animation("death01", 0.8f)
        .Bone("root", {0, 0})
        .Bone("stars_controller", {0, 2})
        .Slot("face", "root", "face_h1_01")
        .Slot("weapon", "root")
        .Attachment("default", "face", "face_h2_03")
        .Attachment("monster", "weapon", "claw");
    return data;
}

class MediaFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
        // Cleared after the scene reset, so that nothing recorded up to then shows in a test's
        // call list.
        Media::Recorder::Instance().Clear();
        Media::Audio::Reset();
        Media::VideoPlayer::ResetClips();
    }
    void TearDown() override {
        Scene::World::Instance().Reset();
        EngineFixture::TearDown();
    }
};

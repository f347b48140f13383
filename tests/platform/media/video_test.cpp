/*
 * Prepares and plays a registered video clip frame by frame, counting its callbacks. The clip's
 * length is registered under a name before the player uses it.
 */
#include "platform/media/video.h"

#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;

namespace {

using MediaTest = MediaFixture;

}  // namespace

TEST_F(MediaTest, VideoEndsAfterItsLengthAndCallsBack) {
    Media::VideoPlayer::RegisterClip("intro", 1.0);
    Node* node = Node::Create("Video");
    auto* video = node->AddComponent<Media::VideoPlayer>();
    video->clip = "intro";
    int ends = 0, prepared = 0;
    video->loopPointReached.Add([&](Media::VideoPlayer*) { ++ends; });
    video->prepareCompleted.Add([&](Media::VideoPlayer*) { ++prepared; });
    video->Prepare();
    Frames(1);
    EXPECT_EQ(prepared, 1);
    video->Play();
    // At 0.9 s the 1 s clip is still playing; the tenth frame ends it. The frame spent on
    // preparing does not count.
    Frames(9, 0.1f);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(video->isPlaying());
    Frames(1, 0.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(video->isPlaying());
    Frames(5, 0.1f);
    EXPECT_EQ(ends, 1);
}

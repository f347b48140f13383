/*
 * Plays a named audio event through an emitter component and a second one as a one-shot, then
 * compares the recorder's whole call list. That comparison is exact in content and order, so it
 * relies on the fixture having emptied the recorder.
 */
#include "platform/media/audio.h"

#include "platform/media/recorder.h"
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;

namespace {

using MediaTest = MediaFixture;

}  // namespace

TEST_F(MediaTest, EmittersPlayNamedEventsWithParameters) {
    Node* camera = Node::Create("Main Camera");
    auto* emitter = camera->AddComponent<Media::StudioEventEmitter>();
    emitter->eventName = "event:/Music/Battle";
    // Set before Play, so the parameter is recorded ahead of the start.
    emitter->SetParameter("intensity", 2);
    emitter->Play();
    EXPECT_TRUE(emitter->IsPlaying());
    emitter->Instance()->SetVolume(0.5f);
    emitter->Stop();
    EXPECT_FALSE(emitter->IsPlaying());
    Media::Audio::PlayOneShot("event:/UI/Click");
    EXPECT_EQ(Media::Recorder::Instance().Calls(),
              (std::vector<std::string>{"audio param event:/Music/Battle intensity 2", "audio start event:/Music/Battle",
                                        "audio volume event:/Music/Battle 0.5", "audio stop event:/Music/Battle",
                                        "audio oneshot event:/UI/Click"}));
    // The instance outlives Stop and still holds its parameter.
    EXPECT_EQ(emitter->Instance()->GetParameter("intensity"), 2);
}

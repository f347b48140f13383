/*
 * Floods the shared recorder with numbered one-shot sounds and checks that it holds a fixed number
 * of calls, dropping the oldest first.
 */
#include "platform/media/recorder.h"

#include "platform/media/audio.h"
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using MediaTest = MediaFixture;

}  // namespace

// A client that plays for hours keeps only the latest media calls.
TEST_F(MediaTest, TheRecorderKeepsOnlyTheLatestCalls) {
    auto& recorder = Media::Recorder::Instance();
    // With a limit of 100, for instance, this would be 305 calls numbered 0 to 304; the front
    // would then be 205 and the back 304.
    const std::size_t total = Media::Recorder::Kept * 3 + 5;
    for (std::size_t i = 0; i < total; ++i) Media::Audio::PlayOneShot("event:/UI/Click" + std::to_string(i));
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), Media::Recorder::Kept);
    EXPECT_EQ(calls.front(), "audio oneshot event:/UI/Click" + std::to_string(total - Media::Recorder::Kept));
    EXPECT_EQ(calls.back(), "audio oneshot event:/UI/Click" + std::to_string(total - 1));
    // Numbers are written without leading zeros, so the text ending in 0 here is not the start of
    // a later call's text.
    EXPECT_FALSE(recorder.Contains("audio oneshot event:/UI/Click0"));
    EXPECT_TRUE(recorder.Contains("audio oneshot event:/UI/Click" + std::to_string(total - 1)));
}

/*
 * Advances an animation state by hand, with no node or component, and checks what it reports over
 * time. Callbacks can be added to the state, which hears its tracks, or to one entry, which hears
 * only itself. The knight's Attack supplies the times: 0.5 s long, with events at 0.2 and 0.4 s.
 */
#include "platform/media/skeleton.h"

#include "platform/log/log.h"
#include "platform/media/recorder.h"
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Media::AnimationState;

namespace {

using MediaTest = MediaFixture;

TEST_F(MediaTest, NonLoopingTrackCompletesAfterItsDurationAndFiresEventsOnTime) {
    AnimationState state(Knight());
    std::vector<std::string> seen;
    state.Event.Add([&](Media::TrackEntry*, const Media::EventData& e) { seen.push_back(e.name); });
    state.Complete.Add([&](Media::TrackEntry* t) { seen.push_back("complete " + t->Name()); });
    auto* entry = state.SetAnimation(0, "Attack", false);
    ASSERT_NE(entry, nullptr);
    state.Update(0.15f);
    EXPECT_TRUE(seen.empty());
    state.Update(0.1f);  // 0.25: past the hit
    EXPECT_EQ(seen, std::vector<std::string>{"hit"});
    state.Update(0.2f);  // 0.45
    EXPECT_EQ(seen, (std::vector<std::string>{"hit", "sound"}));
    EXPECT_FALSE(entry->IsComplete());
    state.Update(0.1f);  // 0.55
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_EQ(seen.back(), "complete Attack");
    state.Update(1.0f);
    EXPECT_EQ(seen.size(), 3u);  // completes once, events do not repeat
    EXPECT_EQ(state.GetCurrent(0), entry);  // the finished entry stays current
}

TEST_F(MediaTest, LoopingTrackCompletesEveryCycleAndRepeatsEvents) {
    AnimationState state(Knight());
    int completes = 0, hits = 0;
    auto* entry = state.SetAnimation(2, "Attack", true);
    entry->Complete.Add([&](Media::TrackEntry*) { ++completes; });
    entry->Event.Add([&](Media::TrackEntry*, const Media::EventData& e) { hits += e.name == "hit"; });
    // Completions come at 0.5 and 1.0 s and hits at 0.2, 0.7 and 1.2 s, so a single update has to
    // report whatever it passes.
    state.Update(1.3f);  // two full cycles and a bit
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(entry->Loop());
}

TEST_F(MediaTest, EmptyClearedReplacedAndQueuedTracks) {
    AnimationState state(Knight());
    state.label = "fx";
    std::vector<std::string> ends;
    state.End.Add([&](Media::TrackEntry* t) { ends.push_back(t->Name()); });
    state.SetAnimation(0, "Idle", true);
    auto* empty = state.SetEmptyAnimation(4, 0);
    EXPECT_EQ(state.GetCurrent(4)->Name(), "<empty>");
    EXPECT_EQ(empty->TrackIndex(), 4);
    // Track 4 is the highest in use, so the list has five places, with null in those never set.
    ASSERT_EQ(state.Tracks().size(), 5u);
    EXPECT_EQ(state.Tracks()[1], nullptr);
    state.SetAnimation(0, "Attack", false);
    EXPECT_EQ(ends, std::vector<std::string>{"Idle"});
    // Idle waits for the 0.5 s Attack to finish, and the next update of 0.6 s goes past that
    // point.
    state.AddAnimation(0, "Idle", true, 0);
    state.Update(0.6f);
    EXPECT_EQ(state.GetCurrent(0)->Name(), "Idle");
    state.ClearTrack(4);
    EXPECT_EQ(state.GetCurrent(4), nullptr);
    {
        // Limits the count to what is logged inside this block.
        Log::Capture capture;
        EXPECT_EQ(state.SetAnimation(0, "Missing", true), nullptr);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    EXPECT_EQ(state.GetCurrent(0)->Name(), "Idle");
    EXPECT_TRUE(Media::Recorder::Instance().Contains("anim fx 4 <empty>"));
}

}  // namespace

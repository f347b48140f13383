/*
 * Exercises the media components and checks them through their getters, their callbacks, a node's
 * text dump and the calls noted in the shared recorder. Components sit on nodes and advance with
 * the engine's frames, while a bare animation state is advanced by calling its Update. The scene,
 * recorder, audio and video clips are reached through static access and outlive a test, so the
 * fixture resets them each time; without that, the exact call lists would include earlier tests'
 * calls.
 */
#include "platform/media/audio.h"
#include "platform/media/curves.h"
#include "platform/media/joystick.h"
#include "platform/media/recorder.h"
#include "platform/media/skeleton_components.h"
#include "platform/media/video.h"
#include "platform/scene/input.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Media::AnimationState;
using Media::SkeletonData;
using Scene::Node;

namespace {

// Each call builds a new skeleton, so tests do not share data. Attack lasts 0.5 s with a hit at
// 0.2 s and a sound at 0.4 s; the event tests count on these times. The face starts with an
// attachment and the weapon with none, and the claw is listed only under the monster skin.
std::shared_ptr<SkeletonData> Knight() {
    auto data = std::make_shared<SkeletonData>();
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

class MediaTest : public EngineFixture {
protected:
    // The engine comes first and the scene is reset before the recorder is cleared, so nothing
    // recorded up to that point is left for the test to find.
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
        Media::Recorder::Instance().Clear();
        Media::Audio::Reset();
        Media::VideoPlayer::ResetClips();
    }
    // The reverse order of SetUp: the scene's nodes go while the engine fixture is still up.
    void TearDown() override {
        Scene::World::Instance().Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(MediaTest, NonLoopingTrackCompletesAfterItsDurationAndFiresEventsOnTime) {
    AnimationState state(Knight());
    std::vector<std::string> seen;
    // Events and completions go into one list, so the test checks their order against each other
    // as well as their number.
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
    // The callbacks below sit on the entry itself, not on the state, and so hear this one track.
    int completes = 0, hits = 0;
    auto* entry = state.SetAnimation(2, "Attack", true);
    entry->Complete.Add([&](Media::TrackEntry*) { ++completes; });
    entry->Event.Add([&](Media::TrackEntry*, const Media::EventData& e) { hits += e.name == "hit"; });
    // Cycles end at 0.5 and 1.0 s, which gives two completions. Hits fall at 0.2, 0.7 and 1.2 s,
    // the last in the unfinished third cycle. One large update must report them all.
    state.Update(1.3f);  // two full cycles and a bit
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(entry->Loop());
}

TEST_F(MediaTest, EmptyClearedReplacedAndQueuedTracks) {
    AnimationState state(Knight());
    // Set before any animation starts, because the label becomes part of the recorded call checked
    // at the end.
    state.label = "fx";
    std::vector<std::string> ends;
    state.End.Add([&](Media::TrackEntry* t) { ends.push_back(t->Name()); });
    state.SetAnimation(0, "Idle", true);
    auto* empty = state.SetEmptyAnimation(4, 0);
    EXPECT_EQ(state.GetCurrent(4)->Name(), "<empty>");
    EXPECT_EQ(empty->TrackIndex(), 4);
    // Using track 4 grows the list to indices 0 to 4. Tracks skipped on the way are null, so code
    // walking the list has to check each one.
    ASSERT_EQ(state.Tracks().size(), 5u);
    EXPECT_EQ(state.Tracks()[1], nullptr);
    state.SetAnimation(0, "Attack", false);
    // Replacing an animation ends the old one at once, without waiting for an update. The empty
    // animation on track 4 is untouched.
    EXPECT_EQ(ends, std::vector<std::string>{"Idle"});
    // Queued behind the Attack, which lasts 0.5 s: the update of 0.6 s carries the track over into
    // Idle.
    state.AddAnimation(0, "Idle", true, 0);
    state.Update(0.6f);
    EXPECT_EQ(state.GetCurrent(0)->Name(), "Idle");
    state.ClearTrack(4);
    EXPECT_EQ(state.GetCurrent(4), nullptr);
    {
        // The capture lives only in this block, so the count covers just the one line logged for
        // the unknown name.
        Log::Capture capture;
        EXPECT_EQ(state.SetAnimation(0, "Missing", true), nullptr);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    // The failed call returned null and left the running animation in place.
    EXPECT_EQ(state.GetCurrent(0)->Name(), "Idle");
    EXPECT_TRUE(Media::Recorder::Instance().Contains("anim fx 4 <empty>"));
}

TEST_F(MediaTest, SkinsSlotsAndTheDump) {
    Node* unit = Node::Create("Player");
    auto* skeleton = unit->AddComponent<Media::SkeletonAnimation>();
    // The data has to be in place before Initialize, after which the slots can be looked up.
    skeleton->skeletonData = Knight();
    skeleton->Initialize("Player");
    auto& body = skeleton->skeleton;
    EXPECT_EQ(body.FindSlot("face")->attachment, "face_h1_01");
    EXPECT_TRUE(body.SetAttachment("face", "face_h2_03"));
    // A refused attachment or skin returns false and changes nothing: the dump below still shows
    // the last values that were accepted.
    EXPECT_FALSE(body.SetAttachment("face", "nothing"));
    EXPECT_FALSE(body.SetAttachment("nose", "face_h2_03"));
    EXPECT_FALSE(body.SetAttachment("weapon", "claw"));  // only in the monster skin
    EXPECT_TRUE(body.SetSkin("monster"));
    EXPECT_FALSE(body.SetSkin("ghost"));
    EXPECT_TRUE(body.SetAttachment("weapon", "claw"));
    body.flipX = true;
    skeleton->state.SetAnimation(0, "Idle", true);
    skeleton->state.SetEmptyAnimation(3, 0);
    // Tracks 1 and 2 are null and left out of the dump. The face keeps its attachment across the
    // change of skin.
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
    // Seven frames reach 0.7 s of the 0.8 s animation, and two more reach 0.9 s.
    Frames(7, 0.1f);
    EXPECT_FALSE(entry->IsComplete());
    Frames(2, 0.1f);
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_TRUE(follower->placed);
    // The unit's (10, 0) plus the bone's (0, 2). The bone's x is 0, so the flip does not move it.
    EXPECT_EQ(follower->lastPosition, Scene::Vec3(10, 2, 0));
    unit->SetLocalPosition({0, 5, 0});
    // The follower takes up the unit's new place during a frame: (0, 5) plus (0, 2) gives (0, 7).
    Frames(1);
    EXPECT_EQ(stars->Position(), Scene::Vec3(0, 7, 0));
}

TEST_F(MediaTest, EmittersPlayNamedEventsWithParameters) {
    Node* camera = Node::Create("Main Camera");
    auto* emitter = camera->AddComponent<Media::StudioEventEmitter>();
    emitter->eventName = "event:/Music/Battle";
    emitter->SetParameter("intensity", 2);
    emitter->Play();
    EXPECT_TRUE(emitter->IsPlaying());
    emitter->Instance()->SetVolume(0.5f);
    emitter->Stop();
    EXPECT_FALSE(emitter->IsPlaying());
    Media::Audio::PlayOneShot("event:/UI/Click");
    // The full list in order: the parameter was set before Play and so comes ahead of the start.
    EXPECT_EQ(Media::Recorder::Instance().Calls(),
              (std::vector<std::string>{"audio param event:/Music/Battle intensity 2", "audio start event:/Music/Battle",
                                        "audio volume event:/Music/Battle 0.5", "audio stop event:/Music/Battle",
                                        "audio oneshot event:/UI/Click"}));
    // The instance is still there after Stop, with its parameter.
    EXPECT_EQ(emitter->Instance()->GetParameter("intensity"), 2);
}

// A client that plays for hours keeps only the latest media calls.
TEST_F(MediaTest, TheRecorderKeepsOnlyTheLatestCalls) {
    auto& recorder = Media::Recorder::Instance();
    // More than three times the limit, so old calls are dropped over and over. Were Kept 100, this
    // would make 305 calls, numbered 0 to 304, of which 205 to 304 remain.
    const std::size_t total = Media::Recorder::Kept * 3 + 5;
    for (std::size_t i = 0; i < total; ++i) Media::Audio::PlayOneShot("event:/UI/Click" + std::to_string(i));
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), Media::Recorder::Kept);
    EXPECT_EQ(calls.front(), "audio oneshot event:/UI/Click" + std::to_string(total - Media::Recorder::Kept));
    EXPECT_EQ(calls.back(), "audio oneshot event:/UI/Click" + std::to_string(total - 1));
    EXPECT_FALSE(recorder.Contains("audio oneshot event:/UI/Click0"));
    EXPECT_TRUE(recorder.Contains("audio oneshot event:/UI/Click" + std::to_string(total - 1)));
}

TEST_F(MediaTest, VideoEndsAfterItsLengthAndCallsBack) {
    Media::VideoPlayer::RegisterClip("intro", 1.0);
    Node* node = Node::Create("Video");
    auto* video = node->AddComponent<Media::VideoPlayer>();
    video->clip = "intro";
    int ends = 0, prepared = 0;
    video->loopPointReached.Add([&](Media::VideoPlayer*) { ++ends; });
    video->prepareCompleted.Add([&](Media::VideoPlayer*) { ++prepared; });
    video->Prepare();
    // Preparing is reported by the next frame and does not start playback.
    Frames(1);
    EXPECT_EQ(prepared, 1);
    video->Play();
    // Nine frames make 0.9 s of the 1 s clip; the tenth reaches its length and ends it.
    Frames(9, 0.1f);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(video->isPlaying());
    Frames(1, 0.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(video->isPlaying());
    // A clip that has ended stays ended, so further frames do not call back again.
    Frames(5, 0.1f);
    EXPECT_EQ(ends, 1);
}

TEST_F(MediaTest, CurvesGradientsAndLines) {
    struct Case {
        float t, expected;
    };
    const auto linear = Media::AnimationCurve::Linear(0, 0, 2, 10);
    // The slope is 5 per unit, so 0.5 gives 2.5. Before 0 and after 2 the curve holds its end
    // values, 0 and 10.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 2.5f}, Case{1, 5}, Case{2, 10}, Case{3, 10}}) {
        EXPECT_NEAR(linear.Evaluate(c.t), c.expected, 1e-4) << c.t;
    }
    const auto ease = Media::AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-4);
    // The eased curve lags behind the straight line near its start, though both pass through 0.5
    // at the middle.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);

    Media::Gradient gradient;
    gradient.SetKeys({{Scene::Color::White(), 0}, {Scene::Color::Red(), 1}}, {{1, 0}, {0, 1}});
    // Halfway between the two keys: alpha lies between 1 and 0, and green between white's 1 and
    // red's 0.
    EXPECT_NEAR(gradient.Evaluate(0.5f).a, 0.5f, 1e-4);
    EXPECT_NEAR(gradient.Evaluate(0.5f).g, 0.5f, 1e-4);

    Node* node = Node::Create("Chain");
    auto* line = node->AddComponent<Media::LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {1, 2, 0});
    line->SetPosition(1, {3, 4, 0});
    line->SetPosition(5, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->GetPosition(1), Scene::Vec3(3, 4, 0));
    EXPECT_EQ(UI::Driver::Dump(node), "Chain line=2 from=(1,2) to=(3,4)\n");
}

TEST_F(MediaTest, ClipAnimationSamplesItsCurvesAndFinishes) {
    Node* node = Node::Create("Chest");
    auto* anim = node->AddComponent<Media::ClipAnimation>();
    anim->AddClip({"open", 1.0f, false, {{"alpha", Media::AnimationCurve::Linear(0, 0, 1, 1)}}});
    std::vector<std::string> finished;
    anim->onFinished.Add([&](const std::string& n) { finished.push_back(n); });
    // An unknown clip name is refused, and the finished list stays free of it.
    EXPECT_FALSE(anim->Play("shut"));
    ASSERT_TRUE(anim->Play("open"));
    // Five frames of 0.1 s stop at 0.5 s, where the straight curve from 0 to 1 reads 0.5. Six more
    // pass the clip's end at 1 s.
    Frames(5, 0.1f);
    EXPECT_NEAR(anim->Sample("alpha"), 0.5f, 1e-4);
    Frames(6, 0.1f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(finished, std::vector<std::string>{"open"});
}

TEST_F(MediaTest, JoystickFollowsADragAndReleases) {
    // The expected places depend on this size: the pad's centre is at (400, 300), the middle of
    // the screen.
    Scene::Screen::width = 800;
    Scene::Screen::height = 600;
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<UI::Canvas>();
    Node::Create("EventSystem")->AddComponent<UI::EventSystem>()->pixelDragThreshold = 1;
    Node* pad = Node::Create("Joystick", canvas);
    UI::RectTransform::Ensure(pad)->SetSizeDelta({200, 200});
    pad->AddComponent<UI::Image>();
    Node* knob = Node::Create("Knob", pad);
    auto* stick = pad->AddComponent<Media::Joystick>();
    stick->base = pad;
    stick->knob = knob;
    stick->radius = 100;
    UI::Driver::Press(pad);
    // A first move of 50 is well over the threshold of 1 and starts the drag. The second goes 300
    // out, but the stick is held to its radius of 100, hence 1 on the axis and 500 for the knob.
    Scene::Input::Instance().PointerMove({400 + 50, 300});
    Frames(1);
    Scene::Input::Instance().PointerMove({400 + 300, 300});
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 1, 1e-4);
    EXPECT_EQ(knob->Position(), Scene::Vec3(500, 300, 0));
    UI::Driver::Release();
    EXPECT_EQ(stick->Direction(), Scene::Vec2(0, 0));
    EXPECT_EQ(knob->Position(), Scene::Vec3(400, 300, 0));
    // The direction can also be set without a pointer, and the named axis reads its y part.
    stick->SetDirection({0, -0.5f});
    EXPECT_NEAR(stick->GetAxis("Vertical"), -0.5f, 1e-5);
}

}  // namespace

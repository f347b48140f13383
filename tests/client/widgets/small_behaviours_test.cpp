// The small interface components on plain scene objects, stepped at the
// client's 30 frames per second.

#include "client/widgets/simple_toggler.h"
#include "client/widgets/small_behaviours.h"
#include "platform/device/preferences.h"
#include "platform/scene/resources.h"
#include "platform/ui/controls.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

namespace {

class SmallBehavioursTest : public ShellFixture {
protected:
    // Loads n sprites named f0, f1 and so on. The tests compare them as pointers, by their place
    // in the list.
    static std::vector<Scene::SpritePtr> Sprites(int n) {
        std::vector<Scene::SpritePtr> sprites;
        for (int i = 0; i < n; ++i) sprites.push_back(Scene::Resources::Instance().LoadSprite("f" + std::to_string(i)));
        return sprites;
    }
};

TEST_F(SmallBehavioursTest, ASpriteSequenceEndsOrPausesBetweenLoops) {
    auto* node = Scene::Node::Create("Anim");
    auto* image = node->AddComponent<UI::Image>();
    auto* anim = node->AddComponent<CDAnimate>();
    anim->animSprites = Sprites(4);
    // The sprites are assigned after the component was added, so OnEnable() is called by hand to
    // begin at frame 0.
    anim->OnEnable();
    EXPECT_EQ(image->overrideSprite, anim->animSprites[0]);
    // 0.1 s per frame: frames 1, 2, 3, then the object goes at 0.4 s.
    Seconds(0.11);
    // The checks lie just past the 0.1 s marks, at 0.11, 0.31 and 0.43 s in total, because a
    // client step of 1/30 s doesn't fall on the marks exactly.
    EXPECT_EQ(anim->cur, 1);
    Seconds(0.2);
    EXPECT_EQ(anim->cur, 3);
    EXPECT_EQ(image->overrideSprite, anim->animSprites[3]);
    Seconds(0.12);
    EXPECT_FALSE(node->ActiveSelf());

    auto* loop = Scene::Node::Create("Loop");
    auto* loopImage = loop->AddComponent<UI::Image>();
    auto* looping = loop->AddComponent<CDAnimate>();
    looping->animSprites = Sprites(4);
    looping->isLoop = true;
    looping->nextRep = 2;
    looping->OnEnable();
    Seconds(0.45);
    // Four frames end at 0.4 s, so at 0.45 s the pause has begun. invoked stays true while the
    // restart is pending. Only the image is switched off; the object stays active, unlike the
    // sequence without a loop.
    EXPECT_TRUE(looping->invoked);
    EXPECT_FALSE(loopImage->Enabled()) << "hidden during the pause";
    Seconds(1.9);
    // 2.35 s in total, still short of the restart due at about 2.4 s.
    EXPECT_TRUE(looping->invoked);
    // The restart comes about 2 s after the pause began, at frame 0.
    int frames = 0;
    // Steps frame by frame so that cur is read right at the restart, before it can advance. The
    // limit of 12 frames, 0.4 s, turns a restart that doesn't come into a failure instead of an
    // endless loop.
    while (looping->invoked && frames < 12) {
        ClientFrames(1);
        ++frames;
    }
    EXPECT_FALSE(looping->invoked);
    EXPECT_LT(frames, 12);
    EXPECT_TRUE(loopImage->Enabled());
    EXPECT_EQ(looping->cur, 0);
    EXPECT_TRUE(loop->ActiveSelf());
}

TEST_F(SmallBehavioursTest, TheTriggerWithItsDefaultsSwitchesOffInTheUpdateThatSwitchedOn) {
    auto* node = Scene::Node::Create("Anim");
    node->AddComponent<UI::Image>();
    auto* anim = node->AddComponent<CDAnimate>();
    anim->animSprites = Sprites(10);
    anim->isLoop = true;
    anim->nextRep = -1;
    auto* target = node->AddComponent<UI::Text>();
    auto* trigger = node->AddComponent<AnimateTrigger>();
    trigger->anima = target;
    anim->cycleT = 0.6f;
    // Start() and Update() are called by hand with no frame between them, so the checks see the
    // state after exactly one update.
    trigger->Start();
    trigger->Update();
    EXPECT_FALSE(trigger->inProcess);
    EXPECT_FALSE(target->Enabled());
}

TEST_F(SmallBehavioursTest, SlotsFollowersAndTheDragThreshold) {
    auto* root = Scene::Node::Create("Slots");
    for (int i = 0; i < 6; ++i) Scene::Node::Create("c" + std::to_string(i), root);
    auto* placer = root->AddComponent<SlotPlacer>();
    // Gives all six children a value, so the fifth and sixth stay at 0 because of the placer's
    // limit and not for lack of data.
    for (int i = 0; i < 6; ++i) placer->vals.push_back({static_cast<float>(i), static_cast<float>(-i)});
    ClientFrames(1);
    EXPECT_FLOAT_EQ(root->Child(3)->LocalPosition().x, 3);
    EXPECT_FLOAT_EQ(root->Child(4)->LocalPosition().x, 0) << "only the first four are placed";
    EXPECT_FLOAT_EQ(root->Child(5)->LocalPosition().y, 0);

    auto* track = Scene::Node::Create("Track");
    auto* me = Scene::Node::Create("Me");
    auto* samer = Scene::Node::Create("Samer")->AddComponent<Samer>();
    samer->track = track;
    samer->me = me;
    // The tuple is typo, track shown, me before, me after. With typo 1 me takes on track's state
    // in both directions. With typo 0 a shown track hides me, but a hidden track doesn't bring it
    // back. With typo 2 me stays as it was.
    for (auto [typo, tracked, before, after] : {std::tuple{1, false, true, false}, std::tuple{1, true, false, true},
                                                std::tuple{0, true, true, false}, std::tuple{0, false, false, false},
                                                std::tuple{2, true, false, false}}) {
        samer->typo = typo;
        track->SetActive(tracked);
        me->SetActive(before);
        ClientFrames(1);
        EXPECT_EQ(me->ActiveSelf(), after) << typo << tracked;
    }

    // The threshold itself is already a drag: 99 still counts as a press, 100 doesn't.
    ScrollDrag drag;
    EXPECT_TRUE(drag.IsPress(99));
    EXPECT_FALSE(drag.IsPress(100));
}

TEST_F(SmallBehavioursTest, AToggleOnAStoredZeroStartsOffAndKeepsIt) {
    auto& preferences = Device::Preferences::Shared();
    // Stored before the toggle exists. A zero has to be read as "off" and not be mistaken for a
    // value that was never set.
    preferences.SetInt("music_test", 0);
    auto* node = Scene::Node::Create("Toggle");
    node->AddComponent<UI::Button>();
    auto* on = Scene::Node::Create("On", node);
    auto* off = Scene::Node::Create("Off", node);
    auto* toggle = node->AddComponent<SimpleToggler>();
    toggle->on = on;
    toggle->off = off;
    toggle->pref = "music_test";
    ClientFrames(1);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    // The fallback of -1 shows that the key is really stored; a missing key would not read as 0.
    EXPECT_EQ(preferences.GetInt("music_test", -1), 0);
    node->GetComponent<UI::Button>()->onClick.Invoke();
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_EQ(preferences.GetInt("music_test"), 1);
    // A display-only change stores nothing.
    toggle->SetState(false);
    EXPECT_EQ(preferences.GetInt("music_test"), 1);
    // The preferences are shared by the whole process, so the key is removed to keep it from
    // reaching other tests.
    preferences.DeleteKey("music_test");
}

}  // namespace

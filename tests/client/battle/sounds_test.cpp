// The client's sounds on the battle scene: the switchboard's interface
// sounds and music switch, the sound groups of the main camera, music by
// screen, ambience and footsteps, skeleton-event sounds and the HUD
// buttons' sounds, read back from the audio layer's instances.

#include "battle/messages/battle_events.h"
#include "client/battle/music_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/sound_art.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/tint_helpers.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/stream_video.h"
#include "core/app.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/media/audio.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

namespace {

// Every test starts on the battle scene with the sound art installed on a fresh "AppController"
// node. Preferences, the static switches, the video flag and the last background outlive a single
// test, so SetUp and TearDown both put them back. Tests then read results from two places: the
// emitters under the holder's "Sound" child, and the "snd_" emitters under the main camera.
class SoundsTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would run on a half-built scene.
        if (HasFatalFailure()) return;
        auto& prefs = Device::Preferences::Shared();
        // The keys go before the sound art is installed, so a value left by an earlier run cannot
        // decide how the switches start.
        prefs.DeleteKey("music");
        prefs.DeleteKey("sound");
        MusicControl::sndMusic = MusicControl::sndEff = 1;
        StreamVideo::playing = false;
        RoomController::lastBG.clear();
        holder = Scene::Node::Create("AppController");
        SoundArt::Install(holder);
        Step();
        ASSERT_NE(MusicControl::instance, nullptr);
        // Main() may give null, and the conditional passes that on, so the assertion below reports
        // it instead of a null dereference.
        camera = Scene::Camera::Main() ? Scene::Camera::Main()->GetNode() : nullptr;
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        Device::Preferences::Shared().DeleteKey("music");
        Device::Preferences::Shared().DeleteKey("sound");
        MusicControl::sndMusic = MusicControl::sndEff = 1;
        StreamVideo::playing = false;
        RoomController::lastBG.clear();
        BattleSceneFixture::TearDown();
    }
    // Null stands both for a missing child and for a child without an emitter, so a caller that
    // needs the emitter has to check or be sure of its setup.
    static Media::StudioEventEmitter* Emitter(Scene::Node* parent, const std::string& name) {
        Scene::Node* node = parent->Find(name);
        return node ? node->GetComponent<Media::StudioEventEmitter>() : nullptr;
    }
    // The starts of the group's own emitter so far (0 before any play).
    int Starts(const std::string& group) {
        auto* emitter = Emitter(camera, "snd_" + group);
        return emitter && emitter->Instance() ? emitter->Instance()->starts : 0;
    }
    float Param(const std::string& group, const std::string& name) {
        auto* emitter = Emitter(camera, "snd_" + group);
        // The fallback of -100 lies far outside the expected states (1 to 6), so a missing emitter
        // or one that never played fails the comparison instead of passing by chance.
        return emitter && emitter->Instance() ? emitter->Instance()->GetParameter(name) : -100;
    }
    // A fresh trigger of its own on the camera with these tagged members.
    TestSoundTrigger* Group(const std::string& name, const std::vector<std::pair<std::string, bool>>& members) {
        // The tag text also makes the member's node name and event path: "g" gives "member g" and
        // "event:/g". Two members with equal tags therefore share a name, and a lookup by name
        // cannot tell them apart. Values sent to the group are read back under the parameter "p".
        auto* trigger = camera->AddComponent<TestSoundTrigger>();
        trigger->eventName = name;
        trigger->paramName = "p";
        for (const auto& [tags, music] : members) {
            Scene::Node* node = Scene::Node::Create("member " + tags, camera);
            node->AddComponent<Media::StudioEventEmitter>()->eventName = "event:/" + tags;
            auto* tag = node->AddComponent<TriggerFMOD>();
            tag->eventName = tags;
            tag->isMusic = music;
        }
        return trigger;
    }

    Scene::Node* holder = nullptr;
    Scene::Node* camera = nullptr;
};

}  // namespace

TEST_F(SoundsTest, InterfaceSoundsAlwaysLogAndPlayOnlyWhileTheSoundSwitchIsOn) {
    using Op = void (*)();
    // The order matters: entry i is checked against Clicks()[i] and emitters[i], so a new click
    // has to stand at the same index here as in those two.
    const std::vector<Op> ops{
        MusicControl::GenericClick,    MusicControl::PlayClick,         MusicControl::BuildClick,
        MusicControl::MoneyClick,      MusicControl::CrystalClick,      MusicControl::ChestClick,
        MusicControl::OpenChestClick,  MusicControl::LuckyStartClick,   MusicControl::PartyNotifClick,
        MusicControl::PowerCountClick, MusicControl::RoundWinClick,     MusicControl::RoundLoseClick,
        MusicControl::ShankSucClick,   MusicControl::ShankFailClick,    MusicControl::ArenaClick,
        MusicControl::ClickShop,       MusicControl::ClickSkilltree,    MusicControl::ClickSmithy,
        MusicControl::SkillImproveClick, MusicControl::GearImproveClick, MusicControl::AchieveClick,
        MusicControl::ClickImprovement,
    };
    // This has to be fatal, because the loop below uses each index of ops on the other two tables
    // as well.
    ASSERT_EQ(ops.size(), MusicControl::ClickCount);
    // The preferences were made with 1 at start.
    EXPECT_EQ(Device::Preferences::Shared().GetInt("sound", -1), 1);
    EXPECT_EQ(Device::Preferences::Shared().GetInt("music", -1), 1);
    // The switch value doubles as the expected number of new starts: 1 gives one start, 0 gives
    // none. The log line is expected once in both passes.
    for (int sound : {1, 0}) {
        Device::Preferences::Shared().SetInt("sound", sound);
        // The new preference gets a frame to take effect before the clicks are made.
        Step();
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const auto& info = MusicControl::Clicks()[i];
            SCOPED_TRACE(testing::Message() << info.log << " sound " << sound);
            auto* emitter = MusicControl::instance->emitters[i].Get();
            ASSERT_NE(emitter, nullptr);
            EXPECT_EQ(emitter->GetNode()->Name(), info.emitter);
            // An emitter may have no instance before its first play, which counts as 0 starts.
            // Starts add up over both passes, so only the difference is compared: in the second
            // pass a count of 1 stays 1, giving 0.
            const int before = emitter->Instance() ? emitter->Instance()->starts : 0;
            // A new capture for each click makes the count of 1 belong to that click alone.
            Log::Capture log;
            ops[i]();
            EXPECT_EQ(log.Count(std::string(info.log)), 1);
            EXPECT_EQ((emitter->Instance() ? emitter->Instance()->starts : 0) - before, sound);
        }
    }
}

TEST_F(SoundsTest, TheMusicSwitchSetsEveryMusicObjectThatExists) {
    Scene::Node* sound = holder->Find("Sound");
    ASSERT_NE(sound, nullptr);
    // With one music object gone, the switch has to pass over the gap and still reach the other
    // four.
    Scene::DestroyImmediate(sound->Find("snd_music_map"));
    auto* menu = Emitter(sound, "snd_music_menu");
    auto* level = Emitter(sound, "snd_music_level01");
    ASSERT_TRUE(menu && level);
    Device::Preferences::Shared().SetInt("music", 0);
    Step();
    EXPECT_EQ(MusicControl::sndMusic, 0);
    for (const char* name : {"snd_music_city01", "snd_music_level01", "snd_music_menu", "snd_music_city"})
        EXPECT_EQ(Emitter(sound, name)->Instance()->Volume(), 0.0f) << name;
    // Switched back on, the menu and city emitters come back on first.
    menu->SetEnabled(false);
    // The level emitter is the counterpart to the menu: switching music on enables the menu again
    // but leaves this one disabled, while both get their volume back.
    level->SetEnabled(false);
    Device::Preferences::Shared().SetInt("music", 1);
    Step();
    EXPECT_TRUE(menu->Enabled());
    EXPECT_FALSE(level->Enabled());
    EXPECT_EQ(menu->Instance()->Volume(), 1.0f);
    EXPECT_EQ(level->Instance()->Volume(), 1.0f);
    // A group member flagged as music follows the music switch.
    Device::Preferences::Shared().SetInt("sound", 0);
    Step();
    // With music at 1 and sound at 0 the two groups part: "town" plays at volume 1 and "picto" at
    // 0. The muted group still gets an instance, so silence shows in the volume and not in a
    // missing play.
    TestSoundTrigger::Play("town", 0, false);
    TestSoundTrigger::Play("picto", 0, false);
    EXPECT_EQ(Emitter(camera, "snd_town")->Instance()->Volume(), 1.0f);
    EXPECT_TRUE(Emitter(camera, "snd_town")->IsPlaying());
    EXPECT_EQ(Emitter(camera, "snd_picto")->Instance()->Volume(), 0.0f);
}

TEST_F(SoundsTest, GroupMembershipFollowsTheTagListExactly) {
    struct Case {
        const char* list;
        const char* group;
        bool member;
    };
    // The list is cut at commas and each piece is compared whole, with case and blanks counting.
    // "battle, town" yields "battle" and " town", so "town" is not a member but " town" is. A
    // shorter piece such as "battl" does not match, and an empty list has no members.
    for (const Case& c : std::vector<Case>{{"battle,town", "battle", true},
                                           {"battle,town", "town", true},
                                           {"battle, town", "battle", true},
                                           {"battle, town", "town", false},
                                           {"battle, town", " town", true},
                                           {"battle", "Battle", false},
                                           {"battle", "battl", false},
                                           {"", "battle", false}}) {
        EXPECT_EQ(TestSoundTrigger::Check(c.list, c.group), c.member) << c.list << " / " << c.group;
    }
    // Both nodes are made through the town2 group, yet the second one's tag is " town2" with a
    // blank, so it answers to battle2 only. The battle2 group is made with no nodes of its own and
    // still finds them, since members are matched by their tags and not by the trigger they were
    // made with.
    auto* town = Group("town2", {{"battle2,town2", false}, {"battle2, town2", false}});
    auto* battle = Group("battle2", {});
    town->ForceTrigger(3, false, 0);
    auto* both = Emitter(camera, "member battle2,town2");
    auto* blank = Emitter(camera, "member battle2, town2");
    EXPECT_TRUE(both->IsPlaying());
    EXPECT_FALSE(blank->IsPlaying());
    battle->ForceTrigger(1, false, 0);
    EXPECT_TRUE(blank->IsPlaying());
    // The stop reaches the members of its own group only.
    town->ForceStop();
    EXPECT_FALSE(both->IsPlaying());
    EXPECT_TRUE(blank->IsPlaying());
}

TEST_F(SoundsTest, KeptOrRestartedRandomOneAndTheManualTrigger) {
    auto* group = Group("g", {{"g", false}, {"g", true}});
    group->ForceTrigger(1, false, 0);
    std::vector<Media::StudioEventEmitter*> members;
    // Both members are named "member g", so the camera's children are walked to collect the two of
    // them.
    for (std::size_t i = 0; i < camera->ChildCount(); ++i)
        if (camera->Child(i)->Name() == "member g") members.push_back(camera->Child(i)->GetComponent<Media::StudioEventEmitter>());
    ASSERT_EQ(members.size(), 2u);
    for (auto* m : members) EXPECT_EQ(m->Instance()->starts, 1);
    // Kept: the running event only takes the new value.
    group->ForceTrigger(2, true, 0);
    for (auto* m : members) {
        EXPECT_EQ(m->Instance()->starts, 1);
        EXPECT_EQ(m->Instance()->GetParameter("p"), 2.0f);
    }
    // Restarted.
    group->ForceTrigger(3, false, 0);
    for (auto* m : members) EXPECT_EQ(m->Instance()->starts, 2);
    // One at random: exactly one more start in all.
    group->randomOne = true;
    // Each member stands at 2 starts, 4 together. Which one is picked is open, so the sum is
    // compared: 4 + 1 = 5.
    group->TriggerEvent(true);
    EXPECT_EQ(members[0]->Instance()->starts + members[1]->Instance()->starts, 5);
    // With the random choice off again, each firing below adds two starts, one per member.
    group->randomOne = false;
    // The manual trigger fires on its rising edge only.
    group->trigger = true;
    // The flag stays up for three frames but counts once: 5 + 2 = 7, where firing on each frame
    // would give 11.
    Step(3);
    EXPECT_EQ(members[0]->Instance()->starts + members[1]->Instance()->starts, 7);
    group->trigger = false;
    // A frame has to pass with the flag down, or raising it again would not be seen as a new edge.
    // The second edge brings the sum to 7 + 2 = 9.
    Step();
    group->trigger = true;
    Step();
    EXPECT_EQ(members[0]->Instance()->starts + members[1]->Instance()->starts, 9);
    // A group that is not on the camera is skipped.
    TestSoundTrigger::Play("nowhere", 1, false);
    TestSoundTrigger::Stop("nowhere");
}

TEST_F(SoundsTest, ScreenMusicFollowsTheScreenChanges) {
    ASSERT_NE(CanvasController::Instance, nullptr);
    auto* music = holder->Find("Sound")->GetComponent<TownMusic>();
    ASSERT_NE(music, nullptr);
    struct Case {
        const char* from;
        const char* to;
        bool video;
        int townStarts, mapStarts;
        bool battleStopped, townStopped;
    };
    // Coming from "Battle" to "Lobby" starts the town music, but coming from "Shop" does not. A
    // playing video holds back the start, though the battle music is still stopped. Entering
    // "Battle" stops both town and map, and "Lobby" to "Shop" leaves everything as it is.
    const std::vector<Case> cases{
        {"Battle", "Lobby", false, 1, 0, true, false},
        {"Shop", "Lobby", false, 0, 0, true, false},
        {"Battle", "Lobby", true, 0, 0, true, false},
        {"Creation", "Map", false, 0, 1, true, false},
        {"Battle", "Shop", false, 0, 0, true, false},
        {"Lobby", "Battle", false, 0, 0, false, true},
        {"Lobby", "Shop", false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << (c.video ? " (video)" : ""));
        // The records of all triggers are emptied first, so the counts below belong to this one
        // screen change.
        for (auto* t : camera->GetComponents<TestSoundTrigger>()) {
            t->Triggered.clear();
            t->Stopped = 0;
        }
        // Setting the previous screen by hand produces the wanted change in a single frame,
        // without passing through other screens whose music would be counted too.
        music->prevState = c.from;
        CanvasController::Screen = c.to;
        StreamVideo::playing = c.video;
        Step();
        EXPECT_EQ(TestSoundTrigger::Find("town")->Triggered.size(), static_cast<std::size_t>(c.townStarts));
        EXPECT_EQ(TestSoundTrigger::Find("map")->Triggered.size(), static_cast<std::size_t>(c.mapStarts));
        // Only whether a stop arrived is compared, not how many did.
        EXPECT_EQ(TestSoundTrigger::Find("battle")->Stopped > 0, c.battleStopped);
        EXPECT_EQ(TestSoundTrigger::Find("town")->Stopped > 0, c.townStopped);
        // The map music shares the town column, because the two are stopped together.
        EXPECT_EQ(TestSoundTrigger::Find("map")->Stopped > 0, c.townStopped);
        EXPECT_EQ(music->prevState, c.to);
        // The same screen again changes nothing.
        Step();
        EXPECT_EQ(TestSoundTrigger::Find("town")->Triggered.size(), static_cast<std::size_t>(c.townStarts));
    }
    // The screen is static and TearDown does not reset it, so the test leaves it at "Battle"
    // itself.
    CanvasController::Screen = "Battle";
}

TEST_F(SoundsTest, AmbienceAndFootstepsFollowTheRoomKind) {
    ASSERT_NE(RoomController::Instance, nullptr);
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* steps = holder->AddComponent<StepControl>();
    struct Case {
        const char* background;
        bool pve;
        int ambientPlays;
        float state, steps;
    };
    // The order of the rows matters, since the state carries over from one to the next. "beach_01"
    // has the same state 1 as "boat_01", so no new play is expected, although the footsteps move
    // from 1.5 to 2.5. "Ruin_01" with pve off changes the state to 3 without a play. "ruin_low"
    // has a state of its own, 6, apart from the other ruin.
    const std::vector<Case> cases{
        {"boat_01", true, 1, 1, 1.5f},        {"beach_01", true, 0, 1, 2.5f},
        {"jungle_02", true, 1, 2, 3.5f},      {"Ruin_01", false, 0, 3, 3.5f},
        {"necropolis_02", true, 1, 4, 3.5f},  {"Catacomb_1", true, 1, 5, 3.5f},
        {"ruin_low", true, 1, 6, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        TestSoundTrigger::Find("ambient")->Triggered.clear();
        lobby->isPve = c.pve;
        RoomController::lastBG = c.background;
        Step();
        auto& played = TestSoundTrigger::Find("ambient")->Triggered;
        ASSERT_EQ(played.size(), static_cast<std::size_t>(c.ambientPlays));
        if (!played.empty()) {
            EXPECT_EQ(played[0].parameter, c.state);
            EXPECT_TRUE(played[0].same);
            // The trigger's record shows only what was asked for; reading the emitter's parameter
            // shows that the value reached the audio instance.
            EXPECT_EQ(Param("ambient", "ambient_state"), c.state);
        }
        EXPECT_EQ(AmbientControl::instance->curState, c.state);
        EXPECT_EQ(steps->curState, c.steps);
    }
    // A state change of the battle plays the same ambience again.
    TestSoundTrigger::Find("ambient")->Triggered.clear();
    // Background and state still stand at the last row's values, which alone cause no new play, so
    // the one counted below comes from this event.
    BattleChangeStateEvent(1, 1, 1, true).Execute();
    Step();
    EXPECT_EQ(TestSoundTrigger::Find("ambient")->Triggered.size(), 1u);
}

TEST_F(SoundsTest, SkeletonEventsPlayTheirEmittersWithTheFootstepSurface) {
    Scene::Node* figure = Scene::Node::Create("Figure");
    auto* skeleton = Scene::Node::Create("Body", figure)->AddComponent<Media::SkeletonAnimation>();
    // Builds a sound node under the figure: its choice is the skeleton event it answers to, and
    // the optional StepControl supplies the footstep surface as a parameter.
    auto sound = [&](const char* name, const char* choice, bool step) {
        Scene::Node* node = Scene::Node::Create(name, figure);
        node->AddComponent<Media::StudioEventEmitter>()->eventName = std::string("event:/") + name;
        node->AddComponent<Spine2FMod>()->choice = choice;
        if (step) node->AddComponent<StepControl>();
        return node->GetComponent<Media::StudioEventEmitter>();
    };
    auto* foot = sound("Foot", "step", true);
    auto* swing = sound("Swing", "swing", false);
    figure->AddComponent<AudioControl>();
    RoomController::lastBG = "beach_01";
    Device::Preferences::Shared().SetInt("sound", 0);
    Step();
    Log::Capture log;
    // The event is raised by hand with a null track entry, so no animation has to run to reach it.
    skeleton->state.Event.Invoke(nullptr, Media::EventData{"step", 0, 0, ""});
    EXPECT_TRUE(log.Contains("Triggered Event: step"));
    ASSERT_NE(foot->Instance(), nullptr);
    // 2.5 is the footstep value of "beach_01", as in the room table of the ambience test. With
    // sound switched off the event still starts, at volume 0.
    EXPECT_EQ(foot->Instance()->GetParameter("man_steps_state"), 2.5f);
    EXPECT_EQ(foot->Instance()->Volume(), 0.0f);
    EXPECT_EQ(swing->Instance(), nullptr);
    skeleton->state.Event.Invoke(nullptr, Media::EventData{"swing", 0, 0, ""});
    EXPECT_TRUE(swing->IsPlaying());
    // The "swing" event left the foot emitter alone: its single start is from the "step" event.
    EXPECT_EQ(foot->Instance()->starts, 1);
    // Without a skeleton it does nothing.
    Scene::Node::Create("Bare")->AddComponent<AudioControl>();
    Step();
}

TEST_F(SoundsTest, ASkillCellSoundsOnAPressOutsideItsCooldownAndOncePerReadyCooldown) {
    auto* skills = App::GUI()->BattleSkillsWidget.get();
    skills->Show();
    skills->SetSkill(17, 1);
    Step();
    auto& cell = skills->elements[0];
    auto* view = cell->View.Get();
    ASSERT_NE(view, nullptr);
    // The cell template carries it.
    auto* cellSound = view->GetNode()->GetComponent<UISkillSound>();
    ASSERT_NE(cellSound, nullptr);
    auto* group = TestSoundTrigger::Find("button_skill");
    // The click is invoked on the button directly, so the test depends on no pointer input or
    // layout.
    auto press = [&] { view->Button->onClick.Invoke(); };
    press();
    ASSERT_EQ(group->Triggered.size(), 1u);
    // The group tells its two sounds apart by the parameter: 0.5 for a press, 1.5 for the end of a
    // cooldown.
    EXPECT_EQ(group->Triggered[0].parameter, 0.5f);
    skills->SetCooldown(17, 0, 1, false);
    // The cooldown has to be seen running for at least a frame, which wasCd records; the ready
    // sound then marks the change from cooling to ready. At 0.3 it still runs, and by 1.8 in total
    // it has ended.
    Run(0.3f);
    EXPECT_TRUE(cellSound->wasCd);
    press();
    EXPECT_EQ(group->Triggered.size(), 1u) << "silent during the cooldown";
    Run(1.5f);
    ASSERT_EQ(group->Triggered.size(), 2u);
    EXPECT_EQ(group->Triggered[1].parameter, 1.5f);
    EXPECT_FALSE(group->Triggered[1].same);
    Run(1);
    EXPECT_EQ(group->Triggered.size(), 2u) << "the ready sound plays once";
    press();
    EXPECT_EQ(group->Triggered.size(), 3u);
    // The ready mark stays up from the first cooldown: the next one still
    // sounds only at its end.
    skills->SetCooldown(17, 0, 1, false);
    Run(0.5f);
    EXPECT_EQ(group->Triggered.size(), 3u) << "silent while cooling";
    Run(1);
    // The four entries are press, ready, press, ready, so index 3 is the end of the second
    // cooldown.
    ASSERT_EQ(group->Triggered.size(), 4u);
    EXPECT_EQ(group->Triggered[3].parameter, 1.5f);
}

TEST_F(SoundsTest, TheUltimateButtonSoundsOnItsPressAndRestore) {
    auto* widget = App::GUI()->UltimateSkillWidget.get();
    widget->Show();
    Step();
    auto* view = widget->View.Get();
    ASSERT_NE(view, nullptr);
    view->GetNode()->AddComponent<UltSkillSound>();
    // The frame lets the added component attach itself to the view's two callbacks, which are
    // checked before they are called.
    Step();
    ASSERT_TRUE(view->onPressed && view->onRestore);
    view->onPressed();
    view->onRestore();
    const auto& played = TestSoundTrigger::Find("button_shield")->Triggered;
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].parameter, 0.5f);
    EXPECT_EQ(played[1].parameter, 1.5f);
    // An object with the chest sound sounds every time it is shown.
    Scene::Node* chest = Scene::Node::Create("Chest");
    chest->AddComponent<OneSound>();
    // The capture opens after the component is added, so anything logged by adding it is left out,
    // and hiding and showing the chest once gives exactly 1.
    Log::Capture log;
    chest->SetActive(false);
    chest->SetActive(true);
    EXPECT_EQ(log.Count("~~~ClickOpenChest"), 1);
}

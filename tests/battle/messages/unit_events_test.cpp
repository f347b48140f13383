/*
 * Checks the battle events that touch units, room objects and skills by running Execute against
 * client state and by sending some of them through the binary payload serialiser. The first
 * fixture publishes its own RoomController and resets statics such as Blinks and accel, and the
 * tests read results back from those statics, from widgets or from scene nodes. One test also
 * compiles and runs a small C# program, so the defaults are compared with what the framework's
 * BinaryFormatter reads and writes. The last test uses a battle scene, where an event acts on
 * figures made beforehand and a walk or a death needs frames to run before it shows.
 */
#include "battle/messages/unit_events.h"

#include "client/battle/room_controller.h"
#include "client/battle/room_object_animation.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/windows/overlayer_window_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "core/serialize_provider.h"
#include "platform/log/log.h"
#include "platform/media/skeleton_components.h"
#include "platform/nrbf/nrbf.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "tests/platform/nrbf/mono_peer.h"
#include "tests/support/battle_scene.h"
#include "tests/support/client_shell.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class UnitEventsTest : public ::testing::Test {
protected:
    // Much of this state is static and outlives a single test, so it is put into a known condition
    // here and again in TearDown. The manager has to be registered before App::Manager can look it
    // up.
    void SetUp() override {
        Scene::World::Instance().Reset("Battle");
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        visuals = App::Manager<Managers::Visualizers>();
        // Instance points at a member of this fixture, so TearDown must clear it before the
        // fixture is destroyed or it would dangle into the next test.
        RoomController::Instance = &room;
        Windows::OverlayerWindowController::Blinks.clear();
        Widgets::UltimateSkillWidgetView::accel = 1.0f;
    }
    void TearDown() override {
        RoomController::Instance = nullptr;
        Widgets::UltimateSkillWidgetView::accel = 1.0f;
        Windows::OverlayerWindowController::Blinks.clear();
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        Scene::World::Instance().Reset();
    }

    // The event after a trip through the payload serialiser.
    template <class E>
    std::shared_ptr<E> Travelled(const E& event) {
        // Serialises and reads back with the same provider, so a field lost on either side shows
        // up as a wrong value. Callers assert the returned pointer before they read fields from
        // it.
        SerializeProviderBinaryFormatter provider;
        return provider.DeserializeAs<E>(provider.Serialize(event));
    }

    // Borrowed pointer: the shared_ptr handed to ManagersContainer owns the object, and TearDown
    // unregisters it.
    Managers::Visualizers* visuals = nullptr;
    RoomController room;
};

}  // namespace

TEST_F(UnitEventsTest, FreshEventsCarryTheirDefaults) {
    const auto shield = Travelled(ShieldAccEvent());
    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->acc, 1.0f);
    const auto animation = Travelled(RoomObjAnimationEvent());
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->dir, 1);
    // The constructor takes seconds and Duration holds whole hundredths: 1.5 gives 150. In the
    // next check 0.125 * 100 is 12.5 and comes out as 12, so a half is not rounded up.
    EXPECT_EQ(FreezeRoomObjectEvent(1.5f).Duration, 150);
    EXPECT_EQ(FreezeRoomObjectEvent(0.125f).Duration, 12);
}

// The framework runs no constructor when it reads, so what it reads of a
// fresh instance is what the bytes carry; and what it writes of its own
// fresh instance must read to the same defaults here.
TEST_F(UnitEventsTest, FreshDefaultsTravelBothWaysWithTheFramework) {
    namespace fs = std::filesystem;
    // The process ID keeps test processes running at the same time out of each other's directory,
    // and remove_all clears what an earlier process with the same ID may have left.
    const fs::path dir = fs::temp_directory_path() / fmt::format("fresh_events_{}", getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, so the source file is flushed and closed at the end of this
    // statement, before the compiler reads it. The C# classes repeat the event names and field
    // names, because the payload identifies both by name.
    std::ofstream(dir / "Fresh.cs") << R"cs(
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
[Serializable] public class ShieldAccEvent { public float acc = 1.0f; }
[Serializable] public class RoomObjAnimationEvent { public short objID; public short typo; public short dir = 1; public float delay; }
public static class Fresh {
    public static void Main(string[] args) {
        var f = new BinaryFormatter();
        using (var s = File.Create(args[0] + "/shield.bin")) f.Serialize(s, new ShieldAccEvent());
        using (var s = File.Create(args[0] + "/room.bin")) f.Serialize(s, new RoomObjAnimationEvent());
        using (var s = File.OpenRead(args[0] + "/ours_shield.bin"))
            Console.WriteLine("acc=" + ((ShieldAccEvent)f.Deserialize(s)).acc.ToString(System.Globalization.CultureInfo.InvariantCulture));
        using (var s = File.OpenRead(args[0] + "/ours_room.bin"))
            Console.WriteLine("dir=" + ((RoomObjAnimationEvent)f.Deserialize(s)).dir);
    }
}
)cs";
    SerializeProviderBinaryFormatter provider;
    // Both payloads must exist before the program runs: Main opens them for reading, and a missing
    // one would end it with an exception instead of printed values.
    MonoPeer::WriteBytes(dir / "ours_shield.bin", provider.Serialize(ShieldAccEvent()));
    MonoPeer::WriteBytes(dir / "ours_room.bin", provider.Serialize(RoomObjAnimationEvent()));
    std::string output;
    const std::string exe = (dir / "Game.exe").string();
    ASSERT_EQ(MonoPeer::Compile(exe, {dir / "Fresh.cs"}, output), 0) << output;
    ASSERT_EQ(MonoPeer::Run(exe, MonoPeer::Quote(dir.string()), output), 0) << output;
    // The newline is part of the searched text, so a value such as 1.5 or 10 cannot pass as 1.
    EXPECT_NE(output.find("acc=1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("dir=1\n"), std::string::npos) << output;
    // The opposite direction: these bytes were written by the framework from its own fresh
    // instances, whose initialisers did run there.
    const auto shield = provider.DeserializeAs<ShieldAccEvent>(MonoPeer::ReadBytes(dir / "shield.bin"));
    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->acc, 1.0f);
    const auto room = provider.DeserializeAs<RoomObjAnimationEvent>(MonoPeer::ReadBytes(dir / "room.bin"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->dir, 1);
    fs::remove_all(dir);
}

TEST_F(UnitEventsTest, TheSecondLifeTheShieldAndAHiddenSkill) {
    SecondLifeEvent().Execute();
    ASSERT_EQ(Windows::OverlayerWindowController::Blinks.size(), 1u);
    // One blink with exactly this colour and length. SetUp emptied the list, so index 0 can come
    // from no other test.
    EXPECT_EQ(Windows::OverlayerWindowController::Blinks[0], (std::pair<std::string, float>{"white", 1.25f}));

    ShieldAccEvent shield;
    shield.acc = 1.5f;
    shield.Execute();
    EXPECT_EQ(Widgets::UltimateSkillWidgetView::accel, 1.5f);

    // The room object's cell shows its frost.
    auto& room = *App::GUI()->BattleRoomSkillsWidget;
    // The freeze event has no cell argument, so the panel's interactSkill must point at a real
    // cell before it runs.
    room.interactSkill = room.elements.at(0);
    room.interactSkill->SetSkill(7, "", true, true);
    // Hidden on purpose first; otherwise the final check would also pass if the event did nothing.
    room.interactSkill->View->FreezedImage->GetNode()->SetActive(false);
    FreezeRoomObjectEvent(1.5f).Execute();
    EXPECT_TRUE(room.interactSkill->View->FreezedImage->GetNode()->ActiveSelf());
}

TEST_F(UnitEventsTest, TheBackgroundIsTheFirstOfTheList) {
    struct Case {
        std::string background;
        std::string shown;
    };
    // The text up to the comma is used, so "cave, forest" shows "cave"; a single name is used
    // whole, and an empty text falls back to "battle_01".
    for (const Case& c : std::vector<Case>{{"cave, forest", "cave"}, {"forest", "forest"}, {"", "battle_01"}}) {
        ChangeBattleBackgroundEvent event;
        event.Background = c.background;
        event.Execute();
        EXPECT_EQ(room.currentBackground, c.shown) << c.background;
    }
    // Without a room view nothing happens.
    RoomController::Instance = nullptr;
    // There is nothing to compare here: the test passes if Execute returns normally with a null
    // Instance.
    ChangeBattleBackgroundEvent().Execute();
}

TEST_F(UnitEventsTest, TheRoomObjectAnimatesByKind) {
    // Without the components nothing happens.
    for (int typo : {0, 1, 2}) {
        // No room nodes exist in the world yet, so each kind has to cope with finding no animation
        // component.
        RoomObjAnimationEvent event;
        event.typo = static_cast<std::int16_t>(typo);
        event.Execute();
    }
    auto data = std::make_shared<Media::SkeletonData>();
    for (const char* name : {"Idle", "Shooting", "Installation", "damage"}) data->Animation(name, 1.0f);
    auto* room = Scene::Node::Create("Room");
    // The components sit on the child while the parent carries the x scale, so turning the room to
    // a side turns the object with it.
    auto* object = Scene::Node::Create("Turret", room);
    auto* skeleton = object->AddComponent<Media::SkeletonAnimation>();
    // The data must be set before Initialize, and the animation names above must match what the
    // event asks for letter for letter, including the lower-case "damage".
    skeleton->skeletonData = data;
    skeleton->Initialize("Turret");
    auto* setter = object->AddComponent<SetAnimation>();
    setter->skeleton = skeleton;
    auto* changer = object->AddComponent<ChangeAnimation>();
    changer->skeleton = skeleton;
    struct Case {
        std::int16_t typo;
        std::int16_t dir;
        float delay;
        const char* plays;  // on track 0, "" for nothing
        float side;         // the sign of the room's x scale
        float alpha;        // the object's colour
    };
    // Kind 0 plays "damage", and kind 1 plays "Shooting" and turns the room by dir. Kind 2 plays
    // nothing on track 0 but makes the object opaque. Kind 5 is unknown: although its dir is -1,
    // the scale stays 1 and the alpha stays 0.
    const std::vector<Case> cases{
        {0, 1, 0.0f, "damage", 1, 0},
        {1, -1, 0.0f, "Shooting", -1, 0},
        {2, 1, 0.5f, "", 1, 1},
        {5, -1, 0.5f, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typo);
        // The nodes are shared by all rows, so track, scale and alpha go back to neutral first;
        // otherwise the -1 side of the second row would leak into the third.
        skeleton->state.ClearTracks();
        room->SetLocalScale({1, 1, 1});
        setter->tmp.a = 0;
        RoomObjAnimationEvent event;
        event.typo = c.typo;
        event.dir = c.dir;
        event.delay = c.delay;
        event.Execute();
        const Media::TrackEntry* playing = skeleton->state.GetCurrent(0);
        // An empty track gives a null entry, which is compared as an empty name.
        EXPECT_EQ(playing ? playing->Name() : "", c.plays);
        EXPECT_EQ(room->LocalScale().x, c.side);
        EXPECT_EQ(setter->tmp.a, c.alpha);
    }
}

TEST_F(UnitEventsTest, HideSkillEventIsNotSerialisableButKeepsItsClientHalf) {
    // The class is absent from the lookup by name, which is what makes the read further down fail.
    EXPECT_EQ(Reflect::FindClass("HideSkillEvent"), nullptr);
    HideSkillEvent event;
    event.SkillID = 12;
    // A payload naming it, as another writer could make one, is refused.
    std::vector<std::uint8_t> payload;
    std::string error;
    // The class description is passed in directly, so writing needs no lookup by name and a
    // well-formed payload can still be made.
    ASSERT_TRUE(Nrbf::Write(&event, HideSkillEvent::StaticClass(), payload, error)) << error;
    Log::Capture log;
    SerializeProviderBinaryFormatter provider;
    EXPECT_THROW(provider.Deserialize(payload), SerializationException);
    EXPECT_TRUE(log.ContainsPart("Failed to deserialize. Reason: "));

    auto& skills = *App::GUI()->BattleSkillsWidget;
    // The skill is put on the panel first, so its absence after Execute shows that the event
    // removed it.
    skills.SetSkill(12, 1);
    event.Execute();
    EXPECT_FALSE(skills.Skills.contains(12));
}

namespace {

class UnitEventsSceneTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        sceneFrames = true;
    }
};

// Writes x and y without trailing zeros, so 3.0 becomes "3" and -2.5 stays "-2.5"; the tables
// below depend on this form. The z value is left out.
std::string At(const Scene::Node* node) {
    const Scene::Vec3 p = node->Position();
    return fmt::format("({:g}, {:g})", p.x, p.y);
}

}  // namespace

// Each event changes its figure in the scene; an unknown unit changes nothing.
TEST_F(UnitEventsSceneTest, EachEventMovesOrHidesItsFigure) {
    visuals->ShowCharacter(4, {-1, 0, 0}, {-1, 0, 0}, 10, 0, false, 100, 0, "Ann", 2, false, false);
    visuals->ShowCharacter(6, {2, 0, 0}, {2, 0, 0}, 10, 0, false, 100, 0, "Bob", 1, false, false);
    Step();
    // These node pointers are held through all the cases. That works because hiding makes a figure
    // inactive rather than destroying it, and Ann is shown again at the end.
    Scene::Node* ann = visuals->GetUnit(4)->Root.Get();
    Scene::Node* bob = visuals->GetUnit(6)->Root.Get();
    ASSERT_TRUE(ann && bob);
    auto update = [](bool dead, float x) {
        auto e = std::make_shared<UpdateUnitEvent>();
        e->UnitId = 4;
        e->PosX = x;
        e->PosY = 1.0f;
        e->dead = dead;
        return e;
    };
    auto teleport = std::make_shared<TeleportUnitEvent>();
    teleport->UnitID = 4;
    teleport->xdest = 3.0f;
    teleport->ydest = 0.5f;
    auto fake = std::make_shared<FakeMoveEvent>();
    fake->id = 6;
    fake->dx = 1.25f;
    fake->dy = -0.5f;
    auto hide = std::make_shared<HideUnitEvent>();
    hide->UnitID = 4;
    auto stranger = std::make_shared<TeleportUnitEvent>();
    // No figure was created with ID 99, so both positions must stay as the previous row left them.
    stranger->UnitID = 99;
    stranger->xdest = 7.0f;
    struct Case {
        const char* name;
        std::shared_ptr<IEvent> event;
        float seconds;
        std::string ann, bob;
    };
    // The rows build on each other: the teleport leaves Ann at (3, 0.5), and the fake move and the
    // unknown unit still expect her there. Reordering them changes the expected texts.
    const std::vector<Case> cases{
        {"update, alive", update(false, -2.5f), 0, "(-2.5, 1)", "(2, 0)"},
        {"teleport", teleport, 0, "(3, 0.5)", "(2, 0)"},
        // The relayed walk takes its figure there over the next frames.
        {"fake move", fake, 1.0f, "(3, 0.5)", "(1.25, -0.5)"},
        {"unknown unit", stranger, 0, "(3, 0.5)", "(1.25, -0.5)"},
        {"hide", hide, 0, "hidden", "(1.25, -0.5)"},
    };
    auto shown = [](const Scene::Node* node) { return node->ActiveSelf() ? At(node) : std::string("hidden"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.event->Execute();
        // Rows with 0 seconds expect their effect right after Execute; the walk gets a full second
        // to arrive.
        Run(c.seconds);
        EXPECT_EQ(shown(ann), c.ann);
        EXPECT_EQ(shown(bob), c.bob);
    }
    // Shown again, then dead: the death plays and hides the figure.
    ann->SetActive(true);
    // A dead update does not hide the figure at once: it is still active right after Execute and
    // inactive after 0.3 s of frames.
    update(true, 0)->Execute();
    EXPECT_TRUE(ann->ActiveSelf());
    Run(0.3f);
    EXPECT_FALSE(ann->ActiveSelf());
}

// The room view of the "Battle" scene: backgrounds and their seam layers,
// and the move to the next room with its unit runs.

#include "battle/messages/battle_commands.h"
#include "client/battle/area_effect_controller.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/root_sorter.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/render.h"
#include "platform/scene/scenes.h"
#include "pve/messages/room_events.h"
#include "tests/support/battle_scene.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Works on a live "Battle" scene: a test places figures through the visualizers, starts a
// background or room change on the controller, then steps frames or runs simulated seconds and
// reads the scene nodes back. The controller holds two stages, Room1 for the current room and
// Room2 for the next, and part of its state is static. That static state outlives a scene, so each
// test has to hand it back as it found it.
class RoomControllerTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built scene.
        if (HasFatalFailure()) return;
        sceneFrames = true;
        room = RoomController::Instance;
        ASSERT_NE(room, nullptr);
    }
    // Clears the statics a room change writes before the base takes the scene down; a start
    // background, a prepared room or a raised waiting flag left here would leak into the next
    // test.
    void TearDown() override {
        RoomController::StartBackground.clear();
        RoomController::PreparedNext = {};
        Device::ProductAnalytics::Reset();
        CanvasController::ScreenTo = "Battle";
        Widgets::UsableElementWidgetView::WaitingForSrart = false;
        BattleSceneFixture::TearDown();
    }
    // What a layer of a stage draws, "" when hidden.
    std::string Layer(const Scene::Ref<Scene::Node>& stage, const char* child) const {
        // A null child means the stage node itself. A named child must exist under the stage,
        // because the result is used without a null check.
        Scene::Node* layer = child ? stage->Find(child) : stage.Get();
        // ActiveSelf looks at the layer's own switch, so a layer under a hidden parent still
        // counts as drawn here.
        if (!layer->ActiveSelf()) return "";
        auto* drawer = layer->GetComponent<Scene::SpriteRenderer>();
        // The "?" keeps a visible layer without a renderer or sprite apart from a hidden one, so a
        // comparison with "" cannot pass by accident.
        return drawer && drawer->sprite ? drawer->sprite->name : "?";
    }
    RoomController* room = nullptr;
};

}  // namespace

TEST_F(RoomControllerTest, TheCurrentBackgroundTakesTheFirstNameAndItsLayers) {
    struct Case {
        std::string bg, base, front, seam, kind;
    };
    // The kind is the part of the name before the underscore, and the layers are looked up by
    // kind: "jungle_02, boat_01" takes jungle_02, whose kind "jungle" gives jungle_front and
    // jungle_btw. For "swamp_01" the base falls back to battle_01 but the kind stays "swamp", so
    // neither extra layer shows.
    const Case cases[] = {
        {"", "battle_01", "battle_front", "battle_btw", "battle"},
        {"jungle_02, boat_01", "jungle_02", "jungle_front", "jungle_btw", "jungle"},
        {"Ruin_03", "Ruin_03", "Ruin_front", "", "Ruin"},
        {"necropolis_02", "necropolis_02", "necropolis_front", "", "necropolis"},
        // No sprite of that name: the first background.
        {"swamp_01", "battle_01", "", "", "swamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bg);
        // The rows share one stage, so each call must also hide what the last one showed: the seam
        // drawn for jungle_02 has to be gone when Ruin_03 follows.
        room->SetCurrentBackground(c.bg);
        EXPECT_EQ(Layer(room->Room1, nullptr), c.base);
        EXPECT_EQ(Layer(room->Room1, "Front"), c.front);
        EXPECT_EQ(Layer(room->Room1, "Between"), c.seam);
        EXPECT_EQ(RoomController::lastBG, c.kind);
    }
}

TEST_F(RoomControllerTest, TheSeamOfTheCurrentStageFollowsWhereTheRoomsLead) {
    struct Case {
        std::string from, to, seam;
    };
    // The seam depends on the pair of rooms. Boat and jungle share boat_btw in both directions, so
    // going from jungle_02 to boat_01 replaces the jungle_btw set with the current background,
    // while going to beach_01 hides it. Two different rooms of the Ruin kind get a seam, though
    // Ruin_03 alone shows none.
    const Case cases[] = {
        {"boat_01", "jungle_02", "boat_btw"},  // left as the boat drew it
        {"jungle_02", "boat_01", "boat_btw"},
        {"jungle_02", "beach_01", ""},
        {"Ruin_01", "Ruin_03", "Ruin_btw"},
        {"Ruin_03", "Ruin_01", "Ruin_btw"},
        {"necropolis_02", "Ruin_01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        room->SetCurrentBackground(c.from);
        // Setting the next background also reworks the current stage's seam, so the current one
        // must be set first; in the other order the seam would be judged against the room of the
        // previous row.
        room->SetNextBackground(c.to, 0);
        EXPECT_EQ(Layer(room->Room1, "Between"), c.seam);
        EXPECT_EQ(Layer(room->Room2, nullptr), c.to);
        EXPECT_EQ(RoomController::lastBGfull, c.to);
    }
    // bgnum picks from the list.
    for (int i = 0; i < 5; ++i) {
        // Index 1 is the second name of the list. A pick that ignored the index and drew at random
        // between the two would get through five rounds only about once in 32 runs.
        room->SetNextBackground("forest_01, forest_02", 1);
        EXPECT_EQ(Layer(room->Room2, nullptr), "forest_02");
    }
}

TEST_F(RoomControllerTest, TheNextRoomSlidesInWhileEveryUnitRunsAndFinishesOnce) {
    // The three figures start at different places, x = -3, -4 and -5, so the shared end position
    // checked below can't simply be where they began.
    for (std::int16_t id = 1; id <= 3; ++id)
        visuals->ShowCharacter(id, {-2.0f - id, 0, 0}, {-2.0f - id, 0, 0}, 10, 0, false, 100, 0, "Hero", 1, false,
                               false);
    room->SetNextBackground("forest_03", 0);
    int finished = 0, dropped = 0;
    room->Next([&finished] { ++finished; });
    // The lock and the waiting flag are read after two frames, while the slide is still under way.
    Step(2);
    ASSERT_TRUE(room->locked);
    EXPECT_TRUE(Widgets::UsableElementWidgetView::WaitingForSrart);
    // A call made while the room is locked is dropped together with its callback: it is not
    // queued, and its counter must still be 0 after the slide.
    room->Next([&dropped] { ++dropped; });
    // The extra 0.2 seconds let the slide reach its end and the finishing frame run.
    Run(room->AnimationTime + 0.2f);
    EXPECT_FALSE(room->locked);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(Widgets::UsableElementWidgetView::WaitingForSrart);
    // When the slide ends Room1 carries the new background and is back at x = 0, so code that
    // reads the current stage can keep using Room1 after any number of moves.
    EXPECT_EQ(Layer(room->Room1, nullptr), "forest_03");
    EXPECT_FLOAT_EQ(room->Room1->LocalPosition().x, 0);
    for (std::int16_t id = 1; id <= 3; ++id) {
        EXPECT_FLOAT_EQ(visuals->GetUnit(id)->Root->Position().x, -7.6f);
        EXPECT_EQ(Body(*visuals->GetUnit(id)), "Idle loop");
    }
}

TEST_F(RoomControllerTest, TheAskersNextRoomCommandGoesOnceTheWalkHasEnded) {
    // The commands checked below are recorded from a registered connection, so this has to succeed
    // before the event is executed.
    ASSERT_TRUE(ConnectRegistered());
    visuals->ShowCharacter(1, {-3, 0, 0}, {-3, 0, 0}, 10, 0, false, 100, 0, "Hero", 1, false, false);
    for (bool asked : {true, false}) {
        SCOPED_TRACE(asked);
        // The two runs share one record of commands; without clearing it, the command sent in the
        // first run would be counted in the second.
        commands.clear();
        FakeExit::dt = 0;
        SetNextRoomInfoEvent info;
        info.RoomDef = 10;
        info.RoomBg = "forest_03";
        info.Direction = 3;
        info.UsesLeft = 1;
        info.mn = asked;
        info.Execute();
        Step(3);
        ASSERT_TRUE(room->locked);
        // Each run starts by clearing the targets, facing flipped.
        ASSERT_EQ(Commands<ClearTargetsCommand>().size(), 1u);
        EXPECT_TRUE(Commands<ClearTargetsCommand>()[0]->flip);
        // Nothing may go out while the figures are still running; the request for the next room
        // waits for the end of the slide.
        EXPECT_TRUE(Commands<NextRoomCommand>().empty());
        EXPECT_EQ(FakeExit::dt, 0);
        Run(room->AnimationTime + 0.2f);
        EXPECT_FALSE(room->locked);
        const auto sent = Commands<NextRoomCommand>();
        // The size is asserted fatally because the next check indexes the first element, which
        // does not exist in the second run.
        ASSERT_EQ(sent.size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(sent[0]->Direction, 3);
        }
        EXPECT_EQ(FakeExit::dt, asked ? 2 : 0);
    }
    // With no figure on the stage the move still ends and calls back.
    room->t = 100;
    // Removing the figures needs a frame to take effect, hence the step before the next move
    // starts.
    visuals->RemoveAll();
    Step();
    int finished = 0;
    room->Next([&finished] { ++finished; });
    // With nobody to run, two frames are enough for the callback to arrive and the lock to open;
    // there is no slide time to wait for.
    Step(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(room->locked);
    EXPECT_FALSE(Widgets::UsableElementWidgetView::WaitingForSrart);
    FakeExit::dt = 0;
}

namespace {

// The sample's rooms with an object: 46 holds a grave drawn by a skeleton
// whose effect cages a "Skeleton Archer", 10 a bush drawn by pictures.
constexpr int GraveRoom = 46;
constexpr int BushRoom = 10;

// Goes from the room's row to its object's row by key. A room missing from the definitions gives
// null, which the fatal check at the start of the next test catches for the grave.
const Definitions::RoomObject* ObjectOf(int room) {
    const auto* row = App::Definitions()->MapRooms.Get(room);
    return row ? App::Definitions()->MapRoomObjects.Get(row->Object) : nullptr;
}

// A missing node and a switched-off node both give false, so a false result alone does not prove
// that the node exists.
bool Shown(Scene::Node* object, const char* path) {
    Scene::Node* node = object ? object->Find(path) : nullptr;
    return node && node->ActiveSelf();
}

// Reads the renderer's switch, not the node's: a picture can be turned off here while its node
// stays active, which Shown would still report as true.
bool SpriteOn(Scene::Node* object, const char* path) {
    Scene::Node* node = object ? object->Find(path) : nullptr;
    auto* drawer = node ? node->GetComponent<Scene::SpriteRenderer>() : nullptr;
    return drawer && drawer->Enabled();
}

}  // namespace

TEST_F(RoomControllerTest, TheNextRoomsObjectWaitsOnBothStagesWithItsCaptiveUnlessSpent) {
    ASSERT_NE(ObjectOf(GraveRoom), nullptr);
    EXPECT_EQ(RoomController::CaptiveSkin(ObjectOf(GraveRoom)), "Skeleton Archer");
    EXPECT_EQ(RoomController::CaptiveSkin(ObjectOf(BushRoom)), "");
    struct Case {
        int room;
        bool hasObject;
        int usesLeft;
        bool placed, captive, filled;
    };
    // Spending the uses and lacking an object are different cases: the grave with 0 uses is still
    // placed, but in its spent look and without the captive, while hasObject false places nothing
    // even with 2 uses left.
    const Case cases[] = {
        {GraveRoom, true, 2, true, true, true},
        {GraveRoom, true, 0, true, false, false},
        {GraveRoom, false, 2, false, false, false},
        {BushRoom, true, 1, true, false, true},
        {1, true, 1, false, false, false},  // a room without an object
    };
    for (const auto& c : cases) {
        // The trace packs room and uses into one number: 462 is room 46 with 2 uses left.
        SCOPED_TRACE(c.room * 10 + c.usesLeft);
        // Both references are emptied first, so that a row expecting no object can't see the one
        // placed for the row before.
        room->nextObject = nullptr;
        room->nextObject1 = nullptr;
        RoomController::SetNextRoom(c.room, "forest_01", c.hasObject, c.usesLeft, 0);
        Step();
        Scene::Node* placed = room->nextObject.Get();
        Scene::Node* copy = room->nextObject1.Get();
        ASSERT_EQ(placed != nullptr, c.placed);
        // Rows without an object end here; there is no pair to compare and nothing to destroy.
        if (!placed) continue;
        ASSERT_NE(copy, nullptr);
        const auto* object = ObjectOf(c.room);
        EXPECT_EQ(placed->Parent(), room->Room2.Get());
        EXPECT_EQ(copy->Parent(), room->Room1.Get());
        // The two widths cancel out, which leaves the object PosX away from the origin of the next
        // stage.
        EXPECT_FLOAT_EQ(placed->Position().x, room->Room2->Position().x - room->Width + object->PosX + room->Width);
        EXPECT_FLOAT_EQ(room->nextObject1Pos.x, object->PosX);
        // The depth is a hundredth of the object's PosY.
        EXPECT_FLOAT_EQ(room->nextObject1Pos.z, object->PosY / 100);
        const bool pictured = c.room == BushRoom;
        for (Scene::Node* instance : {placed, copy}) {
            EXPECT_EQ(Shown(instance, "Filled"), c.filled);
            // The spent look hangs under a different node for each kind of drawing: "Empty" for
            // the pictured bush, "End" for the grave's skeleton.
            EXPECT_EQ(Shown(instance, pictured ? "Empty" : "End"), !c.filled);
        }
        // The captive's node is named after its skin without the space, so "Skeleton Archer" is
        // found as "SkeletonArcher".
        Scene::Node* cage = placed->Find("SkeletonArcher");
        EXPECT_EQ(cage != nullptr, c.captive);
        if (cage) {
            const auto* body = cage->Find("Player")->GetComponent<Media::SkeletonAnimation>();
            EXPECT_LT(body->skeleton.scaleX, 0) << "faces left";
        }
        // The copy on the current stage stays out of sight until the slide ends.
        if (pictured) {
            EXPECT_FALSE(SpriteOn(copy, "Filled"));
            EXPECT_FALSE(SpriteOn(copy, "Empty"));
        } else {
            EXPECT_FALSE(Shown(copy, "Filled/Glow"));
            EXPECT_FALSE(Shown(copy, "End/Glow"));
        }
        // The stages outlive the row, so both instances are destroyed and a frame is stepped;
        // otherwise they would pile up under Room1 and Room2.
        Scene::Destroy(placed);
        Scene::Destroy(copy);
        Step();
    }
}

TEST_F(RoomControllerTest, TheSlideLeavesTheOldObjectBehindAndShowsTheCopyAndTheHud) {
    visuals->ShowCharacter(1, {-2, 0, 0}, {-2, 0, 0}, 10, 0, false, 100, 0, "Hero", 0, false, false);
    visuals->SetRoomObject(ObjectOf(BushRoom), true, "", nullptr, nullptr);
    // Held as a scene reference so that the check after the slide can still ask whether the node
    // exists.
    Scene::Ref<Scene::Node> old = visuals->RoomObjectVisualizer->Prefab.Get();
    ASSERT_TRUE(old);
    RoomController::SetNextRoom(GraveRoom, "forest_01", true, 1, 0);
    EXPECT_EQ(old->Parent(), room->Room1.Get()) << "leaves with the current stage";
    auto* gui = App::GUI();
    // A tutorial room, which the analytics report.
    gui->PveWidget->nextRoom = "AllShipEmptyChestStart2";
    // The bar before: the old room's object, and a peace-time skill hidden
    // by the fight.
    auto& bar = *gui->BattleRoomSkillsWidget;
    bar.interactObject = Definitions::RoomObject();
    auto& peace = *bar.elements.at(1);
    peace.SetSkill(50, "", true, false);
    // The visibility check leaves spent cells alone, so the skill needs a use left or it would
    // stay hidden after the slide.
    peace.usesLeft = 1;
    peace.ViewNode()->SetActive(false);
    room->Next(nullptr);
    Step(2);
    ASSERT_TRUE(room->locked);
    // Asserting the count first matters, because the next line dereferences the last event.
    ASSERT_EQ(AnalyticsCalls::Count("open_room"), 1);
    EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("open_room"), "room"), "AllShipEmptyChestStart2");
    Run(room->AnimationTime + 0.2f);
    EXPECT_FALSE(room->locked);
    // The new room has no object yet, and it is peace time.
    EXPECT_FALSE(bar.interactObject);
    EXPECT_TRUE(peace.ViewNode()->ActiveSelf());
    // The old bush is a picture: switched off, not destroyed.
    ASSERT_TRUE(old);
    EXPECT_FALSE(SpriteOn(old.Get(), "Filled"));
    Scene::Node* copy = room->nextObject1.Get();
    ASSERT_NE(copy, nullptr);
    // The glow that stayed hidden while the copy waited on the current stage is what shows that
    // the copy has been revealed.
    EXPECT_TRUE(Shown(copy, "Filled/Glow"));
    // The server's real object replaces both placeholders.
    room->DestroyObjects();
    Step();
    // The two placeholders go at different times: the one from the next stage within a frame, the
    // copy on the current stage later, within the 1.1 seconds run below.
    EXPECT_FALSE(room->nextObject);
    EXPECT_TRUE(room->nextObject1);
    Run(1.1f);
    EXPECT_FALSE(room->nextObject1);
}

TEST_F(RoomControllerTest, RoomChangesFadePictogramsAndRainsAndTheBouquetStandsOnTheObject) {
    visuals->ShowCharacter(1, {-2, 0, 0}, {-2, 0, 0}, 10, 0, false, 100, 0, "Hero", 0, false, false);
    Log::Capture log;
    visuals->ShowAreaEffect(VisualCodes::AreaSpineEffects::Pictogramm, {1, 0, 0}, 0, false, 0);
    // Taken before the rain is added, while the pictogram is still the last group in the list.
    auto* picto = visuals->AreaEffectsGroups.back().Get();
    visuals->ShowAreaEffect(VisualCodes::AreaSpineEffects::FireRain, {1, 0, 0}, 1, false, 0);
    // An argument of 0 hides the pictogram's second child and turns the rain off; 3 brings both
    // back.
    room->SomeAreaEffectsAppear(0);
    EXPECT_FALSE(picto->GetNode()->Child(1)->ActiveSelf());
    EXPECT_TRUE(log.Contains("Changing rain state~~~~~~~~~~~~~~~~~~~~~~~~~~~~~False"));
    room->SomeAreaEffectsAppear(3);
    EXPECT_TRUE(picto->GetNode()->Child(1)->ActiveSelf());
    EXPECT_TRUE(log.Contains("Changing rain state~~~~~~~~~~~~~~~~~~~~~~~~~~~~~True"));

    room->nextObject1Pos = {1.5f, -1, -0.01f};
    room->MakeBouquet();
    Scene::Node* bouquet = room->Room1->Find("Bouquet");
    ASSERT_NE(bouquet, nullptr);
    // Relative to the object position set above, the bouquet sits 3.6 higher and 0.15 lower in
    // depth: -1 + 3.6 = 2.6 and -0.01 - 0.15 = -0.16.
    EXPECT_FLOAT_EQ(bouquet->LocalPosition().y, 2.6f);
    EXPECT_FLOAT_EQ(bouquet->LocalPosition().z, -0.16f);
}

TEST_F(RoomControllerTest, UnitsTakeTheDepthOfTheirHeightTheFirstActiveInFront) {
    visuals->ShowCharacter(1, {-2, 1, 0}, {-2, 1, 0}, 10, 0, false, 100, 0, "A", 0, false, false);
    visuals->ShowCharacter(2, {-1, -3.94f, 0}, {-1, -3.94f, 0}, 10, 0, false, 100, 0, "B", 1, false, false);
    visuals->ShowCharacter(3, {0, 1.92f, 0}, {0, 1.92f, 0}, 10, 0, false, 100, 0, "C", 1, false, false);
    ASSERT_NE(root->UnitsRoot->GetComponent<RootSorter>(), nullptr);
    // Hiding the first figure makes the second one the first active figure, which gets the extra
    // 0.1 towards the front.
    visuals->HideCharacter(1);
    Step();
    Scene::Node* first = visuals->GetUnit(1)->Root.Get();
    EXPECT_NEAR(first->Position().z, RootSorter::Zed(1), 1e-4) << "hidden: no offset";
    // The heights -3.94 and 1.92 land on the two ends of the depth range, so the lowest figure
    // ends up at zMin, less the offset, and the highest at zMax.
    EXPECT_NEAR(visuals->GetUnit(2)->Root->Position().z, RootSorter::zMin - 0.1f, 1e-4);
    EXPECT_NEAR(visuals->GetUnit(3)->Root->Position().z, RootSorter::zMax, 1e-4);
}

TEST_F(RoomControllerTest, AnEmptyBattleGoesBackToTheLobbyUnlessSomethingIsStillToCome) {
    struct Case {
        std::string name;
        bool unitShown, arrow, tournament;
        bool lobby;
    };
    const Case cases[] = {
        {"a unit stands", true, false, false, false},
        {"the next-room button waits", false, true, false, false},
        {"a tournament match runs", false, false, true, false},
        {"empty", false, false, false, true},
    };
    auto* gui = App::GUI();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasController::ScreenTo = CanvasController::Screen = "Battle";
        visuals->ShowCharacter(1, {-2, 0, 0}, {-2, 0, 0}, 10, 0, false, 100, 0, "A", 0, false, false);
        // A hidden figure still exists among the units but does not count as standing in the
        // battle; the other rows rely on that.
        if (!c.unitShown) visuals->HideCharacter(1);
        gui->PveWidget->ArrowShown = c.arrow;
        gui->Tournament->match = c.tournament ? std::make_shared<Models::TournamentMatch>() : nullptr;
        room->t = 1;
        // Looked at on both sides of the first second: at 0.9 nothing may have happened yet, and
        // at 1.1 the empty battle must have asked for the lobby.
        Run(0.9f);
        EXPECT_EQ(CanvasController::ScreenTo, "Battle") << "never within the first second";
        Run(0.2f);
        EXPECT_EQ(CanvasController::ScreenTo == "Lobby", c.lobby);
        gui->PveWidget->ArrowShown = false;
        gui->Tournament->match = nullptr;
        visuals->RemoveAll();
        Step();
    }
}

// A duel's start may show its figures while the client still fades out of
// the map: they must be there once "Battle" has loaded, and the room must
// not take the battle for an empty one.
TEST_F(RoomControllerTest, FiguresShownBeforeTheBattleSceneLoadsAreThereAfterIt) {
    auto& scenes = Scene::Scenes::Instance();
    // An empty "Map" scene is enough to get out of the battle; it is registered here only when
    // none exists yet.
    if (!scenes.Has("Map")) scenes.Register("Map", [](Scene::Level&) {});
    CanvasController::Screen = "Map";
    CanvasController::ScreenTo = "Battle";
    scenes.Load("Map");
    // Loading takes effect on a later frame, so the active scene is checked after the step.
    Step();
    ASSERT_EQ(scenes.ActiveSceneName(), "Map");
    visuals->ShowCharacter(1, {-2, 0, 0}, {-2, 0, 0}, 10, 0, false, 100, 0, "Own", 0, false, true);
    visuals->ShowCharacter(2, {2, 0, 0}, {2, 0, 0}, 11, 0, true, 100, 0, "Bot", 2, false, true);
    scenes.Load("Battle");
    Step();
    ASSERT_EQ(scenes.ActiveSceneName(), "Battle");
    CanvasController::Screen = "Battle";
    // The instance is read again because the pointer kept by the fixture was taken from the battle
    // scene loaded in SetUp, which has since been replaced.
    ASSERT_NE(RoomController::Instance, nullptr);
    RoomController::Instance->t = 1;
    // Runs past the first second, after which a room that saw no figures would head for the lobby.
    Run(1.5f);
    for (std::int16_t id : {1, 2}) {
        SCOPED_TRACE(id);
        auto* figure = visuals->GetUnit(id);
        ASSERT_NE(figure, nullptr);
        ASSERT_TRUE(figure->Root);
        EXPECT_TRUE(figure->Root->ActiveInHierarchy());
        EXPECT_EQ(figure->Root->Parent(), root->UnitsRoot.Get());
    }
    EXPECT_EQ(CanvasController::ScreenTo, "Battle") << "the room saw its figures";
}

// The scene brings a background for every room skin of the sample data and
// for every background a trigger switches to.
TEST_F(RoomControllerTest, EveryBackgroundTheSampleDataNamesIsInTheScene) {
    std::set<std::string> names;
    // Splits a comma-separated list and trims the spaces, so "forest_01, forest_02" adds two
    // names; the set drops names shared by several rows.
    auto add = [&names](const std::string& list) {
        std::size_t start = 0;
        while (start < list.size()) {
            const auto comma = list.find(',', start);
            std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            name.erase(0, name.find_first_not_of(' '));
            // For a name made of spaces the erase above has already emptied it; find_last_not_of
            // then returns npos, and adding 1 wraps to 0, so this erase is harmless and the empty
            // name is skipped.
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty()) names.insert(name);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    };
    for (const auto& row : App::Definitions()->MapRooms) add(row.Skin);
    for (const auto& row : App::Definitions()->BattleTriggers) add(row.Background);
    // Without any names the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        room->SetCurrentBackground(name);
        // An unknown name falls back to battle_01, so comparing the drawn name with the requested
        // one is what reveals a background missing from the scene.
        EXPECT_EQ(Layer(room->Room1, nullptr), name);
    }
}

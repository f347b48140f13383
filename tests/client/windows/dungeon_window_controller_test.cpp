// The dungeon map on its template: the grid laid out from a level's room
// transitions, the tiles' backgrounds and kind pictures, the current room
// with its neighbours and direction buttons, and a direction's tap.

#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/shell/gui.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "persistence/definitions/world.h"
#include "platform/random/random.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Room = Windows::DungeonWindowController::Room;

// One row of the table below. The four directions hold the ID of the transition that lies that
// way, not a room number, and 0 means no exit: row 10 has transition 11 above it and 12 to its
// right. Several rows share fromRoom 1, so only id tells tiles apart.
struct Exit {
    int id, fromRoom, top, right, bottom, left;
    const char* icon;
};

// The fixture builds five small levels from one table of exits, and each test lays one out with
// BuildMap and reads the result back from the grid. The helpers look at the scene nodes and at the
// controller's rooms together, so they also catch the two falling out of step.
class DungeonWindowTest : public ShellFixture {
protected:
    void SetUp() override {
        document = SampleDocument::Make();
        for (int id = 1; id <= 3; ++id) {
            Definitions::Room room;
            room.ID = id;
            document->MapRooms.push_back(room);
        }
        const Exit exits[] = {
            // three in a row, entered in the middle
            {1, 1, 0, 3, 0, 2, "chest"},
            {2, 2, 0, 1, 0, 0, "boss"},
            {3, 3, 0, 0, 0, 1, "picture_12"},
            // an L: the first has a room above and one to its right
            {10, 1, 11, 12, 0, 0, "target"},
            {11, 1, 0, 0, 10, 0, "bush"},
            {12, 1, 0, 0, 0, 10, "question"},
            // two that point at each other, a hidden one and an unreachable one
            {20, 1, 0, 21, 0, 0, ""},
            {21, 1, 0, 0, 0, 20, ""},
            {22, 0, 0, 0, 0, 20, ""},
            {23, 1, 0, 0, 0, 0, ""},
            // exits up and down that lead nowhere
            {30, 1, 99, 0, 98, 0, ""},
        };
        for (const Exit& e : exits) {
            Definitions::RoomTransitions t;
            t.ID = e.id;
            t.FromRoom = e.fromRoom;
            t.ToTop = e.top;
            t.ToRight = e.right;
            t.ToBottom = e.bottom;
            t.ToLeft = e.left;
            t.Icon = e.icon;
            document->MapRoomTransitions.push_back(t);
        }
        // The order of the transitions matters: the grid is grown from the first one. Level 1
        // lists 1 first, although 2 lies to its left.
        auto level = [&](int id, std::vector<int> transitions) {
            Definitions::MapLevel l;
            l.ID = id;
            l.Transitions = std::move(transitions);
            document->MapLevels.push_back(l);
        };
        level(1, {1, 2, 3});
        level(2, {10, 11, 12});
        // Nothing points at 22 or 23, so neither gets a tile. 22 also has room 0 and an exit of
        // its own towards 20, which does not bring it in.
        level(3, {20, 21, 22, 23});
        level(4, {30});
        level(5, {});
        // The levels and transitions must be in the document before it is registered and the shell
        // is set up.
        SampleDocument::Register(document);
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        map = gui->DungeonWindow.get();
        view = map->View.Get();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Grid, nullptr);
    }
    void Build(int level) { map->BuildMap(document->MapLevels.Get(level)); }
    // The grid row by row: transition IDs, 0 for a blank cell.
    std::vector<int> Cells() const {
        std::vector<int> cells;
        // This index walks through map->rooms while the loop walks through the grid, so a tile
        // counts only if both lists have the same order. Any other child, such as a tile left from
        // an earlier build, gives -1 and fails the comparison.
        std::size_t tile = 0;
        Scene::Node* grid = view->Grid->GetNode();
        for (std::size_t i = 0; i < grid->ChildCount(); ++i) {
            Scene::Node* cell = grid->Child(i);
            // The direction buttons live in the grid as well but are no cell of the map.
            if (cell == view->ButtonsContainer.Get()) continue;
            if (cell->Name() == "Blank") {
                cells.push_back(0);
            } else if (tile < map->rooms.size() && map->rooms[tile]->Root.Get() == cell) {
                cells.push_back(map->rooms[tile++]->Transition->ID);
            } else {
                cells.push_back(-1);
            }
        }
        return cells;
    }
    // Gives null when the transition has no tile in the latest build.
    std::shared_ptr<Room> Tile(int transition) const {
        for (const auto& room : map->rooms)
            if (room->Transition->ID == transition) return room;
        return nullptr;
    }
    // Looks at the node's own switch, not at its parents, so it works even while the map window
    // itself is closed. A missing image counts as not shown.
    static bool Shown(const Scene::Ref<UI::Image>& image) { return image && image->GetNode()->ActiveSelf(); }
    static bool Shown(const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); }
    static std::string Picture(const Scene::Ref<UI::Image>& image) {
        return image && image->sprite ? image->sprite->name : "";
    }

    std::shared_ptr<Models::DefinitionsHolder> document;
    Windows::DungeonWindowController* map = nullptr;
    Windows::DungeonWindowView* view = nullptr;
};

TEST_F(DungeonWindowTest, TheGridPlacesEachReachableTransitionOnceFromTheFirst) {
    struct Case {
        const char* name;
        int level;
        int columns;
        // In the L, 11 lies above 10 and 12 to its right. With two columns the rows read 11,
        // blank, then 10, 12, which gives {11, 0, 10, 12}.
        std::vector<int> cells;
        // Column and row for each transition, counted from the top left and shifted so that the
        // smallest is 0. In level 1 the start is transition 1, but 2 on its left takes (0, 0) and
        // moves it to (1, 0).
        std::map<int, std::pair<int, int>> positions;
    };
    const std::vector<Case> cases{
        {"three in a row from the middle", 1, 3, {2, 1, 3}, {{1, {1, 0}}, {2, {0, 0}}, {3, {2, 0}}}},
        {"an L with a room above the first", 2, 2, {11, 0, 10, 12}, {{10, {0, 1}}, {11, {0, 0}}, {12, {1, 1}}}},
        {"two at each other, one hidden, one unreachable", 3, 2, {20, 21}, {{20, {0, 0}}, {21, {1, 0}}}},
        {"exits to nowhere", 4, 1, {30}, {{30, {0, 0}}}},
        {"no transitions", 5, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All levels are built on the same window one after another, so each build also has to
        // clear the cells of the one before.
        Build(c.level);
        EXPECT_EQ(Cells(), c.cells);
        // A level without transitions has no width, so the column count is not looked at there.
        if (c.columns > 0) {
            EXPECT_EQ(view->Grid->constraintCount, c.columns);
        }
        ASSERT_EQ(map->roomPositions.size(), c.positions.size());
        for (const auto& p : map->roomPositions) {
            // at() throws for a transition that should not be on the grid, and the test then fails
            // instead of comparing with a default.
            const auto expected = c.positions.at(p.Transition->ID);
            EXPECT_EQ(std::make_pair(p.PosX, p.PosY), expected) << p.Transition->ID;
        }
        EXPECT_TRUE(map->transitions.empty());
        // The buttons go back into the grid, after the cells.
        EXPECT_EQ(view->ButtonsContainer->Parent(), view->Grid->GetNode());
    }
    // A blank cell is coloured.
    Build(2);
    // Level 2 is built again because the last level of the loop left the grid without cells.
    Scene::Node* blank = view->Grid->GetNode()->Find("Blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetComponent<UI::Image>()->color, Scene::Color(0x10 / 255.0f, 0x14 / 255.0f, 0x14 / 255.0f));
}

TEST_F(DungeonWindowTest, ATileTakesItsBackgroundsByTheExitKeyAndItsKindPictures) {
    Definitions::RoomTransitions upDown;
    upDown.ToTop = 4;
    upDown.ToBottom = 9;
    // The four digits stand for top, right, bottom and left, 1 where the exit is not 0; the number
    // after the underscore is the type in two digits. Exits 4 and 9 up and down with type 3 give
    // "1010_03", so the IDs themselves do not show.
    EXPECT_EQ(Room::Key(upDown, 3), "1010_03");
    Definitions::RoomTransitions all;
    all.ToTop = all.ToRight = all.ToBottom = all.ToLeft = 1;
    EXPECT_EQ(Room::Key(all, 5), "1111_05");
    EXPECT_EQ(Room::Key(Definitions::RoomTransitions(), 1), "0000_01");

    // The type of a tile is drawn at random. The seed makes runs repeatable, and the checks below
    // accept any type from 1 to 5.
    Random::Shared().Seed(3);
    Build(4);
    auto tile = Tile(30);
    ASSERT_NE(tile, nullptr);
    ASSERT_GE(tile->Type, 1);
    ASSERT_LE(tile->Type, 5);
    // Exits 99 and 98 of this tile lead to no transition, yet both count in the key: it goes by
    // what the definition says, not by which neighbours are on the grid.
    const std::string key = "1010_0" + std::to_string(tile->Type);
    EXPECT_EQ(Picture(tile->simpleBg), key);
    // The suffix tells the three backgrounds apart: none for the simple one, "s" for an available
    // room, "a" for the current one.
    EXPECT_EQ(Picture(tile->avaliableBg), key + "s");
    EXPECT_EQ(Picture(tile->currentBg), key + "a");

    struct Case {
        int transition;
        const char* active;
        const char* simple;
    };
    // Level 1 goes first so that the pictures of level 2 are checked after a rebuild.
    Build(1);
    Build(2);
    const std::vector<Case> kinds{{10, "map_pve_ico04a", "map_pve_ico04"},
                                  {11, "map_pve_ico07a", "map_pve_ico07"},
                                  {12, "map_pve_ico05a", "map_pve_ico05"}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.transition);
        auto room = Tile(c.transition);
        EXPECT_EQ(Picture(room->activeIcon), c.active);
        EXPECT_EQ(Picture(room->simpleIcon), c.simple);
        EXPECT_TRUE(Shown(room->activeIcon) && Shown(room->simpleIcon));
        EXPECT_FALSE(Shown(room->unactiveQuestion) || Shown(room->ActiveQuestion));
    }
    Build(1);
    EXPECT_EQ(Picture(Tile(2)->activeIcon), "map_pve_ico03a");
    EXPECT_EQ(Picture(Tile(1)->simpleIcon), "map_pve_ico02");
    // A kind word without pictures shows the question marks instead.
    auto unknown = Tile(3);
    EXPECT_FALSE(Shown(unknown->activeIcon) || Shown(unknown->simpleIcon));
    EXPECT_TRUE(Shown(unknown->unactiveQuestion) && Shown(unknown->ActiveQuestion));
}

TEST_F(DungeonWindowTest, TheCurrentRoomMarksItsNeighboursAndShowsItsExits) {
    map->Show();
    // In level 1 each transition has the same number as its room, so the numbers in the cases
    // below can be read either way.
    Build(1);
    EXPECT_FALSE(view->ToTop->GetNode()->ActiveSelf()) << "no direction before a room is current";
    struct Case {
        int room;
        std::vector<bool> buttons;  // top, right, bottom, left
        std::map<int, bool> available;
        std::map<int, bool> activeIcon;
        // Room 3 has a kind word without pictures, so its question mark plays the part of the
        // active icon: shown while the room is a neighbour, gone once it is the current one.
        bool activeQuestionOf3;
    };
    const std::vector<Case> cases{
        {1, {false, true, false, true}, {{1, false}, {2, true}, {3, true}}, {{1, false}, {2, true}}, true},
        // Room 1 was current: its active picture is gone for good.
        {3, {false, false, false, true}, {{1, true}, {2, false}, {3, false}}, {{1, false}, {2, false}}, false},
    };
    // The rows share one map and must run in this order, because the second expects what the first
    // left behind: room 1 is available again, but its active picture stays off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        map->SetCurrentRoom(c.room);
        ASSERT_NE(map->current, nullptr);
        EXPECT_EQ(map->current->Transition->ID, c.room);
        const std::vector<bool> buttons{view->ToTop->GetNode()->ActiveSelf(), view->ToRight->GetNode()->ActiveSelf(),
                                        view->ToBottom->GetNode()->ActiveSelf(), view->ToLeft->GetNode()->ActiveSelf()};
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(view->TargetTransform.Get(), map->current->Root.Get());
        for (const auto& room : map->rooms) {
            const int id = room->Transition->ID;
            EXPECT_EQ(Shown(room->currentBg), id == c.room) << id;
            EXPECT_EQ(Shown(room->avaliableBg), c.available.at(id)) << id;
            // Room 3 has no entry, since it has no active picture to look at.
            if (c.activeIcon.count(id)) {
                EXPECT_EQ(Shown(room->activeIcon), c.activeIcon.at(id)) << id;
            }
        }
        EXPECT_EQ(Shown(Tile(3)->ActiveQuestion), c.activeQuestionOf3);
        // The current tile shows neither question marks nor its simple icon.
        EXPECT_FALSE(Shown(map->current->simpleIcon) || Shown(map->current->unactiveQuestion));
        // The buttons follow the current tile.
        ClientFrames(1);
        // The target is already set when SetCurrentRoom returns, but the buttons move to it only
        // with the frame stepped just before.
        EXPECT_EQ(view->ButtonsContainer->Position(), map->current->Root->Position());
    }
    // A room not on the grid: nothing current, the buttons as they were.
    map->SetCurrentRoom(999);
    EXPECT_EQ(map->current, nullptr);
    // Left was the one exit of room 3, the last current room, and an unknown number does not
    // switch it off.
    EXPECT_TRUE(view->ToLeft->GetNode()->ActiveSelf());
    for (const auto& room : map->rooms) EXPECT_FALSE(Shown(room->currentBg)) << room->Transition->ID;
}

TEST_F(DungeonWindowTest, ADirectionTapAsksTheServerAndClosesTheMap) {
    Build(1);
    // The direction buttons appear only once a room is current, and the tap below needs one.
    map->SetCurrentRoom(1);
    gui->PveWidget->Show();
    // The arrow is switched on first, so that finding it off at the end shows that the tap did it.
    gui->PveWidget->ShowArrow(true);
    map->Show();
    ClientFrames(1);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(view->ToRight->GetNode()));
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"GetNextRoomInfoCommand"});
    // Right is direction 1. The list above is compared as a whole, so the tap may send this one
    // command and nothing else.
    EXPECT_NE(sent.Fields("GetNextRoomInfoCommand").find("\"direction\":1"), std::string::npos) << sent.Fields("GetNextRoomInfoCommand");
    EXPECT_FALSE(map->IsShown());
    EXPECT_TRUE(map->isHidden);
    EXPECT_FLOAT_EQ(FakeExit::dt, 2.0f);
    EXPECT_FALSE(gui->PveWidget->ArrowShown);
}

}  // namespace

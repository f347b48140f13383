/*
 * Tests how the input manager turns pointer and key input into unit picks, point picks, building
 * clicks, room skill clicks and button sounds. The fixture registers the managers, a camera and a
 * room, and collects the reported unit ids. The tap tests feed the pointer in screen coordinates,
 * run a client frame and then call Tick by hand, while the target tests call GetTarget directly. A
 * derived fixture adds a town with overlapping buildings, where a window or a recent click can
 * hold a release back.
 */
#include "client/shell/input.h"

#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input_helpers.h"
#include "client/shell/loby.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A unit 1 wide and 2 high above its origin; the wider rectangle reaches
// 1 to each side and 1 below.
constexpr Scene::Rect Body{-0.5f, 0.0f, 1.0f, 2.0f};
constexpr Scene::Rect Wide{-1.0f, -1.0f, 2.0f, 3.0f};

// Fixture with the input and visualizer managers, a tagged main camera and a room. It owns the
// room, while the manager pointers are borrowed from the managers container.
class InputTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
        input = App::Manager<Managers::Input>();
        visualizers = App::Manager<Managers::Visualizers>();
        Scene::Node* cameraNode = Scene::Node::Create("Main Camera");
        cameraNode->SetTag("MainCamera");
        camera = cameraNode->AddComponent<Scene::Camera>();
        // Keeps the camera when a scene is loaded, since the tests hold a raw pointer to it.
        Scene::DontDestroyOnLoad(cameraNode);
        // The static instance points into this fixture, so TearDown has to clear it before the
        // room is destroyed with the fixture.
        RoomController::Instance = &room;
        input->OnUnitSelected.Add([this](std::int16_t id) { reported.push_back(id); });
    }
    void TearDown() override {
        RoomController::Instance = nullptr;
        ShellFixture::TearDown();
    }

    // Adds a unit with a scene node of its own and both hit rectangles, which are relative to the
    // node's position. The list and the caller share the unit, but its node is a separate scene
    // object that has to be destroyed on its own.
    std::shared_ptr<Entites::EntityVisualizer> AddUnit(std::int16_t id, std::uint8_t relation, Scene::Vec2 at) {
        auto unit = std::make_shared<Entites::EntityVisualizer>(id, relation);
        Scene::Node* object = Scene::Node::Create("Unit" + std::to_string(id));
        object->SetPosition({at.x, at.y, 0});
        unit->Root = object;
        unit->Rect = Body;
        unit->SecondRect = Wide;
        visualizers->Units.push_back(unit);
        return unit;
    }

    // A press and a release of the primary pointer at a world point, a frame
    // each, with the input manager's step in both.
    void TapWorld(Scene::Vec2 world, bool release = true) {
        // The pointer works in screen coordinates, so the world point passes through the camera
        // first; tests can then state taps in the same units as the rectangles.
        const Scene::Vec3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
        auto& pointer = Scene::Input::Instance();
        pointer.PointerMove({screen.x, screen.y});
        pointer.PointerDown({screen.x, screen.y});
        // The frame has to come before Tick, so that the press is the current input when the
        // manager looks at it.
        ClientFrames(1);
        input->Tick(Frame);
        // Leaves the pointer down; the caller has to send the release itself, as the lobby test
        // does after changing state in between.
        if (!release) return;
        pointer.PointerUp({screen.x, screen.y});
        ClientFrames(1);
        input->Tick(Frame);
    }

    Managers::Input* input = nullptr;
    Managers::Visualizers* visualizers = nullptr;
    Scene::Camera* camera = nullptr;
    RoomController room;
    // Ids in the order they were reported. Nothing clears it between picks, so a test with several
    // cases does that itself.
    std::vector<std::int16_t> reported;
};

TEST_F(InputTest, GetTargetPicksByRelationRectangleMarkerAndHeight) {
    using Type = Managers::Input::Type;
    struct Case {
        const char* name;
        Type type;
        // An empty optional stands for relations that were not set, and then even a direct hit
        // reports nothing.
        std::optional<std::vector<std::uint8_t>> relations;
        Scene::Vec2 tap;
        // Passed as the last argument of GetTarget. When true a miss drops the standing target,
        // when false a miss reports it again.
        bool selection;
        std::int16_t current;  // 0: none
        std::int16_t marked;   // 0: the marker follows nobody
        bool destroyFour;
        std::vector<std::int16_t> expected;
    };
    // Units: 1 own at (-4, 0); 2 and 3 enemies at (0, 0) and (0, -0.3),
    // overlapping; 4 an enemy at (4, 0); 5 an ally at (8, 0).
    const std::vector<Case> cases{
        {"no relations set", Type::Target, std::nullopt, {4, 0.5f}, true, 0, 0, false, {}},
        {"a hit on the body", Type::Target, std::vector<std::uint8_t>{2}, {4, 0.5f}, true, 0, 0, false, {4}},
        {"a relation not allowed", Type::Target, std::vector<std::uint8_t>{2}, {8, 0.5f}, true, 0, 0, false, {}},
        {"the current target stands", Type::Target, std::vector<std::uint8_t>{2}, {20, 20}, false, 4, 0, false, {4}},
        {"selection drops the standing target", Type::Target, std::vector<std::uint8_t>{2}, {20, 20}, true, 4, 0, false, {}},
        {"the lowest of two hit units", Type::Target, std::vector<std::uint8_t>{2}, {0, 0.3f}, true, 0, 0, false, {3}},
        {"the marked one of two hit units", Type::Target, std::vector<std::uint8_t>{2}, {0, 0.3f}, true, 0, 2, false, {2}},
        {"the second pass reaches twice as far", Type::Target, std::vector<std::uint8_t>{2}, {4, 1.5f}, true, 0, 0, false, {4}},
        {"All tests the wide rectangle", Type::All, std::vector<std::uint8_t>{2}, {4.8f, 0}, true, 0, 0, false, {4}},
        {"All runs no second pass", Type::All, std::vector<std::uint8_t>{2}, {4, 2.2f}, true, 0, 0, false, {}},
        {"Target outside the wide rectangle, second pass", Type::Target, std::vector<std::uint8_t>{2}, {4, 2.2f}, true, 0, 0, false, {4}},
        {"a destroyed unit is gone", Type::Target, std::vector<std::uint8_t>{2}, {4, 0.5f}, true, 0, 0, true, {}},
        {"a target of a relation no longer allowed: the own unit", Type::Target, std::vector<std::uint8_t>{0}, {20, 20}, false, 4, 0, false, {1}},
    };
    // A tap at (0, 0.3) lies in the bodies of unit 2, from 0 to 2 in height, and unit 3, from -0.3
    // to 1.7; the lower unit 3 wins unless the marker is on 2. A tap at (4.8, 0) is 0.8 to the
    // side of unit 4: outside the body's 0.5 but inside the wide rectangle's 1. At (4, 2.2) both
    // rectangles are missed, so it takes the second pass of Target to find the unit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        visualizers->Units.clear();
        reported.clear();
        input->targets.clear();
        room.target = Targetino();
        auto own = AddUnit(1, 0, {-4, 0});
        auto two = AddUnit(2, 2, {0, 0});
        AddUnit(3, 2, {0, -0.3f});
        auto four = AddUnit(4, 2, {4, 0});
        AddUnit(5, 1, {8, 0});
        // Only the scene node goes; the visualizer stays in Units with an empty Root, which is the
        // condition under test.
        if (c.destroyFour) Scene::DestroyImmediate(four->Root.Get());
        input->TargetType = c.type;
        input->TargetRelations = c.relations;
        // Ids run from 1 in list order, so id 4 is Units[3]. The manager holds its target weakly,
        // and an empty pointer means no target.
        input->target = c.current ? std::weak_ptr<Entites::EntityVisualizer>(visualizers->Units[c.current - 1])
                                  : std::weak_ptr<Entites::EntityVisualizer>();
        if (c.marked) room.target.Set(c.marked, visualizers->Units[c.marked - 1]->Root.Get(), 2);
        input->GetTarget({c.tap.x, c.tap.y, 0}, false, c.selection);
        EXPECT_EQ(reported, c.expected);
        // A successful report has to leave no candidates behind for the next tap.
        if (!c.expected.empty()) {
            EXPECT_TRUE(input->targets.empty());
        }
        // The nodes would otherwise stay in the scene after the list is cleared; one that a case
        // has destroyed is skipped.
        for (auto& unit : visualizers->Units)
            if (unit->Root) Scene::DestroyImmediate(unit->Root.Get());
    }
}

// Checks that a forced pick needs no hit. The standing target is an enemy while only relation 0 is
// allowed, so the pick falls to the own unit, which is reported and also takes the room's marker.
TEST_F(InputTest, AForcedPickOfTheOwnUnitSetsTheMarker) {
    AddUnit(1, 0, {-4, 0});
    auto enemy = AddUnit(4, 2, {4, 0});
    input->TargetType = Managers::Input::Type::Target;
    input->TargetRelations = std::vector<std::uint8_t>{0};
    input->target = enemy;
    input->GetTarget({}, true, false);
    EXPECT_EQ(reported, std::vector<std::int16_t>{1});
    EXPECT_TRUE(room.target.isSet);
    EXPECT_EQ(room.target.who, 1);
    // The target stays between taps: the next tap reports it again.
    input->GetTarget({20, 20, 0}, false, false);
    EXPECT_EQ(reported, (std::vector<std::int16_t>{1, 1}));
}

// Compares the order of two events across the selection types. Point gives the point alone and
// Target the unit alone, while None and All report the unit first and the point after it.
TEST_F(InputTest, ATapReportsByTheSelectionType) {
    using Type = Managers::Input::Type;
    std::vector<std::string> order;
    input->OnUnitSelected.Add([&](std::int16_t id) { order.push_back("unit " + std::to_string(id)); });
    input->OnPointSelected.Add([&](Scene::Vec2) { order.push_back("point"); });
    struct Case {
        Type type;
        std::vector<std::string> expected;
    };
    AddUnit(4, 2, {1, 0});
    for (const auto& c : std::vector<Case>{{Type::Point, {"point"}},
                                           {Type::Target, {"unit 4"}},
                                           {Type::None, {"unit 4", "point"}},
                                           {Type::All, {"unit 4", "point"}}}) {
        order.clear();
        // Without this the unit picked by an earlier case would still stand as the target and
        // could be reported without a hit.
        input->target.reset();
        input->TargetType = c.type;
        input->TargetRelations = std::vector<std::uint8_t>{2};
        TapWorld({1, 0.5f});
        EXPECT_EQ(order, c.expected) << static_cast<int>(c.type);
    }
}

// Adds a lobby town to the input fixture. The arena's button covers 0 to 2 on both axes and the
// shop's 1 to 3, so they share the square from 1 to 2, where the arena has to win.
class LobbyReleaseTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Loby>());
        town = App::Manager<Managers::Loby>();
        town->Arena = Building<Buildings::ArenaBuildingController>("Arena", {0, 0});
        town->Shop = Building<Buildings::ShopBuildingController>("Shop", {1, 1});
    }

    // A building whose 2 x 2 button starts at `at`.
    template <class B>
    std::shared_ptr<B> Building(const std::string& name, Scene::Vec2 at) {
        auto building = std::make_shared<B>();
        Scene::Node* view = Scene::Node::Create(name);
        view->SetPosition({at.x, at.y, 0});
        // The button is a child of the view, so placing the view places the button's rectangle
        // too.
        Scene::Node* button = Scene::Node::Create(name + "Button", view);
        auto* rect = UI::RectTransform::Ensure(button);
        rect->SetSizeDelta({2, 2});
        building->view = view;
        building->button = rect;
        return building;
    }

    Managers::Loby* town = nullptr;
};

// Each case presses, changes one condition and releases, then counts the clicks of both buildings.
// The point (0.5, 0.5) lies on the arena alone, so a blocking case would give one arena click if
// its condition were ignored.
TEST_F(LobbyReleaseTest, AReleaseOpensTheBuildingUnlessSomethingHoldsIt) {
    struct Case {
        const char* name;
        std::function<void(Managers::Input&, Managers::GUI&)> before;
        Scene::Vec2 tap;
        int arena;
        int shop;
    };
    const std::vector<Case> cases{
        {"arena first where they overlap", [](auto&, auto&) {}, {1.5f, 1.5f}, 1, 0},
        {"the shop alone", [](auto&, auto&) {}, {2.5f, 2.5f}, 0, 1},
        {"nothing hit", [](auto&, auto&) {}, {9, 9}, 0, 0},
        {"after a drag", [](Managers::Input& in, auto&) { in.isDrag = true; }, {0.5f, 0.5f}, 0, 0},
        {"outside the lobby", [](Managers::Input& in, auto&) { in.isLobby = false; }, {0.5f, 0.5f}, 0, 0},
        {"within 1 s of closing the chat panel",
         [](auto&, Managers::GUI& g) { g.BattleChatPanelWidget->lastClose = Engine::Instance().TimeF() - 0.5f; }, {0.5f, 0.5f}, 0, 0},
        {"within 0.3 s of a popup click", [](auto&, Managers::GUI& g) { g.PopupWindow->lastClick = Engine::Instance().TimeF() - 0.2f; },
         {0.5f, 0.5f}, 0, 0},
        {"a window over the town", [](auto&, Managers::GUI& g) { g.OptionsWindow->Show(); }, {0.5f, 0.5f}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case may have set: the lobby flag, the two times, the open window
        // and the counters.
        input->isLobby = true;
        // Far enough in the past that neither the 1 s nor the 0.3 s hold can apply.
        gui->BattleChatPanelWidget->lastClose = -1000.0f;
        gui->PopupWindow->lastClick = -1000.0f;
        gui->Reset();
        town->Arena->clicks = town->Shop->clicks = 0;
        // More than the longer hold of 1 s, so a time stamped while the case is prepared has run
        // out too.
        Seconds(1.1);
        // The press clears the drag flag; the drag comes between press and release.
        TapWorld(c.tap, false);
        c.before(*input, *gui);
        const Scene::Vec3 screen = camera->WorldToScreenPoint({c.tap.x, c.tap.y, 0});
        Scene::Input::Instance().PointerUp({screen.x, screen.y});
        ClientFrames(1);
        input->Tick(Frame);
        EXPECT_EQ(town->Arena->clicks, c.arena);
        EXPECT_EQ(town->Shop->clicks, c.shop);
    }
}

// A tap near the room object clicks the visible cells of the room skills panel, with one exception
// by skill id. Of the three cells, 7 is ordinary, 21 is the excluded id and 9 has its view
// switched off, so one tap yields just 7.
TEST_F(InputTest, TheRoomObjectTapFiresTheRoomSkillsButTheTwentyFirst) {
    visualizers->RoomObjectVisualizer = std::make_shared<Entites::RoomObjectVisualizer>();
    Scene::Node* object = Scene::Node::Create("Chest");
    object->SetPosition({2, 0, 0});
    visualizers->RoomObjectVisualizer->Prefab = object;
    std::vector<int> fired;
    auto& cells = gui->BattleRoomSkillsWidget->elements;
    ASSERT_GE(cells.size(), 3u);
    const int ids[] = {7, 21, 9};
    for (std::size_t i = 0; i < 3; ++i) {
        const int id = ids[i];
        cells[i]->SetSkill(id, "", true, true);
        ASSERT_TRUE(cells[i]->View && cells[i]->View->Button);
        cells[i]->View->Button->onClick.AddListener([&fired, id] { fired.push_back(id); });
        if (id == 9) cells[i]->ViewNode()->SetActive(false);
    }
    gui->BattleRoomSkillsWidget->Show();
    Log::Capture log;
    // The object stands at (2, 0): this tap is 3 to its side and out of reach, the next is 1.5 to
    // the side and 1.5 below and counts.
    TapWorld({5, 0});
    EXPECT_TRUE(fired.empty());
    TapWorld({3.5f, -1.5f});
    EXPECT_EQ(fired, std::vector<int>{7});
    // Only the start of the number is compared, so the way its fraction is printed doesn't matter.
    EXPECT_TRUE(log.ContainsPart("Room object offset 1."));
}

// Sounds show up as log lines, so the test reads the log. With a press current, the manager goes
// by the selected object's name, and the skill and auto battle buttons stay silent.
TEST_F(InputTest, ButtonClicksPlayTheirSoundAndDevelopmentKeysNeedADevelopmentBuild) {
    auto* events = UI::EventSystem::current();
    ASSERT_TRUE(events);
    struct Case {
        const char* button;
        const char* sound;  // null: none
    };
    for (const auto& c : std::vector<Case>{{"Play", "~~~ClickPlay"},
                                           {"Create", "~~~ClickBuild"},
                                           {"Options", "~~~ClickGeneric"},
                                           {"BattleSkill3", nullptr},
                                           {"autoBattle", nullptr}}) {
        Scene::Node* node = Scene::Node::Create(c.button);
        node->AddComponent<UI::Button>();
        Log::Capture log;
        Scene::Input::Instance().PointerDown({});
        // The selection is made after this frame, so the frame's own handling of the press can't
        // replace it.
        ClientFrames(1);
        // As the press on the button would have selected it.
        events->SetSelectedGameObject(node);
        input->Tick(Frame);
        for (const char* sound : {"~~~ClickPlay", "~~~ClickBuild", "~~~ClickGeneric"}) {
            // Compares all three sounds for each button, so a wrong extra sound fails as well as a
            // missing one.
            EXPECT_EQ(log.Contains(sound), c.sound && std::string(c.sound) == sound) << c.button << " " << sound;
        }
        Scene::Input::Instance().PointerUp({});
        ClientFrames(1);
        Scene::DestroyImmediate(node);
    }
    // No process root: the ";" key is not a development aid here, so the
    // cut-scene it would start over a unit and a room object stays out.
    visualizers->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    visualizers->RoomObjectVisualizer = std::make_shared<Entites::RoomObjectVisualizer>();
    visualizers->RoomObjectVisualizer->Prefab = Scene::Node::Create("Chest");
    // A fresh capture after the button cases, for the key alone. The unit and the room object are
    // in place so that the lack of one can't be why the cut-scene stays out.
    Log::Capture log;
    Scene::Input::Instance().TapKey(";");
    ClientFrames(1);
    input->Tick(Frame);
    EXPECT_FALSE(log.Contains("DEAD VILKE"));
}

}  // namespace

namespace {

// Presses the temple through its MouseDowner instead of the pointer, so the cover check is tested
// on its own. The popup, the bare fader and the arena window each block the press. At the end a
// release has to hide a shown hint.
TEST_F(LobbyReleaseTest, TheTemplePressOpensTheTempleUnlessAWindowCoversTheTown) {
    // At (5, 5) the temple is clear of the arena and shop buttons, which end at 3.
    town->Temple = Building<Buildings::TempleBuildingController>("Temple", {5, 5});
    Scene::Node* temple = town->Temple->view.Get();
    temple->AddComponent<Scene::Collider2D>()->size = {2, 2};
    auto* downer = temple->AddComponent<MouseDowner>();
    struct Case {
        const char* name;
        std::function<void(Managers::GUI&)> cover;
        int clicks;
    };
    const std::vector<Case> cases{
        {"nothing over the town", [](Managers::GUI&) {}, 1},
        {"the popup", [](Managers::GUI& g) { g.PopupWindow->Show(); }, 0},
        {"the fader alone", [](Managers::GUI& g) { g.FaderWidget->Show(); }, 0},
        {"the arena window", [](Managers::GUI& g) { g.ArenaWindow->Show(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui->Reset();
        town->Temple->clicks = 0;
        c.cover(*gui);
        Log::Capture log;
        downer->OnPointerPress();
        EXPECT_EQ(town->Temple->clicks, c.clicks);
        // The log line marks a press that got through, so a blocked press must not write it.
        EXPECT_EQ(log.Contains("mouse is down"), c.clicks == 1);
    }
    // The last case leaves the arena window shown; it has to go before the hint is tried.
    gui->Reset();
    gui->HintWidget->Show();
    downer->OnPointerRelease();
    EXPECT_FALSE(gui->HintWidget->IsShown());
}

}  // namespace

// The lobby town on its scene file and the sample game data, stepped at the
// client's 30 frames per second.

#include "client/shell/arena_building_controller.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/lobby_town.h"
#include "client/shell/loby.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

// Runs the town as the client does: the fixture registers sample definitions and managers, sets
// level 1 and Russian, loads the Lobby scene and steps its first frames. The tests then change a
// lobby attribute, an arena field or the pointer, step at least one frame, and read the scene
// nodes back, since the buildings and layers catch up in frames and not at the assignment. Click
// handlers are called directly and act at once. `lobby` and `town` are raw pointers to registered
// managers, looked up anew for each test.
class LobbyTownTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto definitions = std::make_shared<Managers::Definitions>();
        auto document = Managers::Definitions::Load(SampleDocument::Text());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a town
        // without definitions.
        ASSERT_NE(document, nullptr);
        definitions->SetLoaded(document);
        ManagersContainer::RegisterManager(definitions);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Loby>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
        lobby = App::Manager<Managers::Lobby>();
        town = App::Manager<Managers::Loby>();
        // Language and level are set before the scene loads, so the first fill already uses them.
        // The badges and hints expected below hold for level 1 and for Russian text.
        lobby->SetLanguage("ru");
        lobby->SetAttribute(Definitions::AttributeCode::Level, 1);
        // A spent countdown skips the arena's fill; a running one fills it.
        gui->ArenaWindow->TimeLeft = 100;
        Scene::Scenes::Instance().Load("Lobby");
        // The load, the town's start, the buildings' first fill.
        ClientFrames(4);
    }
    // A missing text node gives "", so the caller's comparison fails with a message instead of
    // crashing on null.
    static std::string Caption(const Buildings::BuildingController& building) {
        auto* text = building.view->Find("Cont/Image/Text");
        return text ? text->GetComponent<UI::Text>()->text : "";
    }
    // A missing lock and a hidden one both give "", which the tests read as "open". The level text
    // under a hidden lock is deliberately not read, as it says nothing about the current state.
    static std::string Badge(const Buildings::BuildingController& building) {
        auto* lock = building.view->Find("Cont/Lock");
        if (!lock || !lock->ActiveSelf()) return "";
        return lock->Find("Level")->GetComponent<UI::Text>()->text;
    }
    Managers::Lobby* lobby = nullptr;
    Managers::Loby* town = nullptr;
};

}  // namespace

TEST_F(LobbyTownTest, TheSevenBuildingsStandInTheirLayersWithCaptionsAndLockBadges) {
    struct Case {
        std::shared_ptr<Buildings::BuildingController> building;
        const char* layer;
        float x, y;
        const char* key;
        const char* badge;  // at level 1
    };
    // A badge is the level a building opens at, and "" marks one that is open from level 1. The
    // rows are built after SetUp because they copy the shared pointers the town holds by then.
    const std::vector<Case> cases{
        {town->Arena, "LayerBack", -1.8f, -1, "hard_lobby_build_name_35", "5"},
        {town->Abilities, "LayerFrontFront", -5.4f, -3.8f, "hard_lobby_build_name_34", ""},
        {town->Shop, "LayerFrontFront", 3, -4, "hard_lobby_build_name_36", ""},
        {town->Blacksmith, "LayerFront", 5.2f, -0.8f, "hard_lobby_build_name_37", "3"},
        {town->Temple, "LayerFrontFront", -10.29f, -3.69f, "hard_lobby_build_name_33", "12"},
        {town->Sintez, "LayerMiddle", 2.48f, 0.5f, "hard_lobby_build_name_110", "10"},
        {town->Labyrint, "LayerFront", -8, -0.8f, "hard_lobby_build_name_109", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NE(c.building, nullptr);
        ASSERT_TRUE(c.building->view);
        EXPECT_TRUE(c.building->view->ActiveSelf());
        EXPECT_EQ(c.building->view->Parent()->Name(), c.layer);
        EXPECT_NEAR(c.building->view->Position().x, c.x, 1e-4f);
        EXPECT_NEAR(c.building->view->Position().y, c.y, 1e-4f);
        EXPECT_EQ(Caption(*c.building), DictCorrection::GetStr(c.key));
        // The comparison above would also pass if the dictionary handed back the key itself for
        // both sides, so the caption must differ from the key too.
        EXPECT_NE(Caption(*c.building), c.key);
        EXPECT_EQ(Badge(*c.building), c.badge);
        const auto* image = c.building->view->Find("Cont/Image")->GetComponent<UI::Image>();
        // The sprite has to agree with the badge: the Arena with "5" shows the inactive sprite,
        // the Shop with "" the active one.
        EXPECT_EQ(image->sprite, std::string(c.badge).empty() ? SmallDB::instance->activeSprite
                                                              : SmallDB::instance->inactiveSprite);
    }
    // A level-up opens a building in the next frame.
    lobby->SetAttribute(Definitions::AttributeCode::Level, 5);
    ClientFrames(1);
    // Level 5 equals the Arena's requirement, so the bound is inclusive, while the Synthesis row
    // with 10 stays locked.
    EXPECT_EQ(Badge(*town->Arena), "");
    EXPECT_EQ(Badge(*town->Sintez), "10");
}

TEST_F(LobbyTownTest, ALockedTapHintsItsLevelUntilTheNextReleaseAndAnOpenTapOpens) {
    auto& input = Scene::Input::Instance();
    // At level 1 the Blacksmith, which needs 3, is locked, so its handler may only raise the hint.
    // ScreenTo stays empty because no screen change is asked for.
    town->Blacksmith->BlacksmithClickHandler();
    EXPECT_TRUE(gui->HintWidget->IsShown());
    EXPECT_EQ(gui->HintWidget->View->HintText->text, "Откроется на 3 уровне!");
    EXPECT_TRUE(SmallDB::tricko);
    EXPECT_EQ(CanvasController::ScreenTo, "");
    // The release in the frame that opened the hint does not count as the next one.
    SmallDB::trickoFrame = Engine::Instance().FrameCount() + 2;
    // The press takes one frame and the release the next. With a frame count of 100 the mark is
    // 102, and the release is handled in just that frame, so the hint has to survive it.
    input.PointerDown({5, 5});
    ClientFrames(1);
    input.PointerUp({5, 5});
    ClientFrames(1);
    EXPECT_TRUE(SmallDB::tricko);
    // The hint is filled again, and this time the release falls after the marked frame, so it
    // closes the hint and clears `tricko`.
    gui->HintWidget->SetContent("Откроется на 3 уровне!", 5);
    input.PointerDown({5, 5});
    ClientFrames(1);
    input.PointerUp({5, 5});
    ClientFrames(1);
    EXPECT_FALSE(gui->HintWidget->IsShown());
    EXPECT_FALSE(SmallDB::tricko);

    town->Abilities->AbilitiesClickHandler();
    EXPECT_TRUE(gui->AbilitiesWindow->IsShown());
    EXPECT_FALSE(gui->HintWidget->IsShown());
    // The Shop goes by a screen change, where the Abilities building opens a window, so ScreenTo
    // is what to check here.
    town->Shop->ShopClickHandler();
    EXPECT_EQ(CanvasController::ScreenTo, "Shop");

    // An open Temple does nothing.
    lobby->SetAttribute(Definitions::AttributeCode::Level, 12);
    ClientFrames(1);
    // Clears the windows opened above, so the checks below see only what the Temple and Labyrint
    // taps do.
    gui->Reset();
    town->Temple->TempleClickHandler();
    EXPECT_FALSE(gui->HintWidget->IsShown());
    EXPECT_FALSE(gui->ArenaWindow->IsShown());
    // Labyrint's handler shares its name with the Abilities one, yet it opens the arena window, in
    // mode 1.
    town->Labyrint->AbilitiesClickHandler();
    EXPECT_TRUE(gui->ArenaWindow->IsShown());
    EXPECT_EQ(Windows::ArenaWindowController::mode, 1);
}

namespace {

// Interface sound lines of any kind.
int Clicks(const Log::Capture& log) {
    int n = 0;
    // With position 0 `rfind` can match only at the start of the line, so a marker further in is
    // not counted. The comparison adds 1 or 0.
    for (const auto& line : log.Lines()) n += line.rfind("~~~Click", 0) == 0;
    return n;
}

}  // namespace

TEST_F(LobbyTownTest, AnOpenTapPlaysItsBuildingsSoundAndALockedOneNone) {
    // A locked building hints and stays silent.
    {
        Log::Capture log;
        town->Sintez->ArenaClickHandler();
        EXPECT_TRUE(gui->HintWidget->IsShown());
        EXPECT_EQ(Clicks(log), 0);
        gui->HintWidget->Close();
    }
    // 12 is the highest level any building asks for, the Temple's, so one frame later all seven
    // are open.
    lobby->SetAttribute(Definitions::AttributeCode::Level, 12);
    ClientFrames(1);
    struct Case {
        const char* name;
        std::function<void()> tap;
        const char* sound;  // "" for none
    };
    const std::vector<Case> cases{
        {"Arena", [&] { town->Arena->ArenaClickHandler(); }, "~~~ClickArena"},
        {"Abilities", [&] { town->Abilities->AbilitiesClickHandler(); }, "~~~ClickSkilltree"},
        {"Shop", [&] { town->Shop->ShopClickHandler(); }, "~~~ClickShop"},
        {"Blacksmith", [&] { town->Blacksmith->BlacksmithClickHandler(); }, "~~~ClickSmithy"},
        {"Temple", [&] { town->Temple->TempleClickHandler(); }, ""},
        {"Sintez", [&] { town->Sintez->ArenaClickHandler(); }, "~~~ClickArena"},
        {"Labyrint", [&] { town->Labyrint->AbilitiesClickHandler(); }, "~~~ClickSkilltree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the sound of the previous tap out of the count.
        Log::Capture log;
        c.tap();
        EXPECT_EQ(Clicks(log), std::string(c.sound).empty() ? 0 : 1);
        if (*c.sound) {
            // Together with the total of 1 above, this rules out a second sound of another kind
            // next to the right one.
            EXPECT_EQ(log.Count(c.sound), 1);
        }
        gui->Reset();
    }
}

TEST_F(LobbyTownTest, TheArenaShowsItsTicketsOrTheCountdown) {
    auto& arena = *gui->ArenaWindow;
    auto* glory = town->Arena->view->Find("GloryLeft")->GetComponent<UI::Text>();
    struct Case {
        int cards;
        double left;
        const char* shown;
        bool full;
    };
    // The extra thirtieth covers the frame that is stepped: 3725 seconds are 1 h, 2 min and 5 s.
    // Of 90065 seconds a whole day of 86400 is dropped, and the remaining 3665 read 01:01:05. With
    // 3 cards the time is ignored, and a countdown at 0 stays there instead of going negative.
    for (const auto& c : {Case{0, 3725.4 + 1.0 / 30, "01:02:05", false}, Case{3, 100, "3/3", true},
                          Case{0, 90065.5, "01:01:05", false}, Case{0, 0, "00:00:00", false}}) {
        arena.ArenaCards = c.cards;
        arena.TimeLeft = c.left;
        ClientFrames(1);
        EXPECT_EQ(glory->text, c.shown) << c.shown;
        EXPECT_EQ(town->Arena->view->Find("StateFull")->ActiveSelf(), c.full) << c.shown;
        EXPECT_EQ(town->Arena->view->Find("StateEmpty")->ActiveSelf(), !c.full) << c.shown;
    }
    Log::Capture log;
    // A negative time is raised to 0 before it is stored and logged, so the log line carries 0 and
    // not -12.
    town->Arena->SetTimer(-12);
    EXPECT_EQ(arena.TimeLeft, 0.0);
    EXPECT_TRUE(log.Contains("DEBUG GLORY - 0"));
}

TEST_F(LobbyTownTest, DragsMoveTheLayersWithinTheTownAndOnlyLongOnesHoldTheTap) {
    auto* controller = Scene::World::Instance().FindObjectOfType<LobbyController>();
    ASSERT_NE(controller, nullptr);
    auto* input = App::Manager<Managers::Input>();
    auto& pointer = Scene::Input::Instance();
    struct Case {
        float pixels;
        bool drag;
    };
    // The limit lies between 3 and 4 pixels and is the same in both directions.
    for (const auto& c : {Case{3, false}, Case{-3, false}, Case{4, true}, Case{-4, true}}) {
        // Cleared by hand so that a case expecting false cannot see the flag of an earlier drag.
        input->isDrag = false;
        const float before = controller->FrontFront->Position().x;
        pointer.PointerDown({400, 300});
        ClientFrames(1);
        pointer.PointerMove({400 + c.pixels, 300});
        ClientFrames(1);
        pointer.PointerUp({400 + c.pixels, 300});
        ClientFrames(1);
        // The flag is still set in the frame after the release. A 3 pixel move leaves it false,
        // though the layers below follow by 0.003 units.
        EXPECT_EQ(input->isDrag, c.drag) << c.pixels;
        // 100 pixels to the right move the front 0.1 units to the right.
        EXPECT_NEAR(controller->FrontFront->Position().x - before, c.pixels * 0.001f, 1e-5f) << c.pixels;
        // The layers further back move less, which gives depth. Their positions are fixed shares
        // of the front one's, not sums of steps, so they cannot drift apart.
        EXPECT_NEAR(controller->Back->Position().x, controller->FrontFront->Position().x * 0.85f, 1e-5f);
        EXPECT_NEAR(controller->Front->Position().x, controller->FrontFront->Position().x * 0.9f, 1e-5f);
        EXPECT_EQ(controller->Back->Position().z, 10.0f);
    }
    const float bound = std::fabs(LobbyController::Bound());
    for (float d : {-1e6f, 1e6f}) {
        // Both drags are far larger than the town, so the position must stop at the bound on
        // either side. The sign is dropped because only the distance from the middle matters.
        controller->Drag(d);
        EXPECT_NEAR(std::fabs(controller->FrontFront->Position().x), bound, 1e-4f);
    }
    // The open chat panel holds the town still.
    gui->BattleChatPanelWidget->Show();
    const float held = controller->FrontFront->Position().x;
    pointer.PointerDown({400, 300});
    ClientFrames(1);
    pointer.PointerMove({300, 300});
    ClientFrames(1);
    pointer.PointerUp({300, 300});
    ClientFrames(1);
    // Exact equality is meant: the layer may not move at all, so there is no rounding to allow
    // for.
    EXPECT_EQ(controller->FrontFront->Position().x, held);
}

TEST_F(LobbyTownTest, CloudsTurnAtTheirEnds) {
    auto* node = Scene::Node::Create("Cloud");
    auto* cloud = node->AddComponent<CloudMover>();
    cloud->who = node;
    cloud->doMove = true;
    node->SetPosition({-4.1f, 0, 0});
    // Both start values lie outside the cloud's path on the far side, so the first frame replaces
    // them.
    float least = 0, most = -100;
    for (int i = 0; i < 120; ++i) {
        ClientFrames(1);
        least = std::min(least, node->Position().x);
        most = std::max(most, node->Position().x);
    }
    // The extra 0.11 lets the cloud overshoot an end by a step before it turns.
    EXPECT_GE(least, -6.1f - 0.11f);
    EXPECT_LE(most, -4.0f + 0.11f);
    // Without this a cloud standing still at -4.1 would pass both checks above.
    EXPECT_LT(least, -5.5f);
}

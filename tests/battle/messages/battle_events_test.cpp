// The battle envelope events: what the server builds into them, and what
// the client does when one arrives.

#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/show_unit_events.h"

#include "client/battle/battle_timer_widget.h"
#include "client/battle/billboard.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/tint_helpers.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "tests/platform/nrbf/mono_peer.h"
#include "tests/support/battle_scene.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"

#include "core/serialize_provider.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class BattleEventsClientTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset("Battle");
        root = std::make_unique<AppController>();
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        visuals = App::Manager<Managers::Visualizers>();
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
        document = SampleDocument::Make();
        SampleDocument::Register(document);
        AnalyticsController::LevelResults.clear();
        AnalyticsController::BattleAttempts.clear();
        Movable::canUse = 0;
        HoldAttack::inUsing = false;
        RoomController::StartBackground.clear();
    }
    void TearDown() override {
        RoomController::Instance = nullptr;
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        root.reset();
        Scene::World::Instance().Reset();
        EngineFixture::TearDown();
    }
    // The main camera with sound triggers of these event names.
    std::vector<TestSoundTrigger*> Triggers(const std::vector<std::string>& names) {
        auto* node = Scene::Node::Create("Main Camera");
        node->SetTag("MainCamera");
        node->AddComponent<Scene::Camera>();
        std::vector<TestSoundTrigger*> out;
        for (const auto& name : names) {
            auto* trigger = node->AddComponent<TestSoundTrigger>();
            trigger->eventName = name;
            out.push_back(trigger);
        }
        return out;
    }

    std::unique_ptr<AppController> root;
    Managers::Visualizers* visuals = nullptr;
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
    std::shared_ptr<Models::DefinitionsHolder> document;
};

}  // namespace

TEST_F(BattleEventsClientTest, ACharacterIsShownOnceWithItsLook) {
    ShowUnitEvent event;
    event.UnitID = 5;
    event.Name = "Ser";
    event.Class = 10;
    event.Gender = 1;
    event.PosX = 2;
    event.DefaultPosX = 3;
    event.Health = 400;
    event.Damage = 20;
    event.Relation = 2;
    event.faceColor = 4;
    event.rightSet = 9;
    event.weaponImprovmentType = Entites::ImprovmentType::Frost;
    event.weaponImprovmentTier = 6;
    event.Execute();
    auto* unit = dynamic_cast<Entites::UnitVisualizer*>(visuals->GetUnit(5));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Relation, 2);
    EXPECT_EQ(unit->Name, "Ser");
    EXPECT_EQ(unit->Gender, 1);
    Entites::UnitViewSettings look;
    look.Gender = 1;
    look.FaceColor = 4;
    look.RightSet = 9;
    look.WeaponImprovmentType = Entites::ImprovmentType::Frost;
    look.WeaponImprovmentTier = 6;
    EXPECT_EQ(unit->View, look);
    // A unit that has a visual is left alone: neither a second visual nor
    // the new look.
    event.Name = "Other";
    event.faceColor = 7;
    event.Execute();
    EXPECT_EQ(visuals->Units.size(), 1u);
    EXPECT_EQ(visuals->GetUnit(5), unit);
    EXPECT_EQ(unit->Name, "Ser");
    EXPECT_EQ(unit->View, look);
}

TEST_F(BattleEventsClientTest, ANameChangeReachesOnlyAKnownUnit) {
    ShowNameChangeEvent(9, "Nobody").Execute();
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    ShowNameChangeEvent(4, "Bob").Execute();
    EXPECT_EQ(visuals->GetUnit(4)->Name, "Bob");
}

TEST_F(BattleEventsClientTest, AHighlightGoesToTheBarOfItsKind) {
    // Each bar holds a cell of the same id; only the one of the event's kind
    // shows the range mark.
    std::vector<Widgets::UsableElementWidgetController*> cells{gui->BattleSkillsWidget->elements.at(0).get(),
                                                              gui->BattleItemsWidget->elements.at(0).get(),
                                                              gui->BattleRoomSkillsWidget->elements.at(0).get()};
    for (auto* cell : cells) cell->SetSkill(12, "", true, true);
    struct Case {
        std::int16_t skillType;
        std::size_t bar;  // into cells
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{-1, 2}}) {
        SCOPED_TRACE(c.skillType);
        for (auto* cell : cells) cell->View->rangeSkl->SetActive(false);
        SkillHighlightEvent(4, 12, c.skillType, 3, c.skillType == 0).Execute();
        EXPECT_EQ(HoldAttack::inUsing, c.skillType == 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i]->View->rangeSkl->ActiveSelf(), i == c.bar) << "bar " << i;
    }
}

TEST_F(BattleEventsClientTest, SceneChangesReachTheBarsTheJoystickAndTheMusic) {
    Log::Capture log;
    AddConsumableEvent(2, 1).Execute();
    EXPECT_TRUE(log.Contains("we are adding consumable"));
    EXPECT_EQ(gui->BattleItemsWidget->Skills.at(2), 1);
    AddTimeEvent(0.8f).Execute();
    EXPECT_EQ(Movable::canUse, 0.8f);

    // Without a boss trigger nothing plays; with two, the first one.
    BossMusicEvent(0.5f).Execute();
    auto triggers = Triggers({"arena", "boss", "boss"});
    BossMusicEvent(0.5f).Execute();
    EXPECT_TRUE(triggers[0]->Triggered.empty());
    ASSERT_EQ(triggers[1]->Triggered.size(), 1u);
    EXPECT_EQ(triggers[1]->Triggered[0].parameter, 0.5f);
    EXPECT_FALSE(triggers[1]->Triggered[0].same);
    EXPECT_TRUE(triggers[2]->Triggered.empty());
}

TEST_F(BattleEventsClientTest, TheStateChoosesTheMusicAndPausesThePvEWidget) {
    auto triggers = Triggers({"battle", "arena"});
    AmbientControl ambience;
    ambience.curState = 3;
    AmbientControl::instance = &ambience;
    struct Case {
        std::int16_t state;
        bool pve;
        TestSoundTrigger* played;
        int battleStops;
        bool paused;
    };
    const std::vector<Case> cases{
        {2, true, triggers[0], 0, true},
        {1, true, triggers[0], 0, false},
        {2, false, triggers[1], 1, true},
        {0, false, triggers[1], 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.pve);
        for (auto* t : triggers) {
            t->Triggered.clear();
            t->Stopped = 0;
        }
        // A room skill of peace time: hidden while enemies fight, shown in
        // peace, left alone otherwise.
        auto& cell = *gui->BattleRoomSkillsWidget->elements.at(0);
        cell.SetSkill(50, "", true, false);
        cell.usesLeft = 1;
        cell.ViewNode()->SetActive(c.state != 0);
        BattleChangeStateEvent(3, c.state, 1, c.pve).Execute();
        EXPECT_EQ(cell.ViewNode()->ActiveSelf(), c.state != 1);
        EXPECT_EQ(lobby->isPve, c.pve);
        EXPECT_EQ(gui->PveWidget->Paused, c.paused);
        ASSERT_EQ(c.played->Triggered.size(), 1u);
        EXPECT_EQ(c.played->Triggered[0].parameter, c.state);
        EXPECT_TRUE(c.played->Triggered[0].same);
        EXPECT_EQ(triggers[0]->Stopped, c.battleStops);
        EXPECT_EQ(triggers[0]->Triggered.size() + triggers[1]->Triggered.size(), 1u);
        EXPECT_EQ(ambience.curState, -1.0f);
        ambience.curState = 3;
    }
    AmbientControl::instance = nullptr;
}

TEST_F(BattleEventsClientTest, TheResultShowsTheFinishWindowAtOnceOrAfterTheEnd) {
    struct Case {
        bool withoutAnimation;
        bool win;
        bool conceded;
        std::vector<std::string> results;
    };
    const std::vector<Case> cases{
        {true, true, false, {"win"}},
        {false, true, true, {"throw"}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withoutAnimation << c.win << c.conceded);
        AnalyticsController::LevelResults.clear();
        gui->BattleFinishWindow->Contents.clear();
        gui->RewardEffectsWindow->Show();
        lobby->lastReasonLeave = -1;
        if (c.conceded) ConcedeEvent().Execute();
        Widgets::UltimateSkillWidgetView::accel = 2.0f;
        EndBattleEvent event(0, 0, {{38, 1}}, c.win, false, 12, 0, false, false, false, false, 7, 3, 0,
                                   c.withoutAnimation, 0, 0, 2, nullptr);
        event.Execute();
        EXPECT_FALSE(gui->RewardEffectsWindow->IsShown());
        // The window waits for the end-of-battle shower (about 4.6 s), which
        // alone calls it back.
        if (!c.withoutAnimation) {
            Frames(120, 1.0f / 30);
            EXPECT_TRUE(gui->BattleFinishWindow->Contents.empty());
            Frames(30, 1.0f / 30);
        }
        EXPECT_EQ(AnalyticsController::LevelResults, c.results);
        EXPECT_EQ(lobby->lastReasonLeave, c.win ? -1 : (c.conceded ? 1 : -1));
        ASSERT_EQ(gui->BattleFinishWindow->Contents.size(), 1u);
        const auto& shown = gui->BattleFinishWindow->Contents[0];
        EXPECT_TRUE(shown.glory);
        EXPECT_EQ(shown.add, 12);
        EXPECT_EQ(shown.winner, c.win);
        EXPECT_EQ(shown.g1, 3);
        EXPECT_EQ(shown.place, 2);
        ASSERT_EQ(shown.items.size(), 1u);
        EXPECT_EQ(shown.items[0].Prototype, 38);
        EXPECT_EQ(Widgets::UltimateSkillWidgetView::accel, 1.0f);
    }
}

TEST_F(BattleEventsClientTest, TheRoundEndClearsTheSelectionsAndTheSceneASecondLater) {
    gui->Tournament->wasSel[1] = 2;
    gui->Rematch->wasSel[3] = 4;
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    EndRoundEvent().Execute();
    EXPECT_TRUE(gui->Tournament->wasSel.empty());
    EXPECT_TRUE(gui->Rematch->wasSel.empty());
    Frames(9);
    EXPECT_NE(visuals->GetUnit(4), nullptr);
    Frames(2);
    EXPECT_EQ(visuals->GetUnit(4), nullptr);
    EXPECT_TRUE(visuals->Units.empty());
}

TEST_F(BattleEventsClientTest, ScoreboardAndPvPTimerReachTheirWidgets) {
    SetBattleStatisticsEvent({Models::PlayerScore(true, "Ann", 1, 2, 3, true, false, false)}, true).Execute();
    ASSERT_EQ(gui->BattleStatsWindow->Scores.size(), 1u);
    EXPECT_EQ(gui->BattleStatsWindow->Scores[0].Name, "Ann");
    EXPECT_TRUE(gui->BattleStatsWindow->IsBattleEnd);
    PVPStartEvent().Execute();
    EXPECT_EQ(gui->BattleTimerWidget->Shown.time, 3);
    EXPECT_EQ(gui->BattleTimerWidget->Shown.message, "НАЧАЛО БОЯ");
    EXPECT_FALSE(gui->BattleTimerWidget->Shown.battleWithStaff);
    EXPECT_EQ(gui->BattleTimerWidget->Started, 1);
    PVPTimerEvent(42).Execute();
    EXPECT_EQ(gui->BattleTimerWidget->Over, 42);
}

TEST_F(BattleEventsClientTest, TheExpectedCountdownFollowsTheLastMatchingSize) {
    struct Case {
        std::string name;
        float wait;  // -1: unchanged
    };
    const std::vector<Case> cases{{"1v1", 9}, {"2v2 arena", 11}, {"3v3", 12}, {"1v1 3v3", 12}, {"3v3 1v1", 12},
                                  {"duel", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui->OverlayerWindow->serverConstLoad = -1;
        BattleEvent event;
        event.Name = c.name;
        event.Execute();
        const float now = Engine::Instance().TimeF();
        EXPECT_EQ(gui->OverlayerWindow->serverConstLoad, c.wait < 0 ? -1.0f : now + c.wait);
        EXPECT_EQ(lobby->levelName, c.name);
    }
}

TEST_F(BattleEventsClientTest, AnOtherBattleOpensTheScreenAndResetsTheHud) {
    RoomController room;
    room.currentBackground = "cave";
    RoomController::Instance = &room;
    RoomController::StartBackground = "old";
    struct Case {
        bool over;
        std::shared_ptr<Models::LobbyMatch> match;
        bool attempt;
    };
    auto second = std::make_shared<Models::LobbyMatch>();
    second->round = 1;
    const std::vector<Case> cases{
        {false, nullptr, true}, {true, std::make_shared<Models::LobbyMatch>(), true}, {false, second, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt);
        AnalyticsController::BattleAttempts.clear();
        AnalyticsController::dropCnt = 4;
        gui->Rematch->match = c.match;
        gui->Rematch->wasSel[1] = 1;
        gui->BattleTimerWidget->TimerShown = true;
        gui->Tournament->RoundShown = true;
        for (auto* bar : {gui->BattleSkillsWidget.get(), gui->BattleItemsWidget.get()})
            for (const auto& cell : bar->elements)
                if (auto* view = cell->View.Get()) view->CooldownStartTime = view->cooldownEndTime = 0;
        gui->UltimateSkillWidget->full = true;
        gui->BattleStatsWindow->Scores.resize(1);
        Widgets::UsableElementWidgetView::OutOfBattle = true;
        Log::Capture log;
        BattleEvent event;
        event.over = c.over;
        event.Name = "2v2";
        event.CurrentLevel = 5;
        event.Execute();
        EXPECT_TRUE(log.Contains("BattleEvent"));
        EXPECT_EQ(CanvasController::ScreenTo.empty() ? CanvasController::Screen : CanvasController::ScreenTo, "Battle");
        EXPECT_FALSE(gui->BattleTimerWidget->TimerShown);
        EXPECT_FALSE(gui->Tournament->RoundShown);
        EXPECT_TRUE(gui->Rematch->wasSel.empty());
        EXPECT_EQ(AnalyticsController::instance.llid, 5);
        EXPECT_FALSE(Widgets::UsableElementWidgetView::OutOfBattle);
        EXPECT_EQ(Widgets::UsableElementWidgetView::WaitingForSrart, !c.over);
        EXPECT_FALSE(lobby->isPve);
        EXPECT_TRUE(gui->BloodWidget->IsShown());
        EXPECT_TRUE(gui->BattleSkillsWidget->IsShown());
        // A global cooldown of one second from now on every cell of both bars.
        const float now = Engine::Instance().TimeF();
        for (auto* bar : {gui->BattleSkillsWidget.get(), gui->BattleItemsWidget.get()}) {
            ASSERT_FALSE(bar->elements.empty());
            for (const auto& cell : bar->elements) {
                auto* view = cell->View.Get();
                ASSERT_NE(view, nullptr);
                EXPECT_FLOAT_EQ(view->CooldownStartTime, now);
                EXPECT_FLOAT_EQ(view->cooldownEndTime, now + 1);
            }
        }
        EXPECT_FALSE(gui->UltimateSkillWidget->full);
        EXPECT_TRUE(gui->UltimateSkillWidget->IsShown());
        EXPECT_TRUE(gui->BattleStatsWindow->Scores.empty());
        EXPECT_EQ(RoomController::StartBackground, "");
        EXPECT_EQ(room.currentBackground, RoomController::DefaultBackground);
        EXPECT_EQ(AnalyticsController::BattleAttempts, c.attempt ? std::vector<std::string>{"2v2"} : std::vector<std::string>{});
        EXPECT_EQ(AnalyticsController::dropCnt, c.attempt ? 0 : 4);
    }
}

TEST_F(BattleEventsClientTest, APvERoomPicksItsStartBackgroundAndRoomEffects) {
    Definitions::Room room;
    room.ID = 70;
    room.Skin = "crypt";
    document->MapRooms.push_back(room);
    Definitions::MapLevel level;
    level.ID = 8;
    level.LevelEffects = {91};
    document->MapLevels.push_back(level);
    for (int id : {34, 35, 91}) {
        Definitions::RoomEffect effect;
        effect.ID = id;
        effect.IconBig = "RoomSkills/" + std::to_string(id);
        document->MapLevelEffects.push_back(effect);
    }
    // The room skills whose cells the bar shows.
    auto shown = [&] {
        std::vector<int> ids;
        for (const auto& cell : gui->BattleRoomSkillsWidget->elements)
            if (auto* node = cell->ViewNode(); node && node->ActiveSelf()) ids.push_back(cell->ID);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    struct Case {
        std::string background;
        int bgNum;
        std::string start;
    };
    const std::vector<Case> cases{
        {"", 0, "crypt"},
        {"beach, jungle", -1, "beach, jungle"},
        {"beach, jungle", 1, "jungle"},
        {"beach, , jungle", 1, "jungle"},
        {"beach, jungle", 2, "crypt"},
        {"beach", 0, "beach"},
    };
    // The targets are marked a second after the room starts: a unit the
    // player may target is counted in the marking's log line.
    if (!App::Manager<Managers::Input>()) ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
    App::Manager<Managers::Input>()->TargetRelations = std::vector<std::uint8_t>{2};
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4, 2));
    Log::Capture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background + " " + std::to_string(c.bgNum));
        gui->BattleRoomSkillsWidget->SetSkill(35, 1);
        const auto marked = log.Count("1 1");
        BattleEvent event;
        event.PvE = true;
        event.CurrentRoom = 70;
        event.CurrentLevel = 8;
        event.Effects = {34};
        event.background = c.background;
        event.bgNum = c.bgNum;
        event.Execute();
        EXPECT_EQ(RoomController::StartBackground, c.start);
        EXPECT_TRUE(lobby->isPve);
        EXPECT_EQ(gui->PveWidget->RoomEffects, (std::vector<int>{34, 91}));
        EXPECT_FALSE(gui->PveWidget->ArrowShown);
        EXPECT_FALSE(gui->BattleTimerWidget->TextParentShown);
        // The bar is emptied first, then shows the room's and the level's skills.
        EXPECT_EQ(shown(), (std::vector<int>{34, 91}));
        Frames(25, 1.0f / 30);
        EXPECT_EQ(log.Count("1 1"), marked);
        Frames(10, 1.0f / 30);
        EXPECT_EQ(log.Count("1 1"), marked + 1);
    }
    // An absent list counts as empty; an unknown room and level give none.
    BattleEvent bare;
    bare.PvE = true;
    bare.background = "";
    bare.Execute();
    EXPECT_TRUE(gui->PveWidget->RoomEffects.empty());
    EXPECT_EQ(RoomController::StartBackground, "");
}

TEST_F(BattleEventsClientTest, ADamageBoxIsDrawnOnlyForAUnitWithAVisual) {
    auto box = [](const char* name) {
        return [name] {
            auto node = Scene::Node::CreateDetached(name);
            node->AddComponent<Scene::SpriteRenderer>();
            return node;
        };
    };
    Scene::Resources::Instance().RegisterTemplate("Effects/hiter2", box("hiter2"));
    Scene::Resources::Instance().RegisterTemplate("Effects/hiter1", box("hiter1"));
    auto spawned = [] { return Scene::World::Instance().FindObjectsOfType<Scene::SpriteRenderer>(); };
    ShowDmgAreaEvent(1, true, 4, 0, 0, 2, 2).Execute();
    EXPECT_TRUE(spawned().empty());
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    struct Case {
        std::int16_t num;
        bool state;
        Scene::Vec3 position, scale;
        Scene::Color colour;
        int framesAlive;
    };
    const std::vector<Case> cases{
        {2, false, {1, 2, 0}, {3, 4, 1}, {0, 1, 0, 0.7f}, 100},
        {1, true, {2, 3, 0}, {2, 2, 1}, {1, 1, 1, 0.7f}, 20},
        {1, false, {2, 3, 0}, {2, 2, 1}, {1, 0, 0, 0.7f}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        if (c.num == 2)
            ShowDmgAreaEvent(2, c.state, 4, 1, 2, 3, 4).Execute();
        else
            ShowDmgAreaEvent(1, c.state, 4, 1, 2, 3, 4).Execute();
        auto shown = spawned();
        ASSERT_EQ(shown.size(), 1u);
        auto* node = shown[0]->GetNode();
        EXPECT_EQ(node->Position().x, c.position.x);
        EXPECT_EQ(node->Position().y, c.position.y);
        EXPECT_EQ(node->LocalScale().x, c.scale.x);
        EXPECT_EQ(node->LocalScale().y, c.scale.y);
        const Scene::Color colour = shown[0]->material()->color();
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
        EXPECT_EQ(colour.a, c.colour.a);
        Frames(c.framesAlive - 1);
        EXPECT_EQ(spawned().size(), 1u);
        Frames(2);
        EXPECT_TRUE(spawned().empty());
    }
    // No template, nothing drawn.
    ShowDmgAreaEvent(7, true, 4, 0, 0, 1, 1).Execute();
    EXPECT_TRUE(spawned().empty());

    // A held area's box rides with its unit at the offset it was drawn at,
    // and goes when the unit's figure is hidden.
    auto figure = Scene::Node::Create("figure");
    figure->SetPosition({5, 1, 0});
    visuals->Units.back()->Root = figure;
    ShowDmgAreaEvent(2, false, 4, 1, 2, 3, 4).Execute();
    ASSERT_EQ(spawned().size(), 1u);
    Frames(1);
    figure->SetPosition({7, 0, 0});
    Frames(1);
    ASSERT_EQ(spawned().size(), 1u);
    EXPECT_EQ(spawned()[0]->GetNode()->Position().x, 3.0f);
    EXPECT_EQ(spawned()[0]->GetNode()->Position().y, 1.0f);
    figure->SetActive(false);
    Frames(2);
    EXPECT_TRUE(spawned().empty());
}

// The framework runs no constructor when it reads, so a fresh event's
// defaults must be in its bytes both ways: the configuration name and
// background empty, no background entry, and no list of effects.
TEST(BattleEvent, FreshDefaultsTravelBothWaysWithTheFramework) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / fmt::format("fresh_battle_event_{}", getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "Fresh.cs") << R"cs(
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
[Serializable] public class BattleEvent {
    public bool over; public int Time { get; set; } public bool BattleWithStaff { get; set; } public bool PvE { get; set; }
    public int CurrentLevel; public int CurrentRoom; public List<int> Effects; public string Name = "";
    public string background = ""; public int bgNum = -1;
}
public static class Fresh {
    public static void Main(string[] args) {
        var f = new BinaryFormatter();
        using (var s = File.Create(args[0] + "/theirs.bin")) f.Serialize(s, new BattleEvent());
        using (var s = File.OpenRead(args[0] + "/ours.bin")) {
            var e = (BattleEvent)f.Deserialize(s);
            Console.WriteLine("bgNum=" + e.bgNum + " name=[" + e.Name + "] bg=[" + e.background + "] effects=" +
                              (e.Effects == null ? "null" : e.Effects.Count.ToString()));
        }
    }
}
)cs";
    SerializeProviderBinaryFormatter provider;
    MonoPeer::WriteBytes(dir / "ours.bin", provider.Serialize(BattleEvent()));
    std::string output;
    const std::string exe = (dir / "Game.exe").string();
    ASSERT_EQ(MonoPeer::Compile(exe, {dir / "Fresh.cs"}, output), 0) << output;
    ASSERT_EQ(MonoPeer::Run(exe, MonoPeer::Quote(dir.string()), output), 0) << output;
    EXPECT_NE(output.find("bgNum=-1 name=[] bg=[] effects=0\n"), std::string::npos) << output;
    const auto theirs = provider.DeserializeAs<BattleEvent>(MonoPeer::ReadBytes(dir / "theirs.bin"));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->bgNum, -1);
    EXPECT_EQ(theirs->Name, "");
    EXPECT_EQ(theirs->background, "");
    EXPECT_TRUE(theirs->Effects.empty());
    EXPECT_FALSE(theirs->over);
    fs::remove_all(dir);
}

namespace {

class BattleEventsSceneTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        sceneFrames = true;
    }
};

}  // namespace

// Each unit event changes the scene: its figure, or the battle's box; the
// kinds of box that are not shown and the game over change nothing.
TEST_F(BattleEventsSceneTest, EachUnitEventChangesTheScene) {
    visuals->ShowCharacter(4, {-1, 0, 0}, {-1, 0, 0}, 10, 0, false, 100, 0, "Ann", 2, false, false);
    Run(0.5f);
    Scene::Node* root = visuals->GetUnit(4)->Root.Get();
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* name;
        std::shared_ptr<IEvent> event;
        float seconds;
        // Parts of the changed lines of the dump, in order ("=" first: the
        // whole line); none: nothing changed.
        std::vector<std::string> seen;
        // What the dump does not show.
        std::function<bool()> also;
    };
    const std::vector<Case> cases{
        {"game over", std::make_shared<ShowGameoverEvent>(), 0.1f, {}, {}},
        {"box of another kind", std::make_shared<BoxCreationEvent>(2), 0.1f, {}, {}},
        {"skin", std::make_shared<ShowChangeSkinEvent>("armor", "body/armor06", true, 4), 0.1f,
         {"armor=body/armor06"}, [&] { return root->LocalScale().x < 1; }},
        {"tier", std::make_shared<ShowTierEvent>(4, 1, 2, 3, 4, 12), 0.1f, {"t_mantle=body/mantle06"}, {}},
        {"transform", std::make_shared<ShowSkinTransformEvent>(4), 0.1f, {"skin=monster"}, {}},
        {"spine skin", std::make_shared<ShowChangeSpineSkinEvent>("default", 4), 0.1f, {"Player skeleton=body3"},
         [&] { return Line(root, "Player").find("skin=monster") == std::string::npos; }},
        {"phoenix", std::make_shared<ShowPhoenixDeathEvent>(4), 0.1f, {"=PhoenixDeath pos=(-1,0) sprite=phoenix"}, {}},
        {"transparent", std::make_shared<TransparentUnitEvent>(4, 0.75f), 0.1f, {},
         [&] { return root->GetComponent<PostTint>() != nullptr; }},
        {"interruption", std::make_shared<ShowUnitInterruptionEvent>(4, 2, 90), 0.1f, {"Ранение!"}, {}},
        // The dash ends on its target, not past it.
        {"shadow", std::make_shared<ShowShadowMoveEvent>(4, 1.5f, -2.0f), 1.0f, {"=Units/4 pos=(1.5,-2)"}, {}},
        {"box placed", std::make_shared<BoxCreationEvent>(0), 0.1f, {"=Box sprite=box"}, {}},
        {"box explodes", std::make_shared<BoxCreationEvent>(1), 0.1f, {"=Box/Burst"}, {}},
        {"death", std::make_shared<ShowUnitDeathEvent>(4), 0.3f, {"=Units/Death pos=(1.5,-2)"},
         [&] { return !root->ActiveSelf(); }},
    };
    std::string last = SceneDump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.event->Execute();
        Run(c.seconds);
        const std::string now = SceneDump();
        const auto seen = Added(last, now);
        last = now;
        std::string lines;
        for (const auto& line : seen) lines += "  " + line + "\n";
        if (c.seen.empty()) {
            EXPECT_TRUE(seen.empty()) << lines;
        }
        std::size_t at = 0;
        for (const auto& part : c.seen) {
            const bool whole = part[0] == '=';
            while (at < seen.size() && (whole ? seen[at] != part.substr(1) : seen[at].find(part) == std::string::npos))
                ++at;
            EXPECT_LT(at, seen.size()) << part << " among\n" << lines;
            ++at;
        }
        if (c.also) {
            EXPECT_TRUE(c.also());
        }
    }
}

// A monster is shown with its row's figure and name where the stream puts
// it, and takes no character look.
TEST_F(BattleEventsSceneTest, AMonsterIsShownWithItsRowsFigureAndTakesNoLook) {
    ShowMonsterEvent monster;
    monster.UnitID = 6;
    monster.Monster = 1;
    monster.PosX = 2.5f;
    monster.Health = 200;
    monster.Damage = 50;
    monster.Execute();
    Step();
    auto* unit = dynamic_cast<Entites::MonsterVisualizer*>(visuals->GetUnit(6));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->Root.Get(), nullptr);
    EXPECT_FLOAT_EQ(unit->Root->Position().x, 2.5f);
    EXPECT_EQ(unit->BillboardController->Name->text, MonsterRow(1)->GameName + " 150/200");
    Log::Capture log;
    const std::string before = Dump(*unit);
    visuals->SetCharacterView(6, Entites::UnitViewSettings());
    EXPECT_TRUE(log.Contains("Character with same id is not created!"));
    EXPECT_EQ(Dump(*unit), before);
}

// The battle envelope events: what the server builds into them, and what
// the client does when one arrives.

#include "battle/messages/battle_events.h"

#include "client/battle/battle_timer_widget.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "client/battle/battle_side_panels.h"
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
#include "tests/support/battle_events_client.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"

#include "core/serialize_provider.h"
#include "tests/support/analytics_calls.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using BattleEventsClientTest = BattleEventsClientFixture;

}  // namespace

// With pve the first trigger plays and is not stopped; without it the second one plays and the
// first is stopped once. The state itself is handed on as the trigger's parameter, and only state
// 1 leaves the PvE widget unpaused.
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
        // The triggers are shared by all cases, so their records are emptied before each one.
        for (auto* t : triggers) {
            t->Triggered.clear();
            t->Stopped = 0;
        }
        // A room skill of peace time: hidden while enemies fight, shown in
        // peace, left alone otherwise.
        auto& cell = *gui->BattleRoomSkillsWidget->elements.at(0);
        cell.SetSkill(50, "", true, false);
        cell.usesLeft = 1;
        // The cell starts out opposite to what the event has to bring about: hidden before state
        // 0, shown before state 1. Before state 2 it is shown and must stay so, which is why the
        // single check against 1 below covers all three.
        cell.ViewNode()->SetActive(c.state != 0);
        BattleChangeStateEvent(3, c.state, 1, c.pve).Execute();
        EXPECT_EQ(cell.ViewNode()->ActiveSelf(), c.state != 1);
        EXPECT_EQ(lobby->isPve, c.pve);
        EXPECT_EQ(gui->PveWidget->Paused, c.paused);
        ASSERT_EQ(c.played->Triggered.size(), 1u);
        EXPECT_EQ(c.played->Triggered[0].parameter, c.state);
        EXPECT_TRUE(c.played->Triggered[0].same);
        EXPECT_EQ(triggers[0]->Stopped, c.battleStops);
        // One call over both triggers, together with the check on the expected one, proves that
        // the other stayed silent.
        EXPECT_EQ(triggers[0]->Triggered.size() + triggers[1]->Triggered.size(), 1u);
        EXPECT_EQ(ambience.curState, -1.0f);
        // The event has turned the 3 into -1, so it is put back to let the next case show the
        // reset again.
        ambience.curState = 3;
    }
    // The static pointed at a local of this test and must not outlive it.
    AmbientControl::instance = nullptr;
}

// The sizes are tried in a fixed order in which a later match overwrites an earlier one. Both "1v1
// 3v3" and "3v3 1v1" therefore get 12 seconds: the place within the name does not count. A name
// without a size leaves the countdown alone.
TEST_F(BattleEventsClientTest, TheExpectedCountdownFollowsTheLastMatchingSize) {
    struct Case {
        std::string name;
        float wait;  // -1: unchanged
    };
    const std::vector<Case> cases{{"1v1", 9}, {"2v2 arena", 11}, {"3v3", 12}, {"1v1 3v3", 12}, {"3v3 1v1", 12},
                                  {"duel", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to -1 for each case, or the last one would see the deadline of the case before it.
        gui->OverlayerWindow->serverConstLoad = -1;
        BattleEvent event;
        event.Name = c.name;
        event.Execute();
        // The clock has not moved since Execute, so the deadline can be compared exactly.
        const float now = Engine::Instance().TimeF();
        EXPECT_EQ(gui->OverlayerWindow->serverConstLoad, c.wait < 0 ? -1.0f : now + c.wait);
        EXPECT_EQ(lobby->levelName, c.name);
    }
}

// Each case first puts the screen into a used state and then runs the event, so the checks show
// resets that took place and not defaults. With no match, or a match whose round is left at its
// default, the battle counts as a new attempt. Rounds 1 and 2 continue one, so no start is
// reported and the drop counter is kept.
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
    auto third = std::make_shared<Models::LobbyMatch>();
    third->round = 2;
    const std::vector<Case> cases{{false, nullptr, true},
                                  {true, std::make_shared<Models::LobbyMatch>(), true},
                                  {false, second, false},
                                  {false, third, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << (c.match ? c.match->round : -1) << " attempt " << c.attempt);
        // The recorded calls are emptied so that the count of starts belongs to this case alone.
        Device::ProductAnalytics::Reset();
        // The 4 is there to be recognised: a new attempt turns it into 0 and a later round must
        // leave it.
        AnalyticsController::dropCnt = 4;
        gui->Rematch->match = c.match;
        gui->Rematch->wasSel = {{52, 1}};
        gui->BattleTimerWidget->TimerShown = true;
        Scene::Node* roundPanel = gui->Tournament->View->round.Get();
        ASSERT_NE(roundPanel, nullptr);
        roundPanel->SetActive(true);
        // With both times at 0, the cooldown of one second seen after the event can only come from
        // the event. A cell without a view is passed over here, while the later check demands one.
        for (auto* bar : {gui->BattleSkillsWidget.get(), gui->BattleItemsWidget.get()})
            for (const auto& cell : bar->elements)
                if (auto* view = cell->View.Get()) view->CooldownStartTime = view->cooldownEndTime = 0;
        gui->UltimateSkillWidget->full = true;
        // This puts a name into the first row of the result table, which the event has to blank
        // again.
        gui->BattleStatsWindow->SetContent({Models::PlayerScore(true, "Ann", 5, 0, 0, false, false, false)}, true);
        Widgets::UsableElementWidgetView::OutOfBattle = true;
        Log::Capture log;
        BattleEvent event;
        event.over = c.over;
        event.Name = "2v2";
        event.CurrentLevel = 5;
        event.Execute();
        EXPECT_TRUE(log.Contains("BattleEvent"));
        // A change of screen may still be under way, so ScreenTo is compared when it is filled and
        // Screen otherwise.
        EXPECT_EQ(CanvasController::ScreenTo.empty() ? CanvasController::Screen : CanvasController::ScreenTo, "Battle");
        EXPECT_FALSE(gui->BattleTimerWidget->TimerShown);
        EXPECT_FALSE(roundPanel->ActiveSelf()) << "the bracket's round panel is hidden";
        EXPECT_TRUE(gui->Rematch->wasSel.empty());
        EXPECT_EQ(AnalyticsController::instance.llid, 5);
        EXPECT_FALSE(Widgets::UsableElementWidgetView::OutOfBattle);
        // A battle that is already over has no start left to wait for.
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
        EXPECT_FALSE(gui->BattleStatsWindow->Model->IsBattleEnd.Value());
        EXPECT_EQ(gui->BattleStatsWindow->AttackResult->View->Positions[0]->Find("Image/Name")->GetComponent<UI::Text>()->text,
                  "");
        EXPECT_EQ(RoomController::StartBackground, "");
        EXPECT_EQ(room.currentBackground, RoomController::DefaultBackground);
        EXPECT_EQ(AnalyticsCalls::Count("Battle Start"), c.attempt ? 1 : 0);
        if (c.attempt) {
            EXPECT_EQ(AnalyticsCalls::Text(*AnalyticsCalls::Last("Battle Start"), "level_name"), "2v2");
        }
        EXPECT_EQ(AnalyticsController::dropCnt, c.attempt ? 0 : 4);
    }
}

// The background is chosen from the event's comma-separated list. Entries are trimmed and blank
// ones dropped before bgNum picks one, so index 1 of "beach, , jungle" is jungle. An index of -1
// takes the text whole. An index past the end, or an empty list with index 0, falls back to the
// room's Skin.
TEST_F(BattleEventsClientTest, APvERoomPicksItsStartBackgroundAndRoomEffects) {
    Definitions::Room room;
    room.ID = 70;
    room.Skin = "crypt";
    document->MapRooms.push_back(room);
    Definitions::MapLevel level;
    level.ID = 8;
    // The level's effects are joined to those of the event: 34 from there and 91 from here make
    // the expected pair, while 35 belongs to neither.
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
        // The numbers are sorted, so the comparison does not depend on which cell a skill landed
        // in.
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
        // This stands for a skill left over from an earlier room. If the bar were not emptied, 35
        // would show up beside 34 and 91.
        gui->BattleRoomSkillsWidget->SetSkill(35, 1);
        // The capture spans all cases, so the count so far is the base this case is measured
        // against.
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
        // These 25 frames make 0.83 seconds, still before the marking; the 10 that follow reach
        // 1.17 seconds, just past it, and then exactly one more line is due.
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
    // The last case left 34 and 91 here and "beach" as the background, so both empty results are
    // written by this event.
    EXPECT_TRUE(gui->PveWidget->RoomEffects.empty());
    EXPECT_EQ(RoomController::StartBackground, "");
}

// The framework runs no constructor when it reads, so a fresh event's
// defaults must be in its bytes both ways: the configuration name and
// background empty, no background entry, and no list of effects.
TEST(BattleEvent, FreshDefaultsTravelBothWaysWithTheFramework) {
    namespace fs = std::filesystem;
    // The process number in the name keeps runs side by side from sharing files, and a leftover
    // directory with the same number is removed first.
    const fs::path dir = fs::temp_directory_path() / fmt::format("fresh_battle_event_{}", getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The C# class has to match the event's members by name. The framework's formatter stores
    // fields, so Time, BattleWithStaff and PvE travel under the names of their backing fields, and
    // turning one into a plain field would change the bytes. Effects has no initialiser, so
    // theirs.bin holds null for it.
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
    // This has to be written before the program runs, since Main opens ours.bin. In turn
    // theirs.bin exists only after the run.
    MonoPeer::WriteBytes(dir / "ours.bin", provider.Serialize(BattleEvent()));
    std::string output;
    const std::string exe = (dir / "Game.exe").string();
    ASSERT_EQ(MonoPeer::Compile(exe, {dir / "Fresh.cs"}, output), 0) << output;
    ASSERT_EQ(MonoPeer::Run(exe, MonoPeer::Quote(dir.string()), output), 0) << output;
    // The count must be 0 and not the word null: this side writes a list object even when it is
    // empty, so a reader may ask for its Count.
    EXPECT_NE(output.find("bgNum=-1 name=[] bg=[] effects=0\n"), std::string::npos) << output;
    const auto theirs = provider.DeserializeAs<BattleEvent>(MonoPeer::ReadBytes(dir / "theirs.bin"));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->bgNum, -1);
    EXPECT_EQ(theirs->Name, "");
    EXPECT_EQ(theirs->background, "");
    // The framework wrote null here, and reading turns it into an empty list, so code on this side
    // does not have to tell the two apart.
    EXPECT_TRUE(theirs->Effects.empty());
    EXPECT_FALSE(theirs->over);
    fs::remove_all(dir);
}

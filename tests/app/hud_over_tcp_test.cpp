// The battle HUD over real TCP: the server in its own process as the run
// script starts it, the client role in this process worked through its
// buttons and read through the UI driver's dump: it signs in as a guest,
// makes a character, meets a bot in a duel, and plays it from the HUD at the
// client's 30 frames a second, while the server's traffic log of the
// character shows what the HUD sent.

#include "battle/battles.h"
#include "client/battle/movable.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/video_window_controller.h"
#include "core/traffic_log.h"
#include "matchmaking/messages/matchmaker.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/media/joystick.h"
#include "platform/ui/driver.h"
#include "tests/support/client_role_tcp_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Widgets::UsableElementWidgetView;

constexpr float Frame = 1.0f / 30.0f;

class HudOverTcpTest : public ClientRoleTcpFixture {
protected:
    // A production server: a newcomer alone in the queue meets a newbie bot.
    HudOverTcpTest() { production = true; }

    void TearDown() override {
        Windows::LoginWindowController::ResetState();
        ClientRoleTcpFixture::TearDown();
    }

    // Client frames at 30 a second, paced to the wall clock as the real loop
    // paces them, until done holds or the time is up. A client whose clock ran
    // ahead of time would end its countdown before the server's start and
    // walk further than its speed allows.
    template <class P>
    bool Play(P done, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            PacedFrame();
        }
        return true;
    }
    void PlayFrames(int frames) {
        for (int i = 0; i < frames; ++i) PacedFrame();
    }
    void PacedFrame() {
        Frames(1, Frame);
        ++played;
        paced += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(Frame));
        const auto now = std::chrono::steady_clock::now();
        // A late frame is not made up for: the client's clock only falls behind.
        if (paced > now) std::this_thread::sleep_until(paced);
        else paced = now;
    }
    std::chrono::steady_clock::time_point paced = std::chrono::steady_clock::now();
    int played = 0;

    // The character's traffic log as the server wrote it, once what it
    // gathered had its second to reach the file; no client frame runs
    // meanwhile, so nothing new is sent.
    std::string TrafficLogText(int character) {
        std::this_thread::sleep_for(std::chrono::duration<double>(TrafficLog::FlushDelay + 0.8));
        std::ifstream in(folder / "data" / "userlogs" / (std::to_string(character) + ".log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::size_t Received(const std::string& log, const std::string& command) {
        const std::string key = "with type: " + command;
        std::size_t count = 0;
        for (auto at = log.find(key); at != std::string::npos; at = log.find(key, at + key.size()))
            if (log.compare(at + key.size(), 1, ";") == 0 || log.compare(at + key.size(), 1, "\n") == 0) ++count;
        return count;
    }
    // The value of the node's fill in a dump, -1 without one.
    static float Fill(const std::string& dump, const std::string& node) {
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            const auto first = line.find_first_not_of(' ');
            if (first == std::string::npos || line.compare(first, node.size() + 1, node + " ") != 0) continue;
            const auto at = line.find(" fill=");
            return at == std::string::npos ? -1.0f : std::stof(line.substr(at + 6));
        }
        return -1.0f;
    }
    static std::vector<Widgets::UsableElementWidgetController*> Cells() {
        std::vector<Widgets::UsableElementWidgetController*> shown;
        for (auto& cell : App::GUI()->BattleSkillsWidget->elements)
            if (cell->IsShown()) shown.push_back(cell.get());
        return shown;
    }
    // A click as the event system hands it to the button.
    static void Click(UI::Button* button) {
        ASSERT_NE(button, nullptr);
        UI::PointerEventData click;
        button->OnPointerClick(click);
    }
    static Entites::EntityVisualizer* UnitOf(std::uint8_t relation) {
        auto* visuals = App::Manager<Managers::Visualizers>();
        if (!visuals) return nullptr;
        for (const auto& unit : visuals->Units)
            if (unit && unit->Relation == relation && unit->Root && unit->Root->ActiveInHierarchy()) return unit.get();
        return nullptr;
    }
    // The hero as the player sees it: not stunned or thrown, so a tap or the
    // stick is answered. The bot's punches stun it now and then.
    static bool HeroFree() {
        auto* hero = UnitOf(0);
        auto* body = hero ? hero->skeletonAnimation.Get() : nullptr;
        auto* entry = body ? body->state.GetCurrent(0) : nullptr;
        const std::string playing = entry ? entry->Name() : std::string();
        return hero && playing != "Stun" && playing != "Flight";
    }
};

TEST_F(HudOverTcpTest, AGuestFightsABotFromTheHudAndTheServerLogsWhatItSent) {
    Log::Capture log;
    StartClientRole();
    if (HasFatalFailure()) return;
    // This player keeps automatic play off.
    Device::Preferences::Shared().SetInt("auto", 0);
    auto* gui = App::GUI();
    auto& login = *gui->LoginWindow;
    ASSERT_TRUE(Play([&] { return login.IsShown(); }, 30s));
    // A fresh device asks for the policy and terms first.
    auto& popup = *gui->PopupWindow;
    ASSERT_TRUE(Play([&] { return popup.IsShown(); }, 30s));
    Click(popup.View->yes.Get());
    Click(login.ViewNode()->Find("ConfirmAsGuest")->GetComponent<UI::Button>());
    ASSERT_TRUE(Play([] { return CanvasController::Screen == "Creation"; }, 60s))
        << Windows::LoginWindowController::LastError << Tail();
    ASSERT_TRUE(Play([] { return CreationPreloader::instance && CreationPreloader::creationControl.IsShown(); }, 60s))
        << Tail();
    auto* panel = CreationPreloader::instance->GetNode()->Find("CharCreation");
    ASSERT_NE(panel, nullptr);
    // The warlock, whose skills include the aimed one below.
    Click(panel->Find("Classes/Class0")->GetComponent<UI::Button>());
    panel->Find("InputField")->GetComponent<UI::InputField>()->SetText("Hudhero");
    Click(panel->Find("Create")->GetComponent<UI::Button>());
    auto* lobby = App::Manager<Managers::Lobby>();
    ASSERT_TRUE(Play([&] { return lobby->Character > 0; }, 60s)) << Tail();
    const int character = lobby->Character;
    // A new character's intro video ends in the first story level on the
    // tutorial branch; this player skips it outside that branch.
    auto* video = gui->VideoWindow.get();
    ASSERT_TRUE(Play([&] { return video->IsShown(); }, 30s)) << "no intro video";
    PlayFrames(30);
    video->tutor = 0;
    video->ForceClose();
    PlayFrames(30);

    // A duel: alone in the queue, the newcomer meets a bot.
    ToBattleCommand join;
    join.BattleType = Managers::Battles::BattleType::Battle1x1;
    App::Client()->Send(join);
    std::string seen;
    ASSERT_TRUE(Play(
        [&] {
            auto* visuals = App::Manager<Managers::Visualizers>();
            const std::string now = fmt::format("{} units={} own={} enemy={} cells={}", CanvasController::Screen,
                                                visuals ? visuals->Units.size() : 0, UnitOf(0) != nullptr,
                                                UnitOf(2) != nullptr, Cells().size());
            if (seen.empty() || seen.substr(seen.rfind('\n') + 1) != now) seen += "\n" + now;
            return CanvasController::Screen == "Battle" && UnitOf(0) && UnitOf(2) && !Cells().empty();
        },
        180s))
        << seen;
    // The start countdown keeps the HUD inert; then the cells are free.
    Play([] { return UsableElementWidgetView::WaitingForSrart; }, 10s);
    ASSERT_TRUE(Play([] { return !UsableElementWidgetView::WaitingForSrart; }, 30s));
    PlayFrames(15);

    // A cell for every skill the server showed that the bar can use.
    auto& bar = *gui->BattleSkillsWidget;
    std::set<int> expected, shown;
    for (const auto& [id, amount] : bar.Skills) {
        const auto& skills = App::Definitions()->Skills;
        const auto row = std::find_if(skills.begin(), skills.end(), [id = id](const auto& s) { return s.ID == id; });
        if (row != skills.end() && !row->Passive && !row->Icon.empty()) expected.insert(id);
    }
    for (auto* cell : Cells()) shown.insert(cell->View->ID);
    std::string calls;
    for (const auto& [id, amount] : bar.Skills) calls += std::to_string(id) + "; ";
    calls += "\nscreen " + CanvasController::Screen;
    for (const auto& line : log.Lines())
        if (line.find("SetScreen") != std::string::npos || line.find("LSTRT") != std::string::npos ||
            line.find("Setting skill") != std::string::npos || line.find("Event") != std::string::npos)
            calls += "\n" + line;
    EXPECT_FALSE(expected.empty()) << calls;
    EXPECT_EQ(shown, expected) << calls;
    const auto lines = log.Lines();
    const auto settings = std::count_if(lines.begin(), lines.end(),
                                        [](const std::string& line) { return line.starts_with("Setting skill:"); });
    EXPECT_EQ(static_cast<std::size_t>(settings), bar.Skills.size()) << "one line a skill event";

    // The knight's skill 40 takes a point or an enemy: with one standing, the
    // tap picks it at once.
    const auto cells = Cells();
    const auto aimed = std::find_if(cells.begin(), cells.end(), [](auto* c) { return c->View->ID == 40; });
    ASSERT_NE(aimed, cells.end()) << calls;
    auto* cell = *aimed;
    const int enemy = UnitOf(2)->ID;
    // A player taps again when a stun swallowed the tap.
    float highest = 0;
    bool cooling = false;
    for (int tap = 0; tap < 5 && !cooling; ++tap) {
        ASSERT_TRUE(Play(HeroFree, 30s)) << "the hero stays stunned";
        ASSERT_TRUE(cell->View->Button->IsInteractable());
        Click(cell->View->Button.Get());
        cooling = Play(
            [&] {
                highest = std::max(highest, Fill(UI::Driver::Dump(cell->ViewNode()), "Cooldown"));
                return highest > 0;
            },
            10s);
    }
    ASSERT_TRUE(cooling) << UI::Driver::Dump(cell->ViewNode());
    ASSERT_TRUE(Play(
        [&] {
            const std::string dump = UI::Driver::Dump(cell->ViewNode());
            return Fill(dump, "Cooldown") == 0 && cell->View->CDready->ActiveInHierarchy();
        },
        30s))
        << UI::Driver::Dump(cell->ViewNode());
    const std::string used = TrafficLogText(character);
    EXPECT_TRUE(std::regex_search(used, std::regex("with type: UseSkillCommand_Skill; payload: .*\\|Skill:40\\|TargetID:" +
                                                    std::to_string(enemy) + "(\\||\n)")))
        << used.substr(used.size() > 4000 ? used.size() - 4000 : 0);
    EXPECT_EQ(Received(used, "SceneLoadedCommand"), 1u) << "one load of the battle scene, one report";

    // The joystick held pushed for 3 s of frames: a report every 0.3 s and
    // a joystick line for each frame that moved the hero.
    auto* stick = gui->BattleSkillsWidget->ViewNode()->Find("Joystick/Control");
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->ActiveInHierarchy());
    auto* control = stick->GetComponent<Media::Joystick>();
    ASSERT_NE(control, nullptr);
    // Each hold starts with the hero free; a stun in the middle of one stops
    // the walk, and the player pushes again.
    float walked = 0;
    std::size_t moves = 0, joysticks = 0;
    int frames = 0;
    std::string after;
    for (int hold = 0; hold < 5 && !(walked < -1.0f); ++hold) {
        const std::string before = TrafficLogText(character);
        const int start = played;
        ASSERT_TRUE(Play(HeroFree, 30s)) << "the hero stays stunned";
        const float x = UnitOf(0)->Root->Position().x;
        UI::PointerEventData finger;
        finger.position = UI::Driver::ScreenPointOf(control->base.Get()) + Scene::Vec2{-control->radius, 0};
        control->OnPointerDown(finger);
        PlayFrames(90);
        control->OnPointerUp(finger);
        walked = UnitOf(0)->Root->Position().x - x;
        frames = played - start;
        after = TrafficLogText(character);
        moves = Received(after, "SyncMoveCommand") - Received(before, "SyncMoveCommand");
        joysticks = Received(after, "SyncJoystCommand") - Received(before, "SyncJoystCommand");
    }
    // A report every 0.3 s of the frames played since the log was read.
    EXPECT_GE(moves, static_cast<std::size_t>(frames / 9 - 1)) << frames << " frames";
    EXPECT_LE(moves, static_cast<std::size_t>(frames / 9 + 1)) << frames << " frames";
    EXPECT_GT(joysticks, 0u);
    EXPECT_LT(walked, -1.0f) << "the hero walked left";

    // A press and release of the ultimate button: the stance on, then off.
    auto* ultimate = gui->UltimateSkillWidget->ViewNode();
    ASSERT_NE(ultimate, nullptr);
    auto* button = ultimate->GetComponent<Widgets::UltimateSkillWidgetView>();
    ASSERT_NE(button, nullptr);
    ASSERT_GE(button->full, button->tresActivate);
    UI::PointerEventData press;
    button->OnPointerDown(press);
    EXPECT_TRUE(button->pressed);
    PlayFrames(10);
    button->OnPointerUp(press);
    // The next frame puts the release on the wire.
    PlayFrames(2);
    const std::string stance = TrafficLogText(character);
    const auto on = stance.find("with type: UltimateSkillCommand; payload: |activ:True", after.size());
    const auto off = stance.find("with type: UltimateSkillCommand; payload: |activ:False", after.size());
    ASSERT_NE(on, std::string::npos) << stance.substr(after.size());
    ASSERT_NE(off, std::string::npos) << stance.substr(after.size());
    EXPECT_LT(on, off);
}

}  // namespace

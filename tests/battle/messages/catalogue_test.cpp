// The client halves of the fast battle messages, over the in-memory
// transport: the server side sends each message with its real send, the
// client's network manager decodes it and its handler calls the battle
// presentation.

#include "battle/messages/catalogue.h"
#include "client/battle/camera_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "platform/scene/world.h"
#include "client/battle/beton_floor.h"
#include "client/battle/visualizer_controller.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Managers::Visualizers;
using Send = std::function<void(const Net::ConnectionPtr&)>;

// A routine that never finishes by itself, so when it is found stopped, something must have
// stopped it.
Task Forever() {
    for (;;) co_await NextFrame();
}

// Holds what the tests share: a connected client and server, and a memory of the last look at the
// screen. A test puts its figures up, sends a message from the server, steps two frames for it to
// arrive and show, and calls Observed for the lines that changed. Missing then compares those
// lines with the expected parts. Since each look is measured against the one before, a look taken
// at the wrong moment swallows changes that a later check needs.
class FastMessageClientTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        // The base builds the scene first; the GUI and the lobby are fetched from it afterwards.
        BattleSceneFixture::SetUp();
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
        // Without a connection no message would arrive, so the set-up stops here.
        ASSERT_TRUE(Connect());
        // The shake values and the analytics are static and outlive a test, so they are put back
        // before each one; otherwise a shake left by one test would show up in the next one's
        // first look.
        CameraController::shakeTimer = CameraController::amplitude = CameraController::speed = 0;
        AnalyticsController::ResetStatics();
    }

    void TearDown() override {
        // A test may end with the scene inverted, so the flag is cleared while the visuals still
        // exist, before the base takes the scene down.
        visuals->InvertScene = false;
        BattleSceneFixture::TearDown();
    }

    // The battle's figures: an enemy, an ally, the hero and a runner.
    void Figures() {
        // The tests name the figures by these unit numbers: 7 the enemy, 8 the ally, 9 the hero
        // and 5 the runner.
        visuals->ShowCharacter(7, {-2, 0, 0}, {-2, 0, 0}, 10, 0, false, 2000, 0, "Foe", 2, false, false);
        visuals->ShowCharacter(8, {2, 0, 0}, {2, 0, 0}, 10, 1, false, 2000, 0, "Pal", 1, false, false);
        visuals->ShowCharacter(9, {0, 1, 0}, {0, 1, 0}, 11, 0, false, 2000, 0, "Me", 0, false, false);
        visuals->ShowCharacter(5, {4, 1, 0}, {4, 1, 0}, 10, 0, false, 2000, 0, "Run", 1, false, false);
        Step(2);
        // The result is dropped on purpose. This look makes the freshly shown figures the
        // baseline, so the next one reports just what a message changed.
        Observed();
    }

    // What changed in the scene since the last look: the lines of its dump
    // that are new, then the shake, the consumables count and the skill
    // timings reported, which live outside the scene.
    std::vector<std::string> Observed() {
        // On the first call the previous dump is empty, so the whole scene counts as new.
        const std::string now = SceneDump();
        std::vector<std::string> out = Added(last, now);
        last = now;
        // The bars' cells as they stand: each one's cooldown and frost; the
        // bar's shown list and whether a selection runs.
        const std::pair<const char*, Widgets::UsablePanelWidgetController*> bars[] = {
            {"skills", gui->BattleSkillsWidget.get()}, {"items", gui->BattleItemsWidget.get()}};
        // Each bar becomes one line of text, for example "skills selecting=false shown=12:1 | cell
        // 12 cooldown 1.25 ". The shown list comes from the bar's skills and the cells from its
        // widgets, so a cell can appear with a cooldown while the shown list is empty, as in
        // "shown=| cell 2 cooldown 1.25".
        for (const auto& [name, bar] : bars) {
            std::string state = fmt::format("{} selecting={} shown=", name, bar->allowSelectTarget);
            for (const auto& [id, amount] : bar->Skills) state += fmt::format("{}:{} ", id, amount);
            for (const auto& cell : bar->elements) {
                auto* view = cell->View.Get();
                // A cell without a view has nothing on screen and leaves no text.
                if (!view) continue;
                // The cooldown is the full length, end minus start, and not the time left, so it
                // does not change from frame to frame while it runs.
                state += fmt::format("| cell {} cooldown {:.2f}{} ", cell->ID,
                                     view->cooldownEndTime - view->CooldownStartTime,
                                     view->FreezedImage && view->FreezedImage->GetNode()->ActiveSelf() ? " frozen" : "");
            }
            // The whole line is compared, so one changed cell reports its bar again with all its
            // cells. A bar not seen before compares with an empty string and is reported.
            if (state != barStates[name]) out.push_back(state);
            barStates[name] = state;
        }
        for (const auto& cell : gui->BattleRoomSkillsWidget->elements) {
            auto* view = cell->View.Get();
            // Cells with ID 0 are left out, since all of them would share one entry in the map
            // below.
            if (!view || cell->ID == 0) continue;
            const bool frozen = view->FreezedImage && view->FreezedImage->GetNode()->ActiveSelf();
            // The start time is part of the state, so a new cooldown of the same length still
            // counts as a change.
            const auto state = std::make_tuple(view->CooldownStartTime, view->cooldownEndTime, frozen);
            auto& before = roomCells[cell->ID];
            // A change is reported if it leaves a cooldown or frost behind. A cell that goes back
            // to neither is just remembered, without a line.
            if (state != before && (view->cooldownEndTime != 0 || frozen))
                out.push_back(fmt::format("room cell {} cooldown {:.2f}{}", cell->ID,
                                          view->cooldownEndTime - view->CooldownStartTime, frozen ? " frozen" : ""));
            before = state;
        }
        const auto lines = log.Lines();
        // Log lines are taken from where the last look stopped, so each is reported once. They
        // come after the scene, the bars and the room cells, and expected parts must be listed in
        // that order too.
        for (std::size_t i = logged; i < lines.size(); ++i) out.push_back("log " + lines[i]);
        logged = lines.size();
        for (const auto& unit : visuals->Units) {
            auto* body = unit ? unit->VisualizerController.Get() : nullptr;
            auto* renderer = body ? body->meshRenderer.Get() : nullptr;
            // A renderer whose property block has no fill phase has not been tinted, so it is
            // passed over before the phase and colour are read.
            if (!renderer || !renderer->Block().HasFloat("_FillPhase")) continue;
            const float phase = renderer->Block().GetFloat("_FillPhase");
            const Scene::Color colour = renderer->Block().GetColor("_FillColor");
            const auto flash = std::make_tuple(colour.r, colour.g, colour.b, phase);
            // A phase of zero means no tint is visible. The phase is part of the compared tuple,
            // so a flash that is still fading is reported again at the next look with the same
            // colour.
            if (phase > 0 && flashes[unit->ID] != flash)
                out.push_back(fmt::format("flash {} ({}, {}, {})", unit->ID, colour.r, colour.g, colour.b));
            flashes[unit->ID] = flash;
        }
        if (CameraController::shakeTimer != 0) {
            out.push_back(fmt::format("shake {} {} {}", CameraController::shakeTimer, CameraController::amplitude,
                                      CameraController::speed));
            // Clearing the timer marks the shake as seen. The amplitude and speed may stay, as
            // they are read only while the timer is not zero.
            CameraController::shakeTimer = 0;
        }
        if (lobby->consUse != 0) out.push_back(fmt::format("consumables used {}", lobby->consUse));
        // The count is taken and cleared, so every look tells the uses since the one before. The
        // analytics below are treated the same way.
        lobby->consUse = 0;
        auto& analytics = AnalyticsController::instance;
        // The line gives the number of timed ranged skills and their summed time, rounded to a
        // tenth of a second.
        if (analytics.skillCnt != 0)
            out.push_back(fmt::format("analytics ranged {} {:.1f}", analytics.skillCnt, analytics.skillTm));
        analytics.skillCnt = analytics.skillTm = 0;
        return out;
    }

    // Each expected part is found in its own changed line, in order.
    static std::string Missing(const std::vector<std::string>& seen, const std::vector<std::string>& expected) {
        // The position only moves forward through the seen lines, and a matched line is used up.
        // With "b", "a" seen and "a", "b" expected, "a" matches the second line, nothing is left
        // for "b", and "b" is returned. An empty result means that every part was found.
        std::size_t at = 0;
        for (const auto& part : expected) {
            // A part that starts with "=" must equal the whole line; others may stand anywhere in
            // it. The strict form is needed where one path begins another: "Units/7/Burning" would
            // also be found in "Units/7/BurningGlow" and in its "(inactive)" line.
            const bool whole = part[0] == '=';
            while (at < seen.size() && (whole ? seen[at] != part.substr(1) : seen[at].find(part) == std::string::npos))
                ++at;
            if (at == seen.size()) return part;
            ++at;
        }
        return {};
    }
    // Joins the seen lines for the failure text, so a failed case shows what did change.
    static std::string Lines(const std::vector<std::string>& seen) {
        std::string out;
        for (const auto& line : seen) out += "  " + line + "\n";
        return out;
    }

    // The scene dump at the last look; the next look reports the lines added since.
    std::string last;
    // How many captured log lines have been reported so far.
    std::size_t logged = 0;
    std::map<std::string, std::string> barStates;
    // Start, end and frost of each room cell at the last look, by the cell's ID.
    std::map<int, std::tuple<float, float, bool>> roomCells;
    // Colour and fill phase of each tinted unit at the last look, by the unit's ID.
    std::map<int, std::tuple<float, float, float, float>> flashes;
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
    Log::Capture log;
};

// Wraps a message as a step to run later. The message is copied into the closure, so the temporary
// built in a table row may go; a send that reports failure fails the running case.
template <class M>
Send One(M message) {
    return [message](const Net::ConnectionPtr& c) { EXPECT_TRUE(message.Send(c)); };
}

// The scene shown inverted, then the message.
template <class M>
Send Inverted(M message) {
    // Both messages go over the same connection, so the inversion takes effect before the second
    // message is shown. It stays on afterwards, and the case loop turns it off again.
    return [message](const Net::ConnectionPtr& c) {
        InvertEvent_Invert().Send(c);
        message.Send(c);
    };
}

}  // namespace

// The cases run in order on one scene and build on each other, so a row can't be moved or dropped
// alone. Skill 12 must be shown before the global cooldown, the freeze and the recharge can find
// its cell; turning unit 7 left still shows the Run loop set by an earlier row; and the
// interruption rows expect it to be still turned.
TEST_F(FastMessageClientTest, EachHandledMessageMakesItsPresentationCall) {
    using A = Visualizers::Animations;
    using P = Visualizers::Projectiles;
    using Area = Visualizers::AreaSpineEffects;
    // Two room skills in the room bar's cells.
    gui->BattleRoomSkillsWidget->elements.at(0)->SetSkill(31, "", true, true);
    // This cell proves the global cooldown on the room bar, as the other one, 31, gets its own
    // cooldown from an earlier case.
    gui->BattleRoomSkillsWidget->elements.at(1)->SetSkill(4, "", true, true);
    // Two consumables in the items bar's cells.
    ASSERT_GE(gui->BattleItemsWidget->elements.size(), 2u);
    // Filling the cells directly gives them IDs but adds nothing to the bar's shown list, so that
    // list stays empty until the consumable is shown.
    gui->BattleItemsWidget->elements.at(0)->SetSkill(2, "", true, true);
    gui->BattleItemsWidget->elements.at(1)->SetSkill(3, "", true, true);
    // Both bars are opened before Figures takes the baseline, so their opening is not counted as a
    // change of the first case.
    gui->BattleSkillsWidget->Show();
    gui->BattleItemsWidget->Show();
    Figures();

    // These three are filled in field by field and named here, so that the table rows below can
    // stay single expressions.
    InterruptedUnitEvent interrupted;
    interrupted.UnitID = 7;
    interrupted.interruptAnimation = A::Stun;
    interrupted.inUsing = true;
    InterruptedUnitEvent_Stop stopped;
    stopped.UnitID = 7;
    stopped.interruptAnimation = A::Stun;
    InterruptedUnitEvent_No noAnimation;
    noAnimation.UnitID = 8;
    noAnimation.interruptAnimation = static_cast<A>(1);  // the interrupted flag

    // One row of the table: what to send and what must be seen after it. The last two members have
    // defaults, so most rows leave them out.
    struct Case {
        const char* name;
        Send send;
        // Parts of what changed (Observed), each in its own line, in order.
        std::vector<std::string> observed;
        // How long the change takes to show, beyond two frames.
        float wait = 0;
        // What neither the scene dump nor the bars show.
        std::function<bool()> also = {};
    };
    // Found once, while the unit exists, and kept for the room skill case, which checks that the
    // mark has been switched off.
    Scene::Node* target7 = visuals->GetUnit(7)->Root->Find("BillboardRoot/Billboard/Target1");
    ASSERT_NE(target7, nullptr);
    const std::string hp7 = "Units/7/BillboardRoot/Billboard/";
    const std::string hp8 = "Units/8/BillboardRoot/Billboard/";
    // The floor effect changes neither the scene dump nor the bars, so its case lists no parts and
    // rests on this object's value alone.
    auto* ice = visuals->GetUnit(7)->FloorVisualEffects.Get();
    ASSERT_NE(ice, nullptr);
    // The numbers follow from the arguments. Health 1500 less 250 damage with a shield of 30 shows
    // 1250/1500: the health bar stands at 1250/1500 = 0.83 and the shield bar at 1280/1500 = 0.85.
    // A cooldown from 0.5 to 6.0 shows 5.50, and the global one from 0.25 to 1.5 shows 1.25.
    // Inversion mirrors x, so 3.5 becomes -3.5 and 1.5 becomes -1.5.
    const std::vector<Case> cases{
        {"health", One(ChangeHealthUnitEvent(7, 1500, 250, 30)),
         {hp7 + "Name text=\"Foe 1250/1500 (30)\"", hp7 + "HP/Shield image=none fill=0.85", hp7 + "HP/CurrentHP image=none fill=0.83"}},
        {"health over time", One(ChangeHealthUnitEvent_Time(7, 900, 10, 0)),
         {hp7 + "Name text=\"Foe 890/900\"", hp7 + "HP/CurrentHP image=none fill=0.99"}},
        {"damage over time", One(ShowDamageOfTimeUnitEvent(7, 100, 20)), {"log DOT power: 80"}},
        {"billboard, message kind: no tint", One(BillboardTextUnitEvent(7, 5, Billboard::Type::SimpleMessage, 2)),
         {hp7 + "Damages/SimpleMessage/Text text=\"промах\""}},
        {"billboard on an enemy: white", One(BillboardTextUnitEvent(7, 120, Billboard::Type::SimpleRed, 0)),
         {hp7 + "Damages/SimpleRed/Text text=\"+120\"", "flash 7 (1, 1, 1)"}},
        {"billboard on an ally: red", One(BillboardTextUnitEvent(8, 60, Billboard::Type::CriticalRed, 2)),
         {hp8 + "Damages/CriticalRed/Text text=\"+48\"", "flash 8 (1, 0, 0)"}},
        {"billboard, small kind: no tint", One(BillboardTextUnitEvent(8, 3, Billboard::Type::SmallRed, 1)),
         {hp8 + "Damages/SmallRed/Text text=\"+3\""}},
        {"immortal", One(ImmortalUnitEvent(7)), {hp7 + "HP/BackgroundHP image=none color=(0.57,0.65,0.67,1.00)"}},
        {"immortal ends", One(ImmortalUnitEvent_Cancel(7)), {hp7 + "HP/BackgroundHP image=none color=(0.81,0.00,0.24,0.20)"}},
        {"animation", One(SetUnitAnimationEvent(7, A::Attack)), {"Units/7/Player skeleton=body3 tracks=[0:Attack]"}},
        {"looping animation", One(SetUnitAnimationEvent_Loop(7, A::Run)), {"Units/7/Player skeleton=body3 tracks=[0:Run loop]"}},
        // The enemy's target mark on, for the used skill to clear.
        {"room skill used",
         [&](const Net::ConnectionPtr& c) {
             // The mark is set on the client right before the send, with no frame between, so it
             // is on when the message is handled.
             visuals->GetUnit(7)->ShowTarget(true, 2, 1);
             UseSkillEvent_Room(31, 0.5f, 6.0f, false).Send(c);
         },
         {"room cell 31 cooldown 5.50"}, 0, [&] { return !target7->ActiveSelf(); }},
        {"skill shown", One(ShowSkillEvent(12)), {"Canvas/Widgets/BattleSkills/Content/BattleSkill", "skills selecting=false shown=12:1 "}},
        {"global cooldown on the three bars", One(ShowGlobalCooldownEvent(0.25f, 1.5f)),
         {"skills selecting=false shown=12:1 | cell 12 cooldown 1.25", "items selecting=false shown=| cell 2 cooldown 1.25",
          "room cell 4 cooldown 1.25"}},
        {"consumable shown", One(ShowConsumableEvent(3, 4)), {"items selecting=false shown=3:4 "}},
        {"body effect", One(ShowUnitVisualEffectEvent(7, 2, 0, true, 0.5f, true, 0)),
         {"Units/7/Player/Effects pos=(0,0.5) skeleton=effects flip tracks=[2:blood03]"}},
        {"floor effect", One(ShowUnitVisualEffectEvent(7, 4, 1, false, 0.5f, true, 3)), {},
         0, [&] { return ice->GetNode()->GetComponent<BetonFloor>()->cageT > 1.0f; }},
        {"body effect facing left never ends", One(ShowUnitVisualEffectEvent_Face(8, 2, 0, false, -1.0f, true, 0)),
         {"=Units/8/Player/Effects skeleton=effects flip tracks=[2:blood03]"}},
        {"particle on", One(ShowUnitVisualEffectEvent_Show(7, Visualizers::ParticleEffects::Burning, 1)),
         {"=Units/7/Burning", "=Units/7/BurningGlow"}},
        {"particle off", One(ShowUnitVisualEffectEvent_Hide(7, Visualizers::ParticleEffects::Burning, 1)),
         {"=Units/7/Burning (inactive)", "=Units/7/BurningGlow (inactive)"}},
        {"projectile at a unit", One(ShowProjectileEvent(P::Arrow, 0, 1.5f, 0.5f, 8, 0.3f, 7, 1)),
         {"Projectiles/Arrow(Clone) pos=(1.55,0.49)", "Projectiles/Arrow(Clone)/Sprite pos=(0,0) sprite=projectiles/Arrow"}},
        {"projectile at a point, inverted", Inverted(ShowProjectileEvent(P::Bomb, 38, 1.5f, 0.5f, -2.0f, 0.25f, 1.5f, 0.75f, 1.25f)),
         {"Projectiles/Bomb(Clone) pos=(-1.5,0.5) flight=0.00", "Projectiles/Bomb(Clone)/Sprite sprite=projectiles/Bomb"}},
        {"cast bar", One(ShowCastBarUnitEvent(7, 1.25f)), {"=" + hp7 + "Cast", hp7 + "Cast/CastBar image=none fill=0.00"}},
        {"turn right", One(FlipUnitEvent(7)), {"log FLIPS: 7 False"}},
        {"turn left", One(FlipUnitEvent_Face(7)), {"Units/7/Player skeleton=body3 flip tracks=[0:Run loop]"}},
        {"run", One(MoveUnitEvent(5, -1.5f, 0.25f, 0.4f)), {"Units/5/Player skeleton=body3 tracks=[0:Run loop]"}},
        {"carried", One(MoveUnitEvent_Flight(5, 1.0f, 2.0f, 0.8f)), {"Units/5/Player skeleton=body3 tracks=[0:Flight loop]"}},
        {"run back", One(MoveUnitEvent_Run(5, 1.0f, 2.0f, 0.8f)), {"Units/5/Player skeleton=body3 tracks=[0:RunFast loop]"}},
        {"jump", One(MoveUnitEvent_Jump(5, 1.0f, 2.0f, 0.8f)), {"Units/5/Player skeleton=body3 tracks=[0:Jump loop]"}},
        {"consumable used", One(UseConsumableEvent(2, 0.0f, 7.5f, 1)),
         {"items selecting=false shown=3:4 | cell 2 cooldown 7.50", "consumables used 1"}},
        {"skill frozen", One(FreezeSkillEvent(12, 1.5f)), {"BattleSkills/Content/BattleSkill/Image/Freezed image=none", "| cell 12 cooldown 1.50 frozen"}},
        {"room skill frozen", One(FreezeSkillEvent_Room(4, 1.5f)), {"room cell 4 cooldown 1.50 frozen"}},
        {"item frozen", One(FreezeSkillEvent_Item(3, 1.5f)), {"BattleItems/Content/BattleItem/Image/Freezed image=none", "| cell 3 cooldown 1.50 frozen"}},
        {"skill marked", One(MarkSkillEvent(12, 2.5f)), {"=Canvas/Widgets/BattleSkills/Content/BattleSkill/Image/Marker image=none"}},
        {"skill recharged", One(SkillRechargeEvent(12)), {"skills selecting=true shown=12:1 | cell 12 cooldown 0.00", "log SkillRecharge12"}},
        {"area effect", One(ShowAreaEffectEvent(Area::FireArea, 3.5f, 0.5f, 2.5f, 7)),
         {"AreaEffects/FireArea pos=(3.5,0.5) area=FireArea"}},
        {"area effect, inverted", Inverted(ShowAreaEffectEvent(Area::FireArea, 3.5f, 0.5f, 2.5f, 7)),
         {"AreaEffects/FireArea pos=(-3.5,0.5) area=FireArea"}},
        {"flipped area effect, inverted", Inverted(ShowAreaEffectEvent_Flip(Area::FireArea, 3.5f, 0.5f, 2.5f, 7)),
         {"AreaEffects/FireArea pos=(-3.5,0.5) area=FireArea"}},
        {"chain", One(ShowChainEvent(7, 8, 0, 1.5f, false)), {"Units/7/ChainRig/Chain/Line line=2"}, 0.4f},
        {"hook", One(ShowChainEvent(7, 8, 1, 1.5f, true)), {"log hooksy"}},
        {"chain ends", One(HideChainEvent(7, 8)), {"(inactive)"}},
        {"screen shake", One(ShakeScreenEvent()), {"shake 1.4666667 1 1"}},
        {"interrupted", One(interrupted),
         {"Units/7/Player skeleton=body3 flip tracks=[0:Idle3 loop]", hp7 + "Damages/SmallGreen/Text text=\"BREAK!\""}},
        {"interruption ends", One(stopped), {"Units/7/Player skeleton=body3 flip tracks=[0:Idle2 loop]"}},
        {"interrupted without animation", One(noAnimation), {"Units/8/Player skeleton=body2 tracks=[0:Idle2 loop]"}},
        {"ghost", One(ShowAsGhost(9, true)), {"log Visualize ShowAsGhostTrue"}},
        {"consumables hidden", One(HideConsumablesEvent()), {"Canvas/Widgets/BattleItems/Content/BattleItem (inactive)", "items selecting=false shown=| cell 0 cooldown 0.00 | cell 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An inverted row leaves the flag set, and the next row's positions would come out
        // mirrored.
        visuals->InvertScene = false;
        c.send(server);
        Step(2);
        // Zero for most rows. The chain row waits 0.4 s more before its line is looked for.
        Run(c.wait);
        // Taken in every case, also where nothing is expected in the lines, so that this case's
        // changes don't leak into the next one's.
        const auto seen = Observed();
        EXPECT_EQ(Missing(seen, c.observed), "") << Lines(seen);
        // Rows without an extra check hold an empty function, and calling one would throw.
        if (c.also) {
            EXPECT_TRUE(c.also());
        }
    }
    // Log lines that no row lists. They are looked for in the whole capture, whatever their order.
    EXPECT_TRUE(log.Contains("ShowAsGhost : MessageBase"));
    EXPECT_TRUE(log.Contains("ActiveExecute12"));
    EXPECT_TRUE(log.Contains("FLIPS: 7 True"));
    EXPECT_TRUE(log.Contains("target cd 31"));
}

// Neither message carries a field, so the identifier alone tells on from off.
TEST_F(FastMessageClientTest, TheInvertMessagesSetTheScene) {
    InvertEvent_Invert().Send(server);
    Frames(2);
    EXPECT_TRUE(visuals->InvertScene);
    InvertEvent().Send(server);
    Frames(2);
    EXPECT_FALSE(visuals->InvertScene);
}

TEST_F(FastMessageClientTest, AUsedSkillEndsEveryCharactersPreviewAndReportsThePendingTiming) {
    // The skill's cell cooling down for ten seconds more.
    auto& cell = *gui->BattleSkillsWidget->elements.at(0);
    // The cell is filled directly and the skill is not shown on the bar, so the shown list stays
    // empty in the lines expected below.
    cell.SetSkill(12, "", true, true);
    Figures();
    // The preview fields belong to the concrete visualizer, so the unit has to be cast to it.
    auto* hero = dynamic_cast<Entites::UnitVisualizer*>(visuals->GetUnit(9));
    ASSERT_NE(hero, nullptr);
    hero->currentSkill = 4;
    hero->mockState = Visualizers::MockSkillState::Running;
    hero->runC = AppController::Run(Forever());
    // A copy of the handle, because the hero's own is cleared when the preview ends. With the copy
    // the test can still ask whether the routine itself has stopped.
    const RoutineHandle preview = hero->runC;
    cell.View->CooldownStartTime = Engine::Instance().TimeF();
    cell.View->cooldownEndTime = cell.View->CooldownStartTime + 10;
    visuals->GetUnit(7)->ShowTarget(true, 2, 1);
    // Drops the changes made by the set-up: the target mark and the ten second cooldown.
    Observed();
    // The player used ranged skill 12 on a target now; the answer comes
    // two frames later.
    AnalyticsController::lastSkill = 12;
    // Holds the moment of the request, from which the answer's delay is measured. Once the answer
    // is in, it is -1.
    AnalyticsController::lastSkillResp = Engine::Instance().TimeF();
    ASSERT_GT(AnalyticsController::lastSkillResp, 0.0f);

    // The reduction takes 4.5 s off the cooldown.
    UseSkillEvent(12, 0.25f, 4.5f, true).Send(server);
    Step(2);
    auto seen = Observed();
    // The true flag makes 4.5 a reduction of the running cooldown: 10 - 4.5 = 5.50. The first part
    // needs the strict form, so that the mark's own line, now inactive, is what matches.
    EXPECT_EQ(Missing(seen, {"=Units/7/BillboardRoot/Billboard/Target1 (inactive)",
                             "skills selecting=false shown=| cell 12 cooldown 5.50", "analytics ranged 1 0.1"}),
              "")
        << Lines(seen);
    EXPECT_TRUE(log.Contains("Execute target 12"));
    EXPECT_EQ(hero->currentSkill, 0);
    EXPECT_EQ(hero->mockState, Visualizers::MockSkillState::Final);
    // A cleared handle would not prove that the routine ended, so the routine runner is asked as
    // well.
    EXPECT_FALSE(Routines::Shared().IsRunning(preview));
    EXPECT_FALSE(hero->runC);

    // The request was timed once: a later answer without a new request
    // adds nothing. The cooldown ran out meanwhile.
    EXPECT_EQ(AnalyticsController::lastSkillResp, -1.0f);
    // With both times at zero the cell is idle, so the next cooldown is measured from nothing.
    cell.View->CooldownStartTime = cell.View->cooldownEndTime = 0;
    Observed();
    // With the flag false the times are a plain cooldown: 1.0 - 0.0 = 1.00.
    UseSkillEvent(12, 0.0f, 1.0f, false).Send(server);
    Step(2);
    seen = Observed();
    EXPECT_EQ(Missing(seen, {"skills selecting=false shown=| cell 12 cooldown 1.00"}), "") << Lines(seen);
    // Missing can prove just that lines are present, so the absence of a timing is checked line by
    // line.
    for (const auto& line : seen) EXPECT_EQ(line.find("analytics"), std::string::npos) << line;
}

// Guards the handler registration: a message added to the catalogue without a handler fails here
// by name.
TEST_F(FastMessageClientTest, FortyThreeHandlersAndNoneForTheConnectionLine) {
    auto& endpoint = root->Network().GetClient();
    int bound = 0;
    // The lambda is instantiated for each message class, so the check needs no list of names. One
    // class may be without a handler; were it bound too, the count would be 44.
    FastMessages::All::ForEach([&]<class M>() {
        if (endpoint.HasHandler(M::MessageId)) ++bound;
        else EXPECT_EQ(M::TypeName, "ShowConnectionEvent");
    });
    EXPECT_EQ(bound, 43);
    Figures();
    // A message without a handler, followed by one that has one: the second must still be shown
    // and the connection must stay up.
    ShowConnectionEvent(7, 8, 1.0f).Send(server);
    ShowSkillEvent(5).Send(server);
    Step(2);
    const auto seen = Observed();
    EXPECT_EQ(Missing(seen, {"skills selecting=false shown=5:1"}), "") << Lines(seen);
    EXPECT_TRUE(client->Connected());
}

TEST_F(FastMessageClientTest, AShortOrOverlongFrameIsDroppedAndTheNextHandled) {
    sceneFrames = true;
    Figures();
    const std::vector<std::uint8_t> body = MoveUnitEvent(5, 1.0f, 2.0f, 0.5f).Frame();
    // A frame starts with the two bytes of its identifier. Send is given the identifier
    // separately, so they are cut off here. The span points into the vector above, which has to
    // outlive it.
    const std::span<const std::uint8_t> fields = std::span<const std::uint8_t>(body).subspan(2);
    std::vector<std::uint8_t> longer(fields.begin(), fields.end());
    longer.push_back(0);
    // The body is four 16-bit fields, 8 bytes, so these two sends carry 7 and 9 bytes. The third
    // has the right length, and its effect shows that reading goes on after the bad ones.
    server->Send(MoveUnitEvent::MessageId, fields.first(fields.size() - 1));
    server->Send(MoveUnitEvent::MessageId, longer);
    server->Send(MoveUnitEvent::MessageId, fields);
    Step(2);
    const auto seen = Observed();
    EXPECT_EQ(Missing(seen, {"Units/5/Player skeleton=body3 tracks=[0:Run loop]"}), "") << Lines(seen);
    // The runner heads for (1, 2) and is there in half a second.
    Run(0.6f);
    // 0.6 s have run and the move takes 0.5 s, so the runner has arrived. It started at (4, 1), so
    // the position can't be right by chance.
    const Scene::Vec3 at = visuals->GetUnit(5)->Root->Position();
    EXPECT_NEAR(at.x, 1, 0.01f);
    EXPECT_NEAR(at.y, 2, 0.01f);
    EXPECT_TRUE(log.Contains("Fast message 59342 (MoveUnitEvent): malformed frame of 7 bytes, dropped"));
    EXPECT_TRUE(log.Contains("Fast message 59342 (MoveUnitEvent): malformed frame of 9 bytes, dropped"));
    EXPECT_TRUE(client->Connected());
}

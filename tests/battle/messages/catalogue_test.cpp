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
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"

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

Task Forever() {
    for (;;) co_await NextFrame();
}

class FastMessageClientTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tools::Platform().editor = false;
        Scene::World::Instance().Reset("Battle");
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Visualizers>());
        visuals = App::Manager<Visualizers>();
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
        root = std::make_unique<AppController>();
        root->Config.ServerAddress = "127.0.0.1";
        root->Network().settings.Transport = Net::TransportKind::Memory;
        ASSERT_TRUE(root->Network().StartServer());
        root->Config.ServerPort = root->Network().GetServer().ListeningPort();
        client = std::make_unique<Managers::Client>();
        client->Init();
        client->StartClient();
        Frames(3);
        ASSERT_TRUE(client->Connected());
        ASSERT_EQ(root->Network().GetServer().Connections().size(), 1u);
        server = root->Network().GetServer().Connections()[0];
        CameraController::shakeTimer = CameraController::amplitude = CameraController::speed = 0;
        AnalyticsController::skillTime = 0;
        AnalyticsController::SentSkills.clear();
    }

    void TearDown() override {
        server.reset();
        client.reset();
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        Scene::World::Instance().Reset();
        root.reset();
        EngineFixture::TearDown();
    }

    // What the presentation was asked since the last look, one line per
    // call, each named after the part that was called.
    std::vector<std::string> Observed() {
        std::vector<std::string> out;
        auto take = [&out](const char* who, std::vector<std::string>& calls) {
            for (const auto& c : calls) out.push_back(std::string(who) + " " + c);
            calls.clear();
        };
        take("visuals", visuals->Calls);
        take("skills", gui->BattleSkillsWidget->Calls);
        take("items", gui->BattleItemsWidget->Calls);
        // The room bar's cells as the scene shows them: each new cooldown
        // and frost of a cell (their running out is the frames' business).
        for (const auto& cell : gui->BattleRoomSkillsWidget->elements) {
            auto* view = cell->View.Get();
            if (!view || cell->ID == 0) continue;
            const bool frozen = view->FreezedImage && view->FreezedImage->GetNode()->ActiveSelf();
            const auto now = std::make_tuple(view->CooldownStartTime, view->cooldownEndTime, frozen);
            auto& last = roomCells[cell->ID];
            if (now != last && (view->cooldownEndTime != 0 || frozen))
                out.push_back(fmt::format("room cell {} cooldown {:.2f}{}", cell->ID,
                                          view->cooldownEndTime - view->CooldownStartTime, frozen ? " frozen" : ""));
            last = now;
        }
        for (const auto& unit : visuals->Units) {
            for (const auto& [colour, intensity] : unit->Tints)
                out.push_back(fmt::format("tint {} ({}, {}, {}) {}", unit->ID, colour.r, colour.g, colour.b, intensity));
            unit->Tints.clear();
        }
        if (CameraController::shakeTimer != 0) {
            out.push_back(fmt::format("shake {} {} {}", CameraController::shakeTimer, CameraController::amplitude,
                                      CameraController::speed));
            CameraController::shakeTimer = 0;
        }
        if (lobby->consUse != 0) out.push_back(fmt::format("consumables used {}", lobby->consUse));
        lobby->consUse = 0;
        for (const auto& [skill, time] : AnalyticsController::SentSkills)
            out.push_back(fmt::format("analytics skill {} {}", skill, time));
        AnalyticsController::SentSkills.clear();
        return out;
    }

    std::map<int, std::tuple<float, float, bool>> roomCells;
    Visualizers* visuals = nullptr;
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
    std::unique_ptr<AppController> root;
    std::unique_ptr<Managers::Client> client;
    Net::ConnectionPtr server;
    Log::Capture log;
};

template <class M>
Send One(M message) {
    return [message](const Net::ConnectionPtr& c) { EXPECT_TRUE(message.Send(c)); };
}

// The scene shown inverted, then the message.
template <class M>
Send Inverted(M message) {
    return [message](const Net::ConnectionPtr& c) {
        InvertEvent_Invert().Send(c);
        message.Send(c);
    };
}

}  // namespace

TEST_F(FastMessageClientTest, EachHandledMessageMakesItsPresentationCall) {
    using A = Visualizers::Animations;
    using P = Visualizers::Projectiles;
    using Area = Visualizers::AreaSpineEffects;
    // An enemy, an ally and a character with a skill preview running.
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(7, 2));
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(8, 1));
    auto hero = std::make_shared<Entites::UnitVisualizer>(9, 0);
    visuals->Units.push_back(hero);

    // Two room skills in the room bar's cells.
    gui->BattleRoomSkillsWidget->elements.at(0)->SetSkill(31, "", true, true);
    gui->BattleRoomSkillsWidget->elements.at(1)->SetSkill(4, "", true, true);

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

    struct Case {
        const char* name;
        Send send;
        std::vector<std::string> observed;
    };
    const std::vector<Case> cases{
        {"health", One(ChangeHealthUnitEvent(7, 1500, 250, 30)), {"visuals ChangeHealth(7, 1500, 250, 30)"}},
        {"health over time", One(ChangeHealthUnitEvent_Time(7, 900, 10, 0)), {"visuals ChangeHealth(7, 900, 10, 0)"}},
        {"damage over time", One(ShowDamageOfTimeUnitEvent(7, 100, 20)), {"visuals ShowDamageOfTime(7, 100, 20)"}},
        {"billboard, message kind: no tint", One(BillboardTextUnitEvent(7, 5, Billboard::Type::SimpleMessage, 2)),
         {"visuals ShowBillboardText(7, 30, 5, 2)"}},
        {"billboard on an enemy: white", One(BillboardTextUnitEvent(7, 120, Billboard::Type::SimpleRed, 0)),
         {"visuals ShowBillboardText(7, 10, 120, 0)", "tint 7 (1, 1, 1) 1"}},
        {"billboard on an ally: red", One(BillboardTextUnitEvent(8, 60, Billboard::Type::CriticalRed, 2)),
         {"visuals ShowBillboardText(8, 40, 60, 2)", "tint 8 (1, 0, 0) 1"}},
        {"billboard, small kind: no tint", One(BillboardTextUnitEvent(8, 3, Billboard::Type::SmallRed, 1)),
         {"visuals ShowBillboardText(8, 52, 3, 1)"}},
        {"immortal", One(ImmortalUnitEvent(7)), {"visuals SetUnitImmortal(7, true)"}},
        {"immortal ends", One(ImmortalUnitEvent_Cancel(7)), {"visuals SetUnitImmortal(7, false)"}},
        {"animation", One(SetUnitAnimationEvent(7, A::Attack)), {"visuals SetAnimation(7, 25, false)"}},
        {"looping animation", One(SetUnitAnimationEvent_Loop(7, A::Run)), {"visuals SetAnimation(7, 10, true)"}},
        {"room skill used", One(UseSkillEvent_Room(31, 0.5f, 6.0f, false)),
         {"visuals ClearTargets()", "skills ClearSelect()", "items ClearSelect()", "room cell 31 cooldown 5.50"}},
        {"global cooldown on the three bars", One(ShowGlobalCooldownEvent(0.25f, 1.5f)),
         {"skills SetGlobalCooldown(0.25, 1.5)", "items SetGlobalCooldown(0.25, 1.5)", "room cell 4 cooldown 1.25"}},
        {"skill shown", One(ShowSkillEvent(12)), {"skills SetSkill(12, 1)"}},
        {"consumable shown", One(ShowConsumableEvent(3, 4)), {"items SetSkill(3, 4)"}},
        {"consumables hidden", One(HideConsumablesEvent()), {"items Clear()"}},
        {"body effect", One(ShowUnitVisualEffectEvent(7, 2, 0, true, 0.5f, true, 0)),
         {"visuals ShowSpineEffect(7, body 2, true, true, 0.5, true)"}},
        {"floor effect", One(ShowUnitVisualEffectEvent(7, 4, 1, false, 0.5f, true, 3)),
         {"visuals ShowSpineEffect(7, floor 4, true, false, true, 3)"}},
        {"body effect facing left never ends", One(ShowUnitVisualEffectEvent_Face(7, 2, 0, false, -1.0f, true, 0)),
         {"visuals ShowSpineEffect(7, body 2, true, false, -1, false)"}},
        {"particle on", One(ShowUnitVisualEffectEvent_Show(7, Visualizers::ParticleEffects::Burning, 1)),
         {"visuals ShowParticleEffect(7, 1, true, 1)"}},
        {"particle off", One(ShowUnitVisualEffectEvent_Hide(7, Visualizers::ParticleEffects::Burning, 1)),
         {"visuals ShowParticleEffect(7, 1, false, 0)"}},
        {"projectile at a unit", One(ShowProjectileEvent(P::Arrow, 0, 1.5f, 0.5f, 8, 0.3f, 7, 1)),
         {"visuals ShowProjectile(25, (1.5, 0.5, 0), 8, 0.3, 7, 0, 1)"}},
        {"projectile at a point, inverted", Inverted(ShowProjectileEvent(P::Bomb, 38, 1.5f, 0.5f, -2.0f, 0.25f, 1.5f, 0.75f, 1.25f)),
         {"visuals ShowProjectile(16, (-1.5, 0.5, 0), (2, 0.25, 150), 0.75, 1.25, 38)"}},
        {"cast bar", One(ShowCastBarUnitEvent(7, 1.25f)), {"visuals ShowCastBar(7, 1.25)"}},
        {"turn right", One(FlipUnitEvent(7)), {"visuals FlipCharacter(7, false)"}},
        {"turn left", One(FlipUnitEvent_Face(7)), {"visuals FlipCharacter(7, true)"}},
        {"run", One(MoveUnitEvent(5, -1.5f, 0.25f, 0.4f)), {"visuals StartMoveCharacter(5, (-1.5, 0.25), 0.4, true, 0)"}},
        {"carried", One(MoveUnitEvent_Flight(5, 1.0f, 2.0f, 0.8f)),
         {"visuals StartMoveCharacter(5, (1, 2), 0.8, false, 0)"}},
        {"run back", One(MoveUnitEvent_Run(5, 1.0f, 2.0f, 0.8f)), {"visuals StartMoveCharacter(5, (1, 2), 0.8, true, 1)"}},
        {"jump", One(MoveUnitEvent_Jump(5, 1.0f, 2.0f, 0.8f)), {"visuals StartMoveCharacter(5, (1, 2), 0.8, false, 2)"}},
        {"consumable used", One(UseConsumableEvent(2, 0.0f, 7.5f, 1)),
         {"items UpdateAmount(2, 1)", "items SetCooldown(2, 0, 7.5, false)", "consumables used 1"}},
        {"skill frozen", One(FreezeSkillEvent(11, 1.5f)), {"skills FreezeSkill(11, 1.5)"}},
        {"room skill frozen", One(FreezeSkillEvent_Room(4, 1.5f)), {"room cell 4 cooldown 1.50 frozen"}},
        {"item frozen", One(FreezeSkillEvent_Item(3, 1.5f)), {"items FreezeSkill(3, 1.5)"}},
        {"skill marked", One(MarkSkillEvent(12, 2.5f)), {"skills MarkSkill(12, 2.5)"}},
        {"skill recharged", One(SkillRechargeEvent(12)), {"skills SkillRecharge(12)"}},
        {"area effect", One(ShowAreaEffectEvent(Area::FireArea, 3.5f, 0.5f, 2.5f, 7)),
         {"visuals ShowAreaEffect(6, (3.5, 0.5, 0), 2.5, false, 7)"}},
        {"area effect, inverted", Inverted(ShowAreaEffectEvent(Area::FireArea, 3.5f, 0.5f, 2.5f, 7)),
         {"visuals ShowAreaEffect(6, (-3.5, 0.5, 0), 2.5, true, 7)"}},
        {"flipped area effect, inverted", Inverted(ShowAreaEffectEvent_Flip(Area::FireArea, 3.5f, 0.5f, 2.5f, 7)),
         {"visuals ShowAreaEffect(6, (-3.5, 0.5, 0), 2.5, false, 7)"}},
        {"chain", One(ShowChainEvent(7, 8, 2, 1.5f, false)), {"visuals ShowChain(7, 8, 2, 1.5, false)"}},
        {"chain ends", One(HideChainEvent(7, 8)), {"visuals HideChain(7, 8)"}},
        {"screen shake", One(ShakeScreenEvent()), {"shake 1.5 1 1"}},
        {"interrupted", One(interrupted), {"visuals SetInterrupt(7, 15, true, true)"}},
        {"interruption ends", One(stopped), {"visuals SetInterrupt(7, 15, false, false)"}},
        {"interrupted without animation", One(noAnimation), {"visuals SetInterrupt(8, 0, true, false)"}},
        {"ghost", One(ShowAsGhost(9, true)), {"visuals ShowAsGhost(9, true)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visuals->InvertScene = false;
        c.send(server);
        Frames(2);
        EXPECT_EQ(Observed(), c.observed);
    }
    EXPECT_TRUE(log.Contains("ShowAsGhost : MessageBase"));
    EXPECT_TRUE(log.Contains("ActiveExecute12"));
    EXPECT_TRUE(log.Contains("FLIPS: 7 True"));
    EXPECT_TRUE(log.Contains("target cd 31"));
}

TEST_F(FastMessageClientTest, TheInvertMessagesSetTheScene) {
    InvertEvent_Invert().Send(server);
    Frames(2);
    EXPECT_TRUE(visuals->InvertScene);
    InvertEvent().Send(server);
    Frames(2);
    EXPECT_FALSE(visuals->InvertScene);
}

TEST_F(FastMessageClientTest, AUsedSkillEndsEveryCharactersPreviewAndReportsThePendingTiming) {
    auto hero = std::make_shared<Entites::UnitVisualizer>(9, 0);
    hero->currentSkill = 4;
    hero->mockState = Visualizers::MockSkillState::Running;
    hero->runC = AppController::Run(Forever());
    const RoutineHandle preview = hero->runC;
    visuals->Units.push_back(hero);
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(7, 2));
    AnalyticsController::lastSkill = 12;
    AnalyticsController::skillTime = 1.5f;

    UseSkillEvent(12, 0.25f, 4.5f, true).Send(server);
    Frames(2);
    EXPECT_EQ(Observed(), (std::vector<std::string>{"visuals ClearTargets()", "skills SetCooldown(12, 0.25, 4.5, true)",
                                                    "analytics skill 12 1.5"}));
    EXPECT_TRUE(log.Contains("Execute target 12"));
    EXPECT_EQ(hero->currentSkill, 0);
    EXPECT_EQ(hero->mockState, Visualizers::MockSkillState::Final);
    EXPECT_FALSE(Routines::Shared().IsRunning(preview));
    EXPECT_FALSE(hero->runC);

    // Nothing pending: nothing reported.
    UseSkillEvent(12, 0.0f, 1.0f, false).Send(server);
    Frames(2);
    EXPECT_EQ(Observed(), (std::vector<std::string>{"visuals ClearTargets()", "skills SetCooldown(12, 0, 1, false)"}));
}

TEST_F(FastMessageClientTest, FortyThreeHandlersAndNoneForTheConnectionLine) {
    auto& endpoint = root->Network().GetClient();
    int bound = 0;
    FastMessages::All::ForEach([&]<class M>() {
        if (endpoint.HasHandler(M::MessageId)) ++bound;
        else EXPECT_EQ(M::TypeName, "ShowConnectionEvent");
    });
    EXPECT_EQ(bound, 43);
    ShowConnectionEvent(7, 8, 1.0f).Send(server);
    ShowSkillEvent(5).Send(server);
    Frames(2);
    EXPECT_EQ(Observed(), std::vector<std::string>{"skills SetSkill(5, 1)"});
    EXPECT_TRUE(client->Connected());
}

TEST_F(FastMessageClientTest, AShortOrOverlongFrameIsDroppedAndTheNextHandled) {
    const std::vector<std::uint8_t> body = MoveUnitEvent(5, 1.0f, 2.0f, 0.5f).Frame();
    const std::span<const std::uint8_t> fields = std::span<const std::uint8_t>(body).subspan(2);
    std::vector<std::uint8_t> longer(fields.begin(), fields.end());
    longer.push_back(0);
    server->Send(MoveUnitEvent::MessageId, fields.first(fields.size() - 1));
    server->Send(MoveUnitEvent::MessageId, longer);
    server->Send(MoveUnitEvent::MessageId, fields);
    Frames(2);
    EXPECT_EQ(Observed(), std::vector<std::string>{"visuals StartMoveCharacter(5, (1, 2), 0.5, true, 0)"});
    EXPECT_TRUE(log.Contains("Fast message 59342 (MoveUnitEvent): malformed frame of 7 bytes, dropped"));
    EXPECT_TRUE(log.Contains("Fast message 59342 (MoveUnitEvent): malformed frame of 9 bytes, dropped"));
    EXPECT_TRUE(client->Connected());
}

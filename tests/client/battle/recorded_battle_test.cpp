// A battle recorded from the client's connection to the real server graph
// (a 2v2 with bots: moves and turns, hits, a projectile, an area, a chain,
// a death and the end), then replayed frame by frame at 30 frames per
// second into the client graph in host mode, through its own handlers.
// What the scene must show is read from the stream itself.

#include "battle/entities/unit.h"
#include "battle/messages/battle_commands.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/catalogue.h"
#include "battle/messages/result_events.h"
#include "battle/messages/show_unit_events.h"
#include "battle/messages/unit_events.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/windows/battle_result_windows.h"
#include "core/app.h"
#include "platform/loop/wall_clock.h"
#include "platform/net/network_manager.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

constexpr int ClientFramesPerBattleFrame = 3;  // battle steps of 0.1 s, the client at 30 per second
constexpr float ClientFrame = 1.0f / 30.0f;

// One unit as the stream last reported it.
struct Reported {
    std::string name;
    std::optional<Scene::Vec2> position;
    std::uint64_t settled = 0;  // the client frame its last move ends on
    std::int32_t health = 0, damage = 0;
    bool healthKnown = false;
    std::uint64_t died = 0;  // the client frame of its death, 0 while alive
    std::vector<std::pair<std::uint64_t, std::int16_t>> numbers;  // floating numbers: client frame, amount
};

// What one frame of the stream tells of the units.
void Apply(const BattleRecorder::Frame& f, std::uint64_t at, bool& inverted, std::map<std::int16_t, Reported>& units) {
    if (f.id == InvertEvent_Invert::MessageId) inverted = true;
    if (f.id == InvertEvent::MessageId) inverted = false;
    auto move = [&]<class M>() {
        M m;
        if (f.id != M::MessageId || !FastMessages::Read(f.body, m)) return;
        auto& u = units[m.UnitID];
        u.position = Scene::Vec2{m.PosX / 100.0f, m.PosY / 100.0f};
        u.settled = at + static_cast<std::uint64_t>(std::ceil(m.Time / 100.0f * 30)) + 2;
    };
    move.template operator()<MoveUnitEvent>();
    move.template operator()<MoveUnitEvent_Flight>();
    move.template operator()<MoveUnitEvent_Jump>();
    move.template operator()<MoveUnitEvent_Run>();
    if (ChangeHealthUnitEvent h; f.id == ChangeHealthUnitEvent::MessageId && FastMessages::Read(f.body, h)) {
        auto& u = units[h.UnitID];
        u.health = h.Health;
        u.damage = h.TotalDamage;
        u.healthKnown = true;
    }
    if (BillboardTextUnitEvent t; f.id == BillboardTextUnitEvent::MessageId && FastMessages::Read(f.body, t))
        units[t.UnitID].numbers.emplace_back(at, t.CurrentDamage);
    auto show = [&]<class E>() {
        auto s = std::dynamic_pointer_cast<E>(f.event);
        if (!s) return;
        auto& u = units[s->UnitID];
        u.name = s->Name;
        u.position = Scene::Vec2{s->PosX, s->PosY};
        u.settled = at;
        if (!u.healthKnown) u.health = s->Health, u.damage = s->Damage;
    };
    show.template operator()<ShowUnitEvent>();
    show.template operator()<ShowMonsterEvent>();
    if (auto t = std::dynamic_pointer_cast<TeleportUnitEvent>(f.event)) {
        units[t->UnitID].position = Scene::Vec2{t->xdest, t->ydest};
        units[t->UnitID].settled = at + 2;
    }
    // A relayed walk ends where the client's own walker takes it.
    if (f.name == "FakeMoveEvent")
        for (auto& [id, u] : units) u.position.reset();
    if (auto d = std::dynamic_pointer_cast<ShowUnitDeathEvent>(f.event)) units[d->UnitID].died = at;
}

class RecordedBattleTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        StopGraphs();
        BattleFixture::TearDown();
    }

    // What Alpha's and Beta's clients received from joining the battle on.
    using Stream = std::vector<BattleRecorder::Frame>;
    std::pair<Stream, Stream> Record() {
        std::pair<Stream, Stream> out;
        if (!StartServer(20261228) || !SignInPair()) return out;
        auto battle = Fill();
        auto a = AvatarOf(alpha);
        auto b = AvatarOf(beta);
        auto enemyBot = BotOf(*battle, 2);
        if (!a || !b || !enemyBot) return out;
        // The bots and players fight on their own for a while.
        Step(60);
        // Alpha walks; then the server's own shows of a projectile, an area
        // and a chain, as skills raise them.
        alpha->recorder->Send(SyncMoveCommand(a->PosX - 1.5f, 0.4f, false, false));
        Step(10);
        a->ShowProjectile(3, a->PosX, a->PosY, enemyBot->ID, 0.6f, std::int32_t{0}, a->ID, std::int16_t{0});
        Step(5);
        a->ShowAreaEffect(4, enemyBot->PosX, enemyBot->PosY, 2.0f, false, a->ID);
        Step(5);
        a->ShowChain(*enemyBot, 0, 1.0f, true);
        Step(10);
        // The enemy bot falls, then Beta: the battle ends for Alpha's side.
        enemyBot->TakeDamage(5000000, 0, a.get());
        Step(30);
        b->TakeDamage(5000000, 0, a.get());
        for (int i = 0; i < 300 && alpha->recorder->Events<EndBattleEvent>().empty(); ++i) Step(1);
        Step(5);
        out = {alpha->recorder->frames, beta->recorder->frames};
        // GAME_RECORD_STREAM=1 renews the kept copy of the winner's stream.
        if (const char* renew = std::getenv("GAME_RECORD_STREAM"); renew && std::string(renew) == "1") {
            EXPECT_TRUE(BattleRecorder::Save(KeptStream(), out.first));
        }
        StopServer();
        return out;
    }

    static std::string KeptStream() {
        return std::string(std::getenv("GAME_SOURCE_DIR")) + "/tests/client/battle/data/battle_stream.txt";
    }

    // Feeds the stream into the client graph in host mode, each frame at
    // its time, and checks the scene against what the stream reported.
    void Replay(const std::vector<BattleRecorder::Frame>& stream, bool win) {
        // The client graph in host mode, on the "Battle" screen.
        ASSERT_TRUE(StartGraphs("recorded-battle"));
        CanvasController::Screen = CanvasController::ScreenTo = "Battle";
        ASSERT_TRUE(RunUntil([this] {
            return process->ClientGraph()->CurrentState() == "Battle" &&
                   Scene::Scenes::Instance().ActiveSceneName() == "Battle";
        }));
        auto& server = process->Root().Network().GetServer();
        ASSERT_EQ(server.Connections().size(), 1u);
        Net::ConnectionPtr wire = server.Connections()[0];
        auto* visuals = App::Manager<Managers::Visualizers>();
        ASSERT_NE(visuals, nullptr);

        std::map<std::int16_t, Reported> units;
        bool inverted = false;
        std::uint64_t frame = 0, endAt = 0;
        std::shared_ptr<EndBattleEvent> end;
        std::size_t next = 0;
        const std::uint64_t first = stream.front().frame;
        bool checkedBeforeEnd = false, checkedDeath = false;

        // Units whose walk has ended stand where the stream put them; the
        // check before the end may find every one still on its way, so the
        // placements are counted over it and the last frame together.
        int placed = 0;
        auto placeUnits = [&] {
            for (const auto& [id, u] : units) {
                if (u.died || !u.position || frame < u.settled) continue;
                Scene::Node* figure = Figure(id);
                if (!figure || !figure->ActiveSelf()) continue;
                const float x = inverted ? -u.position->x : u.position->x;
                EXPECT_NEAR(figure->Position().x, x, 0.02f) << id;
                EXPECT_NEAR(figure->Position().y, u.position->y, 0.02f) << id;
                ++placed;
            }
        };
        auto checkUnits = [&] {
            int numbers = 0;
            for (const auto& [id, u] : units) {
                SCOPED_TRACE(fmt::format("unit {} {}", id, u.name));
                if (u.died) continue;
                Scene::Node* figure = Figure(id);
                ASSERT_NE(figure, nullptr);
                EXPECT_TRUE(figure->ActiveSelf());
                if (u.position && frame >= u.settled) {
                    const float x = inverted ? -u.position->x : u.position->x;
                    EXPECT_NEAR(figure->Position().x, x, 0.02f);
                    EXPECT_NEAR(figure->Position().y, u.position->y, 0.02f);
                    ++placed;
                }
                auto* unit = visuals->GetUnit(id);
                const std::string line =
                    fmt::format("{} {}/{}", u.name, static_cast<std::int64_t>(u.health) - u.damage, u.health);
                EXPECT_EQ(unit->BillboardController->Name->text, line);
                const float fill = u.health > 0 ? std::clamp(1.0f - static_cast<float>(u.damage) / u.health, 0.0f, 1.0f) : 0;
                EXPECT_NEAR(unit->BillboardController->CurrentHP->fillAmount, fill, 1e-3f);
                const std::string panel = UI::Driver::Dump(unit->BillboardController->DamagesContainer.Get());
                for (const auto& [at, amount] : u.numbers)
                    if (frame - at < 5 * 30 - 3) {
                        ++numbers;
                        EXPECT_NE(panel.find(std::to_string(std::abs(amount))), std::string::npos) << amount << "\n" << panel;
                    }
            }
            EXPECT_GT(numbers, 0);
        };

        const std::uint64_t last = (stream.back().frame - first) * ClientFramesPerBattleFrame;
        for (; frame <= last + 6 * 30; ++frame) {
            // What the client has been fed by the frames it has run: what this
            // frame feeds reaches it only in the frame's own step.
            const auto fed = units;
            while (next < stream.size() && (stream[next].frame - first) * ClientFramesPerBattleFrame <= frame) {
                const auto& f = stream[next++];
                if (!end && f.name == "EndBattleEvent" && !checkedBeforeEnd) {
                    // The scene as the battle closes, before the end's own show.
                    auto now = units;
                    units = fed;
                    checkUnits();
                    units = std::move(now);
                    checkedBeforeEnd = true;
                }
                wire->Send(f.id, f.body, Net::ReliableChannel);
                Apply(f, frame, inverted, units);
                if (auto e = std::dynamic_pointer_cast<EndBattleEvent>(f.event); e && !end) end = e, endAt = frame;
            }
            // The client graph's own frame step moves the scene.
            Frames(1, ClientFrame);
            for (const auto& [id, u] : units) {
                if (!u.died || checkedDeath) continue;
                Scene::Node* figure = Figure(id);
                // Shown a moment, then hidden 0.2 s after, its death copy in its place.
                if (frame == u.died + 5) {
                    EXPECT_TRUE(figure && figure->ActiveSelf());
                }
                // (The event reaches the client a frame after it is fed; the pool
                // then takes the hidden figure off the list.)
                if (frame == u.died + 8) {
                    EXPECT_TRUE(!figure || !figure->ActiveSelf());
                    bool copy = false;
                    for (const auto& effect : visuals->effects) copy = copy || (effect && effect->ActiveSelf());
                    EXPECT_TRUE(copy);
                    checkedDeath = true;
                }
            }
            // The server sends its results without the end's animation: the
            // window opens at once and nothing drops.
            if (end && end->WithoutAnimation && frame == endAt + 3) {
                EXPECT_TRUE(App::GUI()->BattleFinishWindow->IsShown());
                for (const auto& effect : visuals->effects)
                    EXPECT_FALSE(effect && effect->Name().rfind("Coin", 0) == 0) << effect->Name();
            }
            if (end && !end->WithoutAnimation) {
                auto* window = App::GUI()->BattleFinishWindow.get();
                if (frame == endAt + 3 * 30) {
                    // The reward shower is under way.
                    int coins = 0, experience = 0;
                    for (const auto& effect : visuals->effects) {
                        if (!effect) continue;
                        coins += effect->Name().rfind("Coin", 0) == 0;
                        experience += effect->Name().rfind("Experience", 0) == 0;
                    }
                    EXPECT_GT(coins, 0);
                    EXPECT_GT(experience, 0);
                }
                if (frame == endAt + 4 * 30) {
                    EXPECT_FALSE(window->IsShown());
                }
                if (frame == endAt + 5 * 30) {
                    EXPECT_TRUE(window->IsShown());
                }
            }
        }
        placeUnits();
        EXPECT_GT(placed, 0);
        EXPECT_TRUE(checkedBeforeEnd);
        EXPECT_TRUE(checkedDeath);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->IsWin, win);
        EXPECT_TRUE(App::GUI()->BattleFinishWindow->IsShown());
    }

    Scene::Node* Figure(std::int16_t id) const {
        auto* unit = App::Manager<Managers::Visualizers>()->GetUnit(id);
        return unit ? unit->Root.Get() : nullptr;
    }
};

}  // namespace

TEST_F(RecordedBattleTest, ARecordedServerBattleRebuildsItsSceneInTheClientGraph) {
    const auto [won, lost] = Record();
    struct Case {
        const char* who;
        const std::vector<BattleRecorder::Frame>& stream;
        bool win;
        bool inverted;  // the second team sees the field mirrored
    };
    for (const Case c : {Case{"Alpha", won, true, false}, Case{"Beta", lost, false, true}}) {
        SCOPED_TRACE(c.who);
        ASSERT_FALSE(c.stream.empty());
        std::map<std::string, int> kinds;
        for (const auto& f : c.stream) ++kinds[f.name];
        for (const char* needed : {"ShowUnitEvent", "MoveUnitEvent", "ChangeHealthUnitEvent", "BillboardTextUnitEvent",
                                   "ShowProjectileEvent", "ShowAreaEffectEvent", "ShowChainEvent",
                                   "ShowUnitDeathEvent", "EndBattleEvent"})
            EXPECT_GT(kinds[needed], 0) << needed;
        EXPECT_EQ(kinds["InvertEvent_Invert"] > 0, c.inverted);
        Replay(c.stream, c.win);
        StopGraphs();
    }
}

// The stream kept with the tests, recorded once from the server: the client
// still builds its scene from those very bytes.
TEST_F(RecordedBattleTest, TheKeptStreamStillBuildsItsScene) {
    const auto stream = BattleRecorder::Load(KeptStream());
    ASSERT_GT(stream.size(), 100u);
    Replay(stream, true);
}

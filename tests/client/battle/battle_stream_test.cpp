// A battle as the client receives it: fast messages over the in-memory
// transport through the client's bound handlers, envelope events through
// their client halves, frame by frame at 30 frames per second, checked in
// the scene tree.

#include "battle/messages/catalogue.h"
#include "battle/messages/result_events.h"
#include "battle/messages/show_unit_events.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/root_sorter.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/windows/battle_result_windows.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class BattleStreamTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        sceneFrames = true;
        ASSERT_TRUE(Connect());
    }
    void TearDown() override {
        visuals->InvertScene = false;
        BattleSceneFixture::TearDown();
    }
    void Hero(std::int16_t id, float x, std::uint8_t relation, const std::string& name) {
        ShowUnitEvent show;
        show.UnitID = id;
        show.Name = name;
        show.Class = 10;
        show.Health = 400;
        show.PosX = show.DefaultPosX = x;
        show.Relation = relation;
        show.Execute();
    }
    void Monster(std::int16_t id, int prototype, float x, int health) {
        ShowMonsterEvent show;
        show.UnitID = id;
        show.Monster = prototype;
        show.Health = health;
        show.PosX = show.DefaultPosX = x;
        show.Relation = 2;
        show.Execute();
    }
    Scene::Node* Figure(std::int16_t id) {
        auto* unit = visuals->GetUnit(id);
        return unit ? unit->Root.Get() : nullptr;
    }
    static float Bar(const Entites::EntityVisualizer& unit) { return unit.BillboardController->CurrentHP->fillAmount; }
    Log::Capture log;
};

}  // namespace

TEST_F(BattleStreamTest, TheWorkedHealthFrameFillsTheBarOfItsUnit) {
    Monster(3, 1, 3, 1500);
    Step();
    // Unit 3, health 1500, total damage 250, no shield.
    Feed(58067, {0x03, 0x00, 0xF9, 0x02, 0xC8, 0xF2, 0x04, 0x00, 0x00});
    Step(2);
    auto* unit = visuals->GetUnit(3);
    ASSERT_NE(unit, nullptr);
    EXPECT_NEAR(Bar(*unit), 1.0f - 250.0f / 1500.0f, 1e-4);
}

// A health near the largest int with a negative damage: the name line
// counts what is left without overflowing.
TEST_F(BattleStreamTest, AHealthFrameOfExtremeValuesKeepsTheLineAndTheBarInRange) {
    Monster(3, 1, 3, 1500);
    Step();
    Feed(58067, {0x03, 0x00, 0xFB, 0xFE, 0xFF, 0xFF, 0xFF, 0xFA, 0x3F, 0x0D, 0x03, 0x00, 0x00});
    Step(2);
    auto* unit = visuals->GetUnit(3);
    ASSERT_NE(unit, nullptr);
    const float bar = Bar(*unit);
    EXPECT_TRUE(bar >= 0.03f && bar <= 1.0f) << bar;
    EXPECT_EQ(unit->BillboardController->Name->text.find('-'), std::string::npos)
        << unit->BillboardController->Name->text;
}

TEST_F(BattleStreamTest, AStreamPlacesMovesHurtsAndRemovesFigures) {
    Feed(InvertEvent_Invert());
    Step(2);
    ASSERT_TRUE(visuals->InvertScene);
    Hero(1, -3, 0, "Ann");
    Monster(2, 1, 3, 200);
    Step();
    // Placed mirrored, at the depth of its height.
    EXPECT_FLOAT_EQ(Figure(1)->Position().x, 3);
    EXPECT_FLOAT_EQ(Figure(2)->Position().x, -3);

    Feed(MoveUnitEvent(1, -1.0f, 0.5f, 0.3f));
    Feed(ChangeHealthUnitEvent(2, 200, 50, 0));
    Feed(BillboardTextUnitEvent(2, 50, Billboard::Type::SimpleRed, 0));
    Feed(ShowProjectileEvent(VisualCodes::Projectiles::Arrow, 0, 1.0f, 1.0f, 2, 0.5f, 1, 0));
    Step(15);
    EXPECT_NEAR(Figure(1)->Position().x, 1.0f, 0.01f);
    // The units root draws higher units behind, the first in front.
    EXPECT_NEAR(Figure(1)->Position().z, RootSorter::Zed(0.5f) - 0.1f, 1e-4);
    auto* monster = visuals->GetUnit(2);
    EXPECT_FLOAT_EQ(Bar(*monster), 0.75f);
    EXPECT_NE(monster->BillboardController->Name->text.find(" 150/200"), std::string::npos);
    const std::string panel = UI::Driver::Dump(monster->BillboardController->DamagesContainer.Get());
    EXPECT_NE(panel.find("50"), std::string::npos) << panel;
    // The arrow came from the projectiles root and has landed.
    ASSERT_EQ(visuals->effects.size(), 1u);
    EXPECT_FALSE(visuals->effects[0]->ActiveSelf());

    ShowUnitDeathEvent death(2);
    death.Execute();
    Step(3);
    EXPECT_TRUE(Figure(2)->ActiveSelf());
    Run(0.2f);
    EXPECT_FALSE(Figure(2)->ActiveSelf());
    ASSERT_EQ(visuals->effects.size(), 2u);
    EXPECT_TRUE(visuals->effects[1]->ActiveSelf());
    Scene::Ref<Scene::Node> copy = visuals->effects[1].Get();

    EndBattleEvent end;
    end.IsWin = true;
    end.LastDeadUnitID = 2;
    end.Execute();
    auto* gui = App::GUI();
    Run(1.0f);
    EXPECT_FALSE(copy);
    Run(3.4f);
    EXPECT_FALSE(gui->BattleFinishWindow->IsShown());
    Run(0.4f);
    EXPECT_TRUE(gui->BattleFinishWindow->IsShown());
    int coins = 0, experience = 0;
    for (const auto& effect : visuals->effects) {
        if (!effect) continue;
        coins += effect->Name().rfind("Coin", 0) == 0;
        experience += effect->Name().rfind("Experience", 0) == 0;
    }
    // One coin every 0.2 s for 1 s, experience every 0.1 s for 1.6 s.
    EXPECT_TRUE(coins == 5 || coins == 6) << coins;
    EXPECT_TRUE(experience == 16 || experience == 17) << experience;
}

TEST_F(BattleStreamTest, AnEndWithoutAnimationOpensTheWindowAtOnce) {
    EndBattleEvent end;
    end.WithoutAnimation = true;
    end.Execute();
    EXPECT_TRUE(App::GUI()->BattleFinishWindow->IsShown());
    EXPECT_TRUE(visuals->effects.empty());
}

// Bytes the stream may hold: every fast message, its body of the right size
// filled at random (and now and then of a random size), over a scene with
// units of both kinds. The scene never crashes and keeps its units.
TEST_F(BattleStreamTest, RandomBodiesOfEveryMessageLeaveTheSceneStanding) {
    Hero(1, -3, 0, "Ann");
    Hero(2, -1, 1, "Bo");
    Monster(3, 1, 2, 300);
    Monster(4, 2, 4, 300);
    Step();
    std::vector<std::pair<std::uint16_t, std::size_t>> kinds;
    FastMessages::All::ForEach([&kinds]<class M>() {
        std::vector<std::uint8_t> body;
        Wire::Writer writer(body);
        M().Encode(writer);
        kinds.emplace_back(M::MessageId, body.size());
    });
    std::mt19937 random(2718);
    for (int round = 0; round < 2000; ++round) {
        const auto& [id, size] = kinds[random() % kinds.size()];
        std::vector<std::uint8_t> body(round % 17 == 0 ? random() % 24 : size);
        for (auto& byte : body) byte = static_cast<std::uint8_t>(random());
        // Small unit IDs so that most messages find a unit.
        if (body.size() >= 2 && round % 3 != 0) {
            body[0] = static_cast<std::uint8_t>(random() % 6);
            body[1] = 0;
        }
        Feed(id, body);
        if (round % 20 == 0) Step();
    }
    Run(3.0f);
    for (std::int16_t id : {1, 2, 3, 4}) EXPECT_NE(visuals->GetUnit(id), nullptr) << id;
}

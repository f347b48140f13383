#include "battle/unit_steps.h"

#include "battle/entities/usables.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Code = Definitions::AttributeCode;

constexpr int Melee = 5;
constexpr int Ranged = 6;

class UnitStepsTest : public BattleCombatFixture {
public:
    void SetUp() override {
        BattleCombatFixture::SetUp();
        AddSkill(Melee, "melee");
        AddSkill(Ranged, "ranged");
    }

    void AddSkill(int id, const char* range) {
        Definitions::Skill skill;
        skill.ID = id;
        skill.Range = range;
        skill.Cooldown = 2.0f;
        skill.GlobalCooldown = 0.5f;
        skill.CastTime = 0.5f;
        skill.Effect = Row("BaseHitEffect").ID;
        skill.Targets = {Definitions::TargetCode::Enemies};
        document->Skills.push_back(skill);
    }

    // A knight of the team at x (its default position), with one skill.
    UnitPtr Knight(std::uint8_t team, float x, int skillId, bool player = false) {
        std::shared_ptr<Entites::Account> account;
        if (player) {
            auto record = std::make_shared<Models::Account>();
            record->ID = 1;
            account = std::make_shared<Entites::Account>(record);
        }
        auto unit = units->CreateUnit(account, BattleUnitsFixture::Knight(team == 1 ? "Anna" : "Boris", 0, team));
        unit->Team = team;
        unit->PosX = unit->DefaultPosX = x;
        unit->Battle = battle;
        battle->Units.push_back(unit);
        unit->SetAttribute(Code::Health, 1000);
        auto skill = std::make_shared<Entites::Skill>(*document->Skills.Get(skillId), 1);
        App::Manager<Managers::Skills>()->GetUsablesHolder(unit->ID)->AddUsable(skill);
        return unit;
    }

    std::shared_ptr<Entites::IUsable> SkillOf(const UnitPtr& unit) {
        return App::Manager<Managers::Skills>()->GetUsablesHolderCor(unit->ID)->Skills().front();
    }

    // One server frame: the units' state machines, then the effects.
    void Tick(float dt = 0.1f) {
        Frames(1, dt);
        units->Tick();
        effects->Tick();
    }

    const std::string& State(const UnitPtr& unit) { return units->unitsFsm.at(unit->ID)->CurrentState(); }

    // The states the unit passes through in that many frames.
    std::vector<std::string> Run(const UnitPtr& unit, int frames) {
        std::vector<std::string> seen{State(unit)};
        for (int i = 0; i < frames; ++i) {
            Tick();
            if (State(unit) != seen.back()) seen.push_back(State(unit));
        }
        return seen;
    }

    struct Move {
        float x, y, time;
    };
    std::vector<Move> moves;
    void WatchMoves(const UnitPtr& unit) {
        unit->OnMovePositionChanged.Add(
            [this](Entites::Unit&, float x, float y, float time, bool, std::int32_t) { moves.push_back({x, y, time}); });
    }
};

TEST_F(UnitStepsTest, AKnightBotFollowsStrikesWaitsWalksHomeAndIdles) {
    auto knight = Knight(1, -5.0f, Melee);
    auto enemy = Knight(2, 5.0f, Melee);
    Tick();
    knight->SetAction(SkillOf(knight), enemy);
    EXPECT_EQ(Run(knight, 1), (std::vector<std::string>{"Idle", "Follow"}));
    std::vector<std::string> seen = Run(knight, 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"Follow", "Use", "Comeback"}));
    // It struck from its attack position, on its own side of the target.
    EXPECT_LT(knight->PosX, enemy->PosX);
    EXPECT_NEAR(knight->PosX, 5.0f - 2.3f, 0.5f);
    EXPECT_GT(SkillOf(knight)->CooldownEndTime, engine().TimeF());
    EXPECT_LT(enemy->CombatAttribute(Definitions::CombatAttributeCode::Damage) + 0, 1000);
    // The melee skill is ready again within 3 s, so it waits at its target.
    const float struckAt = knight->PosX;
    Run(knight, 20);
    EXPECT_EQ(knight->PosX, struckAt);
    EXPECT_EQ(Run(knight, 40), (std::vector<std::string>{"Comeback", "Idle"}));
    EXPECT_FLOAT_EQ(knight->PosX, -5.0f);
    EXPECT_FALSE(knight->Flip);  // idle on the left side: facing right
}

TEST_F(UnitStepsTest, ARangedUsableIsUsedWhereTheUnitStands) {
    auto archer = Knight(1, -5.0f, Ranged);
    auto enemy = Knight(2, 5.0f, Melee);
    WatchMoves(archer);
    Tick();
    archer->SetAction(SkillOf(archer), enemy);
    const auto seen = Run(archer, 8);
    // At home already, the come-back step hands over to idling at once.
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Use", "Comeback", "Idle"}));
    EXPECT_FLOAT_EQ(archer->PosX, -5.0f);
    EXPECT_TRUE(moves.empty());
}

TEST_F(UnitStepsTest, AnInterruptEndsTheFollowWithOneZeroTimeMove) {
    auto knight = Knight(1, -5.0f, Melee);
    auto enemy = Knight(2, 5.0f, Melee);
    WatchMoves(knight);
    Tick();
    knight->SetAction(SkillOf(knight), enemy);
    Run(knight, 3);
    ASSERT_EQ(State(knight), "Follow");
    ASSERT_FALSE(moves.empty());
    const auto before = moves.size();
    knight->InterruptCount(1);
    Tick();
    EXPECT_EQ(State(knight), "Interrupted");
    // The frame's follow update still moves it, then the stop tells the
    // clients where it stands.
    ASSERT_EQ(moves.size(), before + 2);
    EXPECT_GT(moves[before].time, 0.0f);
    EXPECT_EQ(moves.back().time, 0.0f);
    EXPECT_FLOAT_EQ(moves.back().x, knight->PosX);
    knight->InterruptCount(0);
    Tick();
    EXPECT_EQ(State(knight), "Comeback");
}

TEST_F(UnitStepsTest, FreezingDropsTheMeleeActionAndLeavesTheUnitStanding) {
    auto knight = Knight(1, -5.0f, Melee);
    auto enemy = Knight(2, 5.0f, Melee);
    Tick();
    knight->SetAction(SkillOf(knight), enemy);
    Run(knight, 3);
    ASSERT_EQ(State(knight), "Follow");
    knight->Immobilized(true);
    EXPECT_FALSE(knight->CurrentUsable());
    Tick();
    EXPECT_EQ(State(knight), "Comeback");
    const float stood = knight->PosX;
    Run(knight, 60);
    EXPECT_EQ(knight->PosX, stood);  // no speed: the walk home waits
    EXPECT_TRUE(std::isfinite(knight->PosX));
    knight->Immobilized(false);
    EXPECT_EQ(Run(knight, 40).back(), "Idle");
    EXPECT_FLOAT_EQ(knight->PosX, -5.0f);
}

TEST_F(UnitStepsTest, ASteeredPlayerIsNotWalkedHomeAfterARangedUse) {
    auto player = Knight(1, -5.0f, Ranged, true);
    auto enemy = Knight(2, 5.0f, Melee);
    Tick();
    player->SetAction(SkillOf(player), enemy);
    Tick();
    ASSERT_EQ(State(player), "Use");
    player->joystUse = true;
    player->PosX = -3.0f;  // the joystick moved it
    Run(player, 40);
    EXPECT_EQ(State(player), "Joystick");
    EXPECT_FLOAT_EQ(player->PosX, -3.0f);
}

TEST_F(UnitStepsTest, ConditionsWithoutAUnitFailAndSaySo) {
    SkillUsed condition;
    EXPECT_EQ(condition.Caption(), "<color=red>No Unit Selected</color>");
    EXPECT_FALSE(condition.OnCheck());
    condition.Unit = "unit";
    EXPECT_EQ(condition.Caption(), "SkillUsed");
    Freezed freezed;
    freezed.Unit = "unit";
    EXPECT_EQ(freezed.Caption(), "Freezed");
}

}  // namespace

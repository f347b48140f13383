/*
 * Drives units through their battle state machines and checks the states they enter, where they
 * stand and which moves they announce. The fixture registers two skills, builds knights that join
 * the battle, and steps frames by hand. Some tests run a unit's whole graph through Tick and Run.
 * Others put a single step in a one-state graph, so that its start, update and stop can be called
 * directly. In both, the clock has to advance before the machines are updated, since cooldowns,
 * casts and waits are measured in engine time.
 */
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
    // Runs before any Knight call, which looks its skill up by these IDs.
    void SetUp() override {
        BattleCombatFixture::SetUp();
        AddSkill(Melee, "melee");
        AddSkill(Ranged, "ranged");
    }

    // The two skills differ only in ID and range, so a difference in behaviour between them comes
    // from the range. The times matter to the tests below: a cast lasts 0.5 s and the cooldown 2
    // s.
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
        // Stays null for a bot. Only a unit created with an account gets the players' graph, the
        // one with a Joystick state.
        std::shared_ptr<Entites::Account> account;
        if (player) {
            auto record = std::make_shared<Models::Account>();
            record->ID = 1;
            account = std::make_shared<Entites::Account>(record);
        }
        // The base class must be named here, because this class's own Knight hides the inherited
        // one.
        auto unit = units->CreateUnit(account, BattleUnitsFixture::Knight(team == 1 ? "Anna" : "Boris", 0, team));
        unit->Team = team;
        // Both are set together so that the unit starts at home. A test that later changes only
        // PosX gives it a way to walk back.
        unit->PosX = unit->DefaultPosX = x;
        unit->Battle = battle;
        battle->Units.push_back(unit);
        unit->SetAttribute(Code::Health, 1000);
        // Get is dereferenced unchecked, so skillId must be one that AddSkill has registered.
        auto skill = std::make_shared<Entites::Skill>(*document->Skills.Get(skillId), 1);
        App::Manager<Managers::Skills>()->GetUsablesHolder(unit->ID)->AddUsable(skill);
        return unit;
    }

    // Hands out the shared skill itself, not a copy: a test that writes its CooldownEndTime
    // changes what the unit's steps see. front() needs the usable that Knight added.
    std::shared_ptr<Entites::IUsable> SkillOf(const UnitPtr& unit) {
        return App::Manager<Managers::Skills>()->GetUsablesHolderCor(unit->ID)->Skills().front();
    }

    // One server frame: the units' state machines, then the effects.
    void Tick(float dt = 0.1f) {
        // The clock moves first, so the state machines compare their cooldowns and casts with this
        // frame's time.
        Frames(1, dt);
        units->Tick();
        effects->Tick();
    }

    // at() throws for a unit without a state machine, where operator[] would quietly add an empty
    // entry.
    const std::string& State(const UnitPtr& unit) { return units->unitsFsm.at(unit->ID)->CurrentState(); }

    // The states the unit passes through in that many frames.
    std::vector<std::string> Run(const UnitPtr& unit, int frames) {
        // Starts with the state before the first frame, so the list is never empty and back() is
        // valid. Repeats are folded: Idle, then Follow for two frames, gives {Idle, Follow}. A
        // state entered and left within one tick is not seen.
        std::vector<std::string> seen{State(unit)};
        for (int i = 0; i < frames; ++i) {
            Tick();
            if (State(unit) != seen.back()) seen.push_back(State(unit));
        }
        return seen;
    }

    // One raised move: the target position, the travel time in seconds (0 for a stop) and the
    // engine time at which it was raised.
    struct Move {
        float x, y, time, at;
    };
    std::vector<Move> moves;
    // Adds a handler on each call and writes to the one shared list. A test that makes several
    // units therefore clears the list and the handlers between its cases.
    void WatchMoves(const UnitPtr& unit) {
        unit->OnMovePositionChanged.Add([this](Entites::Unit&, float x, float y, float time, bool, std::int32_t) {
            moves.push_back({x, y, time, engine().TimeF()});
        });
    }
};

// One step alone in a one-state graph, its unit on the blackboard.
template <class Step>
struct Alone {
    explicit Alone(const std::shared_ptr<Entites::Unit>& unit) : step(std::make_shared<Step>()) {
        // The step finds its unit by this variable name, which must match the one set on the
        // runner below.
        step->Unit = "unit";
        runner.AddState("S").actions.push_back(step);
        // The blackboard holds only a weak pointer, so the caller has to keep the unit alive while
        // the runner is used.
        runner.Variables().SetObject("unit", std::weak_ptr<Entites::Unit>(unit));
    }
    Graph::Runner runner;
    std::shared_ptr<Step> step;
};

// The full round of a melee bot. The target stands 10 away and the attack position 2.3 before it,
// so the knight walks from -5 to about 2.7, strikes, waits there and returns.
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
    // Waiting and walking home are both part of Comeback, so the state cannot tell them apart. The
    // unchanged position after these 2 s shows that it is still waiting.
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
    // Eight frames are 0.8 s, longer than the 0.5 s cast, so the use can finish within the run.
    const auto seen = Run(archer, 8);
    // At home already, the come-back step hands over to idling at once.
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Use", "Comeback", "Idle"}));
    EXPECT_FLOAT_EQ(archer->PosX, -5.0f);
    // No move at all was raised: neither an approach before the use nor a walk or stop after it.
    EXPECT_TRUE(moves.empty());
}

TEST_F(UnitStepsTest, AnInterruptEndsTheFollowWithOneZeroTimeMove) {
    auto knight = Knight(1, -5.0f, Melee);
    auto enemy = Knight(2, 5.0f, Melee);
    WatchMoves(knight);
    Tick();
    knight->SetAction(SkillOf(knight), enemy);
    // Long enough for the walk to be under way, too short for the 7.7 units to the attack
    // position.
    Run(knight, 3);
    ASSERT_EQ(State(knight), "Follow");
    ASSERT_FALSE(moves.empty());
    // Also the index of the first move raised after the interrupt.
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
    // Once the count is back at 0 the unit goes to Comeback; it does not resume the follow.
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
    // The action is dropped by the setter itself, before any frame has run.
    EXPECT_FALSE(knight->CurrentUsable());
    Tick();
    EXPECT_EQ(State(knight), "Comeback");
    const float stood = knight->PosX;
    // Six seconds outlast the wait before the walk, so only the missing speed can still hold the
    // unit here.
    Run(knight, 60);
    EXPECT_EQ(knight->PosX, stood);  // no speed: the walk home waits
    // A walk's time is its distance over the speed. With speed 0 that division could put an
    // infinity or NaN into the position.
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
    // Two units from home, a distance the 4 s below would be enough to walk, so an unwanted return
    // would show.
    player->PosX = -3.0f;  // the joystick moved it
    Run(player, 40);
    EXPECT_EQ(State(player), "Joystick");
    EXPECT_FLOAT_EQ(player->PosX, -3.0f);
}

// The conditions are built outside any graph. With no variable name set, the check has to fail
// without looking for a unit, and the caption warns whoever edits the graph.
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

namespace {

TEST_F(UnitStepsTest, TheFollowAimsWithTheReachLessATenthOnItsOwnSide) {
    auto unit = Knight(1, -5.0f, Melee);
    auto target = Knight(2, 1.0f, Melee);
    target->PosY = 0.4f;
    // The target is set after both units are placed, because setting it fixes the angle that the
    // attack position is taken from.
    unit->CurrentUsable(SkillOf(unit));
    unit->CurrentTarget(target);
    // Range 3 asks for 2.9, which the attack position caps at 2.3.
    const auto expected = target->GetAttackPosition(*unit, 2.9f, 2.9f);
    const auto aimed = Server::FollowDestination(*unit, *target, *SkillOf(unit));
    EXPECT_FLOAT_EQ(aimed.first, expected.first);
    EXPECT_FLOAT_EQ(aimed.second, expected.second);
    EXPECT_FLOAT_EQ(aimed.first, 1.0f - 2.3f);
}

// The destination must lie on the unit's current side even when the stored angle is from the other
// one. From the left it is 1 - 2.3 = -1.3; with the unit at 6 it is mirrored about the target to 1
// + 2.3 = 3.3, at the same height.
TEST_F(UnitStepsTest, AnAttackPositionOnTheFarSideIsReflected) {
    auto unit = Knight(1, -5.0f, Melee);
    auto target = Knight(2, 1.0f, Melee);
    unit->CurrentUsable(SkillOf(unit));
    unit->CurrentTarget(target);  // the angle is taken from the left
    const auto left = Server::FollowDestination(*unit, *target, *SkillOf(unit));
    ASSERT_LT(left.first, target->PosX);
    // Only the position changes. Setting the target again would take a new angle, and nothing
    // would be left to reflect.
    unit->PosX = 6.0f;
    const auto right = Server::FollowDestination(*unit, *target, *SkillOf(unit));
    EXPECT_FLOAT_EQ(right.first - target->PosX, target->PosX - left.first);
    EXPECT_FLOAT_EQ(right.second, left.second);
}

// Moving the unit and telling the clients are separate: each update advances the position, but a
// move is raised only if the destination is far, the unit is interrupted or it is in its using
// state.
TEST_F(UnitStepsTest, TheFollowRaisesMovesWhenSteeredOrFarAndAlwaysAdvances) {
    const struct {
        const char* name;
        float gap;  // from the destination
        bool interrupted, usingState, joystick;
        bool raises;
    } cases[] = {
        {"far", 3.0f, false, false, false, true},
        {"near", 0.3f, false, false, false, false},
        {"near, interrupted", 0.3f, true, false, false, true},
        {"near, using", 0.3f, false, true, false, true},
    };
    for (const auto& c : cases) {
        auto unit = Knight(1, -5.0f, Melee);
        auto target = Knight(2, 5.0f, Melee);
        unit->CurrentUsable(SkillOf(unit));
        unit->CurrentTarget(target);
        // Worked out while the unit is still at -5, so the start lies the gap to the left of the
        // goal and an advance means a growing x.
        const float goal = Server::FollowDestination(*unit, *target, *SkillOf(unit)).first;
        unit->PosX = goal - c.gap;
        Alone<Server::FollowAction> follow(unit);
        follow.runner.Start();
        if (c.interrupted) unit->InterruptCount(1);
        unit->InUsingState = c.usingState;
        moves.clear();
        // Watched only after the start, so what is counted comes from the single update below.
        WatchMoves(unit);
        const float before = unit->PosX;
        Frames(1);
        follow.runner.Update(0.1f);
        EXPECT_EQ(!moves.empty(), c.raises) << c.name;
        EXPECT_GT(unit->PosX, before) << c.name;
        moves.clear();
        // Stopping raises one zero-time move in every case, also in the one whose update raised
        // none.
        follow.runner.Stop();
        ASSERT_EQ(moves.size(), 1u) << c.name;
        EXPECT_EQ(moves[0].time, 0.0f);
        EXPECT_FLOAT_EQ(moves[0].x, unit->PosX);
        // Keeps this case's unit from adding to the list during the later ones.
        unit->OnMovePositionChanged.Clear();
    }
}

TEST_F(UnitStepsTest, IdlingAtHomeFacesTheMiddle) {
    const struct {
        // On the right at home it turns left, on the left it turns right. The first two cases
        // begin with the wrong facing, so a step that did nothing would fail; the third stands
        // away from home and must keep its facing.
        float defaultX, x;
        bool flipBefore, flipAfter;
    } cases[] = {{5.0f, 5.0f, false, true}, {-5.0f, -5.0f, true, false}, {5.0f, 3.0f, false, false}};
    for (const auto& c : cases) {
        auto unit = Knight(1, c.defaultX, Melee);
        unit->PosX = c.x;
        unit->SetFlip(c.flipBefore);
        Alone<Server::IdleAction> idle(unit);
        idle.runner.Start();
        EXPECT_EQ(unit->Flip, c.flipAfter) << c.defaultX << " " << c.x;
    }
}

TEST_F(UnitStepsTest, TheUseStepTurnsOnlyTowardAnotherUnitAndNeedsAUsable) {
    auto unit = Knight(1, 2.0f, Melee);
    auto enemy = Knight(2, -2.0f, Melee);
    Tick();
    // A use on itself keeps the facing.
    unit->SetFlip(false);
    unit->CurrentUsable(SkillOf(unit));
    unit->CurrentTarget(unit);
    {
        Alone<Server::UseSkillAction> use(unit);
        use.runner.Start();
        EXPECT_FALSE(unit->Flip);
        EXPECT_TRUE(unit->InUsingState);
        // The skill's cast time from AddSkill, counted from the moment the step starts.
        EXPECT_FLOAT_EQ(unit->CastEndTime, engine().TimeF() + 0.5f);
        use.runner.Stop();
        EXPECT_FALSE(unit->InUsingState);
    }
    // One long frame, past the 0.5 s cast and the 2 s cooldown, before the second use.
    Tick(3.0f);
    unit->CurrentUsable(SkillOf(unit));
    unit->CurrentTarget(enemy);
    {
        Alone<Server::UseSkillAction> use(unit);
        use.runner.Start();
        EXPECT_TRUE(unit->Flip);  // the enemy stands left
        use.runner.Stop();
    }
    // Without a usable nothing changes until the state is left.
    for (bool state : {false, true}) {
        // Both values are tried because starting without a usable must leave the flag as it was,
        // while stopping clears it either way.
        unit->CurrentUsable(nullptr);
        unit->InUsingState = state;
        Alone<Server::UseSkillAction> use(unit);
        use.runner.Start();
        EXPECT_EQ(unit->InUsingState, state);
        use.runner.Stop();
        EXPECT_FALSE(unit->InUsingState);
    }
}

// The wait is 2.1 s, or 3 s while a melee skill is still cooling down; a ranged cooldown does not
// lengthen it. A cast during the wait adds its time: 2.1 + 1.5 = 3.6. Without a living enemy, with
// coming above 0 or with Reverse set, the walk starts at once.
TEST_F(UnitStepsTest, TheWalkHomeWaitsByTheMeleeCooldownAndTheSituation) {
    const struct {
        const char* name;
        int skill;
        float readyIn;  // the skill's cooldown end from now
        bool enemy;
        int coming, reverse;
        float added;  // addComebackTime during the wait
        float wait;
    } cases[] = {
        {"melee ready in 1 s", Melee, 1.0f, true, 0, 0, 0, 3.0f},
        {"melee ready now", Melee, -0.5f, true, 0, 0, 0, 2.1f},
        {"ranged only", Ranged, 1.0f, true, 0, 0, 0, 2.1f},
        {"no living enemy", Melee, 1.0f, false, 0, 0, 0, 0.0f},
        {"still coming", Melee, 1.0f, true, 1, 0, 0, 0.0f},
        {"reverse", Melee, 1.0f, true, 0, 1, 0, 0.0f},
        {"a cast adds 1.5 s", Ranged, 1.0f, true, 0, 0, 1.5f, 3.6f},
    };
    for (const auto& c : cases) {
        // Units of earlier cases would stay in the battle, and a living enemy among them would
        // spoil the case that has none.
        battle->Units.clear();
        auto unit = Knight(1, -5.0f, c.skill);
        auto enemy = Knight(2, 5.0f, Melee);
        if (!c.enemy) enemy->IsDead = true;
        unit->PosX = 1.0f;
        unit->coming = c.coming;
        unit->SetAttribute(Code::Reverse, c.reverse);
        SkillOf(unit)->CooldownEndTime = engine().TimeF() + c.readyIn;
        unit->CurrentUsable(SkillOf(unit));
        unit->CurrentTarget(enemy);
        moves.clear();
        WatchMoves(unit);
        Alone<Server::ComebackAction> comeback(unit);
        comeback.runner.Start();
        const float start = engine().TimeF();
        // Set after the start, as the time is meant to be added while the wait is already running.
        unit->addComebackTime = c.added;
        // Ends at the first move, which marks the start of the walk. The limit of 5 s lies above
        // the longest wait of 3.6 s.
        for (int i = 0; i < 100 && moves.empty(); ++i) {
            Frames(1, 0.05f);
            comeback.runner.Update(0.05f);
        }
        ASSERT_FALSE(moves.empty()) << c.name;
        // The tolerance is one frame of 0.05 s plus rounding: even a wait of 0 shows only in the
        // first update.
        EXPECT_NEAR(moves[0].at - start, c.wait, 0.051f) << c.name;
        EXPECT_FALSE(unit->CurrentUsable()) << c.name;
        EXPECT_FALSE(unit->CurrentTarget()) << c.name;
        comeback.runner.Stop();
        unit->OnMovePositionChanged.Clear();
    }
}

TEST_F(UnitStepsTest, TheWalkHomeArrivesExactlyAtItsEndAndStopsWhereCutShort) {
    auto unit = Knight(1, 0.0f, Melee);
    unit->PosX = 3.0f;
    unit->Speed = 2.0f;
    WatchMoves(unit);
    Alone<Server::ComebackAction> comeback(unit);
    comeback.runner.Start();  // no enemy: at once
    Frames(1, 0.1f);
    comeback.runner.Update(0.1f);
    ASSERT_EQ(moves.size(), 1u);
    // 3 units at speed 2.
    EXPECT_FLOAT_EQ(moves[0].time, 1.5f);
    const float end = moves[0].at + 1.5f;
    float arrived = -1.0f;
    for (int i = 0; i < 30 && arrived < 0.0f; ++i) {
        Frames(1, 0.1f);
        comeback.runner.Update(0.1f);
        EXPECT_TRUE(std::isfinite(unit->PosX));
        // Compared exactly on purpose: the walk has to end on the home position itself, not near
        // it.
        if (unit->PosX == 0.0f) arrived = engine().TimeF();
    }
    // 1.5 s is fifteen whole frames of 0.1 s, so the arrival falls on a frame and can be checked
    // this closely.
    EXPECT_NEAR(arrived, end, 1e-4f);
    comeback.runner.Stop();
    EXPECT_EQ(moves.size(), 1u) << "a finished walk sends no stop";
    // Cut short half-way: one zero-time move where it stands.
    unit->PosX = 3.0f;
    comeback.runner.Start();
    // At speed 2 these 0.6 s cover at most 1.2 of the 3 units, so the stop meets an unfinished
    // walk.
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.1f);
        comeback.runner.Update(0.1f);
    }
    comeback.runner.Stop();
    EXPECT_EQ(moves.back().time, 0.0f);
    EXPECT_FLOAT_EQ(moves.back().x, unit->PosX);
    EXPECT_GT(unit->PosX, 0.0f);
}

}  // namespace

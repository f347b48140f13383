// Room objects, summons, bosses and the double shield as a player's client
// sees them: a knight signed in over the in-memory transport fights the
// stand-in's bots on the real server graph, in a room battle of a level
// run with a room object, and the envelope events these behaviours build
// reach the connections they are meant for.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "battle/models/skill_info.h"
#include "battle/messages/battle_commands.h"
#include "battle/messages/show_messages.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "matchmaking/parties.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "economy/models/properties_holder.h"
#include "economy/models/property.h"
#include "economy/properties.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"
#include "pve/pve.h"
#include "tests/support/battle_fixture.h"
#include "tests/support/test_level_run.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Code = Definitions::AttributeCode;
using State = Models::Battle::BattleState;
using UnitPtr = std::shared_ptr<Entites::Unit>;

class RoomBehavioursStreamTest : public BattleFixture {
protected:
    void SetUp() override {
        // Starts from the database setup directly; the server start, the manager lookups and the
        // sign-in follow here in the order they depend on each other.
        DatabaseFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed database setup has
        // to be noticed here before the server starts.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(43));
        battles = Battles();
        units = App::Manager<Managers::Units>();
        effects = App::Manager<Managers::Effects>();
        pve = App::Manager<Managers::PvE>();
        ASSERT_TRUE(battles && units && effects && pve);
        alpha = SignIn("Alpha");
        ASSERT_TRUE(alpha);
    }
    void TearDown() override {
        // The level run refers to the battle and the player, so it is removed and its last pointer
        // dropped while the server still exists.
        level.Remove();
        run.reset();
        BattleFixture::TearDown();
    }

    // The knight and the bots of `teams` (one entry per bot) on the
    // configuration, a level run of two rooms fought in it and the room
    // object of that ID; past the countdown, nobody can fall by chance and
    // only what a test raises is sent.
    std::shared_ptr<Models::Battle> Room(const std::string& config, const std::vector<int>& teams, int objectId) {
        // Each failure inside Room returns null instead of asserting, so a test must check the
        // result before using it.
        auto battle = battles->CreateBattle(Config(config));
        if (!battle) return nullptr;
        std::int32_t slot = 0;
        for (int skill : learned) {
            auto info = std::make_shared<Models::SkillInfo>();
            // Slots count from 1: a learned list of {27, 29} fills slots 1 and 2. This happens
            // before the knight joins the battle.
            info->Skill = skill, info->Level = 1, info->Slot = ++slot;
            alpha->character->Skills().push_back(info);
        }
        // The knight always joins team 1, so teams {1, 1, 2, 2, 2} make three against three.
        battles->AddBattleRoomMember(battle, std::make_shared<Member>(alpha->character, alpha->connection), 1, false);
        Wait();
        for (std::size_t i = 0; i < teams.size(); ++i) {
            // Three bot characters are used in turn, so a fourth bot would get the first character
            // again.
            auto bot = BotCharacter(i % 3);
            if (!bot) return nullptr;
            battles->AddBattleRoomMember(battle, std::make_shared<Bot>(bot), teams[i], false);
            Wait();
        }
        // The level run is put around the battle once all members have joined and before Start, so
        // the fight begins as a room battle.
        level = TestLevelRun::Around(battle, alpha->account, alpha->connection, objectId);
        run = level.run;
        if (!run || !level.object) return nullptr;
        battle->Start();
        // A step is 0.1 s, so these 152 steps carry the battle 15.2 s on, past the countdown.
        Step(10 * (12 + 3) + 2);
        for (const auto& h : battle->Units)
            if (auto u = h.lock()) u->SetAttribute(Code::Health, 1000000);
        Step(1);
        // Only the knight keeps deciding: it is the player's to steer.
        auto avatar = AvatarOf(alpha);
        for (const auto& h : battle->Units)
            if (auto u = h.lock(); u && u != avatar) {
                // Both the bot entry and the state machine go; the unit itself stays in the battle
                // and is moved by the test's own calls alone.
                App::Manager<Managers::Bots>()->RemoveBot(u->ID);
                units->DestroyFsm(u->ID);
            }
        Step(3, 0.0f);
        // The running effects are collected first and cancelled afterwards, so the container is
        // not changed while it is being walked. Passive effects are kept.
        std::vector<std::shared_ptr<Models::Effect>> running;
        for (const auto& b : *effects->container)
            if (b && b->Model && !b->Model->Passive) running.push_back(b->Model);
        for (const auto& m : running) effects->CancelEffect(m);
        run->Avatar = AvatarOf(alpha);
        Step(2);
        // Last of all, so a count taken by a test does not include the events of the start.
        Clear();
        return battle;
    }

    // The first carrier of the behaviour: a skill, a monster skill or a
    // room effect, at level 1.
    static std::shared_ptr<Entites::IUsable> Carrier(const std::string& uid) {
        // Goes from the behaviour's UID to its effect row and then to the first usable that names
        // this row. Skills are searched before monster skills and those before room effects; null
        // means that nothing carries it.
        const auto* d = App::Definitions();
        const auto* effect = d->EffectByUID(uid);
        if (!effect) return nullptr;
        const auto carries = [&](const auto& usable) { return usable.Effect == effect->ID; };
        if (const auto* s = d->Skills.Find(carries)) return std::make_shared<Entites::Skill>(*s, 1);
        if (const auto* s = d->MapMonsterSkills.Find(carries)) return std::make_shared<Entites::MonsterSkill>(*s, 1);
        if (const auto* s = d->MapLevelEffects.Find(carries)) return std::make_shared<Entites::RoomEffect>(*s, 1);
        return nullptr;
    }
    // Applies a behaviour directly, without a client command. The returned usable is the object
    // the running effect works with, so a test may still read its CastTime or change its Duration
    // afterwards.
    std::shared_ptr<Entites::IUsable> Use(const std::string& uid, const UnitPtr& target, const UnitPtr& author,
                                          int value, int secondValue) {
        auto usable = Carrier(uid);
        if (!usable) {
            ADD_FAILURE() << uid << " has no carrier";
            return nullptr;
        }
        // Replaces both values of the definition, so a test does not depend on the numbers in the
        // level row. What they mean differs by behaviour: a chance, a monster ID or a team.
        usable->Value = value, usable->SecondValue = secondValue;
        // Set before Apply, so the author already holds this usable when the effect starts.
        author->CurrentUsable(usable);
        effects->Apply(target, author, usable, false);
        return usable;
    }
    std::vector<UnitPtr> Named(const Models::Battle& battle, const std::string& name) const {
        // The battle keeps weak handles; units that are gone are skipped, and the result holds
        // strong pointers that keep its units alive.
        std::vector<UnitPtr> found;
        for (const auto& h : battle.Units)
            if (auto u = h.lock(); u && u->Name == name) found.push_back(u);
        return found;
    }
public:
    // What the knight's client received of that event class.
    template <class T>
    std::vector<std::shared_ptr<T>> Got() const {
        // Events pile up until Clear, so a second call also returns the earlier ones. It is public
        // because the case tables call it through a fixture reference.
        return alpha->recorder->Events<T>();
    }

protected:

    Player* alpha = nullptr;
    // Must be filled before Room is called, which is where the skills are put on the character.
    std::vector<int> learned;  // the knight's skills, slotted in order
    Managers::Effects* effects = nullptr;
    Managers::PvE* pve = nullptr;
    std::shared_ptr<Managers::PvE::MapLevelProgress> run;
    TestLevelRun level;
};

TEST_F(RoomBehavioursStreamTest, AWonWreckRaisesTheRogueRewardAndTellsThePlayerAlone) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 5);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    // Two running equipments make the reward level 2 + 1 = 3, which is why the level 3 row is
    // looked up below and the log must report a count of 2.
    ASSERT_TRUE(knight);
    // Two rogue equipments already run on the target: the level-3 row.
    for (int i = 0; i < 2; ++i) Use("RogueEquipmentEffect", knight, knight, 10, 0);
    const auto* third = [&]() -> const Definitions::SkillLevels* {
        for (const auto& row : App::Definitions()->MapLevelEffectLevels)
            if (row.Skill == 25 && row.Level == 3) return &row;
        return nullptr;
    }();
    ASSERT_NE(third, nullptr);
    std::vector<std::pair<int, int>> codes;
    // Records the codes raised on the knight; the check expects one, code 1 with the value of the
    // level 3 row.
    knight->OnUnitInterrupted.Add(
        [&](Entites::Unit&, std::int16_t code, std::int32_t value) { codes.emplace_back(code, value); });
    Log::Capture log;
    Use("ShipWreckageEffect", knight, knight, 100, 0);  // a Value of 100 always wins
    Deliver();
    EXPECT_TRUE(log.Contains("Rogue count :2"));
    EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{1, third->Value}}));
    // The reward is kept on the run as well as shown to the player. The battle chest below differs
    // in this: it must leave AppliedEffects empty.
    ASSERT_EQ(run->AppliedEffects.size(), 1u) << "the reward recorded for the run";
    EXPECT_EQ(run->AppliedEffects[0].Definition.ID, 25);
    const auto rewards = Got<ShowRewardEffectsEvent>();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(rewards[0]->Effects.ContainsKey(25));
    const auto animations = Got<RoomObjAnimationEvent>();
    ASSERT_EQ(animations.size(), 1u) << "to the party: the knight alone";
    EXPECT_EQ(animations[0]->typo, 0);
    EXPECT_EQ(animations[0]->dir, 1);
    EXPECT_EQ(animations[0]->objID, 0);
}

TEST_F(RoomBehavioursStreamTest, TheBattleChestAddsItsRoomEffectToTheRunOnceAndToEveryUnit) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 4);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    // A passive room effect for the players' side: the chest hands it to
    // every unit of the battle, and the room's rule keeps it to the friends.
    const int chest = 4;
    const auto* roomEffect = App::Definitions()->MapLevelEffects.Get(chest);
    ASSERT_NE(roomEffect, nullptr);
    const auto* behaviour = App::Definitions()->Effects.Get(roomEffect->Effect);
    ASSERT_NE(behaviour, nullptr);
    // With the effect already listed in the first room, a count of 1 in every room shows both that
    // the others received it and that this one did not get it twice.
    run->rooms.front()->RoomEffects.push_back(chest);  // one room lists it already
    auto usable = Carrier("ChestBattleHealEffect");
    ASSERT_TRUE(usable);
    // The value is the ID of the room effect the chest hands out. Only Value is replaced here,
    // whereas Use would overwrite SecondValue as well.
    usable->Value = chest;
    knight->CurrentUsable(usable);
    effects->Apply(knight, knight, usable, false);
    // Waits out the cast plus three steps: a cast of 2 s would make 23 steps.
    Step(static_cast<int>(usable->CastTime * 10.0f) + 3);
    for (const auto& room : run->rooms)
        EXPECT_EQ(std::count(room->RoomEffects.begin(), room->RoomEffects.end(), chest), 1);
    EXPECT_TRUE(run->AppliedEffects.empty()) << "no record that would apply it again in later rooms";
    for (const auto& h : battle->Units) {
        auto u = h.lock();
        ASSERT_TRUE(u);
        // The behaviour must be present on the knight's side and absent on the other, so one
        // comparison covers both teams.
        EXPECT_EQ(effects->GetEffect(u, behaviour->UID, false) != nullptr, u->Team == knight->Team) << u->Name;
    }
    const auto set = Got<SetRoomEffectsEvent>();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0]->Effects, std::vector<std::int32_t>{chest});
    EXPECT_EQ(Got<RoomObjAnimationEvent>().size(), 1u);
}

TEST_F(RoomBehavioursStreamTest, TheBossPlaysItsMusicToTheFirstPlayersPartyUntilItDies) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    // The author is a bot of team 2, yet the knight's client is the one that must receive the
    // music.
    auto boss = BotOf(*battle, 2);
    ASSERT_TRUE(boss);
    Log::Capture log;
    Use("BossMonsterEffect", boss, boss, 7, 0);
    Step(2);
    const auto lines = log.Lines();
    const auto start = std::find(lines.begin(), lines.end(), "<color=blue>Start BOSS MONSTER Bonus</color>: 7");
    ASSERT_NE(start, lines.end());
    // Guards the next line: the start message could be the last one captured, and start + 1 would
    // then have nothing to read.
    ASSERT_NE(start + 1, lines.end());
    EXPECT_EQ(*(start + 1), "Hello");
    auto music = Got<BossMusicEvent>();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_FLOAT_EQ(music[0]->par, 1.0f);
    // Ending the boss stops the music with a second event. The first is still in the recorder,
    // hence the count of 2 and the check of index 1.
    boss->ForceDeath();
    Deliver();
    music = Got<BossMusicEvent>();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_FLOAT_EQ(music[1]->par, 0.0f);
}

TEST_F(RoomBehavioursStreamTest, ABushWithoutAPlayerHealsAndLogsItsMissingAccount) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 1);
    ASSERT_TRUE(battle);
    auto bot = BotOf(*battle, 1);
    ASSERT_TRUE(bot);
    Log::Capture log;
    Use("HealingBushEffect", bot, bot, 10, 0);
    Deliver();
    // A bot has no account, so the party cannot be looked up; that is logged, and no animation
    // reaches the knight.
    EXPECT_TRUE(log.ContainsPart("RUNTIME ERRORS : empty acc"));
    EXPECT_TRUE(Got<RoomObjAnimationEvent>().empty());
}

// A lone knight against one bot: the cage lets team-1 monsters out beside
// it; the first two become the run's allies.
TEST_F(RoomBehavioursStreamTest, CagedMonstersJoinAtTheCageAndTheFirstTwoBecomeTheRunsAllies) {
    auto battle = Room("1v1", {2}, 7);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto enemy = BotOf(*battle, 2);
    ASSERT_TRUE(knight && enemy);
    const auto& monster = App::Definitions()->MapMonsters.front();
    std::vector<UnitPtr> caged;
    for (int i = 0; i < 3; ++i) {
        Log::Capture log;
        // The value is the monster to let out and the second value its team. The knight is the
        // author, the enemy merely the target.
        Use("CageEffect", enemy, knight, monster.ID, 1);
        Step(6);
        EXPECT_TRUE(log.Contains("we are Caging the Effect"));
        // Picks the monsters of team 1 not seen in an earlier round, so each round must add
        // exactly one to the list.
        for (const auto& u : Named(*battle, monster.GameName))
            if (std::find(caged.begin(), caged.end(), u) == caged.end() && u->Team == 1) caged.push_back(u);
        ASSERT_EQ(caged.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(caged.back()->PosX, level.object->Definition.PosX) << "out at the cage";
    }
    // The run has two ally places, filled in order of arrival; the third monster joins the battle
    // without taking either.
    EXPECT_EQ(run->Ally1.lock(), caged[0]);
    EXPECT_EQ(run->Ally2.lock(), caged[1]);
    EXPECT_TRUE(Got<HideNextEvent>().size() >= 1u) << "the enemies are still up: the next room waits";
}

TEST_F(RoomBehavioursStreamTest, ACageRefusedByAFullSideWalksItsMonsterAwayAndRemovesIt) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 7);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto enemy = BotOf(*battle, 2);
    ASSERT_TRUE(knight && enemy);
    const auto& monster = App::Definitions()->MapMonsters.front();
    // Taken before the cage opens, because monsters of this name could already be in the battle;
    // the last check compares with it.
    const auto before = Named(*battle, monster.GameName).size();
    battle->Spawn.FirstTeamCount = 3;  // the side's three places taken, as a room's placements leave it
    Use("CageEffect", enemy, knight, monster.ID, 1);
    Step(6);
    std::vector<UnitPtr> out;
    // The new monster is recognised by standing exactly at the cage's x.
    for (const auto& u : Named(*battle, monster.GameName))
        if (u->PosX == level.object->Definition.PosX) out.push_back(u);
    ASSERT_EQ(out.size(), 1u);
    // The default position is where the monster walks to, so moving it 20 to the left sends it
    // away.
    EXPECT_EQ(out[0]->DefaultPosX, -20.0f) << "20 left of its default 0";
    const auto id = out[0]->ID;
    // Held weakly on purpose: a strong pointer in the test would keep the unit alive and the
    // expiry check at the end would fail. The list is cleared for the same reason.
    std::weak_ptr<Entites::Unit> gone = out[0];
    out.clear();
    Step(10);
    auto walker = gone.lock();
    ASSERT_TRUE(walker);
    EXPECT_TRUE(battle->Contains(*walker)) << "attached meanwhile";
    // Placed by hand near its goal instead of letting it walk the whole way; 0.02 is still outside
    // the limit of 0.01.
    walker->PosX = walker->DefaultPosX + 0.02f;
    Step(1);
    EXPECT_NE(units->Find(id), nullptr) << "0.02 away is not there yet";
    walker->PosX = walker->DefaultPosX + 0.005f;
    // The strong pointer is dropped before the steps that remove the unit, so no reference of the
    // test is left.
    walker.reset();
    Step(2);
    EXPECT_EQ(units->Find(id), nullptr) << "removed within 0.01";
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(Named(*battle, monster.GameName).size(), before);
}

TEST_F(RoomBehavioursStreamTest, ATeamTwoCageActivatesAPausedBattleAndHidesTheNextRoom) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 7);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto enemy = BotOf(*battle, 2);
    ASSERT_TRUE(knight && enemy);
    // The second value 2 puts the monster on the enemies' team, the case that wakes a paused room.
    Use("CageEffect", enemy, knight, App::Definitions()->MapMonsters.front().ID, 2);
    // The room pauses before the cage opens.
    battle->State(State::Paused);
    // Sends out what is still on its way before Clear, so the single HideNextEvent counted below
    // can only come from the opening cage.
    Deliver();
    Clear();
    Step(6);
    Deliver();
    EXPECT_EQ(battle->State(), State::Active);
    EXPECT_EQ(Got<HideNextEvent>().size(), 1u);
}

// The ballista stands (its build state 1): every 5 s the room shoots a
// team-2 unit, with the object's own animation to the party.
TEST_F(RoomBehavioursStreamTest, TheGlobalEffectShootsTheEnemiesEveryFiveSecondsWhileTheTurretStands) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    // Without this state the global effect would not shoot; the end of the test sets it back to 0
    // to show that.
    level.object->buildState = 1;
    // Counts the turret effects present on a whole team, so it does not matter which unit the shot
    // picks.
    const auto shotsOn = [&](std::uint8_t team) {
        int shots = 0;
        for (const auto& h : battle->Units)
            if (auto u = h.lock(); u && u->Team == team)
                shots += static_cast<int>(effects->GetEffects(u, "TurretEffect").size());
        return shots;
    };
    Log::Capture log;
    auto usable = Use("GlobalEffect", knight, knight, 0, 0);
    ASSERT_TRUE(usable);
    // Lengthened after Apply, so the effect outlasts the three shot times checked here at 5, 10
    // and 15 s.
    usable->Duration = 100.0f;
    EXPECT_TRUE(log.Contains("start is GLOBAL effect"));
    Step(2);
    auto shown = Got<RoomObjAnimationEvent>();
    ASSERT_EQ(shown.size(), 1u) << "the ballista is shown ready";
    EXPECT_EQ(shown[0]->typo, 2);
    EXPECT_EQ(shown[0]->dir, 1);
    // With the 2 steps before, this is step 49 or 4.9 s, just short of the first shot; the next 2
    // steps reach 5.1 s.
    Step(47);
    EXPECT_EQ(shotsOn(2), 0) << "nothing before 5 s";
    Step(2);
    EXPECT_EQ(shotsOn(2), 1);
    EXPECT_EQ(shotsOn(1), 0) << "the players' side is never shot";
    Deliver();
    shown = Got<RoomObjAnimationEvent>();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->typo, 1) << "the shot";
    // Every enemy immortal: that shot is skipped.
    for (const auto& h : battle->Units)
        if (auto u = h.lock(); u && u->Team == 2) u->IsImmortal(true);
    // Moves from 5.1 s to 10.1 s, across the second shot time, while no enemy can be hit. The
    // count stays at 2: the ready animation and the first shot.
    Step(50);
    EXPECT_EQ(Got<RoomObjAnimationEvent>().size(), 2u) << "no target, no shot";
    for (const auto& h : battle->Units)
        if (auto u = h.lock(); u && u->Team == 2) u->IsImmortal(false);
    // The enemies can be hit again here, so the missing shot at 15 s is due to the build state
    // alone.
    level.object->buildState = 0;
    Step(50);
    EXPECT_EQ(Got<RoomObjAnimationEvent>().size(), 2u) << "a ballista that no longer stands never fires";
}

TEST_F(RoomBehavioursStreamTest, TheTurretIsBuiltOnceOnItsSpotAndShownToTheParty) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    const auto& spot = level.object->Definition;
    Use("TurretCreationEffect", knight, knight, 0, 0);
    // Four seconds cover the walk onto the spot and the building; the knight must end exactly on
    // the object's position.
    Step(40);
    EXPECT_EQ(knight->PosX, spot.PosX);
    EXPECT_EQ(knight->PosY, spot.PosY);
    EXPECT_EQ(level.object->buildState, 1);
    auto shown = Got<RoomObjAnimationEvent>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->typo, 2);
    EXPECT_EQ(shown[0]->dir, 1) << "the level row's second value is 1";
    EXPECT_FLOAT_EQ(shown[0]->delay, 0.5f);
    EXPECT_EQ(effects->GetEffect(knight, "TurretCreationEffect", false), nullptr);
    // A second build on a standing turret ends at once and sends nothing.
    Clear();
    Use("TurretCreationEffect", knight, knight, 0, 0);
    Step(2);
    EXPECT_EQ(effects->GetEffect(knight, "TurretCreationEffect", false), nullptr);
    // Ending early must also release the object, otherwise the knight would stay marked as using
    // it.
    EXPECT_FALSE(knight->usingObj);
    EXPECT_TRUE(Got<RoomObjAnimationEvent>().empty());
}

// The former chest refills the first free battle slot from the player's
// own battle items, adding none twice; with every battle slot taken it
// does nothing.
TEST_F(RoomBehavioursStreamTest, TheFormerChestRefillsAFreeBattleSlotAndNeverDoublesAnItem) {
    auto* properties = App::Manager<Managers::Properties>();
    ASSERT_TRUE(properties);
    auto inventory = properties->GetHolder(alpha->account->ID, alpha->character->ID);
    ASSERT_TRUE(inventory);
    // Frees the battle slots above 100, so the slots filled below are the only ones taken and 101
    // is known to be free.
    std::erase_if(inventory->properties, [](const auto& p) { return p && p->Slot > 100; });
    // Each call makes a separate property, though the prototype is the same. The test can
    // therefore tell items apart by their address.
    const auto carry = [&](int slot) {
        auto potion = std::make_shared<Models::Property>();
        potion->Slot = slot;
        potion->Prototype = 43;
        potion->Amount = 2;
        potion->Account = alpha->account->ID;
        potion->Character = alpha->character->ID;
        inventory->properties.push_back(potion);
    };
    // Fills the bar before the battle is created and leaves 101 as the one free slot.
    for (int slot : {102, 103, 104}) carry(slot);
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 4);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(knight->ID);
    ASSERT_TRUE(holder);
    const auto bar = [&] {
        std::vector<const Models::Property*> items;
        for (const auto& usable : holder->Consumables())
            if (auto item = std::dynamic_pointer_cast<Entites::BattleItem>(usable)) items.push_back(item->Item.get());
        // Sorted by address, so an item listed twice ends up next to itself for adjacent_find and
        // two bars can be compared directly.
        std::sort(items.begin(), items.end());
        return items;
    };
    const auto open = [&] {
        auto chest = Use("ChestBattleHealEffect_old", knight, knight, 1, 0);
        if (chest) Step(static_cast<int>(chest->CastTime * 10.0f) + 2);
        Deliver();
    };
    // Opened twice because the second use is the risky one: it reports the addition again, but the
    // bar must still hold three different items.
    for (int use = 0; use < 2; ++use) {
        Log::Capture log;
        open();
        EXPECT_TRUE(log.Contains("~~~~~ We are adding 101 1")) << "use " << use;
    }
    auto added = Got<AddConsumableEvent>();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->Skill, 101);
    EXPECT_EQ(added[0]->Amount, 1);
    auto items = bar();
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end()) << "no item twice on the bar";
    EXPECT_EQ(items.size(), 3u) << "one battle item per property";

    // Takes the last free slot, so the next opening finds none; the bar must then equal the list
    // taken before.
    carry(101);
    Clear();
    Log::Capture log;
    open();
    EXPECT_FALSE(log.ContainsPart("~~~~~ We are adding"));
    EXPECT_TRUE(Got<AddConsumableEvent>().empty()) << "every battle slot taken";
    EXPECT_EQ(bar(), items) << "no usable changed";
}

// A monster's box 3.3 s after its start blows up on the enemies within 4
// by 3 of (1.87, -0.42) and lets a monster out at 3.8 s, unless two
// other team-2 units still stand.
TEST_F(RoomBehavioursStreamTest, TheCreatorBoxBlowsUpNearItAndItsMonsterNeedsAPlace) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto maker = BotOf(*battle, 2);
    auto near = BotOf(*battle, 1);
    ASSERT_TRUE(knight && maker && near);
    // The limit is 1.87 + 4 = 5.87 and lies outside. The other unit at 5.8 is 3.93 away and
    // inside.
    knight->PosX = 5.87f, knight->PosY = -0.42f;  // exactly 4 away: outside
    near->PosX = 5.8f, near->PosY = -0.42f;
    // No dodging, so whether a unit is hit depends on its distance and not on chance.
    for (const auto& u : {knight, near}) u->SetAttribute(Code::PhysicalDodge, 0);
    const auto monsters = units->units.size();
    const auto damage = [](const UnitPtr& u) { return u->CombatAttribute(Definitions::CombatAttributeCode::Damage); };
    const int knightBefore = damage(knight), nearBefore = damage(near);
    Log::Capture log;
    // The value is the damage part, the second value the monster to let out. A duration of 6 s
    // keeps the effect running past 3.8 s.
    Use("CreatorBoxEffect", maker, maker, 50, App::Definitions()->MapMonsters.front().ID)->Duration = 6.0f;
    Step(12);
    auto boxes = Got<BoxCreationEvent>();
    ASSERT_EQ(boxes.size(), 1u) << "built after 1 s";
    EXPECT_EQ(boxes[0]->typo, 0);
    // Step 35, or 3.5 s: after the blast at 3.3 s and before the monster at 3.8 s.
    Step(23);
    boxes = Got<BoxCreationEvent>();
    ASSERT_EQ(boxes.size(), 2u) << "blown up at 3.3 s";
    EXPECT_EQ(boxes[1]->typo, 1);
    EXPECT_GT(damage(near), nearBefore);
    EXPECT_EQ(damage(knight), knightBefore);
    Step(6);
    EXPECT_TRUE(log.Contains("we are Caging the Effect"));
    // The maker's two team mates still stand, so the side is full, and the number of units is the
    // same as before the box.
    EXPECT_EQ(units->units.size(), monsters) << "no place: the monster made for it is removed";
}

// Half health left and the form of monster 3: a bot is handed back to the
// bot logic with its new skills, a player's unit never is.
TEST_F(RoomBehavioursStreamTest, ATransformedUnitTakesTheMonstersFormAndOnlyABotGoesBackToTheBots) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    auto* bots = App::Manager<Managers::Bots>();
    const auto* monster = App::Definitions()->MapMonsters.Get(3);
    ASSERT_TRUE(bots && monster);
    // Asks whether the bot manager steers this unit, comparing through the weak handle it keeps.
    const auto botOf = [&](const UnitPtr& unit) {
        return std::any_of(bots->bots.begin(), bots->bots.end(), [&](const auto& b) { return b->Unit.lock() == unit; });
    };
    for (auto unit : {AvatarOf(alpha), BotOf(*battle, 2)}) {
        ASSERT_TRUE(unit);
        SCOPED_TRACE(unit->Name);
        // Room took all bots out of the manager, so a bot found there afterwards was put back by
        // the transformation.
        ASSERT_FALSE(botOf(unit));
        unit->SetAttribute(Code::Health, 1000);
        Use("TransformationEffect", unit, unit, 50, 3)->Duration = 100.0f;
        // One point more than half: with 1000 health this is 501 damage, which leaves 499 and sets
        // off the change.
        unit->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, unit->Attribute(Code::Health) / 2 + 1);
        Step(5);
        EXPECT_EQ(unit->Name, monster->GameName);
        EXPECT_EQ(unit->Attribute(Code::Strength), monster->Strength);
        EXPECT_EQ(unit->CombatAttribute(Definitions::CombatAttributeCode::Damage), 0) << "healed in full";
        auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(unit->ID);
        ASSERT_TRUE(holder);
        // The old skills must be gone, not merely extended, so the count has to equal the
        // monster's own.
        EXPECT_EQ(holder->skills.size(), monster->Skills.size());
        EXPECT_EQ(botOf(unit), unit->IsBot);
    }
}

// What only the author's own client hears: a bot's is sent to nobody, the
// knight's to its connection alone.
TEST_F(RoomBehavioursStreamTest, TheDoubleShieldAndTheChestBombReachOnlyTheirAuthorsOwnConnection) {
    const struct {
        const char* uid;
        // Whether the behaviour is aimed at the other side; if not, the author is also the target.
        bool onEnemy;
        std::function<std::size_t(RoomBehavioursStreamTest&)> sent;
        std::function<void(RoomBehavioursStreamTest&)> check;
    } cases[] = {
        {"DoubleShieldEffect", false, [](RoomBehavioursStreamTest& t) { return t.Got<ShieldAccEvent>().size(); },
         [](RoomBehavioursStreamTest& t) { EXPECT_FLOAT_EQ(t.Got<ShieldAccEvent>()[0]->acc, 2.0f) << "Value 100"; }},
        {"ChestBombEffect", true, [](RoomBehavioursStreamTest& t) { return t.Got<RoomObjAnimationEvent>().size(); },
         [](RoomBehavioursStreamTest& t) {
             const auto shown = t.Got<RoomObjAnimationEvent>()[0];
             EXPECT_EQ(shown->objID, 0);
             EXPECT_EQ(shown->typo, 0);
             EXPECT_EQ(shown->dir, 1);
         }},
    };
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 4);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto bot = BotOf(*battle, 2);
    ASSERT_TRUE(knight && bot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        Clear();
        // The bot acts first and the knight must receive nothing; then the same behaviour runs
        // with the roles swapped and gives exactly one event.
        Use(c.uid, c.onEnemy ? knight : bot, bot, 100, 0);
        Deliver();
        EXPECT_EQ(c.sent(*this), 0u) << "a bot's is sent to nobody";
        Use(c.uid, c.onEnemy ? bot : knight, knight, 100, 0);
        Deliver();
        ASSERT_EQ(c.sent(*this), 1u);
        c.check(*this);
    }
}

// The events of a room go to every connection of the author's party, one
// each, in party order; a member who is offline gets none.
TEST_F(RoomBehavioursStreamTest, APartyOfThreeWithOneOfflineGetsTwoEvents) {
    auto* beta = SignIn("Beta");
    auto* gamma = SignIn("Gamma");
    ASSERT_TRUE(beta && gamma);
    auto* parties = App::Manager<Managers::Parties>();
    ASSERT_TRUE(parties);
    for (auto* member : {beta, gamma}) {
        // An invitation alone does not join anyone; each member also has to accept before the next
        // is invited.
        parties->InviteToParty(alpha->character->ID, member->character->ID);
        parties->AcceptParty(member->character->ID);
    }
    // Gamma stays a party member but has no connection, so the party lists two connections for
    // three members.
    gamma->recorder->StopClient();
    Deliver();
    const auto connections = parties->GetPartyConnections(alpha->character->ID);
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0], alpha->connection);
    EXPECT_EQ(connections[1], beta->connection);
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 5);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    // Beta is in the party but was never added to the battle, so an event that arrives here was
    // sent by party and not by battle.
    beta->recorder->Clear();
    Use("ShipWreckageEffect", knight, knight, 0, 0);  // lost: the animation all the same
    Deliver();
    EXPECT_EQ(alpha->recorder->Events<RoomObjAnimationEvent>().size(), 1u);
    EXPECT_EQ(beta->recorder->Events<RoomObjAnimationEvent>().size(), 1u);
    EXPECT_TRUE(gamma->recorder->Events<RoomObjAnimationEvent>().empty());
}

// The object's animation as each room behaviour sends it to the party.
TEST_F(RoomBehavioursStreamTest, EachRoomBehaviourAnimatesTheObjectAsItsRowSays) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);  // the ballista at x -2
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto enemy = BotOf(*battle, 2);
    ASSERT_TRUE(knight && enemy);
    const struct {
        const char* uid;
        // For the turret the direction follows the side of the object at x -2: a target at 3 is to
        // its right and gives 1, a target at -5 is to its left and gives -1.
        float targetX;  // the enemy's, or none for the knight itself
        bool onEnemy;
        int frames;
        std::int16_t typo, dir;
    } cases[] = {
        {"TurretEffect", 3.0f, true, 1, 1, 1},         // right of the object
        {"TurretEffect", -5.0f, true, 1, 1, -1},       // left of it
        {"DarkOrchidEffect", 0.0f, false, 10, 0, 1},   // its cast and 0.3 s
        {"HealingBushEffect", 0.0f, false, 1, 0, 1},
        {"RipGraveEffect", 0.0f, false, 1, 0, 1},
        {"TotemCurseEffect", 3.0f, true, 20, 0, 1},    // its cast and 0.3 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + std::to_string(c.targetX));
        // Effects of the previous row could still send animations, so they are cancelled and given
        // two steps to end before the recorder is cleared.
        effects->CancelEffectsAll(knight);
        effects->CancelEffectsAll(enemy);
        enemy->PosX = c.targetX;
        Step(2);
        Clear();
        auto usable = Use(c.uid, c.onEnemy ? enemy : knight, knight, 5, 0);
        ASSERT_TRUE(usable);
        // The row's frames come on top of the usable's own cast time: 10 frames with a cast of 1 s
        // would make 20 steps.
        Step(c.frames + static_cast<int>(usable->CastTime * 10.0f));
        Deliver();
        const auto shown = Got<RoomObjAnimationEvent>();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->objID, 0);
        EXPECT_EQ(shown[0]->typo, c.typo);
        EXPECT_EQ(shown[0]->dir, c.dir);
        EXPECT_EQ(shown[0]->delay, 0.0f);
    }
}

// The knight's gift of light on one ally blesses and heals it at 1.8 s;
// its herald of light sends the light heal to the most wounded ally.
TEST_F(RoomBehavioursStreamTest, TheKnightsGiftOfLightBlessesAndItsHeraldHealsTheMostWounded) {
    // Set before Room, which gives the character its skills; otherwise the command below would
    // name a skill the knight does not have.
    learned = {27, 29};  // the herald's passive and the gift
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    std::vector<UnitPtr> allies;
    for (const auto& h : battle->Units)
        if (auto u = h.lock(); u && u->Team == 1) {
            // Starts the whole side unhurt, so the two wounds set below decide alone who is the
            // most wounded.
            u->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 0);
            if (u != knight) allies.push_back(u);
        }
    ASSERT_EQ(allies.size(), 2u);
    auto wounded = allies[0], blessed = allies[1];
    const auto damage = [](const UnitPtr& u) { return u->CombatAttribute(Definitions::CombatAttributeCode::Damage); };
    wounded->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 5000);
    blessed->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 100);
    ASSERT_GT(knight->CombatAttribute(Definitions::CombatAttributeCode::HeraldOfLightPassive), 0);
    // Sent as a client command, so the normal cast runs on the server and the measured frame
    // includes the 1.8 s.
    alpha->recorder->Send(UseSkillCommand_Skill(29, blessed->ID));
    // Each holds the first frame at which its change was seen; -1 means not yet, so later frames
    // do not overwrite it.
    int blessedAt = -1, healedAt = -1, lightAt = -1;
    for (int frame = 1; frame <= 60; ++frame) {
        Step(1);
        if (blessedAt < 0 && effects->GetEffect(blessed, "BlessingEffect", false)) blessedAt = frame;
        if (healedAt < 0 && damage(blessed) < 100) healedAt = frame;
        if (lightAt < 0 && damage(wounded) < 5000) lightAt = frame;
    }
    ASSERT_GT(blessedAt, 0) << "blessed";
    EXPECT_EQ(healedAt, blessedAt) << "the blessing and the heal in one step";
    // 18 steps are 1.8 s; the upper limit of 22 leaves a few steps for the command to arrive.
    EXPECT_GE(blessedAt, 18) << "not before 1.8 s of casting";
    EXPECT_LE(blessedAt, 22);
    ASSERT_GT(lightAt, 0) << "the most wounded ally gets the light heal";
    bool projectile = false;
    for (const auto& p : alpha->recorder->Fast<ShowProjectileEvent>()) projectile = projectile || p.TargetID == wounded->ID;
    EXPECT_TRUE(projectile) << "the light flies to it first";
}

// The room's unkillable boss: down under 200 of its 1000, up with 500 once
// the test completes a room of its run.
TEST_F(RoomBehavioursStreamTest, TheUnkillableBossOfARoomIsKnockedOutAndRisesWhenItsRoomIsCompleted) {
    auto battle = Room("3v3", {1, 1, 2, 2, 2}, 2);
    ASSERT_TRUE(battle);
    auto boss = BotOf(*battle, 2);
    ASSERT_TRUE(boss);
    // Room raised the health to 1000000 so that nobody falls; the limits of this behaviour are
    // checked against a plain 1000.
    boss->SetAttribute(Code::Health, 1000);
    boss->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 0);
    auto usable = Use("ItWillNotDieEffect", boss, boss, 2, 5);
    ASSERT_TRUE(usable);
    ASSERT_EQ(usable->Characteristic, Code::Health);
    Step(1);
    // Leaves 150 of 1000, below the limit of 200, so the boss becomes immortal at once; the
    // interruption is checked 1.1 s later.
    boss->TakeDamage(850, 0, nullptr);
    EXPECT_TRUE(boss->IsImmortal());
    Step(11);
    ASSERT_TRUE(boss->Interrupted()) << "knocked out";
    // Two more seconds show that time alone does not bring the boss back.
    Step(20);
    EXPECT_TRUE(boss->Interrupted()) << "down until its room is completed";
    // Raises the room's completion by hand, so no real room has to be cleared. After it the
    // interruption and the immortality both end, and the damage must be down to 500.
    run->rooms.back()->OnComplete.Invoke();
    Step(3);
    EXPECT_FALSE(boss->Interrupted());
    EXPECT_FALSE(boss->IsImmortal());
    EXPECT_EQ(1000 - boss->CombatAttribute(Definitions::CombatAttributeCode::Damage), 500);
    EXPECT_FALSE(boss->IsDead);
}

}  // namespace


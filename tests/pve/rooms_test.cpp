// The rooms of a level run over the game's own graphs in host mode, with
// the stand-in web back end and the database: a short level played room by
// room to its finish, then the waves, defeat, triggers, goals, effects,
// offers, the room object and the exits, each as a table of cases. The
// client halves are read from the client's recording views.

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "battle/units.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "battle/messages/battle_commands.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/players.h"
#include "economy/properties.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/ui/driver.h"
#include "pve/messages/room_events.h"
#include "pve/messages/story.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"
#include "tests/support/client_shell.h"
#include "tests/support/map_host_fixture.h"

#include <nlohmann/json.hpp>

#include "tests/support/finish_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Code = Definitions::AttributeCode;
using State = Models::Battle::BattleState;
using Room = Managers::PvE::RoomProgress;
using UnitPtr = std::shared_ptr<Entites::Unit>;

// The helpers look up the run, its room and its battle anew on each call, because a room switch
// replaces them and a finish leaves no run. Code that needs a former one keeps its own pointer.
class HostRoomsTest : public MapHostFixture {
protected:
    void SetUp() override { StartOnTheMap("host-rooms", "Guest_rooms", "Rhea"); }

    std::vector<nlohmann::json> Seen(const std::string& path) {
        std::vector<nlohmann::json> found;
        auto seen = nlohmann::json::parse(webapi->Control("requests"), nullptr, false);
        if (!seen.is_object() || !seen["data"].is_array()) return found;
        for (const auto& r : seen["data"])
            if (r.value("path", "").find(path) != std::string::npos) found.push_back(r);
        return found;
    }
    // Starts the level and reports the scene; true once its first room fights.
    bool Enter(int level) {
        account->IsStuff = true;  // the developer console's start: any level
        StartLevelForceCommand start;
        start.level = level;
        App::Client()->Send(start);
        // The level's ID is compared so that a run of another level still in place cannot pass for
        // the new one.
        if (!RunUntil([&] { return Run() && Run()->Definition->ID == level && Battle(); })) return false;
        App::Client()->Send(SceneLoadedCommand{});
        return RunUntil([&] { return Battle() && Battle()->State() != State::Init; }, 600);
    }
    // The room's countdown is over and its first wave came in.
    bool Fight() {
        return RunUntil([&] { return Battle() && Battle()->BattleDeadtime > 0 && Current()->WaveIndex > 0; });
    }
    // The effect IDs of the bonus cards on screen, left to right.
    static std::vector<int> OfferedCards() {
        std::vector<int> ids;
        // Hidden cards and cards without an effect are skipped. The order is that of the window's
        // elements, so with a full offer the first ID belongs to elements[0].
        for (const auto& card : App::GUI()->RewardEffectsWindow->elements)
            if (card->root && card->root->ActiveSelf() && card->Definition) ids.push_back(card->Definition->ID);
        return ids;
    }
    // One step counts as 0.02 s, so Wait(1.0f) is 50 steps of the loop and not a second of real
    // time.
    static void Wait(float seconds) { RunUntil([] { return false; }, static_cast<int>(seconds / 0.02f)); }
    std::shared_ptr<Managers::PvE::MapLevelProgress> Run() { return pve->GetProgressAny(account->ID); }
    std::shared_ptr<Room> Current() { return Run() ? Run()->CurrentRoom : nullptr; }
    // The room holds its battle weakly, so this is null when there is no run, no room or no battle
    // any more.
    std::shared_ptr<Models::Battle> Battle() { return Current() ? Current()->Battle.lock() : nullptr; }
    std::vector<UnitPtr> Enemies() {
        std::vector<UnitPtr> found;
        // Team 2 is the enemies' side; the owner's side is team 1. The list is a copy, so units
        // may be killed while it is walked.
        if (auto battle = Battle())
            for (const auto& unit : battle->LiveUnits())
                if (unit->Team == 2) found.push_back(unit);
        return found;
    }
    std::vector<int> EnemyMonsters() {
        std::vector<int> ids;
        for (const auto& unit : Enemies()) ids.push_back(unit->MonsterPrototype ? unit->MonsterPrototype->ID : 0);
        return ids;
    }
    // Hits every enemy until none stands (one still coming in may not fall yet).
    void KillEnemies() {
        RunUntil([&] {
            // The blow is repeated on each step until the list is empty, which also catches units
            // that could not fall the first time.
            for (const auto& unit : Enemies()) unit->TakeDamage(1000000, 0, nullptr);
            return Enemies().empty();
        }, 500);
    }
    // A room of the current run made from these rows, entered at once.
    std::shared_ptr<Room> Place(const Definitions::Room& row) {
        // The room gets a transition row of its own with an ID from 9000 up, 9951 for row 951, and
        // no exits set. The constructor takes the address of the room row, so callers pass the one
        // stored in the definitions and not a local copy. The old room is left before the new one
        // is entered, as in a real switch.
        auto run = Run();
        Definitions::RoomTransitions graph;
        graph.ID = 9000 + row.ID;
        graph.FromRoom = row.ID;
        auto room = std::make_shared<Room>(&row, run, graph);
        run->rooms.push_back(room);
        if (run->CurrentRoom) run->CurrentRoom->Leave();
        room->Enter(false, -1);
        return room;
    }
    static Definitions::Room RoomRow(int id, std::vector<Definitions::WaveOrder> plan) {
        Definitions::Room row;
        row.ID = id;
        row.Skin = "cave_01, cave_02, cave_03";
        // All five wave sets get the same plan, so the waves are known whichever set the room
        // takes.
        row.RoomWaves = row.RoomWaves2 = row.RoomWaves3 = row.RoomWaves4 = row.RoomWaves5 = std::move(plan);
        return row;
    }
    // The trigger goes behind those the room already has. It is returned so that a test can read
    // its count and whether it is spent.
    std::shared_ptr<Managers::PvE::RoomTrigger> AddTrigger(const std::shared_ptr<Room>& room,
                                                           Definitions::BattleTrigger row) {
        auto trigger = std::make_shared<Managers::PvE::RoomTrigger>();
        trigger->Definition = std::move(row);
        room->Triggers.push_back(trigger);
        return trigger;
    }
    static Definitions::BattleTrigger TriggerRow(BattleTriggerType type, int target, int amount) {
        Definitions::BattleTrigger row;
        // The rows share one ID. Tests tell the triggers apart by the pointer AddTrigger returns.
        row.ID = 900;
        row.Type = type;
        row.TargetID = target;
        row.Amount = amount;
        return row;
    }
    int ProxiesOfAccount() {
        // Counted over the server's whole list: one while a run plays, none after its finish, and
        // more than one if a reconnect failed to replace the old proxy.
        auto& proxies = App::Manager<Managers::Battles>()->Proxies;
        return static_cast<int>(std::count_if(proxies.begin(), proxies.end(), [&](const auto& p) {
            return p && p->Account && p->Account->ID == account->ID;
        }));
    }

};

TEST_F(HostRoomsTest, AShortLevelIsPlayedRoomByRoomToItsFinish) {
    auto* gui = App::GUI();
    ::Random::Shared().Seed(7);
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    // Read from the first room itself, because the current room changes later in the test.
    auto first = Current();
    EXPECT_EQ(first->Transitions.ID, 520);
    // The opening: a PvE battle with effect 38, and no object.
    ASSERT_TRUE(RunUntil([&] { return !gui->PveWidget->RoomEffects.empty(); }));
    EXPECT_NE(std::find(gui->PveWidget->RoomEffects.begin(), gui->PveWidget->RoomEffects.end(), 38),
              gui->PveWidget->RoomEffects.end());
    ASSERT_TRUE(Fight());
    // The scene flag has done its work once the room started.
    EXPECT_EQ(pve->curQueryRooms.count(account->ID), 0u);
    EXPECT_EQ(EnemyMonsters(), std::vector<int>{61});

    KillEnemies();
    ASSERT_TRUE(RunUntil([&] {
        const auto& current = gui->DungeonWindow->current;
        return current && current->Transition && current->Transition->ID == 520;
    }));
    EXPECT_TRUE(first->Completed);
    // Two cleared rooms finish this level. The count is 1 after this room and reaches 0 after the
    // next.
    EXPECT_EQ(run->Goals->Left, 1);
    EXPECT_EQ(gui->PveWidget->GoalLeft, 1);
    ASSERT_TRUE(RunUntil([&] { return OfferedCards().size() == 3u; }));
    EXPECT_TRUE(gui->RewardEffectsWindow->IsShown());
    // No reward is held yet, so each offered effect stands at level 1. A card on screen must also
    // be in the server's own offer.
    for (int id : OfferedCards()) {
        EXPECT_TRUE(id >= 7 && id <= 10) << id;
        ASSERT_EQ(first->OfferedRewards.count(id), 1u) << id;
        EXPECT_EQ(first->OfferedRewards.at(id), 1);
    }
    // An open offer keeps the exits shut.
    GetNextRoomInfoCommand early;
    early.Direction = 1;
    App::Client()->Send(early);
    // Long enough for the command to be handled, so that an unchanged room means a refusal and not
    // a delay.
    Wait(0.2f);
    EXPECT_EQ(Current(), first);

    // Read before the tap, which closes the window and takes the cards off the screen.
    const int chosen = OfferedCards().front();
    ASSERT_TRUE(UI::Driver::Tap(gui->RewardEffectsWindow->elements[0]->root.Get()));
    EXPECT_FALSE(gui->RewardEffectsWindow->IsShown());
    // The tap goes to the server as a choice, and its answer raises the count shown in the
    // client's widget.
    ASSERT_TRUE(RunUntil([&] { return gui->PveWidget->RewardEffects.count(chosen) == 1; }));
    EXPECT_EQ(gui->PveWidget->RewardEffects[chosen], 1);
    EXPECT_TRUE(first->RewardSelected);

    // The picker's copy walks on by itself and switches through the exit.
    FakeExit::dt = 0;
    GetNextRoomInfoCommand pick;
    pick.Direction = 1;
    App::Client()->Send(pick);
    ASSERT_TRUE(RunUntil([&] { return Current() && Current()->Transitions.ID == 521; }));
    EXPECT_EQ(FakeExit::dt, 2);
    EXPECT_EQ(RoomController::PreparedNext.room, 42);
    // The client is told the background before the switch. It must be the one the entered room
    // really has.
    EXPECT_EQ(RoomController::PreparedNext.bgNum, Current()->bgNum);
    EXPECT_EQ(gui->PveWidget->nextRoom, "Логово");
    // The battle of the room left behind may be gone already or still be held by someone. In the
    // second case it must at least be inactive.
    auto firstBattle = first->Battle.lock();
    EXPECT_TRUE(!firstBattle || firstBattle->State() == State::Unactive);
    ASSERT_TRUE(Fight());
    // The chosen reward rides along on the owner's unit.
    ASSERT_EQ(run->AppliedEffects.size(), 1u);
    ASSERT_NE(run->AppliedEffects[0].Effect, nullptr);
    // Effects belong to a battle, so the reward chosen in the first room has to be attached to the
    // avatar again in this one.
    EXPECT_EQ(run->AppliedEffects[0].Effect->Target.lock(), run->Avatar.lock());

    // The windows are reset so that what is read below comes from the second room and not from the
    // first.
    gui->RewardEffectsWindow->Clear();
    gui->BattleFinishWindow->ForceClose();
    gui->PveWidget->ShowArrow(true);
    auto current = [] { return App::Manager<Managers::Players>()->players[0]->Account->CurrentCharacter(); };
    // Taken before the kills, since each of them may already add experience of its own.
    const auto expBefore = current()->Attribute(Code::Experience);
    KillEnemies();
    // The goal is used up: no offer, the arrow hidden, the finish 1.5 s later.
    ASSERT_TRUE(RunUntil([&] { return !gui->PveWidget->ArrowShown; }, 100));
    // The arrow is hidden at the clearing, while the run itself still stands during the delay.
    EXPECT_EQ(Run(), run);
    ASSERT_TRUE(RunUntil([&] { return Run() == nullptr; }, 300));
    EXPECT_EQ(run->Goals->Left, 0);
    // A PvE win: the experience counted up to the award, and no locked cards.
    ASSERT_TRUE(RunUntil([&] {
        const auto shown = FinishWindowShown::Read();
        // The number counts up on screen, so the wait is for the final text and not for the window
        // alone.
        return shown.shown && shown.won && shown.exp == "50";
    }));
    EXPECT_TRUE(OfferedCards().empty());
    // The award is stored (a kill's experience may come on top).
    ASSERT_TRUE(RunUntil([&] {
        // The store is written after the run has ended, so the database is asked again until the
        // award shows.
        return Scalar("SELECT experience FROM character_character WHERE id = ?", {character->ID}) >= expBefore + 50;
    }));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels WHERE char_name = 'Rhea' AND level_name = 60"), 1);
    // The chest of gold and one item: the item is stored.
    EXPECT_GE(Scalar("SELECT COUNT(*) FROM item_item WHERE character_id = ?", {character->ID}), 1);
    EXPECT_FALSE(Seen("info/battleend/").empty());
    ASSERT_TRUE(RunUntil([&] { return !Seen("pveprogress/set/").empty(); }));
    // The finish must take the player's proxy out of the server's list, or the account would still
    // count as being in a battle.
    EXPECT_EQ(ProxiesOfAccount(), 0);
    auto lastBattle = Battle();
    EXPECT_TRUE(!lastBattle || lastBattle->State() == State::Unactive);
}

// The character is selected again while its run plays (a selection whose
// answers come late, or a sign-in anew): the selection's battle reconnect
// makes the connection a new proxy, and the rooms after it must reach that
// proxy, or the player's strikes find nobody in the next room.
TEST_F(HostRoomsTest, ARunSurvivesItsCharacterBeingSelectedAgainInTheFirstRoom) {
    auto* gui = App::GUI();
    auto* battles = App::Manager<Managers::Battles>();
    ASSERT_TRUE(Enter(60));
    ASSERT_TRUE(Fight());
    auto run = Run();
    const auto connection = run->Connection;
    // Holding the old proxy here keeps its memory in use, so the new one cannot get the same
    // address and be mistaken for it.
    const auto first = battles->ProxyOf(connection);
    ASSERT_NE(first, nullptr);
    SelectCharCommand select;
    select.charName = "Rhea";
    App::Client()->Send(select);
    ASSERT_TRUE(RunUntil([&] {
        auto now = battles->ProxyOf(connection);
        return now && now != first;
    }, 500));
    // The new proxy replaces the old one. With two in the list, commands could reach the wrong
    // battle.
    EXPECT_EQ(ProxiesOfAccount(), 1);
    EXPECT_EQ(run->Proxy.get(), battles->ProxyOf(connection).get()) << "the run holds the connection's proxy";

    KillEnemies();
    ASSERT_TRUE(RunUntil([&] { return OfferedCards().size() == 3u; }));
    ASSERT_TRUE(UI::Driver::Tap(gui->RewardEffectsWindow->elements[0]->root.Get()));
    ASSERT_TRUE(RunUntil([&] { return Current()->RewardSelected; }));
    // This test sends the switch itself, without asking for the next room's information first.
    NextRoomCommand next;
    next.Direction = 1;
    App::Client()->Send(next);
    ASSERT_TRUE(RunUntil([&] { return Current()->Transitions.ID == 521; }));
    ASSERT_TRUE(Fight());
    auto proxy = battles->ProxyOf(connection);
    ASSERT_NE(proxy, nullptr);
    // This is the link that strikes depend on: the connection leads to its proxy, and the proxy
    // must lead to the battle of the new room.
    EXPECT_EQ(proxy->Battle.lock().get(), Battle().get()) << "the connection's proxy is in the room's battle";
    EXPECT_EQ(run->Proxy.get(), proxy.get());
    EXPECT_EQ(ProxiesOfAccount(), 1);
    // A melee strike finds the room's rat.
    ASSERT_EQ(Enemies().size(), 1u);
    const auto rat = Enemies().front();
    // The capture starts before the strike, and nothing else is sent after it, so the line found
    // below belongs to this blow.
    Log::Capture log;
    App::Client()->Send(UseSkillCommand_Skill(5, rat->ID));
    ASSERT_TRUE(RunUntil([&] { return log.ContainsPart("MONO: "); }));
    EXPECT_TRUE(log.Contains("MONO: " + rat->Name));
    EXPECT_FALSE(log.ContainsPart("unit not found"));
}

TEST_F(HostRoomsTest, WavesDefeatAndHealthFollowTheRoomsRules) {
    ASSERT_TRUE(Enter(61));
    auto run = Run();
    // The first room's wave sets are all empty: done at once, nothing offered.
    auto empty = Current();
    ASSERT_TRUE(RunUntil([&] { return empty->RewardSelected; }));
    EXPECT_TRUE(empty->Completed);
    EXPECT_TRUE(empty->OfferedRewards.empty());
    // No wave came in, so the index stays at 0. The tests use that to tell such a room from one
    // that fought.
    EXPECT_EQ(empty->WaveIndex, 0);

    auto& data = *App::Definitions();
    // A wave of three different monsters added for this test, so that the order of their arrival
    // can be read from their IDs.
    data.MapWaves.push_back([] {
        Definitions::Wave w;
        w.ID = 901;
        w.Monsters = {1, 2, 3};
        return w;
    }());
    struct Case {
        const char* name;
        std::vector<Definitions::WaveOrder> plan;
        std::vector<int> spawned;
        bool completes;
    };
    // Each plan entry gives a wave's place and the ID of its row. In the last case row 999 does
    // not exist, so wave 41 in second place is never reached and the room completes without an
    // enemy.
    const std::vector<Case> cases = {
        {"A, B, C spawns B, A, C", {{1, 901}}, {2, 1, 3}, false},
        {"one monster alone", {{1, 41}}, {61}, false},
        {"a missing wave row ends the waves", {{1, 999}, {2, 41}}, {}, true},
    };
    int id = 950;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = RoomRow(++id, c.plan);
        data.MapRooms.push_back(row);
        auto room = Place(*data.MapRooms.Get(id));
        // The room with the missing row never counts a wave, so its completion has to end the wait
        // too.
        ASSERT_TRUE(RunUntil([&] { return room->WaveIndex > 0 || room->Completed; }));
        // The comparison includes the order: monsters 1, 2, 3 stand in the battle as 2, 1, 3.
        EXPECT_EQ(EnemyMonsters(), c.spawned);
        EXPECT_EQ(room->Completed, c.completes);
    }
    // Entered again, a room keeps the background it showed.
    auto last = Current();
    auto again = std::find_if(run->rooms.begin(), run->rooms.end(), [](const auto& r) { return r->WaveIndex > 0; });
    ASSERT_NE(again, run->rooms.end());
    const int shown = (*again)->bgNum;
    ASSERT_GE(shown, 0);
    // Several entries in a row, because a background drawn anew could match once by luck.
    for (int i = 0; i < 5; ++i) {
        Current()->Leave();
        (*again)->Enter(false, -1);
        EXPECT_EQ((*again)->bgNum, shown);
    }

    // Health left in percent.
    auto avatar = run->Avatar.lock();
    // Each row holds full health, damage taken and the expected percent. For 120 and 70, 50 of 120
    // is 41.67 and gives 42, not 41. Full health of zero or below gives 0, so nothing is divided
    // by zero.
    const std::vector<std::tuple<int, int, int>> health = {{120, 70, 42}, {100, 0, 100}, {0, 0, 0}, {-5, 0, 0}};
    for (auto [h, damage, percent] : health) {
        auto probe = Entites::Unit::Create(0, *data.MapMonsters.Get(61), 0, 1.0f, 1.0f);
        probe->SetAttribute(Code::Health, h);
        probe->SetCombatAttribute(Entites::Unit::CombatCode::Damage, damage);
        EXPECT_EQ(Room::HealthPercent(*probe), percent) << h << " " << damage;
    }
    (void)last;
}

TEST_F(HostRoomsTest, ThePartyIsBeatenOnlyWhenNoHumanAllyIsInPlay) {
    struct Case {
        const char* name;
        bool human, immortal, caged;
        bool beaten;
    };
    // The owner dies in each case, so the outcome hangs on the ally. It counts when an account
    // stands behind it, unless it is immortal and not caged.
    const std::vector<Case> cases = {
        {"a human ally alive", true, false, false, false},
        {"the only human ally immortal", true, true, false, true},
        {"the only human ally immortal but caged", true, true, true, false},
        {"a monster ally alive", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case plays a run of its own, since the one before has been ended.
        ASSERT_TRUE(Enter(60));
        auto run = Run();
        auto* units = App::Manager<Managers::Units>();
        const auto* mob = App::Definitions()->MapMonsters.Get(61);
        auto unit = units->CreateUnit(*mob, 100, 1.0f, 1.0f);
        Current()->AttachUnitToBattle(0, unit, 1, true, false);
        run->Ally1 = unit;
        if (c.human) {
            // The account is what makes the ally human. This one exists in memory alone and has no
            // connection.
            auto record = std::make_shared<Models::Account>();
            record->ID = 777001;
            record->Name = "Helper";
            run->Acc1 = std::make_shared<Entites::Account>(record);
        }
        unit->IsImmortal(c.immortal);
        unit->isCaged = c.caged;
        // The check for defeat is started by a real death, so the damage is far above any health
        // the avatar has.
        run->Avatar.lock()->TakeDamage(100000000, 0, nullptr);
        ASSERT_TRUE(run->Avatar.lock()->IsDead);
        Wait(1.0f);
        EXPECT_EQ(Run(), run) << "nothing before 1.5 s";
        // Together with the first wait this is 1.7 s, just past the delay of 1.5 s.
        Wait(0.7f);
        EXPECT_EQ(Run() == nullptr, c.beaten);
        if (Run()) {
            // The made-up account is taken off first, so that the finish no longer finds it in the
            // run.
            run->Acc1 = nullptr;
            pve->FinishLevel(account->ID, false, true, nullptr);
        }
        ASSERT_TRUE(RunUntil([&] { return Run() == nullptr; }));
    }
}

TEST_F(HostRoomsTest, TriggersCountTheirEventsAndFireOnceInTheirOrder) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    auto room = Current();
    ASSERT_TRUE(Fight());
    // Without a goal the room offers after every completion.
    run->Goals = nullptr;
    auto avatar = run->Avatar.lock();

    // A monster entering that calls its own kind brings one more, once.
    auto call = TriggerRow(BattleTriggerType::monster_enter_room, 61, 1);
    // The monster brought in is of kind 61 too, so its own arrival could set the trigger off
    // again. One more enemy and not several shows that it does not.
    call.Enemies = {61};
    AddTrigger(room, call);
    const auto before = Enemies().size();
    room->TriggerHandler(BattleTriggerType::monster_enter_room, 61, 1);
    EXPECT_EQ(Enemies().size(), before + 1);

    // The owner's uses add up; an ally's do not count.
    auto ability = AddTrigger(room, TriggerRow(BattleTriggerType::player_used_ability_n, 101, 3));
    auto* units = App::Manager<Managers::Units>();
    auto helper = units->CreateUnit(*App::Definitions()->MapMonsters.Get(61), 100, 1.0f, 1.0f);
    room->AttachUnitToBattle(0, helper, 1, true, false);
    const Entites::Unit::Usable use = std::make_shared<Entites::Skill>(*App::Definitions()->Skills.Get(101), 1);
    helper->OnUseAction.Invoke(use);
    avatar->OnUseAction.Invoke(use);
    avatar->OnUseAction.Invoke(use);
    // The trigger waits for 3 uses of skill 101. The helper's use counts for nothing and the
    // owner's first two make 2, so it is still waiting.
    EXPECT_FALSE(ability->Unactive);
    EXPECT_EQ(ability->CurrentAmount, 2);
    avatar->OnUseAction.Invoke(use);
    EXPECT_TRUE(ability->Unactive);

    // Health at or below 30 fires once; Effects [21, 40] carries only 40.
    auto low = TriggerRow(BattleTriggerType::player_hp_lte, 0, 30);
    low.Effects = {21, 40};
    auto hp = AddTrigger(room, low);
    // Earlier triggers may have applied effects, so the checks below count from here.
    const auto applied = run->AppliedEffects.size();
    // For this type the amount is a limit and not a count: 31 is above 30 and does nothing, 30
    // fires.
    room->TriggerHandler(BattleTriggerType::player_hp_lte, 0, 31);
    EXPECT_FALSE(hp->Unactive);
    room->TriggerHandler(BattleTriggerType::player_hp_lte, 0, 30);
    EXPECT_TRUE(hp->Unactive);
    // The room lists both effects for the client, but just one of them is also kept by the run for
    // later rooms.
    EXPECT_EQ(room->RoomEffects, (std::vector<int>{21, 40}));
    ASSERT_EQ(run->AppliedEffects.size(), applied + 1);
    EXPECT_EQ(run->AppliedEffects.back().Definition.ID, 40);
    EXPECT_EQ(run->AppliedEffects.back().forAccount, 0);
    // The value fits the condition again, but the trigger is spent and applies nothing more.
    room->TriggerHandler(BattleTriggerType::player_hp_lte, 0, 10);
    EXPECT_EQ(run->AppliedEffects.size(), applied + 1);

    // A monster ally named as an enemy of ClearAllAllies turns enemy.
    run->Ally1 = helper;
    auto turn = TriggerRow(BattleTriggerType::player_enter_room, 0, 0);
    turn.ClearAllAllies = true;
    turn.Enemies = {61};
    AddTrigger(room, turn);
    room->TriggerHandler(BattleTriggerType::player_enter_room, 0, 0);
    // The helper itself changes sides instead of being removed and made anew: its team goes from 1
    // to 2, the run's ally slot empties and it stays in the battle.
    EXPECT_EQ(helper->Team, 2);
    EXPECT_TRUE(run->Ally1.expired());
    EXPECT_TRUE(Battle()->Contains(*helper));

    // room_cleared with enemies reopens the room; its offer ends silently.
    auto* gui = App::GUI();
    auto reopen = TriggerRow(BattleTriggerType::room_cleared, 0, 0);
    reopen.Enemies = {61};
    AddTrigger(room, reopen);
    gui->RewardEffectsWindow->Clear();
    // One blow for each enemy standing now. KillEnemies would go on to kill those the trigger
    // brings in and hide that the room was reopened.
    for (const auto& unit : Enemies()) unit->TakeDamage(1000000, 0, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !Enemies().empty(); }, 50));
    EXPECT_FALSE(room->Completed);
    // The first completion had its offer on the way. This wait outlasts its delay, so the offer
    // must have been given up.
    Wait(1.5f);
    EXPECT_TRUE(OfferedCards().empty());
    EXPECT_TRUE(room->OfferedRewards.empty());
    // The trigger that reopened the room is spent, so this time the room stays completed and its
    // offer comes.
    KillEnemies();
    ASSERT_TRUE(RunUntil([&] { return room->Completed && !OfferedCards().empty(); }));

    // A trigger in a completed room without enemies completes it again and
    // offers anew while no reward is chosen.
    gui->RewardEffectsWindow->Clear();
    // The completion shows the map button again.
    gui->PveWidget->ShowArrow(false);
    AddTrigger(room, TriggerRow(BattleTriggerType::unit_in_default_position, 0, 0));
    // The trigger carries no enemies or effects. The event alone is enough to run the completion
    // again.
    room->TriggerHandler(BattleTriggerType::unit_in_default_position, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return gui->PveWidget->ArrowShown; }));
    ASSERT_TRUE(RunUntil([&] { return !OfferedCards().empty(); }));
}

TEST_F(HostRoomsTest, ADialogueHoldsTheRoomUntilTheClientEndsIt) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    auto room = Current();
    ASSERT_TRUE(Fight());
    auto battle = Battle();
    // Checked beforehand, so that a continue command without effect cannot be blamed on a proxy
    // that belongs to another battle.
    ASSERT_EQ(App::Manager<Managers::Battles>()->ProxyOf(run->Connection), run->Proxy);
    ASSERT_EQ(run->Proxy->Battle.lock(), battle);
    auto talk = TriggerRow(BattleTriggerType::player_enter_room, 0, 0);
    talk.Dialogue = 5;
    AddTrigger(room, talk);
    // Added along with the talk to show that the end of dialogue 5 reaches the room's triggers as
    // well as the avatar's listeners.
    auto ended = AddTrigger(room, TriggerRow(BattleTriggerType::dialogue_ended, 5, 1));
    int finished = 0;
    run->Avatar.lock()->OnDialogueFinished.Add([&](std::int32_t id) { finished = id; });
    room->TriggerHandler(BattleTriggerType::player_enter_room, 0, 0);
    // The pause takes effect within the call, without a step of the loop.
    EXPECT_EQ(battle->State(), State::Paused);
    EXPECT_TRUE(battle->InDialog);
    EXPECT_EQ(room->LastDialogue, 5);
    for (const auto& unit : battle->LiveUnits()) EXPECT_TRUE(unit->ignoreDelay);
    // The units' mark runs out about 5 s after the dialogue began. That does not end the pause,
    // which only the client's command does.
    Wait(5.2f);
    for (const auto& unit : battle->LiveUnits()) EXPECT_FALSE(unit->ignoreDelay);
    EXPECT_EQ(battle->State(), State::Paused);

    App::Client()->Send(ContinueBattleCommand{});
    ASSERT_TRUE(RunUntil([&] { return battle->State() == State::Active; }, 50));
    EXPECT_FALSE(battle->InDialog);
    // The ID is reported to the listeners although the room has already forgotten its last
    // dialogue by the time the test looks.
    EXPECT_EQ(finished, 5);
    EXPECT_TRUE(ended->Unactive);
    EXPECT_EQ(room->LastDialogue, 0);
    ASSERT_NE(room->roomCurDialogue, nullptr);
    EXPECT_EQ(room->roomCurDialogue->state, 2);

    // Outside a dialogue the command changes nothing (a paused PvP battle,
    // a countdown alike).
    battle->State(State::Paused);
    App::Client()->Send(ContinueBattleCommand{});
    Wait(0.2f);
    // The state is paused as before, but no dialogue is open, so the command must not wake the
    // battle.
    EXPECT_EQ(battle->State(), State::Paused);
}

TEST_F(HostRoomsTest, GoalsCountTheirEventsAndFinishOnce) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    using Type = Managers::PvE::GoalProgress::GoalEventType;
    struct Step {
        Type type;
        int id;
    };
    struct Case {
        const char* name;
        std::string key;
        std::vector<int> ids;
        std::int16_t amount;
        std::vector<Step> steps;
        int left;
        bool finishes;
    };
    // In the first case 12 takes 3 to 2, 13 is ignored and two more 12s reach 0, yet nothing
    // finishes before the room is cleared. The endDialogue goal differs: its own ID 5 starts the
    // finish at once. A goal of 5 with two dialogues ends at 3, and two skills against 1 leave -1,
    // so code that reads Left cannot expect exactly 0.
    const std::vector<Case> cases = {
        {"KillMonsters [12] x 3 waits for the clearing", "KillMonsters", {12}, 3,
         {{Type::KillMonsters, 12}, {Type::KillMonsters, 13}, {Type::KillMonsters, 12}, {Type::KillMonsters, 12}}, 0,
         false},
        {"UseRoomSkill counts 41, never 3", "UseRoomSkill", {}, 2, {{Type::UseRoomSkill, 3}, {Type::UseRoomSkill, 41}}, 1,
         false},
        {"endDialogue [5] on 6 does nothing", "endDialogue", {5}, 1, {{Type::DialogueFinished, 6}}, 1, false},
        {"endDialogue [5] finishes on 5 uncleared", "endDialogue", {5}, 1, {{Type::DialogueFinished, 5}}, 0, true},
        {"endDialogue without IDs never counts", "endDialogue", {}, 1, {{Type::DialogueFinished, 5}}, 1, false},
        {"DialogueFinished without IDs counts all", "DialogueFinished", {}, 5,
         {{Type::DialogueFinished, 1}, {Type::DialogueFinished, 9}}, 3, false},
        {"Left goes below 0", "UseSkill", {}, 1, {{Type::UseSkill, 1}, {Type::UseSkill, 2}}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Definitions::MapLevelGoal row;
        row.GoalType = c.key;
        row.GoalIds = c.ids;
        row.Amount = c.amount;
        // The goal is built beside the run and not put into it, so the steps leave the run's own
        // goal alone. It still holds the run, which is how a finishing goal can end it.
        Managers::PvE::GoalProgress goal(run, row);
        for (const auto& step : c.steps) goal.GoalEventHandler(step.type, step.id);
        EXPECT_EQ(goal.Left, c.left);
        EXPECT_EQ(goal.Finishing, c.finishes);
    }
    // The same test the UseRoomSkill goal applies to each skill it hears of.
    EXPECT_TRUE(Managers::PvE::GoalProgress::CheckForRoomSkill(41));
    EXPECT_FALSE(Managers::PvE::GoalProgress::CheckForRoomSkill(3));
    // The started finish above ends the run once, 1.5 s later.
    Wait(1.0f);
    // The finish is delayed, so after one second the same run is still there. The next wait covers
    // the remaining half second.
    EXPECT_EQ(Run(), run);
    ASSERT_TRUE(RunUntil([&] { return Run() == nullptr; }, 50));
}

TEST_F(HostRoomsTest, RoomEffectsApplyByTheirTargetsAndOffersHoldDistinctEffects) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    auto room = Current();
    ASSERT_TRUE(Fight());
    run->Goals = nullptr;
    auto avatar = run->Avatar.lock();
    ASSERT_FALSE(Enemies().empty());
    auto enemy = Enemies().front();
    // 8 is passive for Enemies, 4 for Friends.
    room->Effects.clear();
    // Both calls name the same two effects, and the target's side decides. The avatar gets just 4
    // and the enemy just 8, which makes two effects and not four.
    room->ApplyEffects(avatar, {8, 4});
    room->ApplyEffects(enemy, {8, 4});
    ASSERT_EQ(room->Effects.size(), 2u);
    EXPECT_EQ(room->Effects[0]->Target.lock(), avatar);
    // A map effect's ID is not the ID of the battle effect. The row names the battle effect to
    // create.
    EXPECT_EQ(room->Effects[0]->Definition->ID, App::Definitions()->MapLevelEffects.Get(4)->Effect);
    EXPECT_EQ(room->Effects[1]->Target.lock(), enemy);
    // The largest float stands for an effect that does not run out by time.
    EXPECT_FLOAT_EQ(room->Effects[1]->Duration, 3.4028235e38f);
    // 150 % of strength 33 is 50.
    avatar->SetAttribute(Code::Strength, 33);
    room->ApplyEffects(avatar, {63});
    // 150 % of 33 is 49.5, which is rounded up and not cut to 49.
    EXPECT_EQ(room->Effects.back()->Value, 50);
    room->CancelRoomEffects(avatar);
    // Cancelling works by target: the avatar's two effects go and the enemy's one stays.
    EXPECT_EQ(room->Effects.size(), 1u);
    // Usables are not merged.
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(avatar->ID);
    // Both the ID and the type are compared, because an ordinary skill may carry the number 5 as
    // well.
    const auto count = [&] {
        return std::count_if(holder->skills.begin(), holder->skills.end(),
                             [](const auto& u) { return u->ID == 5 && u->Type == Entites::UsableType::RoomEffect; });
    };
    const auto usables = count();
    room->ApplyEffects(avatar, {5});
    room->ApplyEffects(avatar, {5});
    EXPECT_EQ(count(), usables + 2);

    // Offers.
    KillEnemies();
    ASSERT_TRUE(RunUntil([&] { return OfferedCards().size() == 3u; }));
    std::set<int> seen;
    for (const auto& [id, level] : room->OfferedRewards) seen.insert(id);
    EXPECT_EQ(seen.size(), 3u);
    // A choice outside the offer is ignored, a second choice as well.
    int outside = 7;
    while (room->OfferedRewards.count(outside)) ++outside;
    SelectRewardEffectCommand wrong;
    wrong.Effect = outside;
    App::Client()->Send(wrong);
    Wait(0.1f);
    EXPECT_FALSE(room->RewardSelected);
    SelectRewardEffectCommand right;
    right.Effect = room->OfferedRewards.begin()->first;
    App::Client()->Send(right);
    ASSERT_TRUE(RunUntil([&] { return room->RewardSelected; }));
    // Sent again after it was accepted. If it counted, the list would have two entries or the
    // effect would stand at level 2.
    App::Client()->Send(right);
    Wait(0.1f);
    ASSERT_EQ(run->AppliedEffects.size(), 1u);
    EXPECT_EQ(run->AppliedEffects[0].Level, 1);

    // Two listed effects offer both; one at level 2 is offered at 3; a chance
    // of 0 offers only on a draw of 0; without rows the reward settles.
    auto& data = *App::Definitions();
    // The level is raised by hand. The next offer of this effect must then be one higher, 3.
    run->AppliedEffects[0].Level = 2;
    const int held = run->AppliedEffects[0].Definition.ID;
    // The second effect has to differ from the held one, so that it is offered at level 1.
    const int other = held == 7 ? 8 : 7;
    struct Case {
        const char* name;
        std::vector<int> rewards;
        int chance;
        std::map<int, int> offer;  // empty: none
    };
    const std::vector<Case> cases = {
        {"two listed, both offered", {held, other}, 100, {{held, 3}, {other, 1}}},
        {"no rows: settled", {990, 991}, 100, {}},
    };
    // The counter runs on through both loops, so no two rooms of this test share an ID.
    int id = 960;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = RoomRow(++id, {{1, 41}});
        row.RewardEffects = c.rewards;
        row.RewardEffectsChance = c.chance;
        data.MapRooms.push_back(row);
        auto placed = Place(*data.MapRooms.Get(id));
        ASSERT_TRUE(Fight());
        KillEnemies();
        ASSERT_TRUE(RunUntil([&] { return placed->Completed; }));
        // The offer comes a moment after the completion. An empty offer means something only once
        // that moment has passed.
        Wait(1.2f);
        EXPECT_EQ(placed->OfferedRewards, c.offer);
        // A room with nothing to offer counts as chosen, since otherwise its exits would stay shut
        // for good.
        EXPECT_EQ(placed->RewardSelected, c.offer.empty());
    }
    // Chance 0: an offer only when the draw is 0, about one room in a
    // hundred. The client's figures draw from the same source in host mode,
    // so which draw the room gets is not known here, only how rare it is.
    int offered = 0, zeros = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        auto row = RoomRow(++id, {{1, 41}});
        row.RewardEffects = {7};
        row.RewardEffectsChance = 0;
        data.MapRooms.push_back(row);
        auto placed = Place(*data.MapRooms.Get(id));
        ASSERT_TRUE(Fight());
        ::Random probe;
        // A separate generator with the same seed tells whether the first draw would be 0, without
        // using up a draw of the shared one.
        probe.Seed(seed);
        zeros += probe.Range(0, 101) == 0 ? 1 : 0;
        ::Random::Shared().Seed(seed);
        KillEnemies();
        ASSERT_TRUE(RunUntil([&] { return placed->Completed; }));
        Wait(1.2f);
        offered += placed->OfferedRewards.empty() ? 0 : 1;
    }
    // Client figures may take draws in between, so the probe is an estimate and not a forecast.
    // Two offers in twelve rooms are allowed even when the probe saw no zero.
    EXPECT_LE(offered, std::max(zeros, 2));
}

TEST_F(HostRoomsTest, TheRoomObjectIsUsedByItsRules) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    auto room = Current();
    ASSERT_TRUE(Fight());
    auto avatar = run->Avatar.lock();
    auto* gui = App::GUI();
    auto& data = *App::Definitions();
    // Placing an object changes the server alone. The message has to be sent as well before the
    // client's bar shows it.
    auto place = [&](int objectId) {
        room->PlaceObject(*data.MapRoomObjects.Get(objectId));
        room->SendShowRoomObject();
        return room->RoomObject;
    };
    // Once, then spent; the clients hear 0.
    auto once = place(7);
    auto* bar = gui->BattleRoomSkillsWidget.get();
    ASSERT_TRUE(RunUntil([&] { return bar->interactObject && bar->interactObject->ID == 7; }));
    // "outOfBattle" only: refused while enemies live.
    EXPECT_FALSE(once->CanUse(*avatar));
    KillEnemies();
    ASSERT_TRUE(RunUntil([&] { return room->Completed; }));
    // The same object and unit as before. Only the completion of the room has changed the answer.
    EXPECT_TRUE(once->CanUse(*avatar));
    // The client's interaction cell sends the use; the server spends it.
    ASSERT_TRUE(bar->interactSkill && bar->interactSkill->View && bar->interactSkill->View->Button);
    EXPECT_TRUE(bar->interactSkill->ViewNode()->ActiveSelf()) << "the usable interaction shows its cell";
    // Cleared by hand before a use in this test, so that the state an earlier use left on the unit
    // cannot affect the next one.
    avatar->InUsingState = false;
    bar->interactSkill->View->Button->onClick.Invoke();
    // The count is read on the server, so the click has gone the whole way from the client's
    // button to the object.
    ASSERT_TRUE(RunUntil([&] { return once->UsesLeft.Value() == 0; }));
    // The spent interaction's cell closes.
    ASSERT_TRUE(RunUntil([&] {
        auto* node = bar->interactSkill ? bar->interactSkill->ViewNode() : nullptr;
        // The server's count has to come back before the cell can close, so both are waited for
        // together.
        return bar->interactSkill->usesLeft == 0 && node && !node->ActiveSelf();
    }));
    EXPECT_FALSE(once->CanUse(*avatar));
    // A negative count never changes.
    auto endless = place(6);
    for (int i = 0; i < 3; ++i) {
        // Without this the second and third use would fall into the cooldown, and an unchanged
        // count would prove nothing.
        endless->Skill()->CooldownEndTime = 0;
        endless->UseSkill(avatar, avatar);
    }
    EXPECT_EQ(endless->UsesLeft.Value(), -1);

    // Targets: "nearest" takes the enemy at 3 over the one at 5; with no
    // candidate the author itself; a given target from another battle is refused.
    auto* units = App::Manager<Managers::Units>();
    // The unit stands on the avatar's own height, so the given offset is its distance.
    auto enemyAt = [&](float x) {
        auto unit = units->CreateUnit(*data.MapMonsters.Get(61), 100, 1.0f, 1.0f);
        room->AttachUnitToBattle(0, unit, 2, true, false);
        unit->PosX = avatar->PosX + x, unit->PosY = avatar->PosY;
        return unit;
    };
    // Copied from an existing row and given a new ID, so that the fields not set here stay valid
    // and row 1 itself is unchanged.
    Definitions::RoomObject nearest = *data.MapRoomObjects.Get(1);
    nearest.ID = 991;
    nearest.UsingType = "nearest";
    nearest.UseCount = 5;
    nearest.Skill = 3;  // Enemies, Point
    data.MapRoomObjects.push_back(nearest);
    // The room was completed above, so the battle is set to active by hand before new enemies
    // join.
    Battle()->State(State::Active);
    // The farther enemy is added first. Code that simply took the first one in the list would fail
    // here.
    auto far = enemyAt(5.0f);
    auto near = enemyAt(3.0f);
    auto object = place(991);
    avatar->InUsingState = false;
    object->Interact(avatar, nullptr, -1);
    EXPECT_EQ(object->interactEffect->Target.lock(), near);
    EXPECT_EQ(object->interactEffect->Autor.lock(), avatar);
    far->TakeDamage(100000000, 0, nullptr);
    near->TakeDamage(100000000, 0, nullptr);
    avatar->InUsingState = false;
    object->Interact(avatar, nullptr, -1);
    // Both enemies are dead, so nobody fits and the target falls back to the author.
    EXPECT_EQ(object->interactEffect->Target.lock(), avatar);

    Definitions::RoomObject given = nearest;
    given.ID = 992;
    given.UsingType = "target";
    data.MapRoomObjects.push_back(given);
    auto aimed = place(992);
    auto stranger = units->CreateUnit(*data.MapMonsters.Get(61), 100, 1.0f, 1.0f);
    // The stranger is alive and a proper enemy, but it stands in another battle. That alone must
    // make the object refuse it.
    auto elsewhere = std::make_shared<Models::Battle>();
    elsewhere->AttachUnit(0, stranger, 2, true, false, false, false, true);
    avatar->InUsingState = false;
    // Emptied first, so that an expired target afterwards shows that the refused use set none.
    aimed->interactEffect->Target.reset();
    aimed->Interact(avatar, stranger, -1);
    EXPECT_FALSE(avatar->InUsingState);
    EXPECT_TRUE(aimed->interactEffect->Target.expired());

    // A room without an object clears it on the client.
    bar->interactObject = Definitions::RoomObject();
    room->RoomObject = nullptr;
    Battle()->RoomObject = nullptr;
    room->SendShowRoomObject();
    // The bar was given an object above, so its disappearance must come from the message without
    // one.
    ASSERT_TRUE(RunUntil([&] { return !bar->interactObject; }));
    EXPECT_FALSE(bar->interactSkill);
}

// A room-skill goal counts the skill of the object used, whatever skill
// the client's interaction names.
TEST_F(HostRoomsTest, AnInteractionCountsTheRoomSkillOfTheObjectUsed) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    auto room = Current();
    ASSERT_TRUE(Fight());
    KillEnemies();
    ASSERT_TRUE(RunUntil([&] { return room->Completed; }));
    auto avatar = run->Avatar.lock();
    auto& data = *App::Definitions();
    Definitions::MapLevelGoal goal;
    goal.GoalType = "UseRoomSkill";
    goal.Amount = 5;
    // A goal of 5 replaces the run's own, high enough that three uses cannot finish the level
    // midway.
    run->Goals = std::make_shared<Managers::PvE::GoalProgress>(run, goal);
    std::vector<int> counted;
    // The event is heard for any object's skill, also for 3, which the goal does not count. It
    // tells the test that a use has been handled.
    avatar->OnUseRoomSkill.Add([&](std::int32_t id) { counted.push_back(id); });
    // The first use has skill 3 and leaves 5, although the client names 41. The second has 41 and
    // gives 4, although the client names 3. In the third both agree, which gives 3.
    const struct {
        int objectSkill;  // 41 is a room skill, 3 is not
        int named;
        int left;
    } cases[] = {{3, 41, 5}, {41, 3, 4}, {41, 41, 3}};
    int id = 980;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        Definitions::RoomObject row = *data.MapRoomObjects.Get(1);
        row.ID = ++id;
        // A negative count never runs out, so the use cannot be refused for lack of uses.
        row.UseCount = -1;
        row.Skill = c.objectSkill;
        data.MapRoomObjects.push_back(row);
        room->PlaceObject(*data.MapRoomObjects.Get(row.ID));
        avatar->InUsingState = false;
        // Emptied before the command goes out, so the wait below can end only by the new use.
        counted.clear();
        App::Client()->Send(UseSkillCommand_Interact(c.named, 0));
        ASSERT_TRUE(RunUntil([&] { return !counted.empty(); }));
        EXPECT_EQ(counted, std::vector<int>{c.objectSkill});
        EXPECT_EQ(run->Goals->Left, c.left);
    }
    run->Goals = nullptr;
}

TEST_F(HostRoomsTest, ExitsLeadOnlyToRowsOfTheLevelOnceTheRoomIsSettled) {
    ASSERT_TRUE(Enter(61));
    auto run = Run();
    auto start = Current();
    ASSERT_TRUE(RunUntil([&] { return start->RewardSelected; }));
    struct Case {
        const char* name;
        std::uint8_t direction;
        int reached;
    };
    // Row 530 leads right only; 7 reads as top (no exit).
    for (const auto& c : std::vector<Case>{{"top: no exit", 0, 530}, {"7 is top", 7, 530}, {"left: no exit", 3, 530}}) {
        SCOPED_TRACE(c.name);
        GetNextRoomInfoCommand info;
        info.Direction = c.direction;
        App::Client()->Send(info);
        // Both ways to ask for an exit are tried in each case, the information request and the
        // switch itself. Neither may move the run.
        NextRoomCommand next;
        next.Direction = c.direction;
        App::Client()->Send(next);
        Wait(0.2f);
        EXPECT_EQ(Current()->Transitions.ID, c.reached);
    }
    // An exit to another level's row leads nowhere.
    start->Transitions.ToTop = 521;
    // Row 521 is the second room of level 60, as the short level shows, while this run plays level
    // 61. The row exists, so the refusal rests on the level alone.
    NextRoomCommand foreign;
    foreign.Direction = 0;
    App::Client()->Send(foreign);
    Wait(0.2f);
    EXPECT_EQ(Current(), start);

    // An unvisited room reports one use left; the switch needs no request first.
    auto* gui = App::GUI();
    RoomController::PreparedNext = {};
    // Looks the room up without entering it. Direction 1 is right, so 530 leads to 531, and the
    // run stays where it is until the request below.
    auto target = Managers::PvE::NextRoom(*run, 1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Transitions.ID, 531);
    GetNextRoomInfoCommand info;
    info.Direction = 1;
    App::Client()->Send(info);
    // Just the information request was sent. In host mode the client's own figure then walks
    // through the exit and asks for the switch.
    ASSERT_TRUE(RunUntil([&] { return Current() && Current()->Transitions.ID == 531; }));
    EXPECT_EQ(RoomController::PreparedNext.usesLeft, 1);
    EXPECT_EQ(gui->PveWidget->nextRoom, "Разграбленный склад");
    // Its reward IDs have no rows: once cleared, its exits open.
    ASSERT_TRUE(Fight());
    KillEnemies();
    // Nothing can be chosen here, so the room settles by itself, and the wait is for that and not
    // for an offer.
    ASSERT_TRUE(RunUntil([&] { return Current()->RewardSelected; }));
    NextRoomCommand next;
    next.Direction = 1;
    App::Client()->Send(next);
    ASSERT_TRUE(RunUntil([&] { return Current()->Transitions.ID == 532; }));
}

TEST_F(HostRoomsTest, TheChestAndTheWreckReachTheRunAndItsPlayer) {
    ASSERT_TRUE(Enter(60));
    auto run = Run();
    auto room = Current();
    ASSERT_TRUE(Fight());
    auto avatar = run->Avatar.lock();
    auto* gui = App::GUI();
    auto& data = *App::Definitions();
    // Places the object and uses it at once on the server. The skill's value is set by hand, so
    // the outcome does not depend on a draw.
    auto use = [&](int objectId, int value) {
        room->PlaceObject(*data.MapRoomObjects.Get(objectId));
        auto object = room->RoomObject;
        object->Skill()->Value = value;
        avatar->InUsingState = false;
        object->UseSkill(avatar, avatar);
        return object;
    };
    // The battle chest lists its room effect in every room for the run and
    // tells the owner's client.
    const int chestEffect = data.MapLevelEffectLevels.Get(55)->Value;
    use(4, chestEffect);
    ASSERT_TRUE(RunUntil([&] { return gui->PveWidget->RoomEffects == std::vector<int>{chestEffect}; }));
    // Rooms not yet visited are included, and each must list the effect exactly once. It is also
    // noted among those to be removed, which a change to the chest has to keep in step.
    for (const auto& r : run->rooms) {
        EXPECT_EQ(std::count(r->RoomEffects.begin(), r->RoomEffects.end(), chestEffect), 1);
        EXPECT_EQ(std::count(r->effToRemove.begin(), r->effToRemove.end(), chestEffect), 1);
    }
    // A won wreck raises the rogue reward and shows the player's rewards.
    use(5, 100);
    // The widget is the last to hear of the reward, so the run's own list can be read without
    // another wait once the count shows.
    ASSERT_TRUE(RunUntil([&] { return gui->PveWidget->RewardEffects.count(25) == 1; }));
    EXPECT_EQ(gui->PveWidget->RewardEffects[25], 1);
    ASSERT_FALSE(run->AppliedEffects.empty());
    EXPECT_EQ(run->AppliedEffects.back().Definition.ID, 25);
}

}  // namespace

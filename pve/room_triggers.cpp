// The room trigger engine: events count the room's triggers, a trigger
// fires once per run and runs its actions in their fixed order; units
// walking out of the battle, the dialogue hold and the dialogue's end.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/server.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/room_events.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>

namespace Managers {

using Room = PvE::RoomProgress;
using Type = ::BattleTriggerType;
using State = Models::Battle::BattleState;
using UnitPtr = std::shared_ptr<Entites::Unit>;

namespace {

float Now() { return Engine::Instance().TimeF(); }

bool Listed(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Returns 0 for a unit without a monster prototype, so player characters share the id 0 in the
// comparisons below.
int MonsterOf(const Entites::Unit& unit) { return unit.MonsterPrototype ? unit.MonsterPrototype->ID : 0; }

std::string_view NameOf(Type type) {
    return ReflectEnum(static_cast<Type*>(nullptr)).NameOf(static_cast<int>(type));
}

// Over the run's rooms: each room's largest object-use count.
int ObjectUseCount(const PvE::MapLevelProgress& run) {
    // TriggerHandler gives one use to each matching object_use_all trigger of a room, so adding
    // all the counters would count that use more than once. Taking the largest per room avoids
    // this: counters 2 and 2 in one room and 1 in the next give 2 + 1 = 3.
    int count = 0;
    for (const auto& room : run.rooms) {
        int best = 0;
        for (const auto& trigger : room->Triggers)
            if (trigger->Definition.Type == Type::object_use_all) best = std::max(best, trigger->CurrentAmount);
        count += best;
    }
    return count;
}

template <class M>
void SendAll(const std::vector<Net::ConnectionPtr>& connections, const M& message) {
    if (auto* server = App::Server())
        for (const auto& connection : connections) server->Send(connection, message);
}

}  // namespace

// Updates the counter of each live trigger that matches the event, then decides by type whether it
// fires. Calls can nest: Fire may spawn a monster or complete the room, and both report a new
// event to this same method before the outer loop has ended.
void Room::TriggerHandler(Type type, int target, int amount) {
    // Goes by index and holds its own pointer to the trigger, because actions run inside the loop
    // and may re-enter this method.
    for (std::size_t i = 0; i < Triggers.size(); ++i) {
        auto trigger = Triggers[i];
        const auto& row = trigger->Definition;
        if (trigger->Unactive || !row.Matches(type, target)) continue;
        if (row.Accumulates())
            trigger->CurrentAmount += amount;
        else
            trigger->CurrentAmount = amount;
        bool fires = false;
        // Health events carry the percentage left, so they fire at or below the row's amount. With
        // an amount of 50, a report of 60 passes by and a later 45 fires, even if exactly 50 was
        // never reported.
        if (type == Type::player_hp_lte || type == Type::monster_hp_lte) {
            fires = amount <= row.Amount;
        } else if (type == Type::object_use_all) {
            auto run = Level.lock();
            // Compares the total over all rooms of the run, not this trigger's own counter, so
            // uses in earlier rooms count towards the amount. The match is exact.
            fires = run && ObjectUseCount(*run) == row.Amount;
        } else {
            fires = row.Fires(trigger->CurrentAmount);
        }
        if (!fires) continue;
        // Must be set before Fire: an action can raise the same event again, and a trigger still
        // live at that point would fire a second time from within itself.
        trigger->Unactive = true;
        Log::Info("TRIGGERED: {}", NameOf(type));
        Fire(row);
    }
}

namespace {

// The run's present proxies, in slot order.
std::vector<std::shared_ptr<Entites::Proxy>> Proxies(const PvE::MapLevelProgress& run) {
    std::vector<std::shared_ptr<Entites::Proxy>> present;
    for (const auto* proxy : {&run.Proxy, &run.Proxy1, &run.Proxy2})
        if (*proxy) present.push_back(*proxy);
    return present;
}

}  // namespace

// The order matters. Departures and turned allies free the ally slots that TurnOrBringAllies looks
// for, enemies arrive before the check for a cleared room, and the dialogue pauses the battle
// after the steps that may have activated it. Without a run or battle nothing happens, though the
// trigger is already spent.
void Room::Fire(const ::Definitions::BattleTrigger& row) {
    auto run = Level.lock();
    auto battle = Battle.lock();
    if (!run || !battle) return;
    AlliesLeave(row, *run, *battle);
    EnemiesLeave(row, *battle);
    ReplaceRoomEffects(row, *run, *battle);
    TurnOrBringEnemies(row, *run, *battle);
    TurnOrBringAllies(row, *run, *battle);
    NextWaveIfCleared(*battle);
    ChangeBackground(row);
    StartDialogue(row, *run, *battle);
    PlaceNewObject(row);
    AddRoomEffects(row, *run, *battle);
}

// The coroutine receives weak handles only, so a unit that is still walking out does not keep the
// room or itself alive.
void Room::LeaveBattle(const UnitPtr& unit) {
    AppController::Run(UnitLeaveBattleCoroutine(weak_from_this(), unit));
}

void Room::AlliesLeave(const ::Definitions::BattleTrigger& row, MapLevelProgress& run, Models::Battle& battle) {
    if (row.ClearAllAllies) {
        battle.Spawn.FirstTeamCount = 1;
        for (auto* slot : {&run.Ally1, &run.Ally2}) {
            auto ally = slot->lock();
            // A monster ally that the same row lists under Enemies stays, because
            // TurnOrBringEnemies is about to change its side and needs to find it among the live
            // units.
            if (!ally || (ally->IsMonster() && Listed(row.Enemies, MonsterOf(*ally)))) continue;
            LeaveBattle(ally);
            slot->reset();
        }
    }
    if (!row.ClearAllies.empty()) {
        battle.Spawn.FirstTeamCount -= static_cast<int>(row.ClearAllies.size());
        for (int id : row.ClearAllies)
            for (auto* slot : {&run.Ally1, &run.Ally2}) {
                auto ally = slot->lock();
                if (!ally || !ally->IsMonster() || MonsterOf(*ally) != id) continue;
                LeaveBattle(ally);
                slot->reset();
            }
    }
}

void Room::EnemiesLeave(const ::Definitions::BattleTrigger& row, Models::Battle& battle) {
    if (row.ClearAllEnemies) {
        battle.Spawn.SecondTeamCount = 0;
        // Leaving calls RemoveUnit on the battle, so the loop walks a copy of the list. Monsters
        // the row also names as allies are passed over here and change sides later in
        // TurnOrBringAllies.
        const auto units = battle.Units;
        for (auto it = units.rbegin(); it != units.rend(); ++it)
            if (auto unit = it->lock(); unit && unit->Team == 2 && !Listed(row.Allies, MonsterOf(*unit)))
                LeaveBattle(unit);
    }
    if (!row.ClearEnemies.empty()) {
        battle.Spawn.SecondTeamCount -= static_cast<int>(row.ClearEnemies.size());
        int remaining = 0;
        const auto units = battle.Units;
        for (int id : row.ClearEnemies)
            for (auto it = units.rbegin(); it != units.rend(); ++it) {
                auto unit = it->lock();
                if (!unit || unit->Team != 2) continue;
                if (MonsterOf(*unit) == id) {
                    if (!Listed(row.Allies, id)) LeaveBattle(unit);
                } else {
                    ++remaining;
                }
            }
        // Each departure pauses the battle. If enemies 5 and 7 stand and only 5 is cleared, 7 is
        // counted as remaining and the fight goes on without waiting for 5 to walk out.
        if (remaining > 0 && battle.State() != State::Active) Activate(battle);
    }
}

// Runs before new units are brought in, so the old effects are cancelled on those already present.
// With an empty effect list the room is left with none; otherwise AddRoomEffects applies the new
// list to the units at the end of the same Fire.
void Room::ReplaceRoomEffects(const ::Definitions::BattleTrigger& row, const MapLevelProgress& run,
                              Models::Battle& battle) {
    if (!row.ClearEffects) return;
    for (const auto& handle : std::vector<std::weak_ptr<Entites::Unit>>(battle.Units))
        CancelRoomEffects(handle.lock());
    RoomEffects = row.Effects;
    SetRoomEffectsEvent set;
    set.Effects = RoomEffects;
    set.CurrentLevel = run.Definition ? run.Definition->ID : 0;
    if (auto* server = App::Server(); server && run.Connection) server->Send(run.Connection, set);
}

// A completed room reopens for the enemies that come.
void Room::TurnOrBringEnemies(const ::Definitions::BattleTrigger& row, MapLevelProgress& run,
                              Models::Battle& battle) {
    auto avatar = run.Avatar.lock();
    const std::uint8_t ownTeam = avatar ? avatar->Team : 1;
    bool turned = false;
    for (int id : row.Enemies) {
        UnitPtr ally;
        for (const auto& unit : battle.LiveUnits())
            if (unit->Team == ownTeam && unit->IsMonster() && MonsterOf(*unit) == id) {
                ally = unit;
                break;
            }
        if (ally) {
            ally->Team = 2;
            ally->SetAction(nullptr, nullptr);
            battle.SetSpawnPosition(ally, false, false, false);
            for (const auto& proxy : Proxies(run)) proxy->ShowUnit(*ally);
            --battle.Spawn.FirstTeamCount;
            // The slot must be emptied, or the turned unit would still count as an ally: it would
            // block TurnOrBringAllies and be spared when Leave removes the battle's bots.
            for (auto* slot : {&run.Ally1, &run.Ally2})
                if (slot->lock() == ally) slot->reset();
            // Gives the player a second and a half before the former ally can act against them.
            ally->GlobalCooldownEndTime = Now() + 1.5f;
            turned = true;
        } else {
            Spawn(id, 2, false, 10.0f, true, true);
        }
        // Called for every id, but only the first call can do anything: it clears Completed, and
        // the later ones return at once.
        ReopenIfCompleted();
    }
    if (turned) Activate(battle);
}

// Only while an ally slot is free.
void Room::TurnOrBringAllies(const ::Definitions::BattleTrigger& row, MapLevelProgress& run,
                             Models::Battle& battle) {
    auto avatar = run.Avatar.lock();
    const std::uint8_t ownTeam = avatar ? avatar->Team : 1;
    for (int id : row.Allies) {
        // Looked up again for each id because the previous pass may have filled a slot. With both
        // slots free and three ids listed, the first two units take Ally1 and Ally2 and the third
        // id is passed over.
        auto* slot = run.Ally1.expired() ? &run.Ally1 : run.Ally2.expired() ? &run.Ally2 : nullptr;
        if (!slot) continue;
        UnitPtr unit;
        for (const auto& live : battle.LiveUnits())
            if (live->Team != ownTeam && live->IsMonster() && MonsterOf(*live) == id) {
                unit = live;
                break;
            }
        if (unit) {
            unit->Team = ownTeam;
            battle.SetSpawnPosition(unit, false, false, false);
            for (const auto& proxy : Proxies(run)) proxy->ShowUnit(*unit);
            --battle.Spawn.SecondTeamCount;
            unit->SetAction(nullptr, nullptr);
        } else {
            unit = Spawn(id, 1, false, -10.0f, false, false);
        }
        if (unit) *slot = unit;
    }
}

// No enemy left: the next wave, or the room completes.
void Room::NextWaveIfCleared(Models::Battle& battle) {
    const auto live = battle.LiveUnits();
    if (std::none_of(live.begin(), live.end(), [](const UnitPtr& u) { return u->Team == 2; })) CheckWaves(false);
}

void Room::ChangeBackground(const ::Definitions::BattleTrigger& row) {
    if (row.Background.empty()) return;
    RoomBackground = row.Background;
    // The old index belonged to the previous background list. Zero also counts as already chosen
    // for ChooseBackground, which draws a new index only into a negative one.
    bgNum = 0;
    ChangeBattleBackgroundEvent change;
    change.Background = RoomBackground;
    SendAll(Participants(), change);
}

// Holds the battle in two ways: InDialog keeps a unit that has finished walking out from
// reactivating it, and state 1 of roomCurDialogue keeps CheckWaves from doing so.
// ContinueBattleCommand ends both holds.
void Room::StartDialogue(const ::Definitions::BattleTrigger& row, const MapLevelProgress& run,
                         Models::Battle& battle) {
    if (row.Dialogue <= 0) return;
    battle.State(State::Paused);
    battle.InDialog = true;
    // Remembered because the client's continue command carries no dialogue id here;
    // ContinueBattleCommand takes the id for the dialogue_ended event from this field.
    LastDialogue = row.Dialogue;
    roomCurDialogue = std::make_shared<RoomDialogue>();
    roomCurDialogue->dialogue = row.Dialogue;
    roomCurDialogue->state = 1;
    Log::Info(" DIALOGUE TRIGGERED ");
    for (const auto& handle : battle.Units)
        if (auto unit = handle.lock()) unit->ignoreDelay = true;
    // Takes ignoreDelay back after five seconds, whether or not the dialogue has ended by then.
    AppController::Run(ReturnComebackDelay(Battle));
    ShowBattleDialogueEvent show;
    show.Dialogue = row.Dialogue;
    show.delay = 1.0f;
    if (auto* server = App::Server(); server && run.Connection) server->Send(run.Connection, show);
}

void Room::PlaceNewObject(const ::Definitions::BattleTrigger& row) {
    if (row.Object <= 0) return;
    const auto* definitions = App::Definitions();
    if (const auto* object = definitions ? definitions->MapRoomObjects.Get(row.Object) : nullptr) {
        RoomObject = std::make_shared<Models::RoomInteractableObject>(*object);
        // Passing the object's own definition makes PlaceObject keep this object instead of
        // building another. It must run before the send, which reads the object from the battle.
        PlaceObject(RoomObject->Definition);
        SendShowRoomObject();
    } else {
        Log::Info("Trigger {}: no room object row {}, skipped", row.ID, row.Object);
    }
}

// Carried into later rooms through the run's applied effects.
void Room::AddRoomEffects(const ::Definitions::BattleTrigger& row, MapLevelProgress& run, Models::Battle& battle) {
    if (row.Effects.empty()) return;
    const auto* definitions = App::Definitions();
    const auto units = battle.Units;
    // The old effects are cancelled on every unit first and the whole new list is applied at the
    // end, so the list replaces the previous one and does not stack on it.
    for (const auto& handle : units) CancelRoomEffects(handle.lock());
    RoomEffects = row.Effects;
    for (int id : row.Effects) {
        // Effect 21 still applies in this room through RoomEffects, but is not recorded for later
        // rooms. An id without a definition row is left out of the record in the same way.
        if (id == 21) continue;
        const auto* effect = definitions ? definitions->MapLevelEffects.Get(id) : nullptr;
        if (!effect) {
            Log::Info("Trigger {}: no room effect row {}, skipped", row.ID, id);
            continue;
        }
        MapLevelProgress::AppliedEffect added;
        added.Definition = *effect;
        added.Level = 1;
        added.forAccount = 0;
        run.AppliedEffects.push_back(added);
    }
    for (const auto& handle : units)
        if (auto unit = handle.lock()) ApplyEffects(unit, RoomEffects);
    SetRoomEffectsEvent set;
    set.Effects = RoomEffects;
    set.CurrentLevel = run.Definition ? run.Definition->ID : 0;
    SendAll(Participants(), set);
}

// Sends the clients a fresh battle opening for the same room, then lifts the completion. It relies
// on CompleteRoom setting Completed before it raises room_cleared, so that a trigger on that event
// can bring enemies and land here.
void Room::ReopenIfCompleted() {
    auto run = Level.lock();
    auto battle = Battle.lock();
    if (!Completed || !run || !battle) return;
    BattleEvent reopen;
    reopen.Time = 0;
    reopen.BattleWithStaff = true;
    reopen.PvE = true;
    reopen.CurrentRoom = Transitions.ID;
    reopen.CurrentLevel = run->Definition ? run->Definition->ID : 0;
    reopen.Effects = RoomEffects;
    SendAll(Participants(), reopen);
    SendShowRoomObject();
    Completed = false;
    for (const auto* ally : {&run->Ally1, &run->Ally2})
        if (auto unit = ally->lock()) unit->GlobalCooldownEndTime = Now() + 3.0f;
    // A paused battle is left paused, so reopening the room does not cut short a dialogue or a
    // departure in progress.
    if (battle->State() != State::Paused) Activate(*battle);
}

// Pauses the battle, waits until the unit can walk, sends it past its place, and removes it from
// the managers once it arrives. A unit that dies on the way is not removed here: the health
// subscription is dropped and the battle goes on.
Task Room::UnitLeaveBattleCoroutine(std::weak_ptr<Room> self, std::weak_ptr<Entites::Unit> handle) {
    std::weak_ptr<Models::Battle> weakBattle;
    {
        auto room = self.lock();
        auto unit = handle.lock();
        auto battle = room ? room->Battle.lock() : nullptr;
        if (!unit || !battle) co_return;
        weakBattle = battle;
        unit->SetAction(nullptr, nullptr);
        battle->State(State::Paused);
        // Sixty seconds of cooldown keep the unit from using skills while it is on its way out.
        unit->GlobalCooldownEndTime = Now() + 60.0f;
        battle->RemoveUnit(unit);
    }
    // Each wait ends without acting once the room, battle or unit is gone.
    auto gone = [&] { return self.expired() || weakBattle.expired() || handle.expired(); };
    auto resume = [&](Entites::Unit& unit) {
        auto room = self.lock();
        auto battle = weakBattle.lock();
        if (room) room->Unsubscribe(unit);
        if (battle) Activate(*battle);
    };
    while (true) {
        if (gone()) co_return;
        auto unit = handle.lock();
        const bool away = std::fabs(unit->PosX - unit->DefaultPosX) > 0.01f &&
                          std::fabs(unit->PosY - unit->DefaultPosY) > 0.01f;
        if (!(away && unit->Interrupted() && unit->Immobilized())) break;
        // Dropped before the wait so that the coroutine does not own the unit between frames.
        unit.reset();
        co_await NextFrame();
    }
    if (auto unit = handle.lock(); unit && unit->IsDead) {
        resume(*unit);
        co_return;
    }
    float target = 0;
    if (auto unit = handle.lock()) {
        // Moves the unit's home position ten units further out on its own side: 4 becomes 14, -4
        // becomes -14, and 0 goes to -10. The loop below only waits for the unit to arrive there;
        // it does not move it.
        unit->DefaultPosX += unit->DefaultPosX > 0 ? 10.0f : -10.0f;
        target = unit->DefaultPosX;
    }
    while (true) {
        if (gone()) co_return;
        if (std::fabs(handle.lock()->PosX - target) <= 0.01f) break;
        co_await NextFrame();
    }
    auto unit = handle.lock();
    if (unit->IsDead) {
        resume(*unit);
        co_return;
    }
    auto room = self.lock();
    auto battle = weakBattle.lock();
    auto run = room->Level.lock();
    room->CancelRoomEffects(unit);
    // Copied first, since both managers are asked to drop the unit by this id.
    const auto id = unit->ID;
    if (auto* units = App::Manager<Units>()) units->RemoveUnit(id);
    if (auto* bots = App::Manager<Bots>()) bots->RemoveBot(id);
    if (run)
        for (const auto* proxy : {&run->Proxy, &run->Proxy1, &run->Proxy2})
            if (*proxy) battle->OnUnitLeave.Invoke(*unit);
    room->Unsubscribe(*unit);
    // During a dialogue the pause has to stay; ContinueBattleCommand activates the battle when the
    // player goes on.
    if (!battle->InDialog) Activate(*battle);
}

// Takes a weak handle so that the five-second wait does not prolong the battle. Units that joined
// during the wait are covered too, as the list is read afterwards.
Task Room::ReturnComebackDelay(std::weak_ptr<Models::Battle> weak) {
    co_await Seconds(5);
    auto battle = weak.lock();
    if (!battle) co_return;
    for (const auto& handle : battle->Units)
        if (auto unit = handle.lock()) unit->ignoreDelay = false;
}

}  // namespace Managers

void ContinueBattleCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* battles = App::Manager<Managers::Battles>();
    auto* pve = App::Manager<Managers::PvE>();
    auto proxy = battles ? battles->ProxyOf(sender) : nullptr;
    auto battle = proxy ? proxy->Battle.lock() : nullptr;
    // Only a PvE room paused by its dialogue resumes: never a PvP battle
    // paused for a missing player or one still in its countdown.
    if (!battle || !battle->isRoom || battle->IsPvP || !battle->InDialog) return;
    // The hold is lifted before dialogue_ended is raised, because a trigger on that event may open
    // the next dialogue and pause the battle again. Lifting it afterwards would undo that new
    // pause.
    Managers::PvE::RoomProgress::Activate(*battle);
    battle->InDialog = false;
    auto run = proxy->Account && pve ? pve->GetProgress(proxy->Account->ID) : nullptr;
    auto room = run ? run->CurrentRoom : nullptr;
    if (!room) return;
    const int dialogue = room->LastDialogue;
    if (dialogue > 0)
        if (auto avatar = proxy->Avatar.lock()) avatar->OnDialogueFinished.Invoke(dialogue);
    room->TriggerHandler(::BattleTriggerType::dialogue_ended, room->LastDialogue, 1);
    // A different id means a follow-up dialogue has begun. If 7 ends and its trigger opens 8,
    // LastDialogue is now 8, and returning here keeps 8 open instead of marking it finished.
    if (room->LastDialogue != dialogue) return;
    if (room->roomCurDialogue && room->roomCurDialogue->state == 1) room->roomCurDialogue->state = 2;
    room->LastDialogue = 0;
}

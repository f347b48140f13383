// One room of a map-level run: its waves drawn at creation, the entry with
// its delayed start, the wave spawns, deaths, health and skill reports,
// completion, the defeat finish and the leave.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/skill_messages.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/server.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "pve/messages/room_events.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>

namespace Managers {

using Room = PvE::RoomProgress;
using Code = ::Definitions::AttributeCode;
using State = Models::Battle::BattleState;

namespace {

float Now() { return Engine::Instance().TimeF(); }

// Splits on a comma followed by a space and drops empty parts. For "a, b" the first find stops at
// 1, the next part starts at 3 and runs to the end, and the start then passes the size and ends
// the loop. An empty list gives no parts.
std::vector<std::string> Backgrounds(const std::string& list) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= list.size();) {
        auto end = list.find(", ", start);
        if (end == std::string::npos) end = list.size();
        if (end > start) parts.push_back(list.substr(start, end - start));
        start = end + 2;
    }
    return parts;
}

// A held pointer does not prove that the run is still being played, so this looks it up in the
// manager's list of levels.
bool RunAlive(const std::shared_ptr<PvE::MapLevelProgress>& run) {
    auto* pve = App::Manager<PvE>();
    return run && pve && std::find(pve->levels.begin(), pve->levels.end(), run) != pve->levels.end();
}

}  // namespace

// The index is drawn once and then kept, so entering the same room again shows the same
// background. The draw itself is taken on every call, before the check, and advances the battle's
// random generator either way.
int Room::ChooseBackground(::Random& random) {
    const auto parts = Backgrounds(RoomBackground);
    const int draw = parts.empty() ? 0 : random.Range(0, static_cast<int>(parts.size()));
    if (bgNum < 0) bgNum = draw;
    return bgNum;
}

Room::RoomProgress(const ::Definitions::Room* definition, const std::shared_ptr<MapLevelProgress>& level,
                   const ::Definitions::RoomTransitions& transitions)
    : Transitions(transitions), Level(level) {
    // A room without a definition gets no waves and no triggers; CheckWaves then completes it on
    // its first call.
    if (!definition) return;
    // The room works on its own copies of the definition, waves and triggers. The trigger counters
    // therefore belong to this room alone.
    Definition = std::make_shared<const ::Definitions::Room>(*definition);
    RoomBackground = definition->Skin;
    RoomEffects = definition->Effects;
    const auto* definitions = App::Definitions();
    auto& random = ::Random::Shared();
    const int set = random.Range(1, 6);
    // The draw starts at 1 while the wave plans are numbered from 0, so a draw of 1 selects plan
    // 0.
    for (const auto& entry : definition->WavePlan(set - 1)) {
        const auto* row = definitions ? definitions->MapWaves.Get(entry.Wave) : nullptr;
        // A missing row keeps its place as a null entry. CheckWaves treats such an entry as the
        // end of the waves and completes the room there.
        Waves.push_back(row ? std::make_shared<const ::Definitions::Wave>(*row) : nullptr);
    }
    for (int id : definition->Triggers) {
        const auto* row = definitions ? definitions->BattleTriggers.Get(id) : nullptr;
        if (!row) {
            Log::Info("Room {}: no trigger row {}, skipped", definition->ID, id);
            continue;
        }
        auto trigger = std::make_shared<RoomTrigger>();
        trigger->Definition = *row;
        Triggers.push_back(trigger);
    }
    // Rolled once at creation, so DelayedEntry finds the same answer however often the room is
    // entered.
    HasObject = definition->ObjectPresent(random.Range(0, 101));
}

// Units and battles may outlive the room, so its callbacks are taken off them here. They hold only
// weak pointers to the room, but would otherwise pile up on a unit that goes through many rooms.
Room::~RoomProgress() {
    for (auto& [handle, id] : healthSubs)
        if (auto unit = handle.lock()) unit->OnHealthChanged.Remove(id);
    if (auto unit = actionSub.first.lock()) unit->OnUseAction.Remove(actionSub.second);
    // The two ids are stored in the order team kill, unit death. After Leave the pair is empty,
    // and nothing is removed twice.
    if (auto battle = battleSubs.first.lock(); battle && battleSubs.second.size() == 2) {
        battle->OnTeamKill.Remove(battleSubs.second[0]);
        battle->OnUnitDeath.Remove(battleSubs.second[1]);
    }
}

std::vector<Net::ConnectionPtr> Room::Participants() const {
    auto run = Level.lock();
    return run ? run->Connections() : std::vector<Net::ConnectionPtr>{};
}

void Room::Subscribe(const std::shared_ptr<Entites::Unit>& unit) {
    if (!unit) return;
    // Keeps one health subscription per unit. Without this, a unit attached again would report
    // each change twice and push the triggers twice.
    Unsubscribe(*unit);
    // The callback is stored in the unit, so a strong pointer there would keep the room alive for
    // as long as the unit.
    std::weak_ptr<Room> self = weak_from_this();
    auto id = unit->OnHealthChanged.Add([self](Entites::Unit& u, std::int32_t received, Entites::Unit* author,
                                               std::uint8_t type) {
        if (auto room = self.lock()) room->OnHealthChanged(u, received, author, type);
    });
    healthSubs.emplace_back(unit, id);
}

// Removes this unit's entry and, in the same pass, the entries of units that no longer exist.
void Room::Unsubscribe(const Entites::Unit& unit) {
    std::erase_if(healthSubs, [&](auto& entry) {
        auto held = entry.first.lock();
        if (held && held.get() != &unit) return false;
        if (held) held->OnHealthChanged.Remove(entry.second);
        return true;
    });
}

// Prepares the effects, creates the battle, attaches the leading unit and sends the opening. The
// fight itself does not start here: the allies, the object and the first wave follow in
// DelayedEntry.
void Room::Enter(bool firstRoom, int aco) {
    auto run = Level.lock();
    if (!run) return;
    // Effect 38 is added to the room's list on entry, and only if absent, so entering again does
    // not list it twice.
    if (std::find(RoomEffects.begin(), RoomEffects.end(), 38) == RoomEffects.end()) RoomEffects.push_back(38);
    run->CurrentRoom = shared_from_this();
    std::weak_ptr<Room> self = weak_from_this();
    if (auto avatar = run->Avatar.lock()) {
        ApplyRoomEffects(avatar);
        // The previous subscription goes first; otherwise a second entry would report every skill
        // use twice.
        if (auto old = actionSub.first.lock()) old->OnUseAction.Remove(actionSub.second);
        actionSub = {avatar, avatar->OnUseAction.Add([self](const Entites::Unit::Usable& usable) {
                         auto room = self.lock();
                         if (room && usable) room->OnUseAction(usable);
                     })};
    }
    for (const auto* ally : {&run->Ally1, &run->Ally2})
        if (auto unit = ally->lock()) ApplyRoomEffects(unit);
    const auto* definitions = App::Definitions();
    auto* battles = App::Manager<Battles>();
    if (!battles || !definitions) return;
    auto battle = battles->CreateBattle(definitions->Battleconfig.Get(4));
    // The order of these two subscriptions must match the indexes used for removal in Leave and
    // the destructor.
    battleSubs = {battle,
                  {battle->OnTeamKill.Add([self](Models::Battle& b, std::uint8_t team) {
                       if (auto room = self.lock()) room->OnTeamKill(b, team);
                   }),
                   battle->OnUnitDeath.Add([self](Entites::Unit& unit) {
                       if (auto room = self.lock()) room->OnUnitDeath(unit);
                   })}};
    // ContinueBattleCommand ignores battles without this mark, so a dialogue in a room could not
    // be ended if it were missing.
    battle->isRoom = true;
    Battle = battle;
    // An object from an earlier entry is handed to the new battle, so its remaining uses carry
    // over.
    if (RoomObject) {
        battle->RoomObject = RoomObject;
        battle->InteractableObject = &RoomObject->Definition;
    }
    auto owner = run->Owner ? run->Owner->CurrentCharacter() : nullptr;
    // With an owner's character the unit is attached under that character's id as a player;
    // without one the avatar is attached under id 0 as a bot.
    if (owner) {
        Log::Info("SELCTCHAR DEBUG: owner {}", owner->Name);
        AttachUnitToBattle(owner->ID, run->Proxy ? run->Proxy->Avatar.lock() : nullptr, 1, false, firstRoom);
    } else {
        AttachUnitToBattle(0, run->Avatar.lock(), 1, true, firstRoom);
    }
    for (const auto* proxy : {&run->Proxy, &run->Proxy1, &run->Proxy2})
        if (*proxy) (*proxy)->SetBattle(battle);
    ChooseBackground(battle->Random());
    BattleEvent opening;
    opening.Time = 0;
    opening.BattleWithStaff = !firstRoom;
    opening.PvE = true;
    opening.CurrentLevel = run->Definition ? run->Definition->ID : 0;
    opening.CurrentRoom = Transitions.ID;
    opening.Effects = RoomEffects;
    opening.bgNum = bgNum;
    if (auto* server = App::Server())
        for (const auto& connection : run->Connections()) server->Send(connection, opening);
    // Started with a weak pointer, so a room dropped during the delay is not kept alive by it.
    AppController::Run(DelayedEntry(weak_from_this(), firstRoom, aco));
}

// The waits add up: a first room with aco -2 takes 4 + 5 = 9 seconds. A positive aco in the first
// room instead waits, after the 4 seconds, for its entry in curQueryRooms to become 1.
Task Room::DelayedEntry(std::weak_ptr<Room> self, bool firstRoom, int aco) {
    if (firstRoom) co_await Seconds(4);
    if (aco == -2) co_await Seconds(5);
    if (aco > 0 && firstRoom) {
        while (true) {
            auto* pve = App::Manager<PvE>();
            if (!pve) co_return;
            // Looked up again on every frame, since the map can change while the coroutine is
            // suspended and an old iterator might no longer be valid.
            auto flag = pve->curQueryRooms.find(aco);
            // A sign-in again took the wait away: the room never starts.
            if (flag == pve->curQueryRooms.end()) co_return;
            auto waiting = self.lock();
            if (!waiting || !RunAlive(waiting->Level.lock())) {
                pve->curQueryRooms.erase(flag);
                co_return;
            }
            if (flag->second == 1) {
                // The wait is over for good: the flag has done its work.
                pve->curQueryRooms.erase(flag);
                const bool waves = !waiting->Waves.empty();
                // Released before the pause and before each next frame, so that the waiting does
                // not hold the room.
                waiting.reset();
                if (waves) co_await Seconds(1.5);
                break;
            }
            waiting.reset();
            co_await NextFrame();
        }
    }
    {
        // Everything is locked anew after the waits, because the room, run or battle may have
        // ended in the meantime.
        auto room = self.lock();
        auto run = room ? room->Level.lock() : nullptr;
        auto battle = room ? room->Battle.lock() : nullptr;
        if (!run || !battle) co_return;
        room->ApplyAppliedEffects();
        const auto* definitions = App::Definitions();
        if (room->Definition && room->Definition->Object > 0 && room->HasObject) {
            Log::Info("WE ARE SEEING AN OBJECT HERE !!!!! {}", room->Definition->Object);
            const auto* row = definitions ? definitions->MapRoomObjects.Get(room->Definition->Object) : nullptr;
            // Builds the object only if none exists yet, so an object from an earlier entry or a
            // trigger keeps its state.
            if (!room->RoomObject && row)
                room->RoomObject = std::make_shared<Models::RoomInteractableObject>(*row);
            else if (!row)
                Log::Info("Room {}: no room object row {}, skipped", room->Definition->ID, room->Definition->Object);
            if (room->RoomObject) room->PlaceObject(room->RoomObject->Definition);
        }
        room->SendShowRoomObject();
        battle->Start();
        // Each ally slot is paired with its account and proxy. An ally whose account has a
        // character and a proxy joins as a player; the others, such as monster allies, join as
        // bots under id 0.
        for (auto [unit, account, proxy] : {std::tuple{&run->Ally1, &run->Acc1, &run->Proxy1},
                                            std::tuple{&run->Ally2, &run->Acc2, &run->Proxy2}}) {
            auto ally = unit->lock();
            if (!ally) continue;
            auto character = *account ? (*account)->CurrentCharacter() : nullptr;
            if (character && *proxy)
                room->AttachUnitToBattle(character->ID, (*proxy)->Avatar.lock(), 1, false, firstRoom);
            else
                room->AttachUnitToBattle(0, ally, 1, true, firstRoom);
        }
        // Comes after the allies are attached, because a room without waves completes right here.
        room->CheckWaves(firstRoom);
    }
    // The entry event follows a moment after the first wave was spawned, so its triggers find
    // those monsters already in the battle. The room is checked again after the wait.
    co_await Seconds(0.2);
    if (auto room = self.lock(); room && room->Battle.lock())
        room->TriggerHandler(::BattleTriggerType::player_enter_room, 0, 0);
}

// The common way into the battle for players, allies and monsters: it clears any action left over
// from before and subscribes to the unit's health, which the health triggers depend on.
void Room::AttachUnitToBattle(int character, const std::shared_ptr<Entites::Unit>& unit, std::uint8_t team, bool bot,
                              bool firstRoom) {
    auto battle = Battle.lock();
    if (!battle || !unit) return;
    battle->AttachUnit(character, unit, team, bot, !bot && !firstRoom, false, false, true);
    unit->SetAction(nullptr, nullptr);
    Subscribe(unit);
}

std::shared_ptr<Entites::Unit> Room::GetMonsterUnit(const ::Definitions::Monster& mob, float hpScale,
                                                    float dmgScale) const {
    auto* units = App::Manager<Units>();
    auto run = Level.lock();
    auto avatar = run ? run->Avatar.lock() : nullptr;
    // The monster is created from the avatar's Power, or from 0 once the avatar is gone. Without
    // the unit manager the result is null, which Spawn passes on.
    return units ? units->CreateUnit(mob, avatar ? avatar->Attribute(Code::Power) : 0, hpScale, dmgScale) : nullptr;
}

// Creates a monster, attaches it, shifts it sideways and announces it to the triggers. It returns
// null if the run, the monster row or the unit is missing, so callers must check before they store
// the result.
std::shared_ptr<Entites::Unit> Room::Spawn(int monsterId, std::uint8_t team, bool firstRoom, float offset,
                                           bool coming, bool onlySubscribed) {
    auto run = Level.lock();
    const auto* definitions = App::Definitions();
    const auto* row = definitions ? definitions->MapMonsters.Get(monsterId) : nullptr;
    if (!run || !row) {
        Log::Info("Room {}: no monster row {}, skipped", Transitions.ID, monsterId);
        return nullptr;
    }
    const float hp = run->Definition ? run->Definition->MobHPmod : 0.0f;
    const float dmg = run->Definition ? run->Definition->MobDMGmod : 0.0f;
    auto unit = GetMonsterUnit(*row, hp, dmg);
    if (!unit) return nullptr;
    AttachUnitToBattle(0, unit, team, true, firstRoom);
    if (coming) unit->coming = 1;
    // Applied after attaching, so the shift starts from the position the unit has in the battle:
    // at 5 with an offset of 9 it begins at 14.
    unit->PosX += offset;
    if (!onlySubscribed || unit->OnMovePositionChanged.HasSubscribers())
        unit->OnMovePositionChanged.Invoke(*unit, unit->PosX, unit->PosY, 0.0f, true, 0);
    ApplyRoomEffects(unit);
    // Raised last, when the unit is attached and has its effects. Its triggers run before Spawn
    // returns, so further units may have joined or the unit's side may have changed by then.
    TriggerHandler(::BattleTriggerType::monster_enter_room, monsterId, 1);
    return unit;
}

// Starts the next wave, or completes the room when the index is past the end or the entry is null
// or has no monsters. A null or empty wave thus ends the room even if others follow it.
void Room::CheckWaves(bool firstRoom) {
    auto run = Level.lock();
    auto battle = Battle.lock();
    if (!run || !battle) return;
    if (WaveIndex >= static_cast<int>(Waves.size()) || !Waves[WaveIndex] || Waves[WaveIndex]->Monsters.empty()) {
        CompleteRoom();
        return;
    }
    if (!firstRoom)
        for (const auto* ally : {&run->Ally1, &run->Ally2})
            if (auto unit = ally->lock()) unit->GlobalCooldownEndTime = Now() + 3.0f;
    auto monsters = Waves[WaveIndex]->Monsters;
    // Swaps the first two monsters in a copy, so 11, 12, 13 are spawned as 12, 11, 13 and the
    // wave's own list stays as it was.
    if (monsters.size() >= 2) std::swap(monsters[0], monsters[1]);
    // Must move on before the spawns: a trigger on an arriving monster can lead back into this
    // method, and with the old index the same wave would come again.
    ++WaveIndex;
    for (int id : monsters) Spawn(id, 2, firstRoom, 9.0f, true, false);
    // While a dialogue is open the wave stands ready but the battle stays held, until
    // ContinueBattleCommand releases it.
    if (!(roomCurDialogue && roomCurDialogue->state == 1)) {
        battle->InDialog = false;
        Activate(*battle);
    }
}

void Room::OnUnitDeath(Entites::Unit& unit) {
    auto run = Level.lock();
    if (!run) return;
    auto avatar = run->Avatar.lock();
    auto ally1 = run->Ally1.lock();
    auto ally2 = run->Ally2.lock();
    // Only allies with an account belong to the party. A monster ally's death goes on to the goal
    // check, where its team keeps it from counting as a kill.
    const bool party = &unit == avatar.get() || (run->Acc1 && &unit == ally1.get()) ||
                       (run->Acc2 && &unit == ally2.get());
    if (party) {
        // An immortal ally does not keep the run going unless it is caged. If the owner is dead
        // and Ally1 has an account and is alive and mortal, the run continues; once neither ally
        // is in play, the run finishes as lost.
        auto inPlay = [](const std::shared_ptr<Entites::Unit>& ally, const PvE::AccountPtr& account) {
            return account && ally && !ally->IsDead && (!ally->IsImmortal() || ally->isCaged);
        };
        const bool ownerDead = !avatar || avatar->IsDead;
        if (ownerDead && !inPlay(ally1, run->Acc1) && !inPlay(ally2, run->Acc2))
            AppController::Run(FinishCoroutine(weak_from_this(), false));
        return;
    }
    const std::uint8_t ownTeam = avatar ? avatar->Team : 1;
    if (unit.Team != ownTeam && unit.MonsterPrototype && run->Goals)
        run->Goals->GoalEventHandler(GoalProgress::GoalEventType::KillMonsters, unit.MonsterPrototype->ID);
}

void Room::OnTeamKill(Models::Battle&, std::uint8_t team) {
    // Waves are spawned on team 2, so only the fall of that team brings the next one.
    if (team == 2) CheckWaves(false);
}

void Room::Activate(Models::Battle& battle) {
    // A battle whose BattleDeadtime is still 0 keeps its state, so callers cannot count on it
    // being active afterwards.
    if (battle.BattleDeadtime != 0) battle.State(State::Active);
}

// Rounds up, so a unit with a sliver of health left still reports 1 and not 0. With 200 health and
// 150 damage the result is 25; with 999 damage out of 1000 it is 1. Without a positive maximum it
// returns 0 and avoids the division.
int Room::HealthPercent(const Entites::Unit& unit) {
    const int health = unit.Attribute(Code::Health);
    if (health <= 0) return 0;
    const float left = static_cast<float>(health - unit.CombatAttribute(Entites::Unit::CombatCode::Damage)) /
                       static_cast<float>(health) * 100.0f;
    return static_cast<int>(std::ceil(left));
}

void Room::OnHealthChanged(Entites::Unit& unit, int, Entites::Unit*, std::uint8_t) {
    auto run = Level.lock();
    if (!run) return;
    const bool avatar = run->Avatar.lock().get() == &unit;
    // Triggers receive the percentage that remains, not the damage received, and the monster's id
    // as target.
    TriggerHandler(avatar ? ::BattleTriggerType::player_hp_lte : ::BattleTriggerType::monster_hp_lte,
                   unit.MonsterPrototype ? unit.MonsterPrototype->ID : 0, HealthPercent(unit));
}

void Room::OnUseAction(const std::shared_ptr<Entites::IUsable>& skill) {
    if (!skill) return;
    TriggerHandler(skill->Type == Entites::UsableType::RoomEffect ? ::BattleTriggerType::player_used_effect_n
                                                                  : ::BattleTriggerType::player_used_ability_n,
                   skill->ID, 1);
}

// The completion steps run once, until ReopenIfCompleted clears the flag. The reward offer lies
// outside that guard and is left out only when the run has goals and none remain.
void Room::CompleteRoom() {
    auto run = Level.lock();
    if (!run) return;
    if (!Completed) {
        OnComplete();
        if (auto battle = Battle.lock()) battle->State(State::Unactive);
        for (const auto* handle : {&run->Avatar, &run->Ally1, &run->Ally2})
            if (auto unit = handle->lock()) unit->SetAction(nullptr, nullptr);
        // Set before room_cleared is raised, because a trigger on that event may bring enemies,
        // and ReopenIfCompleted acts only on a completed room.
        Completed = true;
        TriggerHandler(::BattleTriggerType::room_cleared, 0, 0);
        if (run->Goals)
            run->Goals->GoalEventHandler(GoalProgress::GoalEventType::ClearRoom, Definition ? Definition->ID : 0);
    }
    if (!run->Goals || run->Goals->Left > 0) AppController::Run(SelectRewardCoroutine(weak_from_this()));
}

// Leaves a second and a half after the last death before the members' run is finished; if the room
// is gone by then, nothing is done.
Task Room::FinishCoroutine(std::weak_ptr<Room> self, bool winner) {
    co_await Seconds(1.5);
    auto room = self.lock();
    auto* pve = App::Manager<PvE>();
    if (room && pve) pve->FinishMembers(room->Level.lock(), winner, nullptr);
}

// Detaches the room from the run's units, removes the other bots, and finishes the battle. The
// avatar and the allies in the slots stay with the run and are only freed from this room's effects
// and subscriptions.
void Room::Leave() {
    auto run = Level.lock();
    auto battle = Battle.lock();
    if (run) {
        if (auto avatar = run->Avatar.lock()) {
            CancelRoomEffects(avatar);
            Unsubscribe(*avatar);
        }
        if (auto unit = actionSub.first.lock()) unit->OnUseAction.Remove(actionSub.second);
        actionSub = {};
        for (const auto* ally : {&run->Ally1, &run->Ally2})
            if (auto unit = ally->lock()) {
                CancelRoomEffects(unit);
                Unsubscribe(*unit);
            }
        if (auto* effects = App::Manager<Managers::Effects>())
            for (auto& applied : run->AppliedEffects)
                if (applied.Effect) effects->CancelEffect(applied.Effect);
    }
    if (battle) {
        auto* units = App::Manager<Units>();
        auto* bots = App::Manager<Bots>();
        auto ally1 = run ? run->Ally1.lock() : nullptr;
        auto ally2 = run ? run->Ally2.lock() : nullptr;
        // Walks a copy, since removing units and bots in the loop can change the battle's own
        // list.
        for (const auto& handle : std::vector<std::weak_ptr<Entites::Unit>>(battle->Bots)) {
            auto unit = handle.lock();
            if (!unit || unit == ally1 || unit == ally2) continue;
            CancelRoomEffects(unit);
            Unsubscribe(*unit);
            if (units) units->RemoveUnit(unit->ID);
            if (bots) bots->RemoveBot(unit->ID);
        }
        // Finished here, not by the manager: the run keeps its proxies.
        battle->Finish();
        if (battleSubs.second.size() == 2) {
            battle->OnTeamKill.Remove(battleSubs.second[0]);
            battle->OnUnitDeath.Remove(battleSubs.second[1]);
        }
        // Emptied so that the destructor does not try to remove the same subscriptions again.
        battleSubs = {};
    }
    OnLeave();
}

// Reads the object from the battle, not from the room, so it is reported only after PlaceObject or
// Enter has handed it over. Without one the event keeps its default values.
ShowRoomObjectEvent Room::RoomObjectShown() const {
    ShowRoomObjectEvent show;
    auto battle = Battle.lock();
    if (battle && battle->RoomObject) {
        show.objectId = battle->RoomObject->Definition.ID;
        show.usesLeft = battle->RoomObject->UsesLeft.Value();
    }
    return show;
}

void Room::SendShowRoomObject() const {
    const auto show = RoomObjectShown();
    if (auto* server = App::Server())
        for (const auto& connection : Participants()) server->Send(connection, show);
}

void Room::PlaceObject(const ::Definitions::RoomObject& row) {
    // Compares addresses, not ids: a caller passing the current object's own definition keeps that
    // object and its uses left, while any other row builds a new one.
    if (!RoomObject || &RoomObject->Definition != &row) RoomObject = std::make_shared<Models::RoomInteractableObject>(row);
    if (auto battle = Battle.lock()) {
        battle->RoomObject = RoomObject;
        // A raw pointer into the object, valid as long as the battle holds that same object. The
        // two fields must therefore be changed together.
        battle->InteractableObject = &RoomObject->Definition;
    }
    std::weak_ptr<Room> self = weak_from_this();
    RoomObject->OnUseSkill = [self] {
        if (auto room = self.lock()) room->OnInteractObject();
    };
    RoomObject->OnUsesLeftChanged([self](int left) {
        auto room = self.lock();
        auto* server = App::Server();
        if (!room || !server) return;
        UpdateRoomObjectEvent update;
        update.usesLeft = left;
        for (const auto& connection : room->Participants()) server->Send(connection, update);
    });
}

void Room::OnInteractObject() {
    Log::Info("Doing room interaction");
    auto battle = Battle.lock();
    if (!battle || !battle->RoomObject || !battle->RoomObject->Skill()) return;
    const auto& skill = *battle->RoomObject->Skill();
    const float now = Now();
    // Sends the time since the cooldown began and the time until it ends. With a start at 100, an
    // end at 110 and now at 103, clients receive 3 and 7.
    for (const auto& connection : Participants())
        UseSkillEvent(skill.ID, now - skill.CooldownStartTime, skill.CooldownEndTime - now, false).Send(connection);
}

// Brings a returning member's client up to date: the object, the goals, and the exits with any
// open offer if the room is completed. It then finishes the run if it was decided in the meantime.
void PvE::ResumeRun(const Net::ConnectionPtr& sender, const std::shared_ptr<MapLevelProgress>& run, bool kept,
                    bool resumed, bool enemyAlive, bool ownAlive) {
    auto* server = App::Server();
    auto room = run ? run->CurrentRoom : nullptr;
    if (!server || !room) return;
    auto goals = run->Goals;
    if (!kept) {
        // Back on another screen, the member has left the room's battle for
        // good: the level ends as lost rather than wait for it forever.
        AppController::Run(GoalProgress::FinishCoroutine(run, false, sender));
        return;
    }
    server->Send(sender, room->RoomObjectShown());
    if (goals) {
        PvEGoalProgressChangedEvent progress;
        progress.Left = goals->Left;
        server->Send(sender, progress);
    }
    // The room's own state, not only the living enemies: between two waves
    // nobody stands either, and the exits are still shut.
    if (resumed && !enemyAlive && room->Completed) {
        server->Send(sender, ShowNextRoomButtonEvent{});
        CompleteRoomEvent complete;
        complete.CurrentRoom = room->Transitions.ID;
        server->Send(sender, complete);
        // An offer still open was lost with the old connection; without it
        // the exits never open.
        if (!room->RewardSelected && !room->OfferedRewards.empty()) {
            SelectRewardEffectsEvent offer;
            for (const auto& [id, level] : room->OfferedRewards) offer.Effects[id] = level;
            server->Send(sender, offer);
        }
    }
    // Enemies still stand but nobody on the member's side does, so the run is finished as lost.
    if (resumed && enemyAlive && !ownAlive) {
        AppController::Run(GoalProgress::FinishCoroutine(run, false, sender));
        return;
    }
    if (goals && goals->Left <= 0 && room->Completed && !goals->Finishing) {
        // Set before the coroutine starts, so that another resume does not start a second winning
        // finish.
        goals->Finishing = true;
        AppController::Run(GoalProgress::FinishCoroutine(run, true, sender));
    }
}

}  // namespace Managers

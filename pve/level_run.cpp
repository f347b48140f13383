// A map-level run: its two ways of construction, its clock with the timer
// messages, the reward effects chosen in it, and the entry into a room up
// to the battle's start.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/battle_events.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/compact_equip.h"
#include "core/players.h"
#include "core/server.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/level_events.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"

#include <cmath>
#include <limits>

namespace Managers {

using Code = ::Definitions::AttributeCode;
using Run = PvE::MapLevelProgress;

namespace {

// Gives null when the account, its character or the Units manager is absent. SubscribeGoals
// accepts such a null unit.
std::shared_ptr<Entites::Unit> PlayerUnit(const PvE::AccountPtr& account) {
    auto* units = App::Manager<Units>();
    auto character = account ? account->CurrentCharacter() : nullptr;
    return units && character ? units->CreateUnit(account, character) : nullptr;
}

// The monster is created with the avatar's power, or 0 without an avatar, and the level's health
// and damage modifiers. An unknown id gives null, which leaves the ally place free.
std::shared_ptr<Entites::Unit> MonsterAlly(int mobId, const Entites::Unit* avatar, const ::Definitions::MapLevel& level) {
    const auto* definitions = App::Definitions();
    auto* units = App::Manager<Units>();
    const auto* mob = definitions ? definitions->MapMonsters.Get(mobId) : nullptr;
    if (!mob || !units) return nullptr;
    return units->CreateUnit(*mob, avatar ? avatar->Attribute(Code::Power) : 0, level.MobHPmod, level.MobDMGmod);
}

// A mercenary of a quest line-up, scaled to the owner's power.
std::shared_ptr<Entites::Unit> BotAlly(int characterId, const PvE::AccountPtr& owner) {
    auto* bots = App::Manager<Bots>();
    auto* units = App::Manager<Units>();
    auto model = bots ? bots->GetExactBot(characterId) : nullptr;
    if (!model || !units) return nullptr;
    // Built on its own copy of the bot's model. The scaling below is set on this new character.
    auto character = std::make_shared<Entites::Character>(std::make_shared<Models::Character>(*model), false);
    auto current = owner ? owner->CurrentCharacter() : nullptr;
    // The scaling is the owner's power divided by the bot's: 1200 against 800 gives 1.5.
    const int own = current ? current->Attribute(Code::Power) : 0;
    const int theirs = character->Attribute(Code::Power);
    // A bot without power would scale to infinity.
    character->Scaling = theirs > 0 ? static_cast<float>(own) / static_cast<float>(theirs) : 1.0f;
    return units->CreateUnit(nullptr, character);
}

// The proxy is also entered in the Battles list; TakeOutOfRun erases it there when the member
// finishes.
std::shared_ptr<Entites::Proxy> NewProxy(const Net::ConnectionPtr& conn, const PvE::AccountPtr& account,
                                         const std::shared_ptr<Entites::Unit>& avatar) {
    auto proxy = Entites::Proxy::Create(conn, account, avatar, nullptr);
    if (auto* battles = App::Manager<Battles>()) battles->Proxies.push_back(proxy);
    return proxy;
}

// The factor is text so that values such as 1.2 are read as decimals and not as rounded binary
// fractions. A now of 1000 and an average of 100 with "1.2" give 1120. The parsed result is used
// unchecked, so a factor must be a valid number.
Sys::Decimal Goal(std::int64_t now, int average, const char* factor) {
    return Sys::Decimal::FromInt(now) + Sys::Decimal::FromInt(average) * *Sys::Decimal::Parse(factor);
}

}  // namespace

// Units can outlive the run, so its handlers are taken off those that still exist. The indexes
// follow the order in which SubscribeGoals pushed the ids; a change there must be repeated here.
Run::~MapLevelProgress() {
    for (auto& [handle, subs] : goalSubs)
        if (auto unit = handle.lock()) {
            unit->OnUseAction.Remove(subs[0]);
            unit->OnUseRoomSkill.Remove(subs[1]);
            unit->OnDialogueFinished.Remove(subs[2]);
        }
}

// Needs Definition set first, since without it the average is 0 and the three limits all equal
// now.
void Run::SetClock(std::int64_t now, int timerDelay) {
    const int average = Definition ? Definition->AverageTime : 0;
    TimeGoalExcellent = Goal(now, average, "0.75");
    TimeGoalPerfect = Goal(now, average, "1.0");
    TimeGoalGood = Goal(now, average, "1.2");
    StartTime = Sys::Decimal::FromInt(now);
    // The clock starts behind the real time by timerDelay. With now at 1000 and a delay of 5 it
    // starts at 995, so a limit of 1075 is 80 away and not 75.
    CurrentTime = Sys::Decimal::FromInt(now - timerDelay);
}

void Run::BuildRooms() {
    const auto* definitions = App::Definitions();
    if (!definitions || !Definition) return;
    // This requires the run to be owned by a shared pointer already, which rules out building the
    // rooms in a constructor. Both Create methods call it after make_shared and after setting
    // Definition.
    auto self = shared_from_this();
    // A level whose goal is not in the definitions leaves Goals null, so the event reports below
    // test it.
    if (const auto* goal = definitions->MapLevelsGoals.Get(Definition->Goal))
        Goals = std::make_shared<GoalProgress>(self, *goal);
    for (const auto* row : definitions->MapRoomTransitions.Get(Definition->Transitions)) {
        // A transition from room 0 has no room to build and is passed over.
        if (row->FromRoom == 0) continue;
        rooms.push_back(std::make_shared<RoomProgress>(definitions->MapRooms.Get(row->FromRoom), self, *row));
    }
}

void Run::SubscribeGoals(const std::shared_ptr<Entites::Unit>& unit) {
    if (!unit) return;
    // The handlers live in the unit. Holding the run weakly keeps them from extending its life,
    // and a report after its end does nothing.
    std::weak_ptr<Run> self = weak_from_this();
    auto report = [self](const char* kind, int id) {
        auto run = self.lock();
        if (run && run->Goals) run->Goals->Event(kind, id);
    };
    // The destructor removes these ids by position: action, room skill, dialogue.
    std::vector<SubscriptionId> subs;
    subs.push_back(unit->OnUseAction.Add([report](const Entites::Unit::Usable& usable) {
        if (usable) report("UseSkill", usable->ID);
    }));
    subs.push_back(unit->OnUseRoomSkill.Add([report](std::int32_t id) { report("UseRoomSkill", id); }));
    subs.push_back(unit->OnDialogueFinished.Add([report](std::int32_t id) { report("DialogueFinished", id); }));
    goalSubs.emplace_back(unit, std::move(subs));
}

std::shared_ptr<Run> Run::Create(const Net::ConnectionPtr& conn, const PvE::AccountPtr& owner,
                                 const ::Definitions::MapLevel& definition, const std::shared_ptr<::TBattle>& over) {
    auto run = std::make_shared<Run>();
    run->Owner = owner;
    run->Connection = conn;
    // The run keeps its own copy of the definition, so the caller's need not outlive this call.
    run->Definition = std::make_shared<const ::Definitions::MapLevel>(definition);
    run->BuildRooms();
    // Only timed levels get a clock. It follows the definition because the limits come from its
    // AverageTime.
    if (definition.LimitedTime) run->SetClock(Tools::GetCurrentTimestamp(), 5);
    Log::Info("DEBUG TIMER: {} - {}", (run->TimeGoalExcellent - run->CurrentTime).ToString(),
              run->TimeGoalExcellent.ToString());
    auto avatar = PlayerUnit(owner);
    run->Avatar = avatar;
    std::shared_ptr<Entites::Unit> ally1, ally2;
    if (definition.TopAlly > 0) ally1 = MonsterAlly(definition.TopAlly, avatar.get(), definition);
    if (definition.BottomAlly > 0) {
        auto mob = MonsterAlly(definition.BottomAlly, avatar.get(), definition);
        (ally1 ? ally2 : ally1) = mob;
    }
    // The first two entries of the line-up; one entry places one bot.
    if (over && !ally1 && !over->allies.empty()) ally1 = BotAlly(over->allies[0], owner);
    // Line-up bots fill only the places the definition left free, and each entry keeps its own
    // place. With one monster ally, the second entry becomes ally2 and the first is not used.
    if (over && !ally2 && over->allies.size() > 1) ally2 = BotAlly(over->allies[1], owner);
    run->Ally1 = ally1;
    run->Ally2 = ally2;
    run->Proxy = NewProxy(conn, owner, avatar);
    // Only the owner's unit reports to the goal here; what the monster or bot allies do is not
    // counted through these handlers.
    run->SubscribeGoals(avatar);
    return run;
}

std::shared_ptr<Run> Run::Create(const Battles::BattleGroup& bg, const ::Definitions::MapLevel& definition,
                                 const std::shared_ptr<::TBattle>&) {
    auto run = std::make_shared<Run>();
    auto* players = App::Manager<Players>();
    // An index past the end of the group gives null, so a group of one or two leaves the remaining
    // places empty.
    auto member = [&](std::size_t i) -> std::shared_ptr<Battles::BattleCharacter> {
        return i < bg.Members.size() ? bg.Members[i] : nullptr;
    };
    auto connection = [&](std::size_t i) -> Net::ConnectionPtr {
        // Only a player's entry has a connection. For a bot the cast fails, its connection and
        // account stay null, and the ally function below builds its unit from the character
        // instead.
        auto m = std::dynamic_pointer_cast<Battles::BattlePlayerCharacter>(member(i));
        return m ? m->Connection : nullptr;
    };
    auto account = [&](const Net::ConnectionPtr& c) { return c && players ? players->GetAccount(c) : nullptr; };
    run->Connection = connection(0);
    run->Owner = account(run->Connection);
    run->Connection1 = connection(1);
    if (run->Connection1) run->Acc1 = account(run->Connection1);
    run->Connection2 = connection(2);
    if (run->Connection2) run->Acc2 = account(run->Connection2);
    run->Definition = std::make_shared<const ::Definitions::MapLevel>(definition);
    if (definition.LimitedTime) run->SetClock(Tools::GetCurrentTimestamp(), 5);
    Log::Info("DEBUG TIMER BOSS: {} - {}", (run->TimeGoalExcellent - run->CurrentTime).ToString(),
              run->TimeGoalExcellent.ToString());
    run->BuildRooms();
    auto avatar = PlayerUnit(run->Owner);
    run->Avatar = avatar;
    // A place with an account gets that player's unit, and a place with just a character gets a
    // bot's unit. An empty place gives null.
    auto ally = [&](std::size_t i, const PvE::AccountPtr& acc) -> std::shared_ptr<Entites::Unit> {
        if (acc) return PlayerUnit(acc);
        auto m = member(i);
        auto* units = App::Manager<Units>();
        if (!m || !m->Character || !units) return nullptr;
        auto unit = units->CreateUnit(nullptr, m->Character);
        // The equipment callback must not keep the unit alive, nor touch it once it has gone.
        std::weak_ptr<Entites::Unit> weak = unit;
        // The bot's equipment arrives later; until then it shows none.
        if (players)
            players->GetEquip(m->Character->ID, [weak](std::shared_ptr<CompactEquip> equip) {
                auto u = weak.lock();
                if (!u || !equip) return;
                u->SetAttribute(Code::Right_Hand, equip->rightSet);
                u->SetAttribute(Code::Left_Hand, equip->leftSet);
                u->SetAttribute(Code::Legs, equip->pantsSet);
                u->SetAttribute(Code::Gloves, equip->handsSet);
                u->SetAttribute(Code::Boots, equip->bootsSet);
                u->SetAttribute(Code::Chest, equip->bodySet);
            });
        return unit;
    };
    auto ally1 = ally(1, run->Acc1);
    auto ally2 = ally(2, run->Acc2);
    run->Ally1 = ally1;
    run->Ally2 = ally2;
    run->Proxy = NewProxy(run->Connection, run->Owner, avatar);
    // Proxies and goal handlers go to places with an account. The players' units all report to the
    // same goal, so their events count it down together, while a bot has neither proxy nor
    // handlers.
    if (run->Acc1) run->Proxy1 = NewProxy(run->Connection1, run->Acc1, ally1);
    if (run->Acc2) run->Proxy2 = NewProxy(run->Connection2, run->Acc2, ally2);
    run->SubscribeGoals(avatar);
    if (run->Acc1) run->SubscribeGoals(ally1);
    if (run->Acc2) run->SubscribeGoals(ally2);
    return run;
}

bool Run::Has(int accountId) const {
    for (const auto* account : {&Owner, &Acc1, &Acc2})
        if (*account && (*account)->ID == accountId) return true;
    return false;
}

std::shared_ptr<Entites::Unit> Run::UnitOf(int accountId) const {
    // The slot's choice; nothing is changed through it.
    return const_cast<Run&>(*this).SlotOf(accountId).unit->lock();
}

// An id that is neither Acc1's nor Acc2's gets the owner's slot, even if it belongs to nobody in
// the run, so callers must know the account is a member. The pointers lead into the run and are
// valid only while it lives.
Run::Slot Run::SlotOf(int accountId) {
    if (Acc1 && Acc1->ID == accountId) return {&Ally1, &Acc1, &Connection1, &Proxy1};
    if (Acc2 && Acc2->ID == accountId) return {&Ally2, &Acc2, &Connection2, &Proxy2};
    return {&Avatar, &Owner, &Connection, &Proxy};
}

// Maps effect id to level. An entry with a negative forAccount is included whichever account asks.
std::map<int, int> Run::RewardLevels(int accountId) const {
    std::map<int, int> levels;
    for (const auto& applied : AppliedEffects)
        if (applied.forAccount < 0 || applied.forAccount == accountId) levels[applied.Definition.ID] = applied.Level;
    return levels;
}

// Returns copies without the empty places, so a slot cleared during the caller's loop does not
// disturb it.
std::vector<Net::ConnectionPtr> Run::Connections() const {
    std::vector<Net::ConnectionPtr> all;
    for (const auto* c : {&Connection, &Connection1, &Connection2})
        if (*c) all.push_back(*c);
    return all;
}

void Run::SendTimer() const {
    auto* server = App::Server();
    if (!server) return;
    HardcastPVETimer timer;
    timer.Time = CurrentTime;
    // Goes through the proxies and their connections, so a member whose proxy has been taken out
    // gets no more timers.
    for (const auto* proxy : {&Proxy, &Proxy1, &Proxy2})
        if (*proxy && (*proxy)->Connection) server->Send((*proxy)->Connection, timer);
}

void Run::Tick(const Sys::Decimal& step) {
    auto battle = Proxy ? Proxy->Battle.lock() : nullptr;
    // The clock stands still outside a battle and while one is paused. FinishCoroutine pauses the
    // battle before its wait, so that delay does not cost the players time.
    if (!battle || battle->State() == Models::Battle::BattleState::Paused) return;
    CurrentTime += step;
    UpdateDelay -= step;
    // A single early timer once UpdateDelay has run down; Updated keeps it from being sent again.
    if (UpdateDelay <= Sys::Decimal{} && !Updated) {
        Updated = true;
        SendTimer();
    }
    // The truncated remainder by 5 is 0 exactly when the truncated clock is
    // a multiple of 5 (the fraction keeps the dividend's sign), so the
    // whole second alone decides.
    const int whole = CurrentTime.ToInt32();
    // Several ticks can fall within one second. With steps of 0.1, the clock from 1005.0 to 1005.9
    // truncates to 1005 each time, and LastSendTimer lets only the first of them send.
    if (whole % 5 == 0 && LastSendTimer != whole) {
        LastSendTimer = whole;
        SendTimer();
    }
}

void Run::AddRewardEffect(const ::Definitions::RoomEffect& definition, int accID) {
    // Only a member's choice counts; negative means the owner.
    std::shared_ptr<Entites::Unit> target;
    if (accID < 0 || (Owner && Owner->ID == accID))
        target = Avatar.lock();
    else if (Acc1 && Acc1->ID == accID)
        target = Ally1.lock();
    else if (Acc2 && Acc2->ID == accID)
        target = Ally2.lock();
    else
        return;
    auto* effects = App::Manager<Effects>();
    auto record = std::find_if(AppliedEffects.begin(), AppliedEffects.end(),
                               [&](const AppliedEffect& e) { return e.Definition.ID == definition.ID; });
    // Choosing an effect again raises its level and cancels the copy in force, so that the new one
    // replaces it and does not stack on top.
    if (record != AppliedEffects.end()) {
        ++record->Level;
        if (record->Effect && effects) effects->CancelEffect(record->Effect);
    } else {
        AppliedEffect added;
        added.Definition = definition;
        added.Level = 1;
        added.forAccount = accID;
        AppliedEffects.push_back(added);
        // The push may move the vector's storage, so the iterator from the search is no longer
        // valid and is taken anew.
        record = AppliedEffects.end() - 1;
    }
    const int level = record->Level;
    // Built with the raised level, so the values read from it below belong to the new level.
    const Entites::RoomEffect usable(definition, level);
    const auto* definitions = App::Definitions();
    const auto* effect = definitions ? definitions->EffectOf(definition.Effect) : nullptr;
    if (target && effect) {
        int value = usable.Value;
        auto dependency = Code::None;
        // With a characteristic the value is a percentage of the target's attribute, rounded up:
        // 15 percent of 230 is 34.5 and becomes 35. Without one the value is used as it stands.
        if (usable.Characteristic != Code::None) {
            value = static_cast<int>(std::ceil(static_cast<float>(usable.Value) / 100.0f *
                                               static_cast<float>(target->Attribute(usable.Characteristic))));
            dependency = usable.Characteristic;
        }
        auto applied = std::make_shared<Models::Effect>(*effect, target, target, value, usable.SecondValue,
                                                        usable.DamageType, usable.Elements, dependency,
                                                        std::numeric_limits<float>::max(), usable.Passive);
        // Kept in the record so that the next choice of this effect can cancel it.
        record->Effect = applied;
        if (effects) effects->Apply(applied, false);
    }
    // Runs even when no unit or effect was found: the choice still counts as made, and the room's
    // triggers learn the new level.
    if (CurrentRoom) {
        CurrentRoom->RewardSelected = true;
        CurrentRoom->TriggerHandler(::BattleTriggerType::room_effect_level, definition.ID, level);
    }
}

}  // namespace Managers

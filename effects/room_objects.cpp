/*
 * Drives what units do with a room's object: walking to it, building and firing a turret, and
 * touching bushes, graves, wrecks and chests. A walk ends in Arrive, which uses the object's skill
 * or marks the turret as built; that mark lets the global effect apply a shot at each interval,
 * and the shot runs as an effect of its own. The touches act at once or after a cast time, and
 * some hand out follow-up effects or level rewards. Flags keep Tick from repeating a step. The
 * build state is kept per battle, shared by the walk and the global effect.
 */
#include "effects/room_objects.h"

#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/server.h"
#include "economy/models/properties_holder.h"
#include "economy/models/property.h"
#include "economy/properties.h"
#include "effects/registry.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered =
    Register<InteractWithObjectEffect>("InteractWithObjectEffect") &&
    Register<TurretCreationEffect>("TurretCreationEffect") && Register<TurretEffect>("TurretEffect") &&
    Register<GlobalEffect>("GlobalEffect") && Register<DarkOrchidEffect>("DarkOrchidEffect") &&
    Register<HealingBushEffect>("HealingBushEffect") && Register<RipGraveEffect>("RipGraveEffect") &&
    Register<ShipWreckageEffect>("ShipWreckageEffect") && Register<ChestBattleHealEffect>("ChestBattleHealEffect") &&
    Register<ChestBattleHealEffect_old>("ChestBattleHealEffect_old") && Register<ChestBombEffect>("ChestBombEffect") &&
    Register<RogueEquipmentEffect>("RogueEquipmentEffect") && Register<ToolkitEffect>("ToolkitEffect");

namespace V = VisualCodes;
using A = Definitions::AttributeCode;
using State = Models::Battle::BattleState;

constexpr std::int32_t RogueRoomEffect = 25;
constexpr std::int32_t TurretBuild = 185;

// Null both for a unit without a battle and for a battle without an object; callers treat the two
// alike.
const Definitions::RoomObject* ObjectOf(const Entites::Unit& unit) {
    const auto battle = unit.Battle.lock();
    return battle ? battle->InteractableObject : nullptr;
}

// Whether the turret stands: the room's object keeps it; a battle with
// only an object row keeps it here.
std::int16_t& BuildState(const std::shared_ptr<Models::Battle>& battle) {
    if (battle->RoomObject) return battle->RoomObject->buildState;
    // Keyed by ownership rather than address, so a new battle placed where an old one lay does not
    // inherit its state. Expired battles are dropped on each call, and a battle not yet listed
    // starts at 0, not built. References into a map survive other insertions, so returning one is
    // fine.
    static std::map<std::weak_ptr<Models::Battle>, std::int16_t, std::owner_less<>> states;
    std::erase_if(states, [](const auto& entry) { return entry.first.expired(); });
    return states[battle];
}

bool Built(const Entites::Unit& unit) {
    const auto battle = unit.Battle.lock();
    return battle && BuildState(battle) == 1;
}

bool Ready(const Entites::Unit& unit) {
    const auto* object = ObjectOf(unit);
    // The object counts as ready when its data enables it from the outset or when somebody has
    // built it in this battle.
    return object && (object->Enabled || Built(unit));
}

// The level-1 row of the object's room skill.
const Definitions::SkillLevels* TurretRow(const Definitions::RoomObject& object) {
    const auto* document = App::Definitions();
    if (!document) return nullptr;
    // The first matching row is taken; without one the result is null, and the turret does not
    // shoot.
    for (const auto& row : document->MapLevelEffectLevels)
        if (row.Skill == object.Skill && row.Level == 1) return &row;
    return nullptr;
}

A StatOf(int characteristic) {
    switch (characteristic) {
    case 3: return A::Constitution;
    case 2: return A::Intelligence;
    case 1: return A::Strength;
    // Numbers other than 1, 2 and 3 fall back to Power.
    default: return A::Power;
    }
}

const FollowUp& FollowUpOf(const char* uid) {
    static std::map<std::string, FollowUp> rows;
    // Constructs the entry on the first request for a UID and returns the same one afterwards. The
    // reference stays valid, since nothing is erased from this map.
    return rows.try_emplace(uid, uid).first->second;
}

float Distance(const float a[2], const float b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

// ---- the walks ----

void RoomWalk::UpdatePositions(const Unit& author, const Definitions::RoomObject& object) {
    // A builder walks onto the object, a user stops beside it: for an object at (5, 3) the user's
    // destination is (3, 2).
    move.destination[0] = build_ ? object.PosX : object.PosX - 2.0f;
    move.destination[1] = build_ ? object.PosY : object.PosY - 1.0f;
    move.currentPosition[0] = author.PosX, move.currentPosition[1] = author.PosY;
}

// Flips the author when it stands at a greater X than the object, so it looks towards it.
void RoomWalk::Face(Unit& author, const Definitions::RoomObject& object) const { author.SetFlip(author.PosX > object.PosX); }

void RoomWalk::Start() {
    auto author = Autor();
    if (!author) return;
    const auto* object = ObjectOf(*author);
    // A walk without an object, or one to build a turret that already stands, is over before it
    // begins. Marking it completed keeps Tick from moving the author.
    if (!object || (build_ && (object->Enabled || Built(*author)))) {
        if (!build_) author->InUsingState = false;
        EndAction();
        completed = true;
        return;
    }
    UpdatePositions(*author, *object);
    // Tick leaves the author standing until this time has passed.
    startMovingTime = Now() + 0.2f;
    author->usingObj = true;
    if (!build_) Face(*author, *object);
}

// The interaction holds its author in use until the object's skill is
// used; a walk broken off lets go at once, or the author could never act
// again in this battle.
void RoomWalk::Stop(Unit& author) {
    author.usingObj = false;
    if (!build_) author.InUsingState = false;
    EndAction();
    completed = true;
    author.SetAction(nullptr, nullptr);
}

void RoomWalk::Tick() {
    auto author = Autor();
    if (!author) return;
    const auto* object = ObjectOf(*author);
    // An interaction without an object is left to the check below, which logs the details before
    // it stops; a build stops right here.
    if (author->Immobilized() || author->Interrupted() || (build_ && !object)) return Stop(*author);
    // The build's second stage: Arrive has set completed and moved startMovingTime ahead to cover
    // the animation. Once that has passed, the author is released, a single time thanks to ended.
    if (build_ && completed && !ended && Passed(startMovingTime)) {
        ended = true;
        author->usingObj = false;
        author->SetAction(nullptr, nullptr);
        EndAction();
        return;
    }
    if (!Passed(startMovingTime) || completed) return;
    if (!object) {
        const auto battle = author->Battle.lock();
        Log::Info("OBJECT DEBUG: Autor {} {}", author->Name, author->ID);
        Log::Info("OBJECT DEBUG: Battle {}", battle ? battle->ID : -1);
        Log::Info("OBJECT DEBUG: BTL {}", battle != nullptr);
        Log::Info("OBJECT DEBUG: Interactable {}", false);
        return Stop(*author);
    }
    if (!startMoving) {
        Face(*author, *object);
        // Has to come before the event, which sends the travel time along with the destination.
        // Movement itself starts on the next tick.
        move.Plan(author->Speed);
        author->OnMovePositionChanged.Invoke(*author, move.destination[0], move.destination[1], move.moveTime, true, 0);
        startMoving = true;
        return;
    }
    // As long as the walk goes on, the positions are taken again from the author and the object;
    // when Advance returns false, the author has arrived.
    if (move.Advance(*author)) return UpdatePositions(*author, *object);
    Arrive(author, *object);
}

void RoomWalk::Arrive(const UnitPtr& author, const Definitions::RoomObject& object) {
    // Puts the author exactly on the destination, whatever the last step left over.
    author->PosX = move.destination[0], author->PosY = move.destination[1];
    UpdatePositions(*author, object);
    author->usingObj = false;
    Face(*author, object);
    // The author is held in use for another second after the skill is used; then its targets and
    // usables are cleared and it is let go. Finish leaves InUsingState alone once completed is
    // set, so that the delay is kept.
    if (!build_) {
        EndAction();
        const auto battle = author->Battle.lock();
        if (auto model = battle ? Models::RoomInteractableObject::Of(*battle) : nullptr) model->UseSkill(author, Target());
        completed = true;
        // The unit may be gone within that second, so the callback holds it weakly.
        After(1.0f, [unit = std::weak_ptr(author)] {
            auto user = unit.lock();
            if (!user) return;
            user->CurrentTarget(nullptr);
            user->CurrentUsable(nullptr);
            user->NextTarget.reset();
            user->NextUsable(nullptr);
            user->InUsingState = false;
        });
        return;
    }
    author->SetAnimation(static_cast<std::uint8_t>(V::Animations::TurretCreation), false);
    const auto battle = author->Battle.lock();
    auto proxy = battle ? FindPlayerProxy(*battle) : nullptr;
    if (!proxy) return;  // tried again next frame
    // From here on Built and Ready hold for this battle, which allows the global effect to shoot,
    // and another build walk is refused at its start.
    BuildState(battle) = 1;
    const auto* row = TurretRow(object);
    // The side follows the same SecondValue that selects the team to shoot at; without a row it is
    // 1.
    RoomObjectAnimation(*proxy, 2, row && row->SecondValue == 2 ? -1 : 1, 0.5f);
    completed = true;
    // The field now serves as the end of the build: Tick releases the author 1.1 s from here.
    startMovingTime = Now() + 1.1f;
}

void RoomWalk::Finish() {
    auto author = Autor();
    if (!author) return;
    author->usingObj = false;
    // Cancelled or out of time before it arrived.
    if (!build_ && !completed) author->InUsingState = false;
    // Broken off before the planned end of the move: a move of zero duration to the last known
    // position is announced, so that listeners do not carry the unit on to the destination.
    if (Now() < move.endMoveTime)
        author->OnMovePositionChanged.Invoke(*author, move.currentPosition[0], move.currentPosition[1], 0.0f, true, 0);
}

// ---- the turret ----

void TurretEffect::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    const auto battle = target->Battle.lock();
    // No shot starts in a battle that is not active.
    if (!battle || battle->State() == State::Unactive) return EndAction();
    const auto* object = ObjectOf(*author);
    spearThrowTime = Now() + 0.3f;
    // The projectile starts at the room's object, or at the author if there is none.
    startPos[0] = object ? object->PosX : author->PosX, startPos[1] = object ? object->PosY : author->PosY;
    // Fixed now: a target that moves afterwards changes neither the flight time nor the side the
    // turret turns to.
    endPos[0] = target->PosX, endPos[1] = target->PosY;
    if (auto proxy = FindAuthorProxy(*Model)) RoomObjectAnimation(*proxy, 1, target->PosX < startPos[0] ? -1 : 1, 0.0f);
}

void TurretEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    // The second step, checked first: Tick launches once 0.3 s have passed since the start and
    // deals the damage after the flight, in a later tick. Each step has its flag, so neither is
    // repeated.
    if (spearThrowed && !isCompleted3 && Passed(spearDestinationTime)) {
        isCompleted3 = true;
        auto settings = SettingsOf(*Model, Model->Value);
        if (auto* combat = Rules()) combat->DealDirectDamage(author, target, settings, nullptr);
        return EndAction();
    }
    if (isCompleted1 || !Passed(spearThrowTime)) return;
    isCompleted1 = true;
    const auto battle = target->Battle.lock();
    // The battle may have stopped since Start, so it is checked again before the launch.
    if (!battle || battle->State() == State::Unactive) return EndAction();
    // The flight takes the distance divided by the speed, and the same number goes to the
    // projectile and to the moment of damage, which keeps them together.
    const float flight = Distance(startPos, endPos) / speed;
    author->ShowProjectile(static_cast<std::int32_t>(V::Projectiles::BallistaProjectile), startPos[0], startPos[1],
                           target->ID, flight, 0, std::int16_t{0}, std::int16_t{1});
    spearDestinationTime = Now() + flight;
    spearThrowed = true;
}

void GlobalEffect::Start() {
    Log::Info("start is GLOBAL effect");
    // The first shot comes one full interval after the start.
    nextT = Now() + eachUse;
}

void GlobalEffect::UnFade() {
    // Set before the checks, so showing the turret is tried once, even if the author, its proxy or
    // a ready object is missing at that time.
    unfade = true;
    auto author = Autor();
    if (!author) return;
    auto proxy = FindAuthorProxy(*Model);
    if (proxy && Ready(*author)) RoomObjectAnimation(*proxy, 2, 1, 0.0f);
}

void GlobalEffect::Tick() {
    auto target = Target();
    const auto battle = target ? target->Battle.lock() : nullptr;
    // A battle that is gone or has no units ends the effect; the flag keeps that from being asked
    // for again on later ticks.
    if (!ended && (!battle || battle->Units.empty())) {
        ended = true;
        EndAction();
    }
    if (!unfade) UnFade();
    if (!Passed(nextT)) return;
    // Renewed whether or not a shot follows, so an object that is not ready is looked at once per
    // interval.
    nextT = Now() + eachUse;
    auto author = Autor();
    if (author && target) Shoot(author, target);
}

void GlobalEffect::Shoot(const UnitPtr& author, const UnitPtr& target) {
    const auto* object = ObjectOf(*author);
    const auto* document = App::Definitions();
    // Checked for each shot, because a turret can be built long after this effect started.
    if (!object || !document || !Ready(*author)) {
        if (!object) Log::Info("GLOBAL effect: no room object");
        return;
    }
    const auto* roomEffect = document->MapLevelEffects.Get(object->Skill);
    const auto* row = TurretRow(*object);
    const auto* shot = document->EffectByUID("TurretEffect");
    auto* effects = App::Manager<Managers::Effects>();
    // The object's skill must lead to the turret effect; objects of other kinds stay silent.
    if (!roomEffect || roomEffect->Effect != TurretBuild || !row || !shot || !effects) return;
    UnitPtr aim = target;
    if (row->SecondValue == 1 || row->SecondValue == 2) {
        // SecondValue 1 aims at team 2 and SecondValue 2 at team 1. Any other value keeps the
        // effect's own target.
        const std::uint8_t team = row->SecondValue == 1 ? 2 : 1;
        std::vector<UnitPtr> candidates;
        if (const auto battle = author->Battle.lock())
            for (const auto& handle : battle->Units)
                if (auto unit = handle.lock(); unit && unit->Team == team && !unit->IsDead && !unit->IsImmortal())
                    candidates.push_back(unit);
        // Without a living unit that can be hurt there is no shot. The check must precede the
        // draw, which would otherwise index an empty list.
        if (candidates.empty()) return;
        // The draw takes the list's size as its upper bound and uses the result as an index, so
        // each candidate can be chosen.
        aim = candidates[static_cast<std::size_t>(author->Chance().Range(0, static_cast<int>(candidates.size())))];
    }
    // Applies the shot as a separate effect with the row's numbers. The turret behaviour then
    // handles its flight and damage.
    effects->Apply(*shot, aim, author, row->Value, row->SecondValue, roomEffect->DamageType, roomEffect->Elements,
                   StatOf(roomEffect->Characteristic), row->Cooldown, roomEffect->Passive, false);
}

void GlobalEffect::Finish() { Log::Info("Ended"); }

// ---- room object touches ----

bool RoomObjectCast::CheckReplace(const Models::Effect& running) {
    // Only the bush can replace a running effect, and then only if it is the stronger one.
    return kind_ == Kind::Bush ? Stronger(*Model, running) : false;
}

void RoomObjectCast::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    switch (kind_) {
    case Kind::Orchid:
    case Kind::Chest:
    case Kind::ChestOld:
        // These kinds do nothing yet; Tick waits for this moment. The cast time is also added to
        // the author's comeback time.
        castTime = Now() + Model->CastTime;
        author->addComebackTime += Model->CastTime;
        return;
    case Kind::Bush: {
        auto settings = SettingsOf(*Model, Model->Value);
        // The heal comes before the proxy checks, so a missing account or character costs only the
        // animation.
        if (auto* combat = Rules()) combat->Heal(author, target, settings, nullptr);
        auto proxy = FindAuthorProxy(*Model);
        if (!proxy || !proxy->Account) return Log::Error("RUNTIME ERRORS : empty acc");
        if (!proxy->Account->CurrentCharacter()) return Log::Error("RUNTIME ERRORS : empty current character");
        return RoomObjectAnimation(*proxy, 0, 1, 0.0f);
    }
    case Kind::Grave:
    case Kind::Wreck: {
        // Value is the chance of Case2 in percent: with 30, rolls 0 to 29 lead there and 30 and up
        // to Case1. Without a proxy neither outcome follows.
        const int roll = author->Chance().Range(0, 100);
        auto proxy = FindAuthorProxy(*Model);
        if (!proxy) return;
        RoomObjectAnimation(*proxy, 0, 1, 0.0f);
        if (roll < Model->Value) return Case2(author, target, *proxy);
        return Case1(author, target);
    }
    }
}

void RoomObjectCast::Case1(const UnitPtr& author, const UnitPtr& target) {
    if (kind_ == Kind::Grave) {
        author->OnUnitInterrupted.Invoke(*author, 4, -1);
        return FollowUpOf("CurseEffect").Apply(target, author, Model->SecondValue, 0, Model->FullDuration);
    }
    // The wreck's bleeding is given half of the author's health, with the fraction dropped: 301
    // gives 150.
    const std::int32_t health = author->Attribute(A::Health);
    author->OnUnitInterrupted.Invoke(*author, 2, -1);
    FollowUpOf("BleedingEffect").Apply(target, author, health / 2, 0, 60.0f);
}

void RoomObjectCast::Case2(const UnitPtr& author, const UnitPtr& target, const Entites::Proxy& proxy) {
    if (kind_ == Kind::Grave) {
        author->OnUnitInterrupted.Invoke(*author, 3, -1);
        return FollowUpOf("BlessingEffect").Apply(target, author, Model->SecondValue, 0, Model->FullDuration);
    }
    auto* effects = App::Manager<Managers::Effects>();
    const auto* document = App::Definitions();
    if (!effects || !document) return;
    // The pieces already on the target decide the next level: with two running, the row of level 3
    // is looked up. Past the last level no row is found and nothing is given.
    const auto count = static_cast<std::int32_t>(effects->GetEffects(target, "RogueEquipmentEffect").size());
    Log::Info("Rogue count :{}", count);
    const Definitions::SkillLevels* level = nullptr;
    for (const auto& row : document->MapLevelEffectLevels)
        if (row.Skill == RogueRoomEffect && row.Level == count + 1) level = &row;
    if (!level) return;
    author->OnUnitInterrupted.Invoke(*author, 1, level->Value);
    auto* pve = App::Manager<Managers::PvE>();
    auto run = pve && proxy.Account ? pve->GetProgressAny(proxy.Account->ID) : nullptr;
    const auto* reward = document->MapLevelEffects.Get(RogueRoomEffect);
    // The interruption event has gone out by now; without a running level the reward itself is
    // left out and this is logged.
    if (!run || !reward) return Log::Info("Rogue reward: no level run");
    run->AddRewardEffect(*reward, proxy.Account->ID);
    ShowRewardEffectsEvent shown;
    // The event carries all reward levels of the account, including the one just added, so the
    // receiver gets the full set.
    for (const auto& [id, rewardLevel] : run->RewardLevels(proxy.Account->ID)) shown.Effects[id] = rewardLevel;
    proxy.SendEvent(shown);
}

void RoomObjectCast::Tick() {
    auto author = Autor();
    if (!author) return;
    if (kind_ == Kind::Orchid) {
        // An interruption ends the orchid at any point before its end.
        if (author->Interrupted()) return EndAction();
        // With a cast time of 2 the animation plays 2.3 s after the start and the effect ends at
        // 2.5 s.
        if (!phase1 && Passed(castTime + 0.3f)) {
            phase1 = true;
            if (auto proxy = FindAuthorProxy(*Model)) RoomObjectAnimation(*proxy, 0, 1, 0.0f);
        }
        if (!phase2 && Passed(castTime + 0.5f)) {
            phase2 = true;
            EndAction();
        }
        return;
    }
    if ((kind_ != Kind::Chest && kind_ != Kind::ChestOld) || isCompleted1 || !Passed(castTime)) return;
    // Set before the work, so a chest whose conditions fail is not tried again on the next tick.
    isCompleted1 = true;
    if (kind_ == Kind::Chest) OpenChest(author);
    else ReloadConsumables(author);
}

void RoomObjectCast::OpenChest(const UnitPtr& author) {
    const auto* document = App::Definitions();
    // For this chest Value is not a strength but the ID of the room effect it releases.
    const auto* roomEffect = document ? document->MapLevelEffects.Get(Model->Value) : nullptr;
    auto proxy = FindAuthorProxy(*Model);
    auto* pve = App::Manager<Managers::PvE>();
    std::shared_ptr<Managers::PvE::MapLevelProgress> run;
    // Looks for the run owned by the author's account. A run can be found only with a proxy, so
    // the code below uses the proxy without another check.
    if (proxy && proxy->Account && pve)
        for (const auto& level : pve->levels)
            if (level && level->Owner && level->Owner->ID == proxy->Account->ID) {
                run = level;
                break;
            }
    if (!run || !roomEffect) return;
    // Adds the effect to the rooms that lack it and notes it for removal in just those, so a room
    // that had it already gets neither a second copy nor a removal entry.
    for (const auto& room : run->rooms)
        if (std::find(room->RoomEffects.begin(), room->RoomEffects.end(), roomEffect->ID) == room->RoomEffects.end()) {
            room->RoomEffects.push_back(roomEffect->ID);
            room->effToRemove.push_back(roomEffect->ID);
        }
    RoomObjectAnimation(*proxy, 0, 1, 0.0f);
    if (run->Connection && App::Server()) {
        SetRoomEffectsEvent set;
        set.Effects = {Model->Value};
        set.CurrentLevel = run->Definition ? run->Definition->ID : 0;
        App::Server()->Send(run->Connection, set);
    }
    const auto battle = author->Battle.lock();
    // The rooms above only store the effect, so units already in this battle get it directly. The
    // loop runs over a copy of the list, since applying effects may change the original.
    if (battle && run->CurrentRoom)
        for (const auto& handle : std::vector<std::weak_ptr<Unit>>(battle->Units))
            if (auto unit = handle.lock()) run->CurrentRoom->ApplyEffects(unit, {Model->Value});
    author->SetAction(nullptr, nullptr);
}

void RoomObjectCast::ReloadConsumables(const UnitPtr& author) {
    auto proxy = FindAuthorProxy(*Model);
    const auto* document = App::Definitions();
    if (!proxy || !proxy->Account || !document) return;
    std::vector<int> battleSlots;
    for (const auto& slot : document->Slots)
        if (slot.IsBattleSlot) battleSlots.push_back(slot.ID);
    RoomObjectAnimation(*proxy, 0, 1, 0.0f);
    auto* properties = App::Manager<Managers::Properties>();
    auto* skills = App::Manager<Managers::Skills>();
    const auto character = proxy->Account->CurrentCharacter();
    if (properties && skills && character)
        for (int slot : battleSlots) {
            // Taken slots are passed over. The first free battle slot is handled and the loop then
            // stops, so one use announces one slot.
            if (!properties->CheckSlotFree(proxy->Account, character, slot)) continue;
            auto holder = skills->GetUsablesHolder(author->ID);
            if (holder) holder->ConsolidateConsumables();
            // The property holder is looked up under the unit's character prototype if it has one,
            // otherwise under the account's current character.
            const int owner = author->CharacterPrototype ? author->CharacterPrototype->ID : character->ID;
            if (auto inventory = properties->GetHolder(proxy->Account->ID, owner); inventory && holder)
                for (const auto& property : inventory->properties) {
                    if (!property || property->Slot == 8) continue;
                    // Only properties lying in battle slots become usables.
                    if (std::find(battleSlots.begin(), battleSlots.end(), property->Slot) == battleSlots.end()) continue;
                    const auto* type = property->Definition();
                    const auto* skill = type ? document->Skills.Get(type->Skill) : nullptr;
                    if (!skill) continue;
                    // One battle item per property: a second would use it twice.
                    const auto& bar = holder->Consumables();
                    const bool listed = std::any_of(bar.begin(), bar.end(), [&](const auto& usable) {
                        auto item = std::dynamic_pointer_cast<Entites::BattleItem>(usable);
                        return item && item->Item == property;
                    });
                    if (!listed) holder->AddUsable(std::make_shared<Entites::BattleItem>(property, *skill));
                }
            Log::Info("~~~~~ We are adding {} 1", slot);
            // Tells the player's connection which slot was filled, with a count of 1.
            SendTo(proxy->Connection, AddConsumableEvent(static_cast<std::int16_t>(slot), 1));
            break;
        }
    author->SetAction(nullptr, nullptr);
}

// ---- the chest's bomb ----

void ChestBombEffect::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    schedule.Begin(0.3f, *author, *target, 25.0f);
    author->SetAnimation(static_cast<std::uint8_t>(V::Animations::Throw), false);
    author->addComebackTime += Model->CastTime;
    // The author's own connection only.
    if (auto proxy = FindAuthorProxy(*Model)) SendTo(proxy->Connection, RoomObjAnimationEvent{});
}

void ChestBombEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    // Comes before the interruption check, so a strike that is due in the same tick still lands.
    if (schedule.StrikeDue()) {
        schedule.isCompleted2 = true;
        auto settings = SettingsOf(*Model, Model->Value);
        const bool flip = author->Flip;
        // Copied out of the model now, along with the flip, so the damage callback does not depend
        // on this effect or on the thrower's later facing.
        const float stun = Model->FullDuration;
        if (auto* combat = Rules())
            combat->DealDirectDamage(author, target, settings,
                                     [flip, stun, t = std::weak_ptr(target), a = std::weak_ptr(author)](std::int32_t damage) {
                                         auto hit = t.lock();
                                         // A strike that did no damage, or whose target is gone,
                                         // shows no explosion and stuns nobody.
                                         if (damage <= 0 || !hit) return;
                                         hit->ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::bomb01), !flip,
                                                              false, -1.0f, false, 0);
                                         FollowUpOf("StunEffect").Apply(hit, a.lock(), 0, 0, stun);
                                     });
        return EndAction();
    }
    if (author->Interrupted()) return schedule.Release(true);
    // Releases the schedule's hold and launches the projectile once, when the throwing animation
    // is over.
    if (!schedule.isCompleted1 && Passed(schedule.endAnimationTime)) {
        schedule.Release(false);
        author->ShowProjectile(static_cast<std::int32_t>(V::Projectiles::Bomb), schedule.startPos[0],
                               schedule.startPos[1], target->ID, schedule.destinationTime, 0, std::int16_t{0},
                               std::int16_t{0});
    }
}

// ---- rogue equipment and the toolkit ----

void RogueEquipmentEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    // Waits until somebody listens to the tier event, since DoStart raises it first. The
    // attributes are therefore raised at that moment too, not at the start of the effect.
    if (started || !author || !target || !author->OnShowTier.HasSubscribers()) return;
    started = true;
    Log::Info("---Applying rogue---");
    DoStart(*author, *target);
}

void RogueEquipmentEffect::DoStart(Unit& author, Unit& target) {
    author.OnShowTier.Invoke(author, static_cast<std::uint8_t>(Model->SecondValue + 1));
    // Widened to 64 bits so that the products below cannot overflow. With Value 20 the factor is
    // 120, and a strength of 55 becomes 55 * 120 / 100 = 66.
    const std::int64_t raise = static_cast<std::int64_t>(Model->Value) + 100;
    const std::int64_t c = target.Attribute(A::Constitution) * raise / 100;
    target.SetAttribute(A::Strength, Sum(0, target.Attribute(A::Strength) * raise / 100));
    target.SetAttribute(A::Intelligence, Sum(0, target.Attribute(A::Intelligence) * raise / 100));
    target.SetAttribute(A::Constitution, Sum(0, c));
    // Health is worked out again from the raised constitution rather than scaled itself; the event
    // after it announces the change.
    target.SetAttribute(A::Health, Entites::Unit::HealthFunc(0, Sum(0, c)));
    target.OnHealthChanged.Invoke(target, 0, &target, 0);
}

void RogueEquipmentEffect::Finish() {
    auto target = Target();
    // Only what it raised is taken back.
    if (!target || !started) return;
    started = false;
    // The same factor as a fraction: Value 20 gives 1.2. No old values are stored, so the
    // attributes as they are now get divided by it.
    const float k = static_cast<float>(Model->Value) * 0.01f + 1.0f;
    const auto down = [k](std::int32_t v) { return Truncated(static_cast<float>(v) / k); };
    // Read before constitution is written below, because health is derived from the same lowered
    // number.
    const std::int32_t c = target->Attribute(A::Constitution);
    target->SetAttribute(A::Strength, down(target->Attribute(A::Strength)));
    target->SetAttribute(A::Intelligence, down(target->Attribute(A::Intelligence)));
    target->SetAttribute(A::Constitution, down(c));
    target->SetAttribute(A::Health, Entites::Unit::HealthFunc(0, down(c)));
}

void ToolkitEffect::Tick() {
    auto author = Autor();
    if (!author) return;
    const bool streak = Now() < author->LastConsTime + 5.0f;
    const auto bonus = [&] {
        // An attribute of 80 with Value 15 gives 12; the product is taken in 64 bits. The same
        // amount goes to physical and magic amplify.
        return static_cast<std::int64_t>(author->Attribute(Model->Characteristic)) * Model->Value / 100;
    };
    const auto change = [&](std::int64_t by) {
        for (A code : {A::PhysicalAmplify, A::MagicAmplify}) author->SetAttribute(code, Sum(author->Attribute(code), by));
    };
    // Five seconds without another consumable end the bonus and set the count back to 0, so a new
    // series has to be started from nothing.
    if (isActive && Passed(author->LastConsTime + 5.0f)) {
        Log::Info("bababa OFF");
        isActive = false;
        author->useConsNum = 0;
        change(-bonus());
    }
    // Stops further consumables in the same series from adding the bonus again.
    if (isActive) return;
    // Needs two uses counted, the latest less than five seconds ago.
    if (streak && author->useConsNum >= 2) {
        isActive = true;
        Log::Info("bababa ACTIVE {} {}", author->Attribute(Model->Characteristic), Model->Value);
        change(bonus());
    }
}

void ToolkitEffect::Finish() {
    if (auto author = Autor()) author->useConsNum = 0;
}

}  // namespace Controllers::Effects

/*
 * Supplies effect behaviours with shared ways to pick units, compute amounts, apply follow-up
 * effects and run steps later. Managers and game data are looked up at the moment of use and
 * checked for null, so a missing one skips the work that needs it. Work that outlasts a behaviour
 * runs either as a coroutine handed to AppController or as a subscription on the unit; the heal in
 * flight and the damage switch hold their units weakly, so neither keeps a unit alive. The small
 * timing structs need their setup call first: Begin before Release or StrikeDue, Plan before
 * Advance, Announce or Settle.
 */
#include "effects/toolkit.h"

#include "battle/battles.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/messages/unit_events.h"
#include "core/visual_codes.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/server.h"
#include "matchmaking/parties.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/numeric.h"
#include "persistence/definitions/battles.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/task.h"

#include <algorithm>
#include <cmath>

namespace Controllers::Effects {

namespace {

// The action is taken by value so that the coroutine frame owns it; a reference would dangle once
// the caller returned at the first suspension. An empty action is passed over.
Task Delayed(float seconds, std::function<void()> action) {
    co_await Seconds(seconds);
    if (action) action();
}

Task OneFrameLater(std::function<void()> action) {
    co_await NextFrame{};
    if (action) action();
}

// Built on first use and shared by every later call. It holds only the UID, so it stays valid when
// the game data is replaced.
const FollowUp& Bleeding() {
    static const FollowUp row("BleedingEffect");
    return row;
}

float Distance(const float a[2], const float b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

float Now() { return Engine::Instance().TimeF(); }

// Null stands both for no game data loaded and for a UID without a row, so callers need one test
// for the two cases.
const Definitions::Effect* FollowUp::Row() const {
    const auto* document = App::Definitions();
    return document ? document->EffectByUID(uid_) : nullptr;
}

// A missing Effects manager is passed over silently, just like a missing row.
void FollowUp::Apply(const UnitPtr& target, const UnitPtr& autor, std::int32_t value, std::int32_t secondValue,
                     float duration) const {
    const auto* row = Row();
    auto* effects = App::Manager<Managers::Effects>();
    if (row && effects) effects->Apply(*row, target, autor, value, secondValue, duration, false, true);
}

void FollowUp::Apply(const UnitPtr& target, const UnitPtr& autor, std::int32_t value, std::int32_t secondValue,
                     Definitions::DamageCode damageCode, std::vector<Definitions::ElementCode> elements,
                     Definitions::AttributeCode depended, float duration) const {
    const auto* row = Row();
    auto* effects = App::Manager<Managers::Effects>();
    if (row && effects)
        effects->Apply(*row, target, autor, value, secondValue, damageCode, std::move(elements), depended, duration,
                       false, true);
}

// Total effect counts, not strength alone: 10 s of 5 gives 50 and replaces 4 s of 12, which gives
// 48, although the running one has the higher Value.
bool Stronger(const Models::Effect& fresh, const Models::Effect& running) {
    return fresh.Duration * static_cast<float>(fresh.Value) > running.Duration * static_cast<float>(running.Value);
}

// The lookup goes by UID but the cancel goes by the ID of what was found. Nothing happens when the
// target has no such effect.
void CancelOpposite(const UnitPtr& target, const std::string& uid) {
    auto* effects = App::Manager<Managers::Effects>();
    if (!effects) return;
    if (auto found = effects->GetEffect(target, uid, true)) effects->CancelEffect(target, found->ID, false);
}

void HitMark(Entites::Unit& unit, const Entites::Unit& author, std::uint8_t spineEffect) {
    unit.ShowSpineEffect(spineEffect, !author.Flip, false, -1.0f, false, 0);
}

void FloorMark(Entites::Unit& unit, const Entites::Unit& author, std::uint8_t floorEffect) {
    unit.ShowFloorSpineEffect(floorEffect, !author.Flip, false, -1.0f, false, 0);
}

// The author may already be gone when a behaviour ends, and then there is no action to clear.
void ClearAction(const EffectController& behaviour) {
    if (auto author = behaviour.Autor()) author->SetAction(nullptr, nullptr);
}

// Multiplies before dividing, unlike ShareUp, and the two can differ: 15 % of 100 is 1500 / 100 =
// 15 here, but 16 there. A fraction still rounds up, so 15 % of 10 gives 2. Swapping one for the
// other changes game values.
std::int32_t PercentOf(std::int32_t attribute, std::int32_t percent) {
    return Numeric::TruncSaturated(
        std::ceil(static_cast<double>(static_cast<float>(attribute) * static_cast<float>(percent) / 100.0f)));
}

std::int32_t HalfToEven(float value) { return Numeric::RoundSaturated(value); }

std::int32_t Truncated(float value) { return Numeric::TruncSaturated(value); }

// The share is stored as a float first, and its rounding error is carried into the product before
// the ceil. Reordering the arithmetic or widening it to double would change results.
std::int32_t ShareUp(std::int32_t percent, std::int32_t attribute) {
    const float share = static_cast<float>(percent) / 100.0f;
    const float product = share * static_cast<float>(attribute);
    return Numeric::TruncSaturated(std::ceil(static_cast<double>(product)));
}

// The fraction is cut toward zero: 15 % of 50 is 7.5 and gives 7, where ShareUp gives 8.
std::int32_t ShareDown(std::int32_t percent, std::int32_t attribute) {
    const float share = static_cast<float>(percent) / 100.0f;
    const float product = share * static_cast<float>(attribute);
    return Numeric::TruncSaturated(static_cast<double>(product));
}

// Adds in 64 bits before narrowing, so 2,000,000,000 + 2,000,000,000 ends at 2,147,483,647 instead
// of wrapping to a negative number.
std::int32_t Sum(std::int32_t a, std::int64_t b) { return Numeric::Clamp32(static_cast<std::int64_t>(a) + b); }

Managers::Combat* Rules() { return App::Manager<Managers::Combat>(); }

// The value arrives in 64 bits so that callers can multiply freely; it is clamped to 32 bits only
// here. The codes are copied from the effect in the field order of DamageSettings.
Managers::Combat::DamageSettings SettingsOf(const Models::Effect& model, std::int64_t value) {
    return {Numeric::Clamp32(value), model.DamageCode, model.Elements, model.Characteristic};
}

// dx and dy are half-widths and the edges are outside: x = 5 with dx = 2 takes units strictly
// between 3 and 7. The unit passed as the origin is not left out, so keep must exclude it, and the
// dead, where they are unwanted. Without a battle the list is empty.
std::vector<UnitPtr> UnitsInBox(const Entites::Unit& of, float x, float y, float dx, float dy,
                                const std::function<bool(const Entites::Unit&)>& keep) {
    std::vector<UnitPtr> found;
    const auto battle = of.Battle.lock();
    if (!battle) return found;
    for (const auto& handle : battle->Units) {
        auto unit = handle.lock();
        // The negated form drops a unit whose distance is not a number, which a plain >= test
        // would let through.
        if (!unit || !(std::fabs(unit->PosX - x) < dx) || !(std::fabs(unit->PosY - y) < dy)) continue;
        if (keep && !keep(*unit)) continue;
        found.push_back(std::move(unit));
    }
    return found;
}

UnitHandles Handles(const std::vector<UnitPtr>& units) { return UnitHandles(units.begin(), units.end()); }

// An empty keep takes every unit still alive as an object, the given one and the dead included.
// The battle's own weak handles are copied, so the result does not prolong any unit's life.
UnitHandles UnitsWhere(const Entites::Unit& of, const std::function<bool(const Entites::Unit&)>& keep) {
    UnitHandles found;
    const auto battle = of.Battle.lock();
    if (!battle) return found;
    for (const auto& handle : battle->Units) {
        const auto unit = handle.lock();
        if (unit && (!keep || keep(*unit))) found.push_back(handle);
    }
    return found;
}

EnemySpawnPoints EnemySpawnPoints::Of(const Entites::Unit& author) {
    EnemySpawnPoints points;
    const auto battle = author.Battle.lock();
    // A borrowed pointer: the battle handle above keeps its owner alive while the points are read.
    const Definitions::Battleconfig* config = battle ? battle->Definition.get() : nullptr;
    if (!config) {
        Log::Warning("Area line: battle {} has no configuration, nobody is in the area", battle ? battle->ID : 0);
        return points;
    }
    // Any team other than 1 takes the second branch, not just team 2.
    const bool first = author.Team == 1;
    const auto& p1 = first ? config->Point21 : config->Point11;
    const auto& p2 = first ? config->Point22 : config->Point12;
    // Both points are checked before either is copied, so found is never true with only half of
    // the data.
    if (p1.Coords.size() < 2 || p2.Coords.size() < 2) {
        Log::Warning("Area line: Battleconfig {} has an enemy spawn point without x and y, nobody is in the area",
                     config->ID);
        return points;
    }
    points.point1[0] = p1.Coords[0], points.point1[1] = p1.Coords[1];
    points.point2[0] = p2.Coords[0], points.point2[1] = p2.Coords[1];
    points.found = true;
    return points;
}

// The sign of the line tells which side the enemy is on. A first point at x = 10 puts the line at
// 8, and a unit at 9 is beyond it; at x = -10 the line is -8, and a unit at -9 is beyond it. A
// unit exactly on the line is not.
bool EnemySpawnPoints::Beyond(const Entites::Unit& unit, std::uint8_t team) const {
    if (!found || unit.Team == team) return false;
    const float line = Line();
    return line > 0 ? unit.PosX > line : unit.PosX < line;
}

void EnemySpawnPoints::Turn(Entites::Unit& author) const {
    if (found) author.SetFlip(point2[0] < author.DefaultPosX);
}

namespace {

// State of one damage switch, shared with its subscription. Equality changes nothing in either
// direction: with limit 0.5 and Health 200 the share is 100, so damage of 101 switches it on, 100
// leaves it as it was and 99 switches it off.
struct RecordSwitch {
    std::weak_ptr<Entites::Unit> unit;
    std::weak_ptr<Models::Attribute> health;
    std::weak_ptr<Models::CombatAttribute> damage;
    float limit = 0;
    bool active = false;
    std::function<void(Entites::Unit&, bool)> toggle;

    void Run() {
        const auto owner = unit.lock();
        const auto h = health.lock();
        const auto d = damage.lock();
        if (!owner || !d) return;
        // A missing Health record counts as 0, so any positive damage then switches it on.
        const float share = limit * static_cast<float>(h ? h->Value.Value() : 0);
        const auto taken = static_cast<float>(d->Value.Value());
        if (share < taken && !active) {
            // Set before the call: if toggle changes the damage taken, Run is entered again and
            // must already see the new state, or it would switch on twice.
            active = true;
            toggle(*owner, true);
        }
        if (share > taken && active) {
            active = false;
            toggle(*owner, false);
        }
    }
};

// Works on lists of pointers, passes over null entries and answers null when the code is absent.
template <class List, class Code>
auto FirstOf(const List& list, Code code) -> typename List::value_type {
    for (const auto& entry : list)
        if (entry && entry->Code == code) return entry;
    return nullptr;
}

}  // namespace

void DamageRecordSwitch(Entites::Unit& unit, float limit, std::function<void(Entites::Unit&, bool on)> toggle) {
    using C = Definitions::CombatAttributeCode;
    // The subscription below needs a Damage record to attach to, so a missing one is made with 0
    // first.
    if (!FirstOf(unit.CombatAttributes, C::Damage)) unit.SetCombatAttribute(C::Damage, 0);
    auto state = std::make_shared<RecordSwitch>();
    state->unit = unit.shared_from_this();
    // Looked up once. A Health record added to the unit later is not noticed by this switch.
    state->health = FirstOf(unit.Attributes, Definitions::AttributeCode::Health);
    const auto damage = FirstOf(unit.CombatAttributes, C::Damage);
    // Held weakly because the record's own OnChange owns this state through the lambda; a strong
    // pointer would form a cycle and neither would be freed.
    state->damage = damage;
    state->limit = limit;
    state->toggle = std::move(toggle);
    damage->Value.OnChange.Add([state](const std::int32_t&) { state->Run(); });
    // Covers a unit already past the limit, which would otherwise wait for its next change. toggle
    // can therefore run before this function returns.
    state->Run();
}

void DarknessBleed(const UnitPtr& author, const UnitPtr& target) {
    if (!author || !target) return;
    using C = Definitions::CombatAttributeCode;
    // The draw must be below the chance, so with a lowest draw of 1 a chance of 0 or 1 never
    // bleeds, while a chance of 2 bleeds on a draw of 1.
    if (author->Chance().Range(1, 100) >= author->CombatAttribute(C::WeaponsDarknessChance)) return;
    const std::int32_t value = author->CombatAttribute(C::WeaponsDarknessValue);
    const std::int32_t duration = author->CombatAttribute(C::WeaponsDarknessDuration);
    if (value <= 0 || duration <= 0) return;
    Bleeding().Apply(target, author, value, 0, static_cast<float>(duration));
}

// destinationTime is a length in seconds and applyEffectTime a moment on the clock. With a 0.3 s
// animation and 874 units at speed 437, they are 2.3 and now + 2.3. Both positions are fixed here,
// so later movement does not alter the hit time. The speed must not be 0.
void ThrowSchedule::Begin(float animationTime, const Entites::Unit& from, const Entites::Unit& to, float speed) {
    endAnimationTime = Now() + animationTime;
    startPos[0] = from.PosX, startPos[1] = from.PosY;
    endPos[0] = to.PosX, endPos[1] = to.PosY;
    destinationTime = animationTime + Distance(startPos, endPos) / speed;
    applyEffectTime = Now() + destinationTime;
}

void ThrowSchedule::Release(bool interrupted) {
    // Closes the wind-up without marking the projectile as thrown, so StrikeDue stays false. An
    // interruption after the release leaves isProjectileThrowed set, and the strike still lands.
    if (interrupted) {
        isCompleted1 = true;
    } else if (Passed(endAnimationTime) && !isCompleted1) {
        isCompleted1 = true;
        isProjectileThrowed = true;
    }
}

// destination and currentPosition must be filled in beforehand, and the speed must not be 0. Ten
// units at speed 5 give moveTime 2.
void TimedMove::Plan(float speed) {
    moveTime = Distance(destination, currentPosition) / speed;
    endMoveTime = Now() + moveTime;
}

// Writes the unit's position but not currentPosition, so each step starts from the place the
// caller last stored there.
bool TimedMove::Advance(Entites::Unit& unit) const {
    const float remaining = endMoveTime - Now();
    if (!(remaining > 0)) return false;
    const float dt = Engine::Instance().DeltaTime();
    // remaining + dt is the time that was left before this frame. With 0.9 s left and a frame of
    // 0.1 s, t is 0.1 / 1.0, a tenth of the way.
    const float t = std::clamp(dt / (remaining + dt), 0.0f, 1.0f);
    unit.PosX = currentPosition[0] + (destination[0] - currentPosition[0]) * t;
    unit.PosY = currentPosition[1] + (destination[1] - currentPosition[1]) * t;
    return true;
}

void TimedMove::Announce(Entites::Unit& unit, std::int32_t runBack) const {
    unit.OnMovePositionChanged(unit, destination[0], destination[1], moveTime, false, runBack);
}

// A move time of 0 puts the unit at currentPosition immediately, so that field must hold its real
// place. After a completed move nothing is sent.
void TimedMove::Settle(Entites::Unit& unit, std::int32_t runBack) const {
    if (Now() < endMoveTime)
        unit.OnMovePositionChanged(unit, currentPosition[0], currentPosition[1], 0.0f, false, runBack);
}

void After(float seconds, std::function<void()> action) { AppController::Run(Delayed(seconds, std::move(action))); }

void NextFrameThen(std::function<void()> action) { AppController::Run(OneFrameLater(std::move(action))); }

void StatusChange::Finish() {
    if (undone_) return;
    // Marked before Undo runs, so a Finish or Cancel reached from inside Undo does not undo the
    // change twice.
    undone_ = true;
    Undo();
}

// After creating the record it searches again, because the setter is used only for its effect on
// the list. With create false the unit is left untouched and null means it has no such record.
std::shared_ptr<Models::Attribute> AttributeRecord(Entites::Unit& unit, Definitions::AttributeCode code, bool create) {
    if (auto found = FirstOf(unit.Attributes, code)) return found;
    if (!create) return nullptr;
    unit.SetAttribute(code, 0);
    return FirstOf(unit.Attributes, code);
}

std::shared_ptr<Models::CombatAttribute> CombatRecord(Entites::Unit& unit, Definitions::CombatAttributeCode code,
                                                      bool create) {
    if (auto found = FirstOf(unit.CombatAttributes, code)) return found;
    if (!create) return nullptr;
    unit.SetCombatAttribute(code, 0);
    return FirstOf(unit.CombatAttributes, code);
}

Managers::Combat::DamageSettings FlatSettings(Definitions::DamageCode code, std::int64_t n) {
    return {Numeric::Clamp32(n), code, {}, Definitions::AttributeCode::None};
}

// The heal lands before the projectile's nominal flight is over: at distance 8 the flight is 8 ×
// 0.125 + 1 = 2 s and the heal comes after 2 / 1.3, about 1.54 s.
void LightHeal(const UnitPtr& author, const UnitPtr& receiver, std::int32_t amount, Definitions::DamageCode code) {
    if (!author || !receiver) return;
    const float flight = std::hypot(author->PosX - receiver->PosX, author->PosY - receiver->PosY) * 0.125f + 1.0f;
    author->ShowProjectile(static_cast<std::int32_t>(VisualCodes::Projectiles::HeraldOfLightProjectile),
                           author->PosX, author->PosY, receiver->ID, flight, 0, std::int16_t{0}, std::int16_t{0});
    // Weak handles let either unit disappear during the flight; the heal is then dropped, even if
    // only the healer is gone. The combat rules are fetched at landing for the same reason.
    After(flight / 1.3f, [a = std::weak_ptr(author), u = std::weak_ptr(receiver), amount, code] {
        auto healer = a.lock();
        auto unit = u.lock();
        auto* combat = Rules();
        if (!healer || !unit || !combat) return;
        auto settings = FlatSettings(code, amount);
        combat->Heal(healer, unit, settings, nullptr);
        unit->ShowParticleEffect(static_cast<std::uint8_t>(VisualCodes::ParticleEffects::HeraldOfLightSplash),
                                 true, 0);
    });
}

// The author is the starting choice without a check for death, and also the answer when there is
// no battle. Null comes back only for a null author.
UnitPtr MostWoundedAlly(const UnitPtr& author) {
    if (!author) return nullptr;
    using C = Definitions::CombatAttributeCode;
    UnitPtr choice = author;
    const auto battle = author->Battle.lock();
    if (!battle) return choice;
    for (const auto& handle : battle->Units) {
        auto unit = handle.lock();
        if (!unit || unit->IsDead || unit->Team != author->Team) continue;
        if (unit->CombatAttribute(C::Damage) > choice->CombatAttribute(C::Damage)) choice = unit;
    }
    return choice;
}

void HealMostWounded(const UnitPtr& author, std::int32_t amount, Definitions::DamageCode code) {
    auto choice = MostWoundedAlly(author);
    // The choice has the highest damage taken, so 0 here means that no living ally is wounded
    // either.
    if (!choice || choice->CombatAttribute(Definitions::CombatAttributeCode::Damage) == 0) return;
    if (choice->ID != author->ID) return LightHeal(author, choice, amount, code);
    if (auto* combat = Rules()) {
        auto settings = FlatSettings(code, amount);
        combat->Heal(author, author, settings, nullptr);
    }
    author->ShowParticleEffect(static_cast<std::uint8_t>(VisualCodes::ParticleEffects::HeraldOfLightSplash),
                               true, 0);
}

// The shared Watch lets the handler read its own subscription id, which is known only after Add
// has returned. fire must not be empty.
void WatchHealth(Entites::Unit& unit, std::function<bool(Entites::Unit&)> fire) {
    struct Watch {
        std::function<bool(Entites::Unit&)> fire;
        SubscriptionId id = 0;
        bool spent = false, running = false;
    };
    auto watch = std::make_shared<Watch>();
    watch->fire = std::move(fire);
    watch->id = unit.OnHealthChanged.Add([watch](Entites::Unit& changed, std::int32_t, Entites::Unit*, std::uint8_t) {
        // A heal in fire raises the event again: this watcher sits that one out.
        if (watch->spent || watch->running) return;
        // Raised only around fire, so later health changes reach the watcher again unless fire
        // reported it spent.
        watch->running = true;
        const bool spent = watch->fire(changed);
        watch->running = false;
        if (!spent) return;
        watch->spent = true;
        changed.OnHealthChanged.Remove(watch->id);
    });
}

// Compares unit IDs, and passes over null proxies and those whose avatar is gone.
std::shared_ptr<Entites::Proxy> FindAuthorProxy(const Models::Effect& model) {
    const auto author = model.Autor.lock();
    auto* battles = App::Manager<Managers::Battles>();
    if (!author || !battles) return nullptr;
    for (const auto& proxy : battles->Proxies)
        if (auto avatar = proxy ? proxy->Avatar.lock() : nullptr; avatar && avatar->ID == author->ID) return proxy;
    return nullptr;
}

// A unit with a CharacterPrototype counts as a player. Only the first one in the battle's list is
// tried: if it has no proxy the answer is null, even when a later player has one.
std::shared_ptr<Entites::Proxy> FindPlayerProxy(const Models::Battle& battle) {
    auto* battles = App::Manager<Managers::Battles>();
    if (!battles) return nullptr;
    UnitPtr player;
    for (const auto& handle : battle.Units)
        if (auto unit = handle.lock(); unit && unit->CharacterPrototype) {
            player = unit;
            break;
        }
    if (!player) return nullptr;
    for (const auto& proxy : battles->Proxies)
        if (auto avatar = proxy ? proxy->Avatar.lock() : nullptr; avatar && avatar->ID == player->ID) return proxy;
    return nullptr;
}

// make is called once per connection, and each event is destroyed after its Send. A null event
// skips that connection and the rest still get theirs.
void BroadcastToParty(const Entites::Proxy& proxy, const std::function<std::unique_ptr<IEvent>()>& make) {
    auto* parties = App::Manager<Managers::Parties>();
    auto* server = App::Manager<Managers::Server>();
    if (!proxy.Account || !parties || !server) return;
    const auto character = proxy.Account->CurrentCharacter();
    if (!character) return;
    for (const auto& connection : parties->GetPartyConnections(character->ID))
        if (auto event = make()) server->Send(connection, *event);
}

void RoomObjectAnimation(const Entites::Proxy& proxy, std::int16_t typo, std::int16_t dir, float delay) {
    BroadcastToParty(proxy, [=] {
        auto event = std::make_unique<RoomObjAnimationEvent>();
        event->typo = typo, event->dir = dir, event->delay = delay;
        return event;
    });
}

void SendTo(const Net::ConnectionPtr& connection, const IEvent& event) {
    auto* server = App::Manager<Managers::Server>();
    if (connection && server) server->Send(connection, event);
}

}  // namespace Controllers::Effects

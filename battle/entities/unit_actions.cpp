// What a battle unit does: actions, attack angles, damage, heal and death,
// control, and the raisers of its visual notifications.

#include "battle/entities/unit.h"

#include "battle/entities/usables.h"
#include "core/app.h"
#include "core/entities/character.h"
#include "core/numeric.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>

namespace Entites {

namespace {

float Now() { return Engine::Instance().TimeF(); }

// An expired handle locks to null, which never equals the address of a live unit, so a gone unit's
// entry cannot match a new unit that happens to sit at the same address.
bool Same(const std::weak_ptr<Unit>& handle, const Unit& unit) {
    const auto locked = handle.lock();
    return locked.get() == &unit;
}

// Only skills and monster skills whose definition says "ranged" count. Battle items, room effects
// and skills without a definition come out as not ranged, so SetAction gives them an attack angle.
bool Ranged(const IUsable& usable) {
    if (const auto* skill = dynamic_cast<const Skill*>(&usable))
        return skill->Definition && skill->Definition->Range == "ranged";
    if (const auto* skill = dynamic_cast<const MonsterSkill*>(&usable))
        return skill->Definition && skill->Definition->Range == "ranged";
    return false;
}

// A held angle brought into [0, 360].
std::int32_t Normalised(std::int32_t angle) {
    // One turn is added or taken, which is enough for angles from -360 to 720: -90 becomes 270,
    // while 360 stays 360.
    if (angle < 0) return angle + 360;
    if (angle > 360) return angle - 360;
    return angle;
}

}  // namespace

// ---- actions ----

void Unit::SetAction(const Usable& usable, const Ptr& target) {
    if (CharacterPrototype) Log::Info("{}", CharacterPrototype->ID);
    const float now = Now();
    // A bot's rules may fire several times a frame; only the first counts.
    if (IsBot && usable && now - lastUse < 0.2f) return;
    // Set before the checks below, so a bot's refused action, or a call with no usable, also
    // starts the 0.2 window. With a call at 5.0, a usable sent at 5.1 is dropped and one at 5.3 is
    // taken.
    lastUse = now;
    // Choosing the queued usable again with no living target cancels the queue entry.
    if (usable && usable == _nextUsable && (!target || target->IsDead)) NextUsable(nullptr);
    if (!usable || !target) {
        CurrentUsable(nullptr);
        CurrentTarget(nullptr);
        return;
    }
    if (!CheckUsable(usable, target)) return;
    // The usable becomes current only when the global cooldown has run out and no use is in
    // progress. Otherwise it is queued below with its target, held weakly, until
    // SwitchToNextAction offers it again.
    if (GlobalCooldownEndTime.Value() < now && !InUsingState) {
        CurrentUsable(usable);
        // A ranged usable needs no place beside its target, so this path neither takes nor frees
        // an attack angle; the other one goes through CurrentTarget, which does both.
        if (Ranged(*usable)) SetRangedTargetNoAngle(target);
        else CurrentTarget(target);
        NextUsable(nullptr);
        NextTarget.reset();
    } else if (now > GlobalCooldownEndTime.Value() - 10000.0f) {
        NextUsable(usable);
        NextTarget = target;
    }
}

void Unit::SwitchToNextAction() {
    if (!_currentUsable && _nextUsable) {
        // The copy matters: SetAction takes a reference and may clear _nextUsable through
        // NextUsable, which would turn its own argument null halfway through. If the queued target
        // is gone, lock gives null and SetAction drops the queue entry.
        const Usable next = _nextUsable;
        SetAction(next, NextTarget.lock());
    }
}

bool Unit::CheckUsable(const Usable& usable, const Ptr& target) const {
    // While immobilized, a unit may only use what reaches 20 or farther, since anything shorter
    // would need it to walk. Immobilized applies the same limit to the action already chosen.
    if (usable && immobilized && usable->Range < 20.0f) return false;
    return interruptCount <= 0 && !(target && target->IsDead);
}

void Unit::UseAction(float globalCooldown) {
    // The local copy keeps the usable alive and unchanged even if a subscriber to OnUseAction
    // replaces the current one. Without a current usable the global cooldown still starts.
    const Usable used = _currentUsable;
    if (used) used->StartCooldown(cooldownCoeff);
    const float now = Now();
    GlobalCooldownStartTime = now;
    // Monsters get a random addition, so that their actions do not fall into a fixed beat: a
    // cooldown of 1 started at 10 ends between 11 and 12.5.
    const float extra = IsMonster() ? Chance().Range(0.0f, 1.5f) : 0.0f;
    GlobalCooldownEndTime = now + globalCooldown + extra;
    if (used && used->Type == UsableType::Consumable) ++ConsumablesUsed;
    if (used) OnUseAction(used);
}

std::int16_t Unit::GetMode(const IUsable& usable) {
    switch (usable.Type) {
        case UsableType::Consumable: return 1;
        case UsableType::RoomEffect: return 2;
        default: return 0;
    }
}

std::int16_t Unit::GetSlot(const IUsable& usable) {
    if (const auto* item = dynamic_cast<const BattleItem*>(&usable))
        return static_cast<std::int16_t>(item->Item ? item->Item->Slot : 0);
    return static_cast<std::int16_t>(usable.ID);
}

void Unit::Highlight(const IUsable& usable, std::int16_t mode) {
    OnSkillHighlight(*this, GetSlot(usable), GetMode(usable), mode);
}

void Unit::NextUsable(const Usable& value) {
    // The old highlight goes off before the new one goes on; in the other order, queueing the same
    // usable twice would leave it dark.
    if (_nextUsable) Highlight(*_nextUsable, 0);
    if (value) Highlight(*value, 2);
    _nextUsable = value;
}

void Unit::CurrentUsable(const Usable& value) {
    if (_currentUsable) Highlight(*_currentUsable, 0);
    if (value) {
        // Short reach gets mode 1, long reach with a cooldown gets mode 3, and long reach without
        // a cooldown gets no highlight.
        if (value->Range > 19.0f && value->Cooldown > 0.0f) Highlight(*value, 3);
        else if (value->Range <= 19.0f) Highlight(*value, 1);
    }
    _currentUsable = value;
}

// ---- targets and attack angles ----

std::pair<std::weak_ptr<Unit>, std::int32_t>* Unit::FindAngle(const Unit& unit) {
    for (auto& entry : OccupiedAttackAngles)
        if (Same(entry.first, unit)) return &entry;
    return nullptr;
}

const std::int32_t* Unit::OccupiedAngle(const Unit& unit) const {
    for (const auto& entry : OccupiedAttackAngles)
        if (Same(entry.first, unit)) return &entry.second;
    return nullptr;
}

void Unit::RemoveAngle(const Unit& unit) {
    std::erase_if(OccupiedAttackAngles, [&](const auto& entry) { return Same(entry.first, unit); });
}

void Unit::CurrentTarget(const Ptr& value) {
    auto previous = currentTarget.lock();
    // A target that no longer exists locks to null, so it compares equal to having no target.
    // Setting the same target again keeps the angle already held.
    if (previous == value) return;
    if (value && value.get() != this) {
        // Needs the unit to be owned by a shared pointer, so a target cannot be set from a
        // constructor.
        const std::int32_t angle = value->SetAttacker(shared_from_this(), PosX < value->PosX);
        if (!FindAngle(*value)) OccupiedAttackAngles.emplace_back(value, Normalised(angle));
    }
    // The angles between the two units are given up on both sides, but only if the previous target
    // is not attacking this unit in turn; otherwise the pair still needs them.
    if (previous && previous->CurrentTarget().get() != this && previous->FindAngle(*this)) {
        previous->RemoveAngle(*this);
        RemoveAngle(*previous);
    }
    currentTarget = value;
}

std::int32_t Unit::SetAttacker(const Ptr& attacker, bool fromLeft) {
    const std::int32_t fallback = fromLeft ? 270 : 90;
    // An attacker already listed gets no second entry, and is told the fallback rather than the
    // angle it holds.
    if (!attacker || FindAngle(*attacker)) return fallback;
    // A copy, so the swap below does not reorder the unit's own list.
    auto candidates = fromLeft ? leftAttackAngles : rightAttackAngles;
    // Above the middle, or above the attacker, the lower diagonal comes first.
    if (candidates.size() >= 3 && (PosY > 0.0f || PosY > attacker->PosY)) std::swap(candidates[1], candidates[2]);
    for (std::int32_t angle : candidates) {
        const bool held = std::any_of(OccupiedAttackAngles.begin(), OccupiedAttackAngles.end(),
                                      [&](const auto& entry) { return entry.second == angle; });
        if (!held) {
            OccupiedAttackAngles.emplace_back(attacker, angle);
            return angle;
        }
    }
    // The fallback is not checked for being taken, so once the candidates run out several
    // attackers can share 270 or 90.
    OccupiedAttackAngles.emplace_back(attacker, fallback);
    return fallback;
}

std::pair<float, float> Unit::GetAttackPosition(const Unit& attacker, float rangeX, float rangeY) const {
    const float r = std::min(rangeX, 2.3f);
    const std::int32_t* held = OccupiedAngle(attacker);
    const float a = held ? static_cast<float>(*held) * 0.017453292f : 0.0f;
    // Diagonal places are drawn in towards the unit, and the cap at r keeps them from crossing to
    // its other side. With ranges 2 and 1, angle 270 gives 2 to the left at the same height; 315
    // gives about 1.16 to the left and 0.35 up. With no held angle, a is 0 and the place is
    // straight up by half of rangeY.
    const float m = std::min(std::fabs(std::cos(a)) * 0.5f, r);
    return {PosX + (r - m) * std::sin(a), PosY + std::cos(a) * rangeY * 0.5f};
}

// ---- damage, heal and death ----

void Unit::TakeDamage(std::int32_t value, UnitCodes::Billboard type, Unit* author) {
    const std::int64_t s = CombatAttribute(CombatCode::Shield);
    const std::int64_t d0 = CombatAttribute(CombatCode::Damage);
    const std::int64_t h = Attribute(Code::Health);
    Log::Info("1Dama {}", value);
    // Formed wide: a large hit and a large amplification must not overflow.
    const std::int64_t amplified =
        static_cast<std::int64_t>(value) * (static_cast<std::int64_t>(allAmplify) + 100) / 100;
    Log::Info("2Dama {}", Numeric::Clamp32(amplified));
    // Health is kept as damage taken so far, and a hit is cut to what shield and health have left.
    // With shield 30, health 100, damage 80 and a hit of 60, x is 50: the shield takes 30, damage
    // rises by 20 to 100 and the unit dies.
    std::int64_t x = immortal ? 0 : std::min(amplified, s + h - d0);
    if (s > 0) SetCombatAttribute(CombatCode::Shield, Numeric::Clamp32(std::max<std::int64_t>(0, s - x)));
    std::int64_t e = d0 + std::max<std::int64_t>(0, x - s);
    if (e >= h && CharacterPrototype) {
        const auto* pve = App::Manager<Managers::PvE>();
        // The room's trigger fires at low health, so the unit is kept at 1.
        if (pve && pve->HasActiveTrigger(CharacterPrototype->ID, ::BattleTriggerType::player_hp_lte)) {
            x = h - d0 - 1;
            e = h - 1;
        }
    }
    const std::int32_t dealt = Numeric::Clamp32(x);
    SetCombatAttribute(CombatCode::Damage, Numeric::Clamp32(e));
    if (author) author->TotalDamage = Numeric::Clamp32(static_cast<std::int64_t>(author->TotalDamage) + dealt);
    TotalProtection = Numeric::Clamp32(static_cast<std::int64_t>(TotalProtection) + dealt);
    OnHealthChanged(*this, Numeric::Clamp32(-x), author, type);
    // Death follows the health notification, so subscribers learn of the hit first. IsDead stops
    // later hits from raising OnDeath again.
    if (e >= h && !IsDead && !immortal) Die();
}

void Unit::TakeHeal(std::int32_t value, UnitCodes::Billboard type, Unit* author) {
    Log::Info("TakeHeal!");
    const std::int64_t damage = CombatAttribute(CombatCode::Damage);
    const std::int64_t wanted = (100 - static_cast<std::int64_t>(allHealDecay)) * value / 100;
    // With damage 40, a heal of 60 and a decay of 50, 30 is healed. A decay above 100 heals
    // nothing rather than hurting, and the inner max keeps the upper bound of clamp from falling
    // below the lower one.
    const std::int32_t healed =
        Numeric::Clamp32(std::clamp<std::int64_t>(wanted, 0, std::max<std::int64_t>(0, damage)));
    SetCombatAttribute(CombatCode::Damage, Numeric::Clamp32(damage - healed));
    if (author) author->TotalHeal = Numeric::Clamp32(static_cast<std::int64_t>(author->TotalHeal) + healed);
    OnHealthChanged(*this, healed, author, type);
}

void Unit::Die() {
    const std::int32_t health = Attribute(Code::Health);
    const std::int32_t damage = CombatAttribute(CombatCode::Damage);
    Log::Info("{} : : {}", health, damage);
    // Read afresh, because subscribers to OnHealthChanged have run since TakeDamage decided and
    // may have changed the damage.
    if (damage < health) return;
    // Set before OnDeath, so a subscriber that damages this unit again does not start a second
    // death.
    IsDead = true;
    OnDeath(*this);
    InterruptCount(12345);
}

void Unit::ForceDeath() {
    // Looks at neither health, immortality nor IsDead, so each call raises OnDeath.
    IsDead = true;
    OnDeath(*this);
    InterruptCount(12345);
}

// ---- control ----

void Unit::InterruptCount(std::int32_t value) {
    // Only a rise cuts the cast short. Going from 2 to 1 still reports the unit as stunned; it is
    // free again at 0.
    if (value > interruptCount) {
        OnShowCastBar(*this, 0.0f);
        CastEndTime = Now();
    }
    interruptCount = value;
    SetInterrupt(UnitCodes::None, value > 0);
}

void Unit::SetInterrupt(UnitCodes::Animation anim, bool stunned) {
    // Heavy monsters cannot be lifted.
    if (anim == UnitCodes::Flight && Attribute(Code::FatMonster) == 1) return;
    OnInterrupted(*this, anim, stunned, InUsingState);
}

void Unit::Immobilized(bool value) {
    // Drops the current action and target, but not the queued one, which CheckUsable holds back
    // while the unit is immobilized.
    if (value && _currentUsable && _currentUsable->Range < 20.0f) SetAction(nullptr, nullptr);
    Speed = value ? 0.0f : 6.0f;
    if (accSpeed != 0.0f) Speed = accSpeed;
    immobilized = value;
}

void Unit::IsImmortal(bool value) {
    immortal = value;
    OnImmortal(*this, value);
}

// ---- animation, facing and position ----

void Unit::SetAnimation(UnitCodes::Animation anim, bool loop) {
    // No draw is spent when nobody watches.
    if (!OnAnimationChanged.HasSubscribers()) return;
    // A request for Idle becomes a random pick among the idle animations; other codes pass
    // unchanged.
    if (anim == UnitCodes::Idle)
        anim = static_cast<UnitCodes::Animation>(Chance().Range(UnitCodes::Idle, UnitCodes::Idle3 + 1));
    OnAnimationChanged(*this, anim, loop);
}

void Unit::SetFlip(bool facingLeft) {
    Flip = facingLeft;
    OnFlipChanged(*this);
}

bool Unit::InDefaultPosition() const {
    return std::fabs(PosX - DefaultPosX) < 0.05f && std::fabs(PosY - DefaultPosY) < 0.05f;
}

void Unit::ClearAfterRecconect() {
    Immobilized(false);
    // Cleared before SetInterrupt, which sends this flag along in its notification.
    InUsingState = false;
    SetInterrupt(UnitCodes::None, false);
    SetAnimation(UnitCodes::Idle, true);
    SetAction(nullptr, nullptr);
}

// ---- visual raisers ----

void Unit::ShowProjectile(std::int32_t code, float startX, float startY, std::int16_t targetId, float flightTime,
                          std::int32_t itemTypeId, std::int16_t authorId, std::int16_t orientation) {
    // The notification takes the author before the flight time, unlike this method's parameters.
    OnShowProjectile({code, itemTypeId}, startX, startY, targetId, authorId, flightTime, orientation);
}

void Unit::ShowProjectile(std::int32_t code, float startX, float startY, float endX, float endY, float moveTime,
                          float secondTime, std::int32_t itemTypeId) {
    // The 0 after the end point is its third coordinate.
    OnShowProjectileOnGround({code, itemTypeId}, startX, startY, endX, endY, 0.0f, moveTime, secondTime);
}

void Unit::ShowAreaEffect(std::uint8_t code, float x, float y, float time, bool flip, std::int16_t extra) {
    OnShowAreaEffect(code, x, y, time, flip, extra);
}

void Unit::SetChangeSkin(const std::string& bone, const std::string& attachment, bool state) {
    OnChangeSkin(*this, bone, attachment, state);
}

void Unit::ShowSpineEffect(std::uint8_t code, bool facingLeft, bool loop, float lift, bool end, std::uint8_t custom) {
    OnShowSpineEffect(*this, code, 0, facingLeft, loop, lift, end, custom);
}

void Unit::ShowFloorSpineEffect(std::uint8_t code, bool facingLeft, bool loop, float lift, bool end,
                                std::uint8_t custom) {
    OnShowSpineEffect(*this, code, 1, facingLeft, loop, lift, end, custom);
}

void Unit::ShadowMove(float x, float y) { onShadowMove(*this, x, y); }

void Unit::ShowParticleEffect(std::uint8_t code, bool enabled, std::uint8_t facing) {
    OnShowParticleEffect(*this, code, enabled, facing);
}

void Unit::ShowAsGhost(bool enabled) {
    Log::Info("Unit : OnShowAsGhost");
    OnShowAsGhost(*this, enabled);
}

void Unit::ShowChain(Unit& target, std::int32_t chainType, float duration, bool active) {
    OnShowChain(*this, target, chainType, duration, active);
}

void Unit::HideChain(Unit& target) { OnHideChain(*this, target); }

void Unit::ShowConnection(Unit& target, float duration) { OnShowConnection(*this, target, duration); }

}  // namespace Entites

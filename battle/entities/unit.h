#pragma once
// One fighter of a battle on the server: a player's character, a bot built
// from a character record, or a monster. Everything visible about it leaves
// through its notifications, which the battle proxies turn into messages.

#include "battle/entities/usable.h"
#include "battle/models/combat_attribute.h"
#include "battle/models/tags.h"
#include "core/extended_value.h"
#include "core/models/attribute.h"
#include "persistence/definitions/world.h"
#include "platform/event/multicast.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Random;

namespace Entites {
class Account;
class Character;
}  // namespace Entites
namespace Models {
class Battle;
}

namespace Entites {

// The byte codes of the battle presentation that the server passes on.
namespace UnitCodes {
using Animation = std::uint8_t;
using Billboard = std::uint8_t;  // floating-number kind
constexpr Animation None = 0;
constexpr Animation Idle = 5;
constexpr Animation Idle2 = 6;
constexpr Animation Idle3 = 7;
constexpr Animation Flight = 22;
}  // namespace UnitCodes

class Unit : public std::enable_shared_from_this<Unit> {
    struct Token {};
    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }

public:
    using Ptr = std::shared_ptr<Unit>;
    using Usable = std::shared_ptr<IUsable>;
    using Code = Definitions::AttributeCode;
    using CombatCode = Definitions::CombatAttributeCode;
    using Attributes_t = std::vector<std::shared_ptr<Models::Attribute>>;

    // The unit is handed to the usables, effects and web answers only once
    // its shared pointer exists, so it is built through these two.
    static Ptr Create(std::int16_t id, std::shared_ptr<Entites::Account> acc,
                      std::shared_ptr<Entites::Character> character);
    static Ptr Create(std::int16_t id, const Definitions::Monster& mob, std::int32_t scalePower, float hpScale,
                      float dmgScale);
    Unit(Token, std::int16_t id, const std::shared_ptr<Entites::Account>& acc,
         std::shared_ptr<Entites::Character> character);
    Unit(Token, std::int16_t id, const Definitions::Monster& mob, std::int32_t scalePower, float hpScale,
         float dmgScale);
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // ---- data ----
    bool joystUse = false;
    bool IsBot = false;
    std::int16_t ID = 0;
    // Never given to another unit, unlike an ID or an address: a gone
    // unit's leftovers are never taken for a new unit's.
    const std::uint64_t Serial = NextSerial();
    std::string Name;
    std::int32_t Gender = 0;
    // The room holds its units only weakly, and a unit its room likewise.
    std::weak_ptr<Models::Battle> Battle;
    std::uint8_t Team = 0;
    bool IsDead = false;
    bool Flip = false;  // true: faces left
    bool isDebug = false;
    float PosX = 0, PosY = 0;
    bool ignoreDelay = false;
    float DefaultPosX = 0, DefaultPosY = 0;
    float SkillPosX = 0, SkillPosY = 0;
    float LastConsTime = 0;
    std::int32_t useConsNum = 0;
    std::int32_t AdditionalReward = 0, AdditionalExp = 0;
    std::vector<Models::Tags> Tags;
    std::vector<std::int32_t> leftAttackAngles, rightAttackAngles;
    // In insertion order and keyed by weak handles, so no address order can
    // reach a result and a gone unit keeps no one alive.
    std::vector<std::pair<std::weak_ptr<Unit>, std::int32_t>> OccupiedAttackAngles;
    float GlobalCooldownStartTime = 0;
    ExtendedValue<float> GlobalCooldownEndTime;
    std::int32_t LastAttackerRangeID = 0, LastAttackerMeleeID = 0;
    bool NeedTriggerMeleeDamage = false, NeedTriggerRangeDamage = false;
    float lastBlockTime = 0;
    bool inStrike = false;
    float CastEndTime = 0;
    std::int16_t instMetod = 0;
    float accSpeed = 0;  // 0: no override
    float Speed = 6.0f;
    bool InUsingState = false;
    std::pair<float, float> targetPos{0.0f, 0.0f};
    std::weak_ptr<Unit> NextTarget;
    bool IsIgnored = false;
    bool DeadlyHitsReceived = false;
    bool isCaged = false;
    Attributes_t Attributes;
    std::vector<std::shared_ptr<Models::CombatAttribute>> CombatAttributes;
    std::int32_t TotalDamage = 0;
    std::int32_t TotalProtection = 0;
    std::int32_t TotalHeal = 0;
    std::int32_t ConsumablesUsed = 0;
    std::int32_t DebuffsApplied = 0;
    std::shared_ptr<Entites::Character> CharacterPrototype;
    std::shared_ptr<const Definitions::Monster> MonsterPrototype;
    float cooldownCoeff = 0;
    float addComebackTime = 0;
    std::int32_t coming = 0;
    std::int32_t oneSec = 0;
    bool usingObj = false;
    Definitions::DamageCode lampCode = Definitions::DamageCode::None;
    Definitions::AttributeCode lampAttr = Definitions::AttributeCode::None;
    std::int32_t allAmplify = 0;
    std::int32_t allHealDecay = 0;
    float lastUse = -1.0f;
    // A second life's revival runs on this unit: no second one meanwhile.
    bool InRevival = false;
    // The player's own joystick stuns, which hold its actions but not its feet.
    std::int32_t SelfStuns = 0;
    // How far the player's reports may still move the unit, refilled by its
    // speed over the frame clock; full before the first report.
    float MoveBudget = std::numeric_limits<float>::infinity();
    double MoveBudgetTime = 0;

    float LastBlockTime() const { return lastBlockTime; }
    void LastBlockTime(float value) { lastBlockTime = value; }
    bool IsMonster() const { return MonsterPrototype != nullptr; }

    // ---- attributes ----
    std::int32_t Attribute(Code key) const;
    void SetAttribute(Code key, std::int32_t value);
    std::int32_t CombatAttribute(CombatCode key) const;
    void SetCombatAttribute(CombatCode code, std::int32_t value);
    // The existing attribute unchanged, or a new one with the value.
    Models::Attribute& Register(Code key, std::int32_t value);
    // Registers the attribute whose definition has this ID.
    void BonusAttributes(std::int32_t id, std::int32_t amount);
    void FillUnitAttributes(const Attributes_t& attributes, bool makeCopy, float koef);
    // depended = f(general) whenever general is set; nothing without depended.
    void Dependency(Code general, Code depended, std::function<std::int32_t(std::int32_t)> f);
    // depended = f(attr, attr1) whenever either is set.
    void Dependency(Code attr, Code attr1, Code depended, std::function<std::int32_t(std::int32_t, std::int32_t)> f);
    static std::int32_t HealthFunc(std::int32_t baseValue, std::int32_t constitution);
    std::int32_t PowerFunc(std::int32_t) const;

    // ---- actions ----
    void SetAction(const Usable& usable, const Ptr& target);
    void SwitchToNextAction();
    bool CheckUsable(const Usable& usable, const Ptr& target) const;
    void UseAction(float globalCooldown);
    const Usable& NextUsable() const { return _nextUsable; }
    void NextUsable(const Usable& value);
    const Usable& CurrentUsable() const { return _currentUsable; }
    void CurrentUsable(const Usable& value);
    // 0 skill or monster skill, 1 battle item, 2 room effect.
    static std::int16_t GetMode(const IUsable& usable);
    // A battle item's inventory slot, any other usable's ID.
    static std::int16_t GetSlot(const IUsable& usable);

    // ---- targets and attack angles ----
    Ptr CurrentTarget() const { return currentTarget.lock(); }
    void CurrentTarget(const Ptr& value);
    void SetRangedTargetNoAngle(const Ptr& value) { currentTarget = value; }
    std::int32_t SetAttacker(const Ptr& attacker, bool fromLeft);
    std::pair<float, float> GetAttackPosition(const Unit& attacker, float rangeX, float rangeY) const;
    // The angle held under that unit, or null.
    const std::int32_t* OccupiedAngle(const Unit& unit) const;

    // ---- damage, heal and death ----
    void TakeDamage(std::int32_t value, UnitCodes::Billboard type, Unit* author);
    void TakeHeal(std::int32_t value, UnitCodes::Billboard type, Unit* author);
    void Die();
    void ForceDeath();

    // ---- control ----
    std::int32_t InterruptCount() const { return interruptCount; }
    void InterruptCount(std::int32_t value);
    bool Interrupted() const { return interruptCount > 0; }
    void SetInterrupt(UnitCodes::Animation anim, bool stunned);
    bool Immobilized() const { return immobilized; }
    void Immobilized(bool value);
    bool IsImmortal() const { return immortal; }
    void IsImmortal(bool value);

    // ---- animation, facing and position ----
    void SetAnimation(UnitCodes::Animation anim, bool loop);
    void SetFlip(bool facingLeft);
    void SetDirectFlip(bool facingLeft) { Flip = facingLeft; }
    void SetBackToDefaultPosition() { BackToDefaultPosition(*this); }
    bool InDefaultPosition() const;
    void ClearAfterRecconect();

    // ---- visual raisers ----
    void ShowProjectile(std::int32_t code, float startX, float startY, std::int16_t targetId, float flightTime,
                        std::int32_t itemTypeId, std::int16_t authorId, std::int16_t orientation);
    void ShowProjectile(std::int32_t code, float startX, float startY, float endX, float endY, float moveTime,
                        float secondTime, std::int32_t itemTypeId);
    void ShowAreaEffect(std::uint8_t code, float x, float y, float time, bool flip, std::int16_t extra);
    void SetChangeSkin(const std::string& bone, const std::string& attachment, bool state);
    void ShowSpineEffect(std::uint8_t code, bool facingLeft, bool loop, float lift, bool end, std::uint8_t custom);
    void ShowFloorSpineEffect(std::uint8_t code, bool facingLeft, bool loop, float lift, bool end,
                              std::uint8_t custom);
    void ShadowMove(float x, float y);
    void ShowParticleEffect(std::uint8_t code, bool enabled, std::uint8_t facing);
    void ShowAsGhost(bool enabled);
    void ShowChain(Unit& target, std::int32_t chainType, float duration, bool active);
    void HideChain(Unit& target);
    void ShowConnection(Unit& target, float duration);

    // The battle's source of chance; the shared one while in no battle.
    ::Random& Chance() const;

private:
    void Defaults();
    void SetUpCharacter(const std::shared_ptr<Entites::Account>& acc);
    void SetUpMonster();
    void RequestBotEquipment();
    Models::Attribute* Find(Code key) const;
    Models::CombatAttribute* FindCombat(CombatCode key) const;

    // Where each code's attribute was last found in Attributes (checked at
    // every use) or that it is missing, so most lookups go straight to
    // their entry. Entries are only appended (Register) or all cleared.
    static constexpr std::uint8_t NotSeen = 0xFF;
    mutable std::array<std::uint8_t, 256> attributeAt_ = MakeNotSeen();
    static constexpr std::array<std::uint8_t, 256> MakeNotSeen() {
        std::array<std::uint8_t, 256> at{};
        at.fill(NotSeen);
        return at;
    }
    std::pair<std::weak_ptr<Unit>, std::int32_t>* FindAngle(const Unit& unit);
    void RemoveAngle(const Unit& unit);
    void Highlight(const IUsable& usable, std::int16_t mode);

    Usable _nextUsable;
    Usable _currentUsable;
    std::weak_ptr<Unit> currentTarget;
    std::int32_t interruptCount = 0;
    bool immobilized = false;
    bool immortal = false;

public:
    // Last in memory: the frame's walks read the data above, rarely these.
    // ---- notifications, in their fixed order ----
    Multicast<Unit&, float, float> OnTeleportChanged;
    Multicast<Unit&, float, float, float, bool, std::int32_t> OnMovePositionChanged;
    // [projectile code, item type ID], start, target ID, author ID, flight time, orientation
    Multicast<std::array<std::int32_t, 2>, float, float, std::int16_t, std::int16_t, float, std::int16_t>
        OnShowProjectile;
    // [projectile code, item type ID], start, end (x, y, 0), move time, second-phase time
    Multicast<std::array<std::int32_t, 2>, float, float, float, float, float, float, float> OnShowProjectileOnGround;
    Multicast<std::uint8_t, float, float, float, bool, std::int16_t> OnShowAreaEffect;
    Multicast<Unit&> OnFlipChanged;
    Multicast<Unit&> BackToDefaultPosition;
    Multicast<Unit&, UnitCodes::Animation, bool> OnAnimationChanged;
    // unit, code, kind (0 unit, 1 floor), facing left, loop, lift, end, custom
    Multicast<Unit&, std::uint8_t, std::uint8_t, bool, bool, float, bool, std::uint8_t> OnShowSpineEffect;
    Multicast<Unit&, float, float> onShadowMove;
    Multicast<Unit&, bool> OnShowAsGhost;
    Multicast<Unit&, std::uint8_t, bool, std::uint8_t> OnShowParticleEffect;
    // unit, animation, stunned, in-use state
    Multicast<Unit&, UnitCodes::Animation, bool, bool> OnInterrupted;
    Multicast<Unit&, std::int16_t, std::int32_t> OnUnitInterrupted;
    Multicast<Unit&> OnDeath;
    Multicast<Unit&, std::int16_t, float, float, float, float, bool> OnDmgArea;
    // unit, signed amount (negative for damage), author or null, kind
    Multicast<Unit&, std::int32_t, Unit*, UnitCodes::Billboard> OnHealthChanged;
    Multicast<Unit&, float> OnShowCastBar;
    Multicast<const Usable&> OnUseAction;
    Multicast<std::int32_t> OnUseRoomSkill;
    Multicast<std::int32_t> OnDialogueFinished;
    Multicast<> OnGlobalCooldown;
    Multicast<Unit&, bool> OnImmortal;
    Multicast<std::int16_t, float> OnMarkSkill;
    Multicast<std::int16_t> OnSkillRecharge;
    Multicast<Unit&, bool, float> OnFreeze;
    Multicast<Unit&, Unit&, std::int32_t, float, bool> OnShowChain;
    Multicast<Unit&, Unit&> OnHideChain;
    Multicast<Unit&, Unit&, float> OnShowConnection;
    Multicast<Unit&> OnShakeScreen;
    Multicast<Unit&, const std::string&, const std::string&, bool> OnChangeSkin;
    Multicast<Unit&, const std::string&> OnChangeSpineSkin;
    Multicast<Unit&, float> OnBecameTransparent;
    Multicast<Unit&, std::uint8_t> OnShowTier;
    Multicast<Unit&> OnSkinTransform;
    Multicast<Unit&, const std::string&> OnChangeName;
    Multicast<Unit&> OnPhoenixDeath;
    Multicast<Unit&> OnFreeCage;
    Multicast<Unit&> OnSecondLife;
    // unit, slot, usable kind, highlight mode
    Multicast<Unit&, std::int16_t, std::int16_t, std::int16_t> OnSkillHighlight;
    // unit, state, enemies, PvE
    Multicast<Unit&, std::int16_t, std::int16_t, bool> OnBattleStateChange;
    Multicast<> OnBattleStart;
    Multicast<std::int32_t> OnTimerSend;
    Multicast<Unit&, float, float, std::int16_t> OnFakeMove;
    Multicast<Unit&, bool> OnActivateShield;
};

}  // namespace Entites

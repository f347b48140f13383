/*
 * Compares a unit's damage taken with thresholds derived from its Health attribute and runs the
 * reaction for the passive's kind once the damage exceeds them. Start picks the routine by kind_
 * and subscribes closures to the unit's health changes. These closures capture the model, plain
 * numbers or a shared state instead of the behaviour, since they can run after it is gone. A
 * closure given to WatchHealth returns true when it is spent and false to go on watching. Longer
 * reactions, such as the revival and the boss's knock-out, continue through timers that lock weak
 * unit handles again before acting.
 */
#include "effects/health_watchers.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "core/models/attribute.h"
#include "effects/registry.h"
#include "platform/log/log.h"
#include "pve/pve.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered =
    Register<SecondLifeEffect>("SecondLifeEffect") && Register<SecondWindEffect>("SecondWindEffect") &&
    Register<DemonicProtectionEffect>("DemonicProtectionEffect") &&
    Register<DemonicPowerEffect>("DemonicPowerEffect") && Register<BlackBoxEffect>("BlackBoxEffect") &&
    Register<ItWillNotDieEffect>("ItWillNotDieEffect");

namespace V = VisualCodes;
using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;
using ModelPtr = std::shared_ptr<Models::Effect>;

// This is damage taken, which grows as the unit is hurt, so health falling below a mark shows as
// this number rising above a threshold.
std::int32_t Damage(const Entites::Unit& unit) { return unit.CombatAttribute(C::Damage); }

// Rounds a fractional threshold or bonus up: 25.25 becomes 26.
std::int32_t CeilOf(double value) { return Sum(0, static_cast<std::int64_t>(std::ceil(value))); }

// The model's heal of its target by its author, for handlers that outlive
// the behaviour.
void HealByModel(const ModelPtr& model) {
    auto author = model->Autor.lock();
    auto target = model->Target.lock();
    auto* combat = Rules();
    // A heal whose author or target no longer exists is dropped silently.
    if (!author || !target || !combat) return;
    auto settings = SettingsOf(*model, model->Value);
    combat->Heal(author, target, settings, nullptr);
}

// Gender 1 uses the first table and 0 the second; any other value changes nothing. Switching off
// passes the same attachments with on set to false, except for the female hair, which gets
// hair/hair_d1 instead.
void FaceChange(Entites::Unit& unit, bool on) {
    using Change = std::pair<const char*, const char*>;
    static const std::vector<Change> male = {{"hair", ""},
                                             {"head", "face/face_d2"},
                                             {"eyelid", "face/eyelid_d2"},
                                             {"eyebrow", "face/eyebrow_d2"},
                                             {"neck", "face/neck_d2"}};
    static const std::vector<Change> female = {
        {"face", "face/face_d1"}, {"eyelid", "face/eyelid_d1"}, {"eyebrow", "hair/eyebrow_d1"}, {"hair", ""}};
    if (unit.Gender == 1)
        for (const auto& [bone, attachment] : male) unit.SetChangeSkin(bone, attachment, on);
    else if (unit.Gender == 0)
        for (const auto& [bone, attachment] : female)
            unit.SetChangeSkin(bone, !on && std::string(bone) == "hair" ? "hair/hair_d1" : attachment, on);
}

const FollowUp& Blessing() {
    // Built on the first call rather than during static initialisation, then shared by every
    // watcher that rolls a blessing.
    static const FollowUp row("BlessingEffect");
    return row;
}
const FollowUp& Curse() {
    static const FollowUp row("CurseEffect");
    return row;
}

// The boss's knock-out and rise, shared by its routines and handlers.
struct Unkillable : std::enable_shared_from_this<Unkillable> {
    // The model's Autor is the boss itself, and its Target is the unit whose effects the knock-out
    // cancels. This state must be owned by a shared_ptr, because its methods call shared_from_this
    // to stay alive through their timers.
    ModelPtr model;
    std::int32_t minHealth = 0, reviveHealth = 0;
    // Room progresses that carry the rise handler.
    std::vector<std::pair<std::weak_ptr<Managers::PvE::RoomProgress>, SubscriptionId>> rises;

    void OnTakeDamage(Entites::Unit& boss) {
        const std::int32_t d = Damage(boss);
        const std::int32_t h = boss.Attribute(A::Health);
        // The boss goes down when its remaining health would fall below minHealth. With Health
        // 1000 and minHealth 100, damage of 900 returns here and 901 goes on. The 64-bit
        // subtraction cannot overflow.
        if (static_cast<std::int64_t>(d) <= static_cast<std::int64_t>(h) - minHealth) return;
        Log::Info("{}>{}-{}", d, h, minHealth);
        // Immortality doubles as the latch: further hits while it is set schedule no second
        // KnockOut.
        if (!boss.IsImmortal()) {
            boss.IsImmortal(true);
            After(1.0f, [self = shared_from_this()] { self->KnockOut(); });
            // Out of the fight last of its side, it ends the wave as a death
            // would; otherwise no death ever comes and the room never ends.
            if (auto battle = boss.Battle.lock()) battle->CheckTeamOut(boss);
        }
        // Outside the latch on purpose of order: every hit past the threshold cancels the boss's
        // effects again, also while it is already immortal.
        if (auto* effects = App::Manager<Managers::Effects>()) effects->CancelEffects(boss.shared_from_this());
    }

    void KnockOut() {
        auto boss = model->Autor.lock();
        if (!boss) return;
        Log::Info("KnockOut!");
        const float now = Now();
        boss->GlobalCooldownStartTime = now;
        // The cooldown covers the whole FullDuration, but RiseUp cuts it short if a room completes
        // earlier.
        boss->GlobalCooldownEndTime.SetValue(now + model->FullDuration);
        boss->SetAction(nullptr, nullptr);
        // Paired with the decrement in RiseUp; changing one without the other leaves the count off
        // by one.
        boss->InterruptCount(boss->InterruptCount() + 1);
        boss->ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::stars01), boss->Flip, false, -1.0f, false, 0);
        boss->SetInterrupt(static_cast<std::uint8_t>(V::Animations::Stun), true);
        if (auto* effects = App::Manager<Managers::Effects>())
            if (auto target = model->Target.lock()) effects->CancelEffects(target);
        boss->IsImmortal(true);
        const auto battle = boss->Battle.lock();
        auto* pve = App::Manager<Managers::PvE>();
        const auto* rooms = battle && pve ? pve->GetCurrentRoom(*battle) : nullptr;
        if (!rooms) return;
        for (const auto& room : *rooms) {
            if (!room) continue;
            // The room holds the state weakly, so the subscription does not keep it alive. RiseUp
            // removes this very handler from OnComplete, so it goes through After instead of being
            // called straight from the event.
            const auto id = room->OnComplete.Add([weak = weak_from_this()] {
                if (auto self = weak.lock()) After(0.0f, [self] { self->RiseUp(); });
            });
            // The id is kept beside a weak room handle, as RiseUp needs both to unsubscribe.
            rises.emplace_back(room, id);
            Log::Info("RoomCompleted!!!");
        }
    }

    void RiseUp() {
        // Every live room is unsubscribed first, so that another room completing later does not
        // raise the boss a second time.
        for (const auto& [room, id] : rises)
            if (auto progress = room.lock()) progress->OnComplete.Remove(id);
        rises.clear();
        auto boss = model->Autor.lock();
        if (!boss) return;
        // The heal waits for the next frame, when the code below has already ended the stun and
        // the immortality.
        NextFrameThen([self = shared_from_this()] {
            auto unit = self->model->Autor.lock();
            if (!unit) return;
            // The amount is chosen to leave exactly reviveHealth: with damage 950, reviveHealth
            // 200 and Health 1000 it is 150, which brings the damage to 800.
            const std::int64_t heal = static_cast<std::int64_t>(Damage(*unit)) + self->reviveHealth -
                                      unit->Attribute(A::Health);
            unit->TakeHeal(Sum(0, heal), 0, unit.get());
        });
        boss->GlobalCooldownEndTime.SetValue(Now());
        const auto target = model->Target.lock();
        boss->ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::stars01), target ? target->Flip : boss->Flip,
                              false, -1.0f, false, 0);
        boss->InterruptCount(boss->InterruptCount() - 1);
        boss->SetInterrupt(static_cast<std::uint8_t>(V::Animations::Stun), false);
        boss->IsImmortal(false);
        // The boss is put back only if the battle no longer contains it, so it is not listed
        // twice.
        if (auto battle = boss->Battle.lock(); battle && !battle->Contains(*boss)) battle->Units.push_back(boss);
    }
};

}  // namespace


void HealthWatcher::Start() {
    auto author = Autor();
    auto target = Target();
    // Both handles must be live for every kind, even for those that go on to use only the author.
    if (!author || !target) return;
    switch (kind_) {
    case Kind::SecondLife: return StartSecondLife(author, target);
    case Kind::SecondWind: return StartSecondWind(author, target);
    case Kind::DemonicPower: return StartDemonicPower(author);
    case Kind::ItWillNotDie: return StartUnkillable(author);
    case Kind::DemonicProtection:
    case Kind::BlackBox: break;
    }
    const double h = author->Attribute(A::Health);
    const bool box = kind_ == Kind::BlackBox;
    // The shares are of health lost, not health left: the black box reacts at 30 and 60 percent,
    // the protection at each quarter.
    const std::vector<double> shares = box ? std::vector<double>{0.3, 0.6} : std::vector<double>{0.25, 0.5, 0.75};
    for (double share : shares) {
        // Each share has its own watcher that fires once. With Health 1010 the first quarter is
        // 252.5, rounded up to 253, so damage of 254 is the first to trigger it. The thresholds
        // stay as computed here even if Health changes later.
        const std::int32_t threshold = CeilOf(h * share);
        WatchHealth(*author, [model = Model, threshold, box](Entites::Unit& unit) {
            if (Damage(unit) <= threshold) return false;
            if (!box) {
                Log::Info("{}   ", unit.Name);
                HealByModel(model);
                return true;
            }
            auto target = model->Target.lock();
            auto by = model->Autor.lock();
            // With either unit gone the watcher is spent without a roll.
            if (!target || !by) return true;
            // SecondValue is the blessing's chance in percent: at 30, draws below 30 bless and the
            // rest curse.
            const bool blessed = by->Chance().Range(0, 100) < model->SecondValue;
            (blessed ? Blessing() : Curse()).Apply(target, by, model->Value, 0, model->FullDuration);
            return true;
        });
    }
}

void HealthWatcher::StartSecondLife(const UnitPtr&, const UnitPtr& target) {
    // Damage above Health minus one means damage of at least Health, a lethal hit: with Health 500
    // the threshold is 499 and damage of 500 triggers.
    const std::int32_t threshold = target->Attribute(A::Health) - 1;
    // The counter is shared, so every call of the watcher sees the lives already used.
    auto lives = std::make_shared<std::int32_t>(Model->Value);
    WatchHealth(*target, [model = Model, threshold, lives](Entites::Unit& unit) {
        // While a revival runs, further hits cost no life.
        if (Damage(unit) <= threshold || unit.InRevival) return false;
        unit.InRevival = true;
        --*lives;
        unit.IsImmortal(true);
        if (auto author = model->Autor.lock()) author->OnSecondLife.Invoke(unit);
        // The unit's flag goes with the routine: also when the routine is
        // dropped before its end, or the unit could never be revived again.
        struct Revival {
            std::weak_ptr<Entites::Unit> unit;
            ~Revival() {
                if (auto held = unit.lock()) held->InRevival = false;
            }
        };
        // Both timer closures hold this guard, so its destructor runs once the last of them is
        // destroyed, whether or not it was ever called.
        auto revival = std::make_shared<Revival>();
        revival->unit = unit.weak_from_this();
        After(0.5f, [model, revived = unit.weak_from_this(), revival] {
            auto target = revived.lock();
            if (!target) return;
            Log::Info("{}<color=red>----------resurrecting-----------</color>", target->Name);
            auto author = model->Autor.lock();
            // SecondValue is a percentage of the Health at this moment: 30 of 500 heals 150. If
            // the author is gone, the unit counts as its own healer.
            const auto amount = Truncated(static_cast<float>(target->Attribute(A::Health)) *
                                          static_cast<float>(model->SecondValue) / 100.0f);
            if (auto* combat = Rules()) combat->SimpleHeal(author ? author : target, target, amount);
            // Immortality lasts one more second after the heal, about 1.5 seconds in all.
            After(1.0f, [revived, revival] {
                if (auto unit = revived.lock()) {
                    unit->IsImmortal(false);
                    unit->InRevival = false;
                }
            });
        });
        // With a Value of 2 the first lethal hit returns false and keeps the watcher, and the
        // second returns true and ends it.
        return *lives <= 0;
    });
}

void HealthWatcher::StartSecondWind(const UnitPtr& author, const UnitPtr&) {
    struct Wind {
        std::int32_t threshold = 0;
        SubscriptionId health = 0, change = 0;
        std::weak_ptr<Models::Attribute> record;
        bool spent = false;
    };
    auto wind = std::make_shared<Wind>();
    // One below Health, so only a lethal hit passes. Unlike the second life's threshold, this one
    // follows later changes of Health through the record's OnChange; without a record it stays as
    // set here.
    wind->threshold = author->Attribute(A::Health) - 1;
    if (auto record = AttributeRecord(*author, A::Health, false)) {
        wind->record = record;
        // Weak, because the health handler below owns the state; this subscription alone must not
        // keep it alive.
        wind->change = record->Value.OnChange.Add([w = std::weak_ptr(wind)](const int& health) {
            if (auto state = w.lock()) state->threshold = health - 1;
        });
    }
    wind->health = author->OnHealthChanged.Add([wind, model = Model](Entites::Unit& unit, std::int32_t, Entites::Unit*,
                                                                     std::uint8_t) {
        if (wind->spent || Damage(unit) <= wind->threshold) return;
        // Set before the heal and the event, so a health change raised by either of them cannot
        // trigger the reaction again.
        wind->spent = true;
        Log::Info("{}   ", unit.Name);
        HealByModel(model);
        unit.OnPhoenixDeath.Invoke(unit);
        unit.OnHealthChanged.Remove(wind->health);
        if (auto record = wind->record.lock()) record->Value.OnChange.Remove(wind->change);
    });
}

void HealthWatcher::StartDemonicPower(const UnitPtr& author) {
    const std::int32_t threshold = CeilOf(static_cast<double>(author->Attribute(A::Health)) * 0.75);
    // Value is a percentage of the author's characteristic, rounded up: 15 percent of 30 is 4.5
    // and gives 5. It is fixed at Start, so the later removal takes away just what was added.
    const std::int32_t bonus =
        CeilOf(static_cast<double>(Model->Value) * author->Attribute(Model->Characteristic) / 100.0);
    const float duration = Model->FullDuration;
    WatchHealth(*author, [threshold, bonus, duration](Entites::Unit& unit) {
        if (Damage(unit) <= threshold) return false;
        const auto raise = [bonus](Entites::Unit& u, std::int64_t by) {
            for (A code : {A::MagicAmplify, A::PhysicalAmplify}) u.SetAttribute(code, Sum(u.Attribute(code), by));
            (void)bonus;
        };
        raise(unit, bonus);
        // The timer subtracts the bonus instead of restoring saved values, so changes others make
        // to the amplifiers in the meantime survive.
        After(duration, [weak = unit.weak_from_this(), raise, bonus] {
            auto u = weak.lock();
            if (!u) return;
            raise(*u, -static_cast<std::int64_t>(bonus));
            FaceChange(*u, false);
        });
        FaceChange(unit, true);
        return true;
    });
}

void HealthWatcher::StartUnkillable(const UnitPtr& author) {
    auto state = std::make_shared<Unkillable>();
    state->model = Model;
    // Held in 64 bits so that the products below do not overflow.
    const std::int64_t s = author->Attribute(Model->Characteristic);
    // Both model values count in tenths of the characteristic: 37 times 25 is 925, a tenth is
    // 92.5, and the result is 93.
    state->minHealth = CeilOf(static_cast<double>(s * Model->Value) / 10.0);
    state->reviveHealth = CeilOf(static_cast<double>(s * Model->SecondValue) / 10.0);
    // These fields are only copies of the numbers; the handlers read the ones in the shared state.
    minHealth = state->minHealth, reviveHealth = state->reviveHealth;
    // For the unit's lifetime: the state holds no strong handle of it.
    author->OnHealthChanged.Add(
        [state](Entites::Unit& unit, std::int32_t, Entites::Unit*, std::uint8_t) { state->OnTakeDamage(unit); });
    // This timer only logs the names of the battle's live units and changes nothing.
    After(1.0f, [weak = author->weak_from_this()] {
        auto boss = weak.lock();
        const auto battle = boss ? boss->Battle.lock() : nullptr;
        if (!battle) return;
        for (const auto& handle : battle->Units)
            if (auto unit = handle.lock()) Log::Info("{}", unit->Name);
    });
}

}  // namespace Controllers::Effects

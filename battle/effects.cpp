/*
 * Runs timed effects on units: an application becomes a model and a behaviour created by name,
 * which is started, listed, subscribed to events and ticked until Finish or Cancel ends it, or
 * Uninit without either. Running behaviours sit both in the ordered slots that Tick walks from the
 * last and in the per-target lists that lookups read; Remove takes one out of both. Behaviours may
 * apply or stop effects, or even uninitialise the manager, so the container is checked again after
 * Start and Tick, and one stopped during a walk is kept alive until the outermost walk ends.
 */
#include "battle/effects.h"

#include "battle/combat.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <fmt/format.h>

namespace Managers {

namespace {

// A null unit, or one outside any battle, counts as not paused.
bool Paused(const std::shared_ptr<Entites::Unit>& unit) {
    if (!unit) return false;
    auto battle = unit->Battle.lock();
    return battle && battle->State() == Models::Battle::BattleState::Paused;
}

// An expired handle locks to null, which cannot equal the non-null unit, so a gone target matches
// nothing.
bool Is(const std::weak_ptr<Entites::Unit>& handle, const std::shared_ptr<Entites::Unit>& unit) {
    return unit && handle.lock() == unit;
}

}  // namespace

// Steps back over emptied slots to the last running behaviour, so at least one must be running.
const Effects::Behaviour& Effects::Running::back() const {
    auto at = slots_.end();
    while (!*--at) {
    }
    return *at;
}

void Effects::Running::Add(const Behaviour& behaviour) {
    behaviour->run.slot = slots_.size();
    slots_.push_back(behaviour);
    ++live_;
}

bool Effects::Running::Take(const Behaviour& behaviour) {
    const std::size_t slot = behaviour->run.slot;
    // The stored slot is 0 even for a behaviour not yet added, so the slot must hold this very one
    // before it is emptied.
    if (slot >= slots_.size() || slots_[slot] != behaviour) return false;
    // During a walk the behaviour may be inside its own Tick, so its handle moves to the taken
    // list instead of being dropped.
    if (cursors_.empty())
        slots_[slot].reset();
    else
        taken_.push_back(std::move(slots_[slot]));
    --live_;
    // A cursor counts the live slots below its position: with the cursor at slot 3 and 2 live
    // below, taking slot 0 leaves 1.
    for (auto* cursor : cursors_)
        if (slot < cursor->at) --cursor->liveBefore;
    return true;
}

// Moves the cursor to the live slot that has exactly rank live ones below it. The rank must be
// under the live count, or the upward loop would pass the end. With slots A, empty, B, C the walk
// begins at 4 with 3 below; rank 2 steps down to C, rank 1 to B, and rank 0 crosses the gap to A.
void Effects::Running::Seek(Cursor& cursor, std::size_t rank) const {
    while (cursor.liveBefore > rank)
        if (slots_[--cursor.at]) --cursor.liveBefore;
    while (!slots_[cursor.at] || cursor.liveBefore < rank)
        if (slots_[cursor.at++]) ++cursor.liveBefore;
}

void Effects::Running::Compact(bool force) {
    const std::size_t gaps = slots_.size() - live_;
    // Unforced, it waits for at least 64 gaps that are also no fewer than the live slots: 64 gaps
    // with 64 live are closed up, 100 with 150 are not.
    if (gaps == 0 || (!force && (gaps < 64 || gaps < live_))) return;
    std::size_t to = 0;
    for (auto& b : slots_) {
        if (!b) continue;
        // Take finds a behaviour by this number, so it must follow every move. Order is kept, as
        // the walk depends on it.
        b->run.slot = to;
        if (&slots_[to] != &b) slots_[to] = std::move(b);
        ++to;
    }
    slots_.resize(to);
}

void Effects::Uninit() {
    if (!container) return;
    // Moved out first: a behaviour's unsubscribing may reach back here.
    auto running = std::move(*container);
    container.reset();
    for (const auto& b : running) {
        // Set before unsubscribing, so that no handler runs for it from here on.
        b->run.stopped = true;
        Unsubscribe(b);
    }
    byTarget.clear();
    // A walk under way still ticks one of them.
    if (walking > 0) retired.push_back(std::move(running));
}

// Starting or stopping an effect on the target changes or erases this very list, so callers copy
// what they need before cancelling.
const std::vector<Effects::Behaviour>* Effects::On(const UnitPtr& target) const {
    if (!target || !container) return nullptr;
    auto it = byTarget.find(target->Serial);
    return it == byTarget.end() ? nullptr : &it->second;
}

template <class P>
Effects::Behaviour Effects::First(const UnitPtr& target, P match) const {
    // The list keeps the order of starting, so the longest-running match wins.
    if (const auto* list = On(target))
        for (const auto& b : *list)
            if (b && b->Model && Is(b->Model->Target, target) && match(*b->Model)) return b;
    return nullptr;
}

void Effects::CountDebuff(const ::Definitions::Effect& effect, const UnitPtr& autor) const {
    if (!autor) return;
    auto battle = autor->Battle.lock();
    if (!battle || !battle->IsPvP) return;
    if (effect.UID == "FreezingEffect" || effect.UID == "BleedingEffect" || effect.UID == "BurningEffect")
        ++autor->DebuffsApplied;
}

void Effects::Apply(const UnitPtr& target, const UnitPtr& autor, const std::shared_ptr<Entites::IUsable>& skill,
                    bool replaceExist) {
    if (!skill) return;
    if (!skill->Effect) {
        // The game data is expected to give every used usable an effect row.
        Log::Warning("Usable {} has no effect", skill->ID);
        if (autor) autor->SetAction(nullptr, nullptr);
        return;
    }
    Apply(std::make_shared<Models::Effect>(*skill->Effect, target, autor, *skill), replaceExist);
}

void Effects::Apply(const ::Definitions::Effect& effect, const UnitPtr& target, const UnitPtr& autor,
                    std::int32_t value, std::int32_t secondValue, float duration, bool passive, bool replaceExist) {
    Apply(effect, target, autor, value, secondValue, ::Definitions::DamageCode::None, {},
          ::Definitions::AttributeCode::None, duration, passive, replaceExist);
}

void Effects::Apply(const ::Definitions::Effect& effect, const UnitPtr& target, const UnitPtr& autor,
                    std::int32_t value, std::int32_t secondValue, ::Definitions::DamageCode damageCode, Elements elements,
                    ::Definitions::AttributeCode depended, float duration, bool passive, bool replaceExist) {
    CountDebuff(effect, autor);
    Apply(std::make_shared<Models::Effect>(effect, target, autor, value, secondValue, damageCode, std::move(elements),
                                           depended, duration, passive),
          replaceExist);
}

void Effects::Apply(const std::shared_ptr<Models::Effect>& effect, bool replaceExist) {
    if (!effect || !container) return;
    const auto target = effect->Target.lock();
    const auto autor = effect->Autor.lock();
    if (!target) return;
    // Only a target with a character prototype is refused during a pause, and the author's chosen
    // target and usable are cleared with it.
    if (target->CharacterPrototype && Paused(target)) {
        if (autor) {
            autor->CurrentTarget(nullptr);
            autor->CurrentUsable(nullptr);
        }
        return;
    }
    if (effect->Negative && target->IsImmortal()) return;
    // The behaviour's class is found by its reflected name: the UID BurningEffect asks for
    // Controllers.Effects.BurningEffect. An instance that is no effect behaviour casts to null and
    // is refused too.
    auto behaviour = std::dynamic_pointer_cast<Controllers::EffectController>(
        AppController::GetInstance(fmt::format("Controllers.Effects.{}", effect->UID)));
    if (!behaviour) {
        Log::Error("Controllers.Effects.{} не найден", effect->UID);
        if (autor) autor->SetAction(nullptr, nullptr);
        return;
    }
    // Needed before CheckReplace: the new behaviour is the one asked, and it may compare its own
    // model with the running one.
    behaviour->Model = effect;
    // Without replaceExist a second application with the same ID runs beside the first. With it, a
    // refusal leaves the running effect untouched, and consent cancels that one before the new one
    // starts.
    if (replaceExist) {
        const auto running = First(target, [&](const Models::Effect& m) { return m.ID == effect->ID; });
        if (running) {
            if (!behaviour->CheckReplace(*running->Model)) return;
            EffectCancelHandler(running);
        }
    }
    EffectStartHandler(behaviour);
}

Effects::Behaviour Effects::GetEffectController(const UnitPtr& target, const std::string& effectUID,
                                                bool activeOnly) const {
    // The passive test is part of the match, so a passive effect does not hide an active one with
    // the same UID that started later.
    return First(target, [&](const Models::Effect& m) {
        return m.UID == effectUID && !(activeOnly && m.Passive);
    });
}

std::shared_ptr<Models::Effect> Effects::GetEffect(const UnitPtr& target, const std::string& effectUID,
                                                   bool activeOnly) const {
    auto b = GetEffectController(target, effectUID, activeOnly);
    return b ? b->Model : nullptr;
}

// The handles are copies, so a caller can cancel effects while going through them. Passive ones
// are included.
std::vector<Effects::Behaviour> Effects::GetEffects(const UnitPtr& target, const std::string& effectUID) const {
    std::vector<Behaviour> found;
    if (const auto* list = On(target))
        for (const auto& b : *list)
            if (b && b->Model && b->Model->UID == effectUID && Is(b->Model->Target, target)) found.push_back(b);
    return found;
}

void Effects::CancelEffect(const UnitPtr& target, std::int32_t effectID, bool forceCancel) {
    auto b = First(target, [&](const Models::Effect& m) { return m.ID == effectID; });
    if (b && (!b->Model->Passive || forceCancel)) EffectCancelHandler(b);
}

// Compares addresses, not IDs, so it ends this one application even when others with the same ID
// run on the target. With the target gone it does nothing; TickOne finishes such effects.
void Effects::CancelEffect(const std::shared_ptr<Models::Effect>& effect) {
    if (!effect) return;
    if (auto b = First(effect->Target.lock(), [&](const Models::Effect& m) { return &m == effect.get(); }))
        EffectCancelHandler(b);
}

void Effects::CancelEffect(const UnitPtr& target, const std::string& effectUID) {
    // Ends the longest-running match only, passive or not.
    if (auto b = First(target, [&](const Models::Effect& m) { return m.UID == effectUID; })) EffectCancelHandler(b);
}

void Effects::CancelEffects(const UnitPtr& unit) {
    const auto* list = On(unit);
    if (!list) return;
    // Cancelling edits the list being read, so matches are collected first. One already stopped by
    // an earlier Cancel is skipped, since Remove answers false for it.
    std::vector<Behaviour> found;
    for (const auto& b : *list)
        if (b && b->Model && b->Model->Negative && Is(b->Model->Target, unit)) found.push_back(b);
    for (const auto& b : found) EffectCancelHandler(b);
}

void Effects::CancelEffectsAll(const UnitPtr& unit) {
    const auto* list = On(unit);
    if (!list) return;
    std::vector<Behaviour> found;
    for (const auto& b : *list)
        if (b && b->Model && Is(b->Model->Target, unit)) found.push_back(b);
    for (const auto& b : found) EffectCancelHandler(b);
}

void Effects::Tick() {
    if (!container) return;
    // By rank from the last, re-reading the list at every step: behaviours
    // apply, finish and cancel others while the walk goes on. The rank is
    // an index into the running ones as if stopped ones closed up at once,
    // so one that stops an earlier one is ticked once more, shifted down
    // onto the next rank, and replays keep their order. The slots keep
    // their places till the walk ends.
    Running::Cursor cursor{container->slots_.size(), container->live_};
    // Registering the cursor lets Take correct its count and tells it to keep stopped behaviours
    // alive.
    container->cursors_.push_back(&cursor);
    ++walking;
    // Uninit (and a new Init) inside a tick ends the walk.
    const auto mine = [&] {
        return container && std::find(container->cursors_.begin(), container->cursors_.end(), &cursor) !=
                                container->cursors_.end();
    };
    for (std::size_t rank = container->live_; rank-- > 0;) {
        if (!mine()) break;
        // One tick can stop several behaviours, so ranks that no longer exist are passed over.
        if (rank >= container->live_) continue;
        container->Seek(cursor, rank);
        // Each behaviour and its model lie elsewhere in memory: those a
        // few slots below are fetched ahead, two lines of each (neither
        // starts a line). Written out here: GCC drops a call to a function
        // that only prefetches as one without effect.
        const auto& slots = container->slots_;
        const std::size_t at = cursor.at;
        // Fetching takes two stages because the model's address lies inside the behaviour: the
        // behaviour fetched eight slots ahead is read at four ahead to reach its model.
        if (at >= 8)
            if (const auto* later = slots[at - 8].get()) {
                __builtin_prefetch(later);
                __builtin_prefetch(reinterpret_cast<const char*>(later) + 48);
            }
        if (at >= 4)
            if (const auto* soon = slots[at - 4].get())
                if (const auto* model = soon->Model.get()) {
                    __builtin_prefetch(model);
                    __builtin_prefetch(&model->Hidden);
                }
        TickOne(*slots[at]);
    }
    --walking;
    if (mine()) {
        std::erase(container->cursors_, &cursor);
        // Closing gaps moves slots, which would spoil the position of an outer walk, so only the
        // outermost one does it.
        if (walking == 0) container->Compact();
    }
    if (walking == 0) {
        // What the walk held is freed now, moved out first: freeing one
        // must not meet the lists.
        std::vector<Behaviour> taken;
        if (container) taken.swap(container->taken_);
        auto gone = std::move(retired);
        retired.clear();
    }
}

void Effects::EffectStartHandler(const Behaviour& behaviour) {
    if (!behaviour || behaviour->run.started || !container) return;
    behaviour->run.started = true;
    // Runs before the behaviour is listed and subscribed: lookups made inside Start do not find
    // it, and hits dealt there do not reach its handlers.
    behaviour->Start();
    if (!container) return;
    container->Add(behaviour);
    if (behaviour->Model) {
        const auto target = behaviour->Model->Target.lock();
        // Kept because the target may be gone by the time Remove needs the key.
        behaviour->run.target = target ? target->Serial : 0;
        byTarget[behaviour->run.target].push_back(behaviour);
    }
    Subscribe(behaviour);
}

void Effects::EffectTickHandler(const Behaviour& behaviour) {
    if (!behaviour) return;
    const Behaviour held = behaviour;  // the caller's handle may be its slot
    TickOne(*held);
}

void Effects::TickOne(Controllers::EffectController& behaviour) {
    if (behaviour.run.stopped || !behaviour.Model) return;
    auto& model = *behaviour.Model;
    // A passive effect neither ticks nor ages while its author's battle is paused.
    if (model.Passive && Paused(model.Autor.lock())) return;
    // Time comes off before Tick, so the behaviour sees what remains. A duration of 0.5 with steps
    // of 0.25 reaches 0 at the second tick, and the effect finishes right after it.
    model.Duration -= Engine::Instance().DeltaTime();
    behaviour.Tick();
    if (behaviour.run.stopped || !container) return;
    if (model.Duration <= 0 || model.Autor.expired() || model.Target.expired()) {
        // A running one holds its slot; one never started has none to end.
        const auto slot = behaviour.run.slot;
        if (slot < container->slots_.size() && container->slots_[slot].get() == &behaviour)
            EffectFinishHandler(container->slots_[slot]);
    }
}

// True only for the call that really ends the behaviour, so Finish and Cancel run at most once
// between them.
bool Effects::Remove(const Behaviour& behaviour) {
    if (!container || behaviour->run.stopped || !container->Take(behaviour)) return false;
    if (walking == 0) container->Compact();
    if (behaviour->Model)
        if (auto entry = byTarget.find(behaviour->run.target); entry != byTarget.end()) {
            std::erase(entry->second, behaviour);
            if (entry->second.empty()) byTarget.erase(entry);
        }
    behaviour->run.stopped = true;
    return true;
}

void Effects::EffectFinishHandler(const Behaviour& given) {
    // A copy: the caller's handle may be the very slot the removal clears.
    const Behaviour behaviour = given;
    if (!behaviour || !Remove(behaviour)) return;
    // The behaviour is already unlisted and marked stopped, so Finish can apply the same effect
    // again without meeting this one.
    behaviour->Finish();
    Unsubscribe(behaviour);
}

void Effects::EffectCancelHandler(const Behaviour& given) {
    const Behaviour behaviour = given;
    if (!behaviour || !Remove(behaviour)) return;
    behaviour->Cancel();
    Unsubscribe(behaviour);
}

// Each subscription holds its behaviour, so one that stops itself inside a
// dispatch is not freed under its own call; unsubscribing at the finish or
// cancel releases it, and a stopped one is never called again.
void Effects::Subscribe(const Behaviour& behaviour) {
    using C = Controllers::EffectController;
    auto& run = behaviour->run;
    const auto bits = behaviour->Handlers;
    if (bits & C::ApplyEffect) {
        if (auto autor = behaviour->Autor()) {
            // Remembered so that the removal goes to the unit that was subscribed to.
            run.useActionSource = autor;
            run.useAction = autor->OnUseAction.Add([b = behaviour](const std::shared_ptr<Entites::IUsable>& usable) {
                if (!b->run.stopped) b->OnApplyEffectHandler(usable);
            });
        }
    }
    auto* combat = App::Manager<Managers::Combat>();
    if (!combat) return;
    // Hit handlers hear their own unit's hits only; without a unit there is
    // nothing for them to hear.
    const auto autor = behaviour->Autor();
    if (autor && (bits & C::DealDamage))
        run.dealDamage = combat->OnDealDamageOf.Add(
            autor, [b = behaviour](const UnitPtr& a, const UnitPtr& t, std::int32_t d, Combat::DamageSettings& s) {
                if (!b->run.stopped) b->OnDealDamageHandler(a, t, d, s);
            });
    if (autor && (bits & C::DealMassDamage))
        run.massDamage = combat->OnDealMassDamageOf.Add(
            autor, [b = behaviour](const UnitPtr& a, const std::vector<UnitPtr>& t, ::Definitions::DamageCode c,
                                   const Elements& e) {
                if (!b->run.stopped) b->OnDealMassDamageHandler(a, t, c, e);
            });
    // Heals are not keyed by unit, so a handler hears every heal raised here and must pick out its
    // own.
    if (bits & C::Heal)
        run.heal = combat->OnHeal.Add(
            [b = behaviour](const UnitPtr& a, const UnitPtr& t, ::Definitions::DamageCode c, const Elements& e) {
                if (!b->run.stopped) b->OnHealHandler(a, t, c, e);
            });
}

void Effects::Unsubscribe(const Behaviour& behaviour) {
    auto& run = behaviour->run;
    if (run.useAction)
        if (auto source = run.useActionSource.lock()) source->OnUseAction.Remove(run.useAction);
    if (auto* combat = App::Manager<Managers::Combat>()) {
        // Hit handlers were added under the model's author, set once at the start.
        const std::weak_ptr<Entites::Unit> hearing = behaviour->Model ? behaviour->Model->Autor : std::weak_ptr<Entites::Unit>();
        // Weak handles are ordered by ownership, so the key is still found after the author has
        // gone.
        if (run.dealDamage) combat->OnDealDamageOf.Remove(hearing, run.dealDamage);
        if (run.massDamage) combat->OnDealMassDamageOf.Remove(hearing, run.massDamage);
        if (run.heal) combat->OnHeal.Remove(run.heal);
    }
    // Zero means not subscribed, so a second call removes nothing.
    run.useAction = run.dealDamage = run.massDamage = run.heal = 0;
}

}  // namespace Managers

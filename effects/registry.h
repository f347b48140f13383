#pragma once
// The behaviour registry: effect UIDs of the game data, letter for letter
// (UTF-8 included), to factories of new behaviour objects. Only effect
// behaviours can register, so any other class under a name counts as
// missing. A name resolves bare or as "Controllers.Effects." + UID.

#include "battle/effect_controller.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Controllers::Effects {

using Behaviour = std::shared_ptr<Controllers::EffectController>;
using Factory = Behaviour (*)();

// The handlers a class overrides: the manager attaches only those, since the
// base ones do nothing.
template <class T>
constexpr std::uint8_t OverriddenHandlers() {
    using B = Controllers::EffectController;
    std::uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnApplyEffectHandler), decltype(&B::OnApplyEffectHandler)>)
        bits |= B::ApplyEffect;
    if constexpr (!std::is_same_v<decltype(&T::OnDealDamageHandler), decltype(&B::OnDealDamageHandler)>)
        bits |= B::DealDamage;
    if constexpr (!std::is_same_v<decltype(&T::OnDealMassDamageHandler), decltype(&B::OnDealMassDamageHandler)>)
        bits |= B::DealMassDamage;
    if constexpr (!std::is_same_v<decltype(&T::OnHealHandler), decltype(&B::OnHealHandler)>) bits |= B::Heal;
    return bits;
}

void RegisterFactory(std::string uid, Factory factory, std::uint8_t handlers);

template <class T>
    requires std::derived_from<T, Controllers::EffectController> && std::default_initializable<T>
bool Register(std::string uid) {
    RegisterFactory(std::move(uid), [] { return Behaviour(std::make_shared<T>()); }, OverriddenHandlers<T>());
    return true;
}

// A new behaviour for the bare UID or the full name, or null.
Behaviour Create(std::string_view name);

}  // namespace Controllers::Effects

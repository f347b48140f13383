/*
 * Builds the record of one applied effect, either from explicit values or from a usable. Both ways
 * copy the identity fields from the definition and also keep a pointer to it, so the definition
 * must outlive the effect. The units are held weakly, so an effect never keeps its target or
 * author alive.
 */
#include "battle/models/effect.h"

#include "battle/entities/usable.h"
#include "platform/log/log.h"

#include <algorithm>
#include <limits>

namespace Models {

namespace {

// An effect from a usable lives at least this long unless its behaviour ends it.
constexpr float MinUsableDuration = 5.0f;

}  // namespace

// CastTime stays 0 on this path, and the duration is taken as given, without the minimum a usable
// gets.
Effect::Effect(const Definitions::Effect& definition, const std::shared_ptr<Entites::Unit>& target,
               const std::shared_ptr<Entites::Unit>& autor, std::int32_t value, std::int32_t secondValue,
               Definitions::DamageCode damageCode, std::vector<Definitions::ElementCode> elements,
               Definitions::AttributeCode characteristic, float duration, bool passive)
    : Target(target),
      Autor(autor),
      Duration(duration),
      Passive(passive),
      Negative(definition.Negative),
      ID(definition.ID),
      UID(definition.UID),
      Name(definition.Name),
      FullDuration(duration),
      Value(value),
      SecondValue(secondValue),
      DamageCode(damageCode),
      Elements(std::move(elements)),
      Characteristic(characteristic),
      Definition(&definition) {
    Log::Info("{}  ID:{}", definition.Name, definition.ID);
}

// Duration and FullDuration can differ: a 2 s usable runs for 5 but reports 2, while an 8 s one
// has 8 in both. A passive one gets the largest float as Duration and keeps the usable's own
// figure in FullDuration.
Effect::Effect(const Definitions::Effect& definition, const std::shared_ptr<Entites::Unit>& target,
               const std::shared_ptr<Entites::Unit>& autor, const Entites::IUsable& usable)
    : Target(target),
      Autor(autor),
      Duration(usable.Passive ? std::numeric_limits<float>::max() : std::max(MinUsableDuration, usable.Duration)),
      Passive(usable.Passive),
      Negative(definition.Negative),
      ID(definition.ID),
      UID(definition.UID),
      Name(definition.Name),
      CastTime(usable.CastTime),
      FullDuration(usable.Duration),
      Value(usable.Value),
      SecondValue(usable.SecondValue),
      DamageCode(usable.DamageType),
      Elements(usable.Elements),
      Characteristic(usable.Characteristic),
      Definition(&definition) {}

}  // namespace Models

#pragma once
// One applied effect: who applied which game-data effect to whom, with which
// strength and for how long. Behaviours read and change it while they run.

#include "persistence/definitions/battles.h"
#include "persistence/definitions/enums.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class IUsable;
class Unit;
}  // namespace Entites

namespace Models {

class Effect {
public:
    // From explicit values; Duration and FullDuration are both the duration.
    Effect(const Definitions::Effect& definition, const std::shared_ptr<Entites::Unit>& target,
           const std::shared_ptr<Entites::Unit>& autor, std::int32_t value, std::int32_t secondValue,
           Definitions::DamageCode damageCode, std::vector<Definitions::ElementCode> elements,
           Definitions::AttributeCode characteristic, float duration, bool passive);
    // From a usable: at least 5 s, a passive one without end.
    Effect(const Definitions::Effect& definition, const std::shared_ptr<Entites::Unit>& target,
           const std::shared_ptr<Entites::Unit>& autor, const Entites::IUsable& usable);

    // Units live in their registry; an expired handle means gone. What
    // every frame's countdown reads comes first, to share a cache line.
    std::weak_ptr<Entites::Unit> Target;
    std::weak_ptr<Entites::Unit> Autor;
    float Duration = 0;
    bool Passive = false;
    bool Negative = false;
    bool Hidden = false;
    std::int32_t ID = 0;
    std::string UID;
    std::string Name;
    float CastTime = 0;
    float FullDuration = 0;
    std::int32_t Value = 0;
    std::int32_t SecondValue = 0;
    Definitions::DamageCode DamageCode = Definitions::DamageCode::None;
    std::vector<Definitions::ElementCode> Elements;
    Definitions::AttributeCode Characteristic = Definitions::AttributeCode::None;
    // The game data outlives every battle.
    const Definitions::Effect* Definition = nullptr;
};

}  // namespace Models

/*
 * Plain value record of a figure's clothing sets, face, hair and weapon improvement, which
 * UnitVisualizer::SetView turns into attachment names.
 */
#pragma once
// The look of a character, applied to battle figures and portraits.

#include "battle/entities/improvment_type.h"

#include <cstdint>

namespace Entites {

class UnitViewSettings {
public:
    std::uint8_t RightSet = 0;
    std::uint8_t LeftSet = 0;
    std::uint8_t BootsSet = 0;
    std::uint8_t PantsSet = 0;
    std::uint8_t BodySet = 0;
    std::uint8_t HandsSet = 0;
    std::uint8_t Gender = 0;
    std::uint8_t FaceType = 0;
    std::uint8_t FaceColor = 0;
    // 0 is kept apart from the other types: SetView then passes false for the hair attachment.
    std::uint8_t HairType = 0;
    std::uint8_t HairColor = 0;
    std::uint8_t Tatoo = 0;
    std::uint8_t BeardType = 0;
    ImprovmentType WeaponImprovmentType = ImprovmentType::Other;
    std::uint8_t WeaponImprovmentTier = 0;
    std::uint8_t showGlow = 0;
    int level = 0;
    int power = 0;

    // Memberwise, so level and power count too, and a new field joins by itself.
    bool operator==(const UnitViewSettings&) const = default;
};

}  // namespace Entites

#pragma once
// The element a weapon's look shows, decided by the strongest damage
// amplification of its wearer.

#include "platform/reflect/reflect.h"

#include <cstdint>

namespace Entites {

REFLECT_ENUM(ImprovmentType, std::uint8_t, "Entites.ImprovmentType", Light, Dark, Frost, Fire, Other)

}  // namespace Entites

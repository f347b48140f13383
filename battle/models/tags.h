#pragma once
// The status tags a battle unit can carry; effect behaviours add and remove
// them and the target rules read them.

#include "platform/reflect/reflect.h"

#include <cstdint>

namespace Models {

REFLECT_ENUM(Tags, std::int32_t, "Models.Tags", Blessed, Bleeding, Burning, Cursed, Frozen, Stunned,
             ThrowedDarkSpear, Spearman, ShadowBladeCasted)

}  // namespace Models
